// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Text drawing and measuring on the window surface: cell heights, the opaque
// box, monochrome ink, the Chinese fallback face, clipping, malformed UTF-8,
// the string cache and start-up failures when fonts are missing or cut short.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (GCC installs no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "platform/canvas.h"
#include "platform/draw_state.h"
#include "platform/graphics.h"
#include "platform/text.h"
#include "render/texts.h"

namespace {

constexpr COLORREF kField = RGB(34, 139, 34);
constexpr COLORREF kInk = RGB(250, 200, 40);

class TextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SetRequiredText(AllScreenTextCharacters().c_str());
        char error[256] = "unset";
        ASSERT_TRUE(TextInit(error, sizeof error)) << error;
    }
    void SetUp() override {
        ResetDrawState();
        TextResetFont();
        settextcolor(kInk);
        Paint(kField);
    }
    static void Paint(COLORREF c) { CanvasFill(SurfaceCanvas(), PixelFromColor(c)); }
    static std::vector<uint32_t> Snapshot() {
        const Canvas& c = SurfaceCanvas();
        std::vector<uint32_t> out;
        for (int y = 0; y < c.height; ++y) {
            out.insert(out.end(), c.pixels + y * c.pitch, c.pixels + y * c.pitch + c.width);
        }
        return out;
    }
    // The ink of `text` drawn alone at (0, 0): one string per row, '#' = ink.
    static std::vector<std::string> InkOf(const char* text) {
        Paint(kField);
        outtextxy(0, 0, text);
        std::vector<std::string> rows;
        for (int y = 0; y < textheight(text); ++y) {
            std::string row;
            for (int x = 0; x < textwidth(text); ++x) row += getpixel(x, y) == kInk ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    }
    static int CountInk(const std::vector<std::string>& rows) {
        int n = 0;
        for (const std::string& r : rows) {
            for (char ch : r) n += ch == '#';
        }
        return n;
    }
};

// Every height the game's screens use, with Latin, Chinese and mixed texts:
// the box is exactly textwidth x textheight, opaque (black wherever there is
// no ink), the ink is the text colour only (no anti-aliasing), and nothing
// outside the box changes.
TEST_F(TextTest, BoxIsExactlyTextSizeAndHoldsOnlyBlackAndInk) {
    const int heights[] = {16, 20, 22, 24, 26, 28, 60, 72, 80};
    const char* texts[] = {"Qelvaro", "搜索无人机", "坐标: X=12 Y=34", "jÇgÁ|"};
    const int x0 = 13, y0 = 7;
    for (int h : heights) {
        for (const char* text : texts) {
            SCOPED_TRACE(std::to_string(h) + " " + text);
            Paint(kField);
            setfont(h, 0, "Arial");
            EXPECT_EQ(getfontheight(), h);
            EXPECT_EQ(textheight(text), h);
            const int w = textwidth(text);
            ASSERT_GT(w, 0);
            ASSERT_LE(x0 + w, getwidth());
            outtextxy(x0, y0, text);
            int ink = 0, other = 0, outsideChanged = 0;
            for (int y = 0; y < getheight(); ++y) {
                for (int x = 0; x < getwidth(); ++x) {
                    COLORREF p = getpixel(x, y);
                    bool inBox = x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
                    if (!inBox) {
                        outsideChanged += p != kField;
                    } else if (p == kInk) {
                        ++ink;
                    } else if (p != RGB(0, 0, 0)) {
                        ++other;
                    }
                }
            }
            EXPECT_EQ(outsideChanged, 0);
            EXPECT_EQ(other, 0);
            EXPECT_GT(ink, w * h / 40);
            EXPECT_LT(ink, w * h / 2);
        }
    }
}

// Widths are sums of whole-pixel advances: a string measures the sum of its
// parts, and a Chinese character is about one cell height wide.
TEST_F(TextTest, WidthIsSumOfAdvances) {
    for (int h : {16, 24, 72}) {
        SCOPED_TRACE(h);
        setfont(h, 0, "Arial");
        EXPECT_EQ(textwidth(""), 0);
        EXPECT_EQ(textwidth("耐久: 100/100"), textwidth("耐久") + textwidth(": 100/100"));
        EXPECT_EQ(textwidth("QelvaroZANTREVO"), textwidth("Qelvaro") + textwidth("ZANTREVO"));
        EXPECT_EQ(textwidth("搜索"), 2 * textwidth("搜"));
        EXPECT_GE(textwidth("搜"), h * 3 / 4);
        EXPECT_LE(textwidth("搜"), h + 1);
        EXPECT_LT(textwidth("i"), textwidth("W"));
    }
}

// Chinese characters come from a face that has them: each has its own
// shape, which is neither empty nor the missing-glyph box of a character no
// installed face has.
TEST_F(TextTest, ChineseGlyphsAreRealShapes) {
    setfont(24, 0, "Arial");
    const auto missing = InkOf("\xF4\x8F\xBF\xBD");  // U+10FFFD, private use
    const auto sou = InkOf("搜");
    const auto suo = InkOf("索");
    EXPECT_NE(sou, missing);
    EXPECT_NE(sou, suo);
    EXPECT_GT(CountInk(sou), CountInk(missing));
    // A box glyph is hollow: no row of it has ink in more than two places.
    // Some row of 搜 crosses at least three strokes.
    int maxRuns = 0;
    for (const std::string& row : sou) {
        int runs = 0;
        for (size_t i = 0; i < row.size(); ++i) runs += row[i] == '#' && (i == 0 || row[i - 1] != '#');
        maxRuns = std::max(maxRuns, runs);
    }
    EXPECT_GE(maxRuns, 3);
}

// Without a required text (a tool that never calls SetRequiredText), start-up
// still picks a Chinese face when one is installed.
TEST_F(TextTest, ChineseFaceFoundWithoutRequiredText) {
    setfont(24, 0, "Arial");
    const auto sou = InkOf("搜");
    SetRequiredText("");
    char error[256] = "unset";
    EXPECT_TRUE(TextInit(error, sizeof error)) << error;
    EXPECT_EQ(InkOf("搜"), sou);
    SetRequiredText(AllScreenTextCharacters().c_str());
    ASSERT_TRUE(TextInit(error, sizeof error)) << error;
}

// Text cut by the surface edges shows exactly the part of the unclipped
// drawing that lies on the surface, for any int position.
TEST_F(TextTest, ClipsToSurfaceForAnyPosition) {
    setfont(24, 0, "Arial");
    const char* text = "搜索 Qg";
    const int w = textwidth(text), h = textheight(text);
    const int rx = 100, ry = 100;
    outtextxy(rx, ry, text);
    const std::vector<uint32_t> ref = Snapshot();
    struct Case {
        int x, y;
    } cases[] = {
        {-5, -3},          {790, 590},       {-w + 1, 300},   {400, -h + 1},
        {800 - w, 600 - h}, {799, 599},      {-w, 0},         {0, -h},
        {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, 100}, {100, INT_MAX},
        {INT_MAX - 3, 10}, {10, INT_MIN + 1},
    };
    const uint32_t field = PixelFromColor(kField);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        Paint(kField);
        outtextxy(c.x, c.y, text);
        const std::vector<uint32_t> got = Snapshot();
        int wrong = 0;
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                int64_t i = int64_t{x} - c.x, j = int64_t{y} - c.y;
                bool inBox = i >= 0 && i < w && j >= 0 && j < h;
                uint32_t want = inBox ? ref[(ry + j) * 800 + (rx + i)] : field;
                wrong += got[y * 800 + x] != want;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Malformed UTF-8 draws as U+FFFD, one per bad byte, and never reads past
// the terminating NUL (the inputs sit in exactly sized heap buffers so a
// sanitizer build sees any overread).
TEST_F(TextTest, MalformedUtf8DrawsReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        std::string bad, same;
    } cases[] = {
        {"A\xFF" "B", "A" + fffd + "B"},
        {"\xE6\x90", fffd + fffd},            // 搜 cut short by the end
        {"\xE6\x90" "A", fffd + fffd + "A"},  // ... and by a plain byte
        {"\xC0\x80", fffd + fffd},            // overlong NUL
        {"\xED\xA0\x80", fffd + fffd + fffd}, // surrogate
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
        {"\x80" "搜", fffd + "搜"},
    };
    setfont(20, 0, "Arial");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.same);
        std::vector<char> exact(c.bad.begin(), c.bad.end());
        exact.push_back('\0');
        EXPECT_EQ(textwidth(exact.data()), textwidth(c.same.c_str()));
        EXPECT_EQ(InkOf(exact.data()), InkOf(c.same.c_str()));
    }
    outtextxy(0, 0, nullptr);
    EXPECT_EQ(textwidth(nullptr), 0);
}

// The string cache keeps results right while texts come and go: a text
// drawn before and after a thousand others (the coordinate readout changes
// every frame) and at other heights in between looks the same each time.
TEST_F(TextTest, CachedStringsStayCorrectThroughTurnover) {
    setfont(20, 0, "Arial");
    const char* hud = "耐久: 100/100";
    const auto first = InkOf(hud);
    const int width = textwidth(hud);
    char buf[64];
    for (int i = 0; i < 1000; ++i) {
        setfont(16 + i % 3 * 4, 0, "Arial");
        std::snprintf(buf, sizeof buf, "坐标: X=%d Y=%d", i, 999 - i);
        outtextxy(0, 200, buf);
        if (i % 100 == 0) textwidth(hud);
    }
    setfont(20, 0, "Arial");
    EXPECT_EQ(textwidth(hud), width);
    EXPECT_EQ(InkOf(hud), first);
    setfont(24, 0, "Arial");
    EXPECT_GT(textwidth(hud), width);
}

// The initial font: height 16 with the same Latin face as "Arial"; heights
// outside what a font can sensibly be are clamped, never fatal.
TEST_F(TextTest, ResetFontAndUnusualHeights) {
    setfont(16, 0, "Arial");
    const auto arial = InkOf("Qelvaro 搜");
    setfont(72, 0, "Arial");
    TextResetFont();
    EXPECT_EQ(getfontheight(), 16);
    EXPECT_EQ(InkOf("Qelvaro 搜"), arial);

    struct Case {
        int request, minCell, maxCell;
    } cases[] = {
        {0, 16, 16},              // the default height
        {-20, 21, 26},            // an em of 20 pixels, cell a bit taller
        {INT_MAX, 1024, 1024},    // clamped
        {INT_MIN, 1024, 1300},    // clamped em size
        {1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        setfont(c.request, 0, "Arial");
        EXPECT_GE(textheight("A"), c.minCell);
        EXPECT_LE(textheight("A"), c.maxCell);
        outtextxy(-10, -10, "A搜");  // must not crash at any size
    }
}

// Bytes the program has allocated and not freed.
size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

// A level lays out the coordinate readout with new numbers every frame: the
// strings laid out for it are let go as they age, so a long level does not
// pile up memory (each takes about 3 kB; a cache counting strings alone held
// about 1.5 MB of them).
TEST_F(TextTest, ChangingReadoutsDoNotPileUpInMemory) {
    setfont(20, 0, "Arial");
    textwidth("坐标: X=0123456789  Y=");  // the glyphs, rendered once
    const size_t start = HeapInUse();
    size_t peak = start;
    char text[64];
    for (int frame = 0; frame < 3000; ++frame) {
        std::snprintf(text, sizeof text, "坐标: X=%d  Y=%d", 100 + frame % 600, 100 + frame / 600);
        ASSERT_GT(textwidth(text), 0);
        peak = std::max(peak, HeapInUse());
    }
    EXPECT_LT(peak - start, size_t{256} * 1024);
}

// A folder of the test's own under the test temporary directory ($TMPDIR),
// removed with its contents when the test ends, passed or failed: the
// fontconfig files and caches written below leave nothing behind.
struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        std::string pattern = ::testing::TempDir() + "qelvaro-text-XXXXXX";
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

// Start-up with missing fonts fails with one line naming the package to
// install; the fonts found before stay in use, and a later TextInit with the
// normal configuration succeeds again.
TEST_F(TextTest, MissingFontsFailWithOneLineNamingThePackage) {
    struct Case {
        const char* name;
        std::vector<const char*> dirs;
        const char* package;
        const char* mentions;
    } cases[] = {
        {"empty", {}, "fonts-liberation2", "Arial"},
        {"latin-only", {"/usr/share/fonts/truetype/liberation2"}, "fonts-wqy-microhei", "搜"},
        {"cjk-only", {"/usr/share/fonts/truetype/wqy"}, "fonts-liberation2", "Arial"},
    };
    setfont(20, 0, "Arial");
    const auto before = InkOf("Qelvaro 搜");
    const TempFolder folder;
    ASSERT_FALSE(folder.path.empty()) << "mkdtemp failed";
    const std::string tmp = folder.path.string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = tmp + "/fonts-" + c.name + ".conf";
        {
            std::ofstream conf(file);
            conf << "<?xml version=\"1.0\"?>\n<fontconfig>\n";
            for (const char* d : c.dirs) conf << "  <dir>" << d << "</dir>\n";
            conf << "  <cachedir>" << tmp << "/fc-cache-text-test</cachedir>\n</fontconfig>\n";
        }
        ASSERT_EQ(setenv("FONTCONFIG_FILE", file.c_str(), 1), 0);
        char error[512];
        std::memset(error, 'x', sizeof error);
        bool ok = TextInit(error, sizeof error);
        unsetenv("FONTCONFIG_FILE");
        ASSERT_FALSE(ok);
        std::string msg = error;
        EXPECT_NE(msg.find(c.package), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.mentions), std::string::npos) << msg;
        EXPECT_EQ(msg.find('\n'), std::string::npos) << msg;
        EXPECT_EQ(InkOf("Qelvaro 搜"), before);

        // A small buffer gets a terminated prefix.
        ASSERT_EQ(setenv("FONTCONFIG_FILE", file.c_str(), 1), 0);
        char tiny[6];
        std::memset(tiny, 'x', sizeof tiny);
        EXPECT_FALSE(TextInit(tiny, sizeof tiny));
        EXPECT_FALSE(TextInit(nullptr, 0));
        unsetenv("FONTCONFIG_FILE");
        EXPECT_EQ(std::strlen(tiny), sizeof tiny - 1);
        EXPECT_EQ(std::string(tiny), msg.substr(0, sizeof tiny - 1));
    }
    char error[256] = "unset";
    EXPECT_TRUE(TextInit(error, sizeof error)) << error;
    EXPECT_STREQ(error, "");
    EXPECT_EQ(InkOf("Qelvaro 搜"), before);
}

// The fonts are read from their files while the game runs (each glyph when
// first drawn). A font file cut short under a running game leaves the glyphs
// already drawn as they were and never crashes (a mapped file would raise
// SIGBUS past its new end); the next start-up refuses with one line naming
// the file and the package.
TEST_F(TextTest, FontFileCutShortKeepsRunningAndFailsNextStartUp) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        const char* cut;  // the copy to cut short
        const char* package;
    } cases[] = {
        {"latin", "LiberationSans-Regular.ttf", "fonts-liberation2"},
        {"cjk", "wqy-microhei.ttc", "fonts-wqy-microhei"},
    };
    const fs::path sources[] = {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                                "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"};
    setfont(20, 0, "Arial");
    const auto before = InkOf("Qelvaro 搜");
    const TempFolder folder;
    ASSERT_FALSE(folder.path.empty()) << "mkdtemp failed";
    const fs::path& root = folder.path;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = root / c.name;
        fs::create_directories(dir);
        for (const fs::path& src : sources) {
            fs::copy_file(src, dir / src.filename(), fs::copy_options::overwrite_existing);
        }
        const std::string conf = (root / (std::string(c.name) + ".conf")).string();
        {
            std::ofstream out(conf);
            out << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" << dir.string()
                << "</dir>\n  <cachedir>" << (root / "fc-cache").string()
                << "</cachedir>\n</fontconfig>\n";
        }
        ASSERT_EQ(setenv("FONTCONFIG_FILE", conf.c_str(), 1), 0);
        char error[512] = "unset";
        ASSERT_TRUE(TextInit(error, sizeof error)) << error;
        setfont(20, 0, "Arial");
        EXPECT_EQ(InkOf("Qelvaro 搜"), before);  // the copies draw as the originals

        fs::resize_file(dir / c.cut, 64 * 1024);
        // Glyphs not drawn yet (a new height) now read past the end.
        setfont(44, 0, "Arial");
        InkOf("搜索无人机 Qelvaro ZANTREVO 0123456789");
        setfont(20, 0, "Arial");
        EXPECT_EQ(InkOf("Qelvaro 搜"), before);

        std::memset(error, 'x', sizeof error);
        EXPECT_FALSE(TextInit(error, sizeof error));
        const std::string msg = error;
        EXPECT_NE(msg.find(c.cut), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.package), std::string::npos) << msg;
        EXPECT_EQ(msg.find('\n'), std::string::npos) << msg;
        unsetenv("FONTCONFIG_FILE");
    }
    char error[256] = "unset";
    EXPECT_TRUE(TextInit(error, sizeof error)) << error;
    setfont(20, 0, "Arial");
    EXPECT_EQ(InkOf("Qelvaro 搜"), before);
}

}  // namespace
