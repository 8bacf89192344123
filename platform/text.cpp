// Text for the kit calls of graphics.h: fonts found through fontconfig,
// glyphs rendered by FreeType in monochrome (no anti-aliasing), sized the way
// a Windows font of the same cell height is sized.
//
// Two faces serve every string: the Latin face standing for "Arial" (Arial,
// Liberation Sans or Arimo) and a CJK face that covers whatever characters of
// the game's texts the Latin face lacks. A character goes to the Latin face
// when it has a glyph there, else to the CJK face, else to the Latin face's
// missing-glyph box.
//
// Costs: a glyph is rendered once per (face, pixel size) and kept as spans of
// set bits per row; a string is laid out once per (text, height) into one
// list of spans relative to its box, so redrawing the same string costs one
// hash look-up, one box fill and one pass over the spans. The box is drawn
// through SurfaceTextBox, which may draw it later: a laid-out string is
// shared, so it outlives its cache entry until then.

#include "platform/text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <strings.h>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/canvas.h"
#include "platform/draw_state.h"
#include "platform/generational_cache.h"
#include "platform/graphics.h"
#include "platform/utf8.h"

namespace {

// Heights outside this range are clamped: the game uses 16 to 80, and a
// bound keeps a stray huge height from asking FreeType for giant bitmaps.
constexpr int kMaxCellHeight = 1024;
// Height 0 asks for the default font height, the same as the initial font.
constexpr int kDefaultCellHeight = 16;
// Strings longer than this are laid out for each call instead of cached.
constexpr size_t kMaxCachedTextBytes = 1024;
// Laid-out strings kept per generation (see LayoutCache): at most this many
// strings and about this many bytes. Each screen draws under 40 kB of
// strings (the guide's four lines are the most); a coordinate readout takes
// about 3 kB, so counting only strings let a level's readouts hold 1.5 MB.
constexpr size_t kLayoutGeneration = 256;
constexpr size_t kLayoutGenerationBytes = 64 * 1024;

constexpr char32_t kReplacement = 0xFFFD;

// ---------------------------------------------------------------- RAII ----

struct FcConfigDeleter {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
struct FcPatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FcFontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct FcCharSetDeleter {
    void operator()(FcCharSet* s) const { FcCharSetDestroy(s); }
};
struct FtLibraryDeleter {
    void operator()(FT_Library l) const { FT_Done_FreeType(l); }
};

using ConfigPtr = std::unique_ptr<FcConfig, FcConfigDeleter>;
using PatternPtr = std::unique_ptr<FcPattern, FcPatternDeleter>;
using FontSetPtr = std::unique_ptr<FcFontSet, FcFontSetDeleter>;
using CharSetPtr = std::unique_ptr<FcCharSet, FcCharSetDeleter>;
using LibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, FtLibraryDeleter>;

// --------------------------------------------------------------- UTF-8 ----

std::u32string DecodeUtf8(const char* text) {
    std::u32string out;
    if (!text) return out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    char32_t cp;
    while (*p) {
        NextCodePoint(p, cp);
        out.push_back(cp);
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Copies msg into the caller's buffer as one line: control characters (a
// file name may hold any) become '?', and a cut never splits a character.
void WriteError(char* error, int errorSize, const std::string& msg) {
    if (!error || errorSize <= 0) return;
    size_t cap = static_cast<size_t>(errorSize) - 1;
    size_t n = std::min(cap, msg.size());
    if (n < msg.size()) {
        while (n > 0 && (static_cast<unsigned char>(msg[n]) & 0xC0) == 0x80) --n;
    }
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(msg[i]);
        error[i] = (c < 0x20 || c == 0x7F) ? '?' : msg[i];
    }
    error[n] = '\0';
}

// --------------------------------------------------------------- faces ----

// FreeType's read callback for a FontFile: reads with pread, so that only
// the bytes FreeType asks for are read (and nothing of the file stays
// mapped). A count of 0 is a seek, which fails past the end. A read error or
// a file cut short since it was opened gives a short read, which FreeType
// turns into an error for that table or glyph.
unsigned long ReadFontFile(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                           unsigned long count) {
    if (offset > stream->size) return count == 0 ? 1 : 0;
    if (count == 0) return 0;
    count = std::min(count, stream->size - offset);
    const int fd = static_cast<int>(stream->descriptor.value);
    unsigned long done = 0;
    while (done < count) {
        ssize_t n = pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
        if (n > 0) {
            done += static_cast<unsigned long>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    return done;
}

// An open font file and the stream FreeType reads it through. FreeType
// keeps a pointer to the stream for the whole life of the face and never
// frees it, so it lives on the heap (its address survives moves of the
// FaceHandle) and goes only after the face is done.
struct FontFile {
    int fd = -1;
    FT_StreamRec stream{};

    FontFile() = default;
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;
    ~FontFile() {
        if (fd >= 0) close(fd);
    }
};

// A FreeType face read from its file through a FontFile. Opening the file
// by path instead (FT_New_Face) maps it whole, and every glyph read faults
// in the 64 KB around it: 2.6 MB of the Chinese font stayed resident after
// one level, against the few hundred kB of tables FreeType loads.
class FaceHandle {
public:
    FaceHandle() = default;
    FaceHandle(FaceHandle&& other) noexcept
        : face_(std::exchange(other.face_, nullptr)), file_(std::move(other.file_)) {}
    FaceHandle& operator=(FaceHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            face_ = std::exchange(other.face_, nullptr);
            file_ = std::move(other.file_);
        }
        return *this;
    }
    ~FaceHandle() { Reset(); }

    FT_Face get() const { return face_; }
    explicit operator bool() const { return face_ != nullptr; }

    // Opens face `index` of the file at `path`. On failure returns false,
    // holds no face and sets `why` to the cause (the system's or FreeType's).
    bool Open(FT_Library lib, const std::string& path, int index, std::string& why) {
        Reset();
        auto file = std::make_unique<FontFile>();
        file->fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (file->fd < 0 || fstat(file->fd, &st) != 0) {
            why = std::strerror(errno);
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            why = "not a regular file";
            return false;
        }
        file->stream.size = static_cast<unsigned long>(st.st_size);
        file->stream.descriptor.value = file->fd;
        file->stream.read = ReadFontFile;
        FT_Open_Args args{};
        args.flags = FT_OPEN_STREAM;
        args.stream = &file->stream;
        FT_Face face = nullptr;
        FT_Error err = FT_Open_Face(lib, &args, index, &face);
        if (err != 0 || !face) {
            // FreeType has let go of the stream (it never frees it).
            why = "FreeType error " + std::to_string(err);
            return false;
        }
        face_ = face;
        file_ = std::move(file);
        return true;
    }

    void Reset() {
        if (face_) FT_Done_Face(face_);
        face_ = nullptr;
        file_.reset();
    }

private:
    FT_Face face_ = nullptr;
    std::unique_ptr<FontFile> file_;
};

struct Face {
    FaceHandle face;
    std::string file;
    int index = 0;
    std::string family;
    // Vertical metrics in font units: OS/2 usWinAscent/usWinDescent, or the
    // hhea ascender/descender when the font has no OS/2 table.
    int unitsPerEm = 0;
    int winAscent = 0;
    int winDescent = 0;
};

int RoundDiv(int64_t num, int64_t den) {  // den > 0, num >= 0
    return static_cast<int>((num * 2 + den) / (den * 2));
}

// Pixels per em that give a cell of `cell` pixels, as a Windows font of that
// cell height gets: em scaled by cell / (ascent + descent), one less when the
// rounded ascent plus descent would not fit.
int PpemForCell(const Face& f, int cell) {
    int64_t total = f.winAscent + f.winDescent;
    int ppem = RoundDiv(int64_t{f.unitsPerEm} * cell, total);
    auto fits = [&](int p) {
        return RoundDiv(int64_t{f.winAscent} * p, f.unitsPerEm) +
                   RoundDiv(int64_t{f.winDescent} * p, f.unitsPerEm) <=
               cell;
    };
    if (ppem > 1 && !fits(ppem)) --ppem;
    return std::max(ppem, 1);
}

bool ReadMetrics(Face& f) {
    FT_Face face = f.face.get();
    f.unitsPerEm = face->units_per_EM;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        f.winAscent = os2->usWinAscent;
        f.winDescent = os2->usWinDescent;
    } else {
        f.winAscent = face->ascender;
        f.winDescent = -face->descender;
    }
    if (f.unitsPerEm <= 0) f.unitsPerEm = 2048;
    if (f.winAscent < 0) f.winAscent = 0;
    if (f.winDescent < 0) f.winDescent = 0;
    return f.winAscent + f.winDescent > 0;
}

// ---------------------------------------------------------- glyph data ----

struct Glyph {
    int advance = 0;   // pixels
    int left = 0;      // bitmap origin relative to the pen
    int top = 0;       // rows above the baseline
    std::vector<Span> spans;  // row counted down from the bitmap's top row
};

// A laid-out string: its box and the ink inside it, sorted by row and x,
// not overlapping; the spans of row r are spans[rowStart[r], rowStart[r+1]).
struct Run {
    int width = 0;
    int height = 0;
    std::vector<Span> spans;
    std::vector<uint32_t> rowStart;

    TextBox Box() const { return TextBox{width, height, spans.data(), rowStart.data()}; }
    size_t Bytes() const {
        return sizeof(Run) + spans.capacity() * sizeof(Span) +
               rowStart.capacity() * sizeof(uint32_t);
    }
};
using RunPtr = std::shared_ptr<const Run>;

// Sizes for one requested height.
struct Metrics {
    int cell;      // textheight
    int baseline;  // rows from the cell top to the baseline
    int latinPpem;
    int cjkPpem;
};

// Laid-out strings in two generations (see generational_cache.h): strings
// drawn every frame stay; strings that change every frame (coordinates) age
// out. An entry weighs its key, its map node and its run's vectors.
struct RunWeight {
    size_t operator()(const std::string& key, const RunPtr& run) const {
        return sizeof(std::pair<const std::string, RunPtr>) + key.capacity() + run->Bytes();
    }
};
using LayoutCache = GenerationalCache<RunPtr, RunWeight>;

// Text boxes drawn again and again in the same colours (the heads-up
// display's captions, the menus' labels) are kept as finished pixels, which
// graphics.cpp draws as one copy a row instead of a background fill and a
// fill per ink span. Keyed by the laid-out string's key and the colours; a
// box is kept from its second request on, so a readout that changes every
// frame is never kept. Past kMaxEntries or kMaxBytes all are dropped. The
// heads-up display's captions take about 50 kB; big titles are not kept.
class TextImages {
public:
    using Image = std::shared_ptr<const std::vector<uint32_t>>;
    // The finished pixels of run's box in these colours, or nullptr while
    // they are not kept. key names run (its text and height).
    Image Find(const std::string& key, const Run& run, uint32_t background, uint32_t ink) {
        if (int64_t{run.width} * run.height > kMaxBoxPixels) return nullptr;
        std::string& full = keyBuffer_;
        full = key;
        full.append(reinterpret_cast<const char*>(&background), sizeof background);
        full.append(reinterpret_cast<const char*>(&ink), sizeof ink);
        auto it = entries_.find(full);
        if (it == entries_.end()) {
            if (entries_.size() >= kMaxEntries) Clear();
            entries_.emplace(full, nullptr);
            return nullptr;
        }
        if (!it->second) {
            const size_t pixels = static_cast<size_t>(run.width) * static_cast<size_t>(run.height);
            if (bytes_ + pixels * sizeof(uint32_t) > kMaxBytes) {
                Clear();
                return nullptr;
            }
            auto image = std::make_shared<std::vector<uint32_t>>(pixels);
            const Canvas canvas{image->data(), run.width, run.height, run.width};
            CanvasTextBox(canvas, 0, 0, run.Box(), background, ink);
            bytes_ += pixels * sizeof(uint32_t);
            it->second = std::move(image);
        }
        return it->second;
    }
    void Clear() {
        entries_.clear();
        bytes_ = 0;
    }

private:
    static constexpr size_t kMaxEntries = 64;
    static constexpr size_t kMaxBytes = 64 * 1024;
    static constexpr int64_t kMaxBoxPixels = 8 * 1024;
    std::unordered_map<std::string, Image> entries_;
    size_t bytes_ = 0;
    std::string keyBuffer_;
};

// --------------------------------------------------------------- state ----

struct TextState {
    LibraryPtr library;
    Face latin;
    Face cjk;  // null face: no Chinese face installed, and none required
    bool ready = false;

    // Current font. width is kept only for setfont's signature: glyphs always
    // have the face's natural width.
    int height = kDefaultCellHeight;
    int width = 0;

    std::unordered_map<int, Metrics> metrics;          // by requested height
    std::unordered_map<char32_t, std::pair<int, FT_UInt>> charMap;  // face 0/1
    std::unordered_map<uint64_t, Glyph> glyphs;         // (face, ppem, glyph)
    LayoutCache layouts{TurnOver::OnAdd, kLayoutGeneration, kLayoutGenerationBytes};
    std::string keyBuffer;
    TextImages images;

    void ClearCaches() {
        metrics.clear();
        charMap.clear();
        glyphs.clear();
        layouts.Clear();
        images.Clear();
    }
};

TextState& State() {
    static TextState state;
    return state;
}

std::string& RequiredText() {
    static std::string text;
    return text;
}

int ClampHeight(int h) {
    if (h == 0) return kDefaultCellHeight;
    if (h > kMaxCellHeight) return kMaxCellHeight;
    if (h < -kMaxCellHeight) return -kMaxCellHeight;
    return h;
}

const Metrics& MetricsFor(TextState& s, int height) {
    auto it = s.metrics.find(height);
    if (it != s.metrics.end()) return it->second;
    const Face& lf = s.latin;
    int64_t total = lf.winAscent + lf.winDescent;
    Metrics m{};
    if (height > 0) {
        m.cell = height;
        m.latinPpem = PpemForCell(lf, height);
    } else {
        // A negative height names the em size; the cell follows from it.
        m.latinPpem = -height;
        m.cell = std::max(1, RoundDiv(int64_t{lf.winAscent} * m.latinPpem, lf.unitsPerEm) +
                                 RoundDiv(int64_t{lf.winDescent} * m.latinPpem, lf.unitsPerEm));
    }
    m.baseline = RoundDiv(int64_t{m.cell} * lf.winAscent, total);
    m.cjkPpem = s.cjk.face ? PpemForCell(s.cjk, m.cell) : m.latinPpem;
    return s.metrics.emplace(height, m).first->second;
}

// Which face (0 Latin, 1 CJK) and glyph draw a character.
std::pair<int, FT_UInt> Resolve(TextState& s, char32_t cp) {
    auto it = s.charMap.find(cp);
    if (it != s.charMap.end()) return it->second;
    std::pair<int, FT_UInt> r{0, 0};
    if (FT_UInt gi = FT_Get_Char_Index(s.latin.face.get(), cp)) {
        r = {0, gi};
    } else if (s.cjk.face) {
        if (FT_UInt cj = FT_Get_Char_Index(s.cjk.face.get(), cp)) r = {1, cj};
    }
    return s.charMap.emplace(cp, r).first->second;
}

void AppendRowSpans(std::vector<Span>& out, int row, const unsigned char* bits, int width,
                    bool mono) {
    int x = 0;
    while (x < width) {
        auto on = [&](int i) {
            return mono ? ((bits[i >> 3] >> (7 - (i & 7))) & 1) != 0 : bits[i] >= 128;
        };
        while (x < width && !on(x)) ++x;
        if (x >= width) break;
        int start = x;
        while (x < width && on(x)) ++x;
        out.push_back(Span{row, start, x - 1});
    }
}

const Glyph& GlyphFor(TextState& s, int faceId, int ppem, FT_UInt gi) {
    uint64_t key = (uint64_t(faceId) << 48) | (uint64_t(ppem) << 32) | gi;
    auto it = s.glyphs.find(key);
    if (it != s.glyphs.end()) return it->second;
    Glyph g;
    FT_Face face = (faceId == 0 ? s.latin : s.cjk).face.get();
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem)) == 0 &&
        FT_Load_Glyph(face, gi, FT_LOAD_TARGET_MONO) == 0 &&
        (face->glyph->format == FT_GLYPH_FORMAT_BITMAP ||
         FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) == 0)) {
        FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        bool mono = bm.pixel_mode == FT_PIXEL_MODE_MONO;
        if (mono || bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
            int rows = static_cast<int>(bm.rows);
            int width = static_cast<int>(bm.width);
            // With a negative pitch the rows are stored bottom-up: the top
            // row is the last one in memory, and pitch still steps one row
            // down the glyph.
            const unsigned char* top = bm.buffer;
            if (bm.pitch < 0) top -= static_cast<ptrdiff_t>(bm.pitch) * (rows - 1);
            for (int r = 0; r < rows && top; ++r) {
                AppendRowSpans(g.spans, r, top + static_cast<ptrdiff_t>(bm.pitch) * r, width,
                               mono);
            }
        }
    }
    return s.glyphs.emplace(key, std::move(g)).first->second;
}

// Lays out text at the given (clamped) height. Ink is clipped to the box:
// rows [0, cell) and columns [0, width).
Run Layout(TextState& s, const char* text, int height) {
    const Metrics& m = MetricsFor(s, height);
    Run run;
    run.height = m.cell;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    int64_t pen = 0;
    struct Placed {
        const Glyph* glyph;
        int64_t pen;
    };
    std::vector<Placed> placed;
    while (*p) {
        char32_t cp;
        NextCodePoint(p, cp);
        auto [faceId, gi] = Resolve(s, cp);
        const Glyph& g = GlyphFor(s, faceId, faceId == 0 ? m.latinPpem : m.cjkPpem, gi);
        if (pen + g.advance > INT_MAX) break;
        placed.push_back({&g, pen});
        pen += g.advance;
    }
    run.width = static_cast<int>(pen);
    for (const Placed& pl : placed) {
        int rowOffset = m.baseline - pl.glyph->top;
        int64_t x0 = pl.pen + pl.glyph->left;
        for (const Span& sp : pl.glyph->spans) {
            int row = sp.y + rowOffset;
            if (row < 0 || row >= m.cell) continue;
            int64_t a = std::max<int64_t>(x0 + sp.x0, 0);
            int64_t b = std::min<int64_t>(x0 + sp.x1, run.width - 1);
            if (a > b) continue;
            run.spans.push_back(Span{row, static_cast<int32_t>(a), static_cast<int32_t>(b)});
        }
    }
    std::sort(run.spans.begin(), run.spans.end(), [](const Span& a, const Span& b) {
        return a.y != b.y ? a.y < b.y : a.x0 < b.x0;
    });
    // Join spans that touch or overlap (neighbouring glyphs' ink).
    std::vector<Span> merged;
    merged.reserve(run.spans.size());
    for (const Span& sp : run.spans) {
        if (!merged.empty() && merged.back().y == sp.y && merged.back().x1 + 1 >= sp.x0) {
            Span& last = merged.back();
            last.x1 = std::max(last.x1, sp.x1);
        } else {
            merged.push_back(sp);
        }
    }
    run.spans = std::move(merged);
    run.rowStart.assign(static_cast<size_t>(run.height) + 1, 0);
    for (const Span& sp : run.spans) ++run.rowStart[static_cast<size_t>(sp.y) + 1];
    for (int r = 0; r < run.height; ++r) run.rowStart[r + 1] += run.rowStart[r];
    return run;
}

// The laid-out string for the current font, from the cache when possible;
// a text too long to cache is laid out for this call only. Leaves the run's
// cache key in s.keyBuffer, empty for a run not cached.
RunPtr CurrentRun(TextState& s, const char* text) {
    size_t len = std::strlen(text);
    std::string& key = s.keyBuffer;
    if (len > kMaxCachedTextBytes) {
        key.clear();
        return std::make_shared<const Run>(Layout(s, text, s.height));
    }
    key.assign(reinterpret_cast<const char*>(&s.height), sizeof s.height);
    key.append(text, len);
    if (const RunPtr* hit = s.layouts.Find(key)) return *hit;
    return s.layouts.Insert(key, std::make_shared<const Run>(Layout(s, text, s.height)));
}

// ------------------------------------------------------------- TextInit ----

bool FamilyIsArial(const std::string& family) {
    static const char* const kNames[] = {"Arial", "Liberation Sans", "Arimo"};
    for (const char* n : kNames) {
        if (strcasecmp(family.c_str(), n) == 0) return true;
    }
    return false;
}

std::string PatternString(FcPattern* p, const char* object) {
    FcChar8* v = nullptr;
    if (FcPatternGetString(p, object, 0, &v) == FcResultMatch && v) {
        return reinterpret_cast<const char*>(v);
    }
    return std::string();
}

// FreeType opens a TrueType face whose outline table runs past the end of
// the file (a truncated file) by leaving that table out, and then draws
// every glyph blank; such a face is refused instead.
bool HasOutlines(FT_Face face) {
    if (!FT_IS_SFNT(face)) return true;
    for (FT_ULong tag : {TTAG_glyf, TTAG_CFF, TTAG_CFF2}) {
        FT_ULong length = 0;
        if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 && length > 0) return true;
    }
    return false;
}

bool OpenFace(FT_Library lib, FcPattern* match, Face& out, std::string& why) {
    out.file = PatternString(match, FC_FILE);
    out.family = PatternString(match, FC_FAMILY);
    int index = 0;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    out.index = index;
    std::string cause;
    if (!out.face.Open(lib, out.file, index, cause)) {
        why = "cannot open font file \"" + out.file + "\" (" + cause + ")";
        return false;
    }
    if (!FT_IS_SCALABLE(out.face.get()) || !ReadMetrics(out)) {
        why = "font file \"" + out.file + "\" is not a scalable font";
        return false;
    }
    if (!HasOutlines(out.face.get())) {
        why = "font file \"" + out.file + "\" is damaged or cut short (no glyph outlines)";
        return false;
    }
    return true;
}

bool FindLatin(FcConfig* config, FT_Library lib, Face& out, std::string& why) {
    const std::string fix = "; install fonts-liberation2 (Liberation Sans)";
    // fontconfig always answers with its best font; accept it only when one
    // of its family names is a metric-compatible stand-in for Arial. The
    // stand-ins are also asked for by name, for systems whose configuration
    // lacks the usual Arial aliases.
    std::string closest;
    for (const char* family : {"Arial", "Liberation Sans", "Arimo"}) {
        PatternPtr pat(FcPatternCreate());
        FcPatternAddString(pat.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
        FcPatternAddBool(pat.get(), FC_SCALABLE, FcTrue);
        FcConfigSubstitute(config, pat.get(), FcMatchPattern);
        FcDefaultSubstitute(pat.get());
        FcResult result = FcResultNoMatch;
        PatternPtr match(FcFontMatch(config, pat.get(), &result));
        if (!match || PatternString(match.get(), FC_FILE).empty()) continue;
        bool ok = false;
        FcChar8* fam = nullptr;
        for (int i = 0; FcPatternGetString(match.get(), FC_FAMILY, i, &fam) == FcResultMatch;
             ++i) {
            std::string name = reinterpret_cast<const char*>(fam);
            if (i == 0 && closest.empty()) closest = name;
            if (FamilyIsArial(name)) ok = true;
        }
        if (!ok) continue;
        if (!OpenFace(lib, match.get(), out, why)) {
            why += fix;
            return false;
        }
        return true;
    }
    why = "no font found for \"Arial\"";
    if (!closest.empty()) why += " (the closest is \"" + closest + "\")";
    why += fix;
    return false;
}

// The characters of the required text that the Latin face cannot draw.
std::vector<char32_t> CharsBeyondLatin(const Face& latin) {
    std::vector<char32_t> need;
    for (char32_t cp : DecodeUtf8(RequiredText().c_str())) {
        if (cp < 0x20 || cp == kReplacement) continue;
        if (FT_Get_Char_Index(latin.face.get(), cp)) continue;
        if (std::find(need.begin(), need.end(), cp) == need.end()) need.push_back(cp);
    }
    return need;
}

bool FindCjk(FcConfig* config, FT_Library lib, const std::vector<char32_t>& need, Face& out,
             std::string& why) {
    PatternPtr pat(FcPatternCreate());
    FcPatternAddString(pat.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcPatternAddLangSet(pat.get(), FC_LANG, langs);
    FcLangSetDestroy(langs);
    CharSetPtr chars(FcCharSetCreate());
    for (char32_t cp : need) FcCharSetAddChar(chars.get(), cp);
    FcPatternAddCharSet(pat.get(), FC_CHARSET, chars.get());
    FcPatternAddBool(pat.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pat.get(), FcMatchPattern);
    FcDefaultSubstitute(pat.get());

    // Candidates best first; take the first that covers every needed
    // character, and remember the best coverage for the error message. A
    // candidate that covers everything but cannot be read (a damaged or
    // truncated file) is named in the message instead.
    FcResult result = FcResultNoMatch;
    FontSetPtr sorted(FcFontSort(config, pat.get(), FcFalse, nullptr, &result));
    std::vector<char32_t> bestMissing = need;
    std::string unreadable;
    for (int i = 0; sorted && i < sorted->nfont; ++i) {
        FcCharSet* have = nullptr;
        if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &have) != FcResultMatch) continue;
        std::vector<char32_t> missing;
        for (char32_t cp : need) {
            if (!FcCharSetHasChar(have, cp)) missing.push_back(cp);
        }
        if (missing.empty()) {
            PatternPtr match(FcFontRenderPrepare(config, pat.get(), sorted->fonts[i]));
            if (match && OpenFace(lib, match.get(), out, why)) {
                bool covers = true;
                for (char32_t cp : need) covers = covers && FT_Get_Char_Index(out.face.get(), cp);
                if (covers) return true;
            } else if (match && unreadable.empty()) {
                unreadable = why;
            }
            out = Face();
            continue;
        }
        if (missing.size() < bestMissing.size()) bestMissing = std::move(missing);
    }
    if (!unreadable.empty()) {
        why = unreadable + "; install fonts-wqy-microhei";
        return false;
    }
    std::string list;
    size_t shown = std::min<size_t>(bestMissing.size(), 8);
    for (size_t i = 0; i < shown; ++i) AppendUtf8(list, bestMissing[i]);
    if (bestMissing.size() > shown) list += "...";
    why = "no installed font covers the game's Chinese texts (missing " +
          std::to_string(bestMissing.size()) + " characters: " + list +
          "); install fonts-wqy-microhei";
    return false;
}

bool SameFace(const Face& a, const Face& b) {
    return !a.face == !b.face && a.file == b.file && a.index == b.index;
}

}  // namespace

// ------------------------------------------------------------ interface ----

void SetRequiredText(const char* utf8) { RequiredText() = utf8 ? utf8 : ""; }

bool TextInit(char* error, int errorSize) {
    TextState& s = State();
    std::string why;
    // A fresh configuration each time, so that the fonts (and FONTCONFIG_FILE)
    // of this moment decide; the faces and caches are kept when the answer
    // is the same font files as before.
    ConfigPtr config(FcInitLoadConfigAndFonts());
    if (!config) {
        WriteError(error, errorSize,
                   "cannot load the fontconfig configuration (check FONTCONFIG_FILE); "
                   "reinstall fontconfig-config");
        return false;
    }
    if (!s.library) {
        FT_Library raw = nullptr;
        if (FT_Init_FreeType(&raw) != 0 || !raw) {
            WriteError(error, errorSize, "cannot start FreeType; reinstall libfreetype6");
            return false;
        }
        s.library.reset(raw);
    }
    FT_Library lib = s.library.get();

    Face latin;
    if (!FindLatin(config.get(), lib, latin, why)) {
        WriteError(error, errorSize, why);
        return false;
    }
    Face cjk;
    std::vector<char32_t> need = CharsBeyondLatin(latin);
    if (need.empty()) {
        // Nothing required beyond Latin (SetRequiredText not called): still
        // take a Chinese face when there is one, without failing when not.
        std::string ignored;
        if (!FindCjk(config.get(), lib, {U'\u4E2D'}, cjk, ignored)) cjk = Face();
    } else if (!FindCjk(config.get(), lib, need, cjk, why)) {
        WriteError(error, errorSize, why);
        return false;
    }
    if (!s.ready || !SameFace(s.latin, latin) || !SameFace(s.cjk, cjk)) {
        s.ClearCaches();
        s.latin = std::move(latin);
        s.cjk = std::move(cjk);
        s.ready = true;
    }
    if (error && errorSize > 0) error[0] = '\0';
    return true;
}

char32_t TextFirstMissingGlyph(const char* utf8) {
    TextState& s = State();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8 ? utf8 : "");
    char32_t cp;
    while (*p) {
        NextCodePoint(p, cp);
        if (!s.ready || Resolve(s, cp).second == 0) return cp;
    }
    return 0;
}

void TextResetFont() {
    TextState& s = State();
    s.height = kDefaultCellHeight;
    s.width = 0;
}

// Every face name, "Arial" and "System" alike, draws with the Latin face
// found by TextInit (plus the CJK face for what it lacks). A nonzero width is
// kept but ignored: glyphs always have their natural width.
void setfont(int height, int width, const char* face) {
    (void)face;
    TextState& s = State();
    s.height = ClampHeight(height);
    s.width = width;
}

int getfontheight() {
    TextState& s = State();
    if (!s.ready) return s.height > 0 ? s.height : -s.height;
    return MetricsFor(s, s.height).cell;
}

int textheight(const char* text) {
    (void)text;
    return getfontheight();
}

int textwidth(const char* text) {
    TextState& s = State();
    if (!s.ready || !text) return 0;
    return CurrentRun(s, text)->width;
}

// Draws the opaque box textwidth x textheight at (x, y): the background
// colour, and the ink in the text colour, both as they are at this call.
// Everything drawn stays inside the box and the surface, for any x and y.
// Before a successful TextInit nothing is drawn.
void outtextxy(int x, int y, const char* text) {
    TextState& s = State();
    if (!s.ready || !text || !*text) return;
    RunPtr run = CurrentRun(s, text);
    if (run->width <= 0) return;
    const DrawState& ds = CurrentDrawState();
    const uint32_t background = PixelFromColor(ds.bkColor), ink = PixelFromColor(ds.textColor);
    const bool onSurface = int64_t{y} + run->height > 0 && y < kSurfaceHeight;
    TextImages::Image image;
    if (onSurface && !s.keyBuffer.empty()) image = s.images.Find(s.keyBuffer, *run, background, ink);
    const TextBox box = run->Box();
    SurfaceTextBox(x, y, box, std::move(run), std::move(image), background, ink);
}

std::string TextFontIdentity() {
    const TextState& s = State();
    if (!s.ready) return "no fonts";
    const auto name = [](const Face& f) {
        return f.face ? f.file.substr(f.file.find_last_of('/') + 1) : std::string("no CJK face");
    };
    FT_Int major = 0, minor = 0, patch = 0;
    FT_Library_Version(s.library.get(), &major, &minor, &patch);
    return name(s.latin) + "; " + name(s.cjk) + "; FreeType " + std::to_string(major) + "." +
           std::to_string(minor) + "." + std::to_string(patch);
}
