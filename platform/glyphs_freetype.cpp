// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The desktop's glyph source: fonts found through fontconfig, glyphs
// rendered by FreeType in monochrome (no anti-aliasing), sized the way a
// Windows font of the same cell height is sized.
//
// Two faces serve every string: the Latin face standing for "Arial" (Arial,
// Liberation Sans or Arimo) and a CJK face that covers whatever characters of
// the game's texts the Latin face lacks. A character goes to the Latin face
// when it has a glyph there, else to the CJK face, else to the Latin face's
// missing-glyph box.
//
// Costs: a glyph is rendered once per (face, pixel size) and kept as spans of
// set bits per row; which face and glyph draw a character is looked up once.

#include "platform/glyph_source.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cerrno>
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

#include "platform/utf8.h"

namespace {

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

// The cell and the two faces' pixel sizes for one requested height.
struct Metrics {
    int cell;
    int baseline;
    int latinPpem;
    int cjkPpem;
};

// --------------------------------------------------------------- state ----

struct FreeTypeState {
    LibraryPtr library;
    Face latin;
    Face cjk;  // null face: no Chinese face installed, and none required
    bool ready = false;

    std::unordered_map<int, Metrics> metrics;          // by requested height
    std::unordered_map<char32_t, std::pair<int, FT_UInt>> charMap;  // face 0/1
    std::unordered_map<uint64_t, Glyph> glyphs;         // (face, ppem, glyph)

    void ClearCaches() {
        metrics.clear();
        charMap.clear();
        glyphs.clear();
    }
};

FreeTypeState& State() {
    static FreeTypeState state;
    return state;
}

const Metrics& MetricsFor(FreeTypeState& s, int height) {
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
std::pair<int, FT_UInt> Resolve(FreeTypeState& s, char32_t cp) {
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

const Glyph& GlyphFor(FreeTypeState& s, int faceId, int ppem, FT_UInt gi) {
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
std::vector<char32_t> CharsBeyondLatin(const Face& latin, const char* required) {
    std::vector<char32_t> need;
    for (char32_t cp : DecodeUtf8(required)) {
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

// ---------------------------------------------------------- the source ----

// A fresh fontconfig configuration each time, so that the fonts (and
// FONTCONFIG_FILE) of this moment decide; the faces and caches are kept
// when the answer is the same font files as before.
bool Init(const char* required, bool* changed, std::string& why) {
    FreeTypeState& s = State();
    ConfigPtr config(FcInitLoadConfigAndFonts());
    if (!config) {
        why = "cannot load the fontconfig configuration (check FONTCONFIG_FILE); "
              "reinstall fontconfig-config";
        return false;
    }
    if (!s.library) {
        FT_Library raw = nullptr;
        if (FT_Init_FreeType(&raw) != 0 || !raw) {
            why = "cannot start FreeType; reinstall libfreetype6";
            return false;
        }
        s.library.reset(raw);
    }
    FT_Library lib = s.library.get();

    Face latin;
    if (!FindLatin(config.get(), lib, latin, why)) return false;
    Face cjk;
    std::vector<char32_t> need = CharsBeyondLatin(latin, required);
    if (need.empty()) {
        // Nothing required beyond Latin (SetRequiredText not called): still
        // take a Chinese face when there is one, without failing when not.
        std::string ignored;
        if (!FindCjk(config.get(), lib, {U'\u4E2D'}, cjk, ignored)) cjk = Face();
    } else if (!FindCjk(config.get(), lib, need, cjk, why)) {
        return false;
    }
    *changed = !s.ready || !SameFace(s.latin, latin) || !SameFace(s.cjk, cjk);
    if (*changed) {
        s.ClearCaches();
        s.latin = std::move(latin);
        s.cjk = std::move(cjk);
        s.ready = true;
    }
    return true;
}

GlyphMetrics CellMetrics(int height) {
    const Metrics& m = MetricsFor(State(), height);
    return GlyphMetrics{m.cell, m.baseline};
}

GlyphImage GlyphImageFor(char32_t cp, int height) {
    FreeTypeState& s = State();
    const Metrics& m = MetricsFor(s, height);
    auto [faceId, gi] = Resolve(s, cp);
    const Glyph& g = GlyphFor(s, faceId, faceId == 0 ? m.latinPpem : m.cjkPpem, gi);
    return GlyphImage{g.advance, g.left, g.top, g.spans.data(), g.spans.size()};
}

bool HasGlyph(char32_t cp) { return Resolve(State(), cp).second != 0; }

std::string Identity() {
    const FreeTypeState& s = State();
    const auto name = [](const Face& f) {
        return f.face ? f.file.substr(f.file.find_last_of('/') + 1) : std::string("no CJK face");
    };
    FT_Int major = 0, minor = 0, patch = 0;
    FT_Library_Version(s.library.get(), &major, &minor, &patch);
    return name(s.latin) + "; " + name(s.cjk) + "; FreeType " + std::to_string(major) + "." +
           std::to_string(minor) + "." + std::to_string(patch);
}

}  // namespace

const GlyphSource kFreeTypeGlyphs = {"freetype", Init, CellMetrics, GlyphImageFor, HasGlyph, Identity};
