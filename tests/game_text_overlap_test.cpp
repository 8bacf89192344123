// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
//
// Where the screens' texts meet. Each text is drawn on its own opaque box at
// a fixed place, so a box drawn later wipes whatever it covers; the face's
// widths decide whether that is another text's ink. On every screen no box
// may cover ink of another text's characters, but for the exceptions listed
// below. A text's shadow is its decoration: its box counts, its ink does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fixture_support.h"
#include "game_menu_support.h"
#include "platform/canvas.h"
#include "platform/draw_state.h"
#include "platform/text.h"
#include "platform/utf8.h"
#include "render/palette.h"
#include "soak_support.h"

namespace {

using menutest::Screen;

// One presented frame's texts, in the order they were drawn.
struct TextFrame {
    std::string screen;
    std::vector<TextDrawn> texts;
};

bool SameTexts(const std::vector<TextDrawn>& a, const std::vector<TextDrawn>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].text != b[i].text || a[i].fontHeight != b[i].fontHeight ||
            a[i].colour != b[i].colour)
            return false;
    }
    return true;
}

// Collects the texts of every presented frame, each distinct layout once.
class Collector {
public:
    Collector() {
        OnTextDrawn([this](const TextDrawn& t) { pending_.push_back(t); });
    }
    ~Collector() { OnTextDrawn(nullptr); }
    void Flushed(const headless::Frame& f) {
        const Screen s = menutest::Classify(f);
        bool seen = false;
        for (const TextFrame& k : frames_) seen = seen || SameTexts(k.texts, pending_);
        if (!seen && !pending_.empty()) frames_.push_back({menutest::Name(s), pending_});
        pending_.clear();
    }
    const std::vector<TextFrame>& frames() const { return frames_; }

private:
    std::vector<TextDrawn> pending_;
    std::vector<TextFrame> frames_;
};

// The ink of one text drawn alone: its pixels in the text colour, by the
// index of the character whose advance holds their column.
struct Ink {
    struct Pixel {
        int x, y;
        size_t character;
    };
    std::vector<Pixel> pixels;
    std::u32string characters;
};

// The box is opaque (black behind the ink), so whatever the surface held
// there before does not show.
Ink InkOf(const TextDrawn& t) {
    ResetDrawState();
    setfont(t.fontHeight, 0, "Arial");
    settextcolor(t.colour);
    outtextxy(t.x, t.y, t.text.c_str());
    Ink ink;
    ink.characters = DecodeUtf8(t.text.c_str());
    std::vector<int> ends;  // each character's right edge, from the pen's start
    std::string prefix;
    for (char32_t cp : ink.characters) {
        AppendUtf8(prefix, cp);
        ends.push_back(textwidth(prefix.c_str()));
    }
    const uint32_t* p = GetImageBuffer();
    const uint32_t colour = PixelFromColor(t.colour);
    for (int y = std::max(t.y, 0); y < std::min(t.y + t.h, 600); ++y) {
        for (int x = std::max(t.x, 0); x < std::min(t.x + t.w, 800); ++x) {
            if (p[y * 800 + x] != colour) continue;
            size_t c = 0;
            while (c + 1 < ends.size() && x - t.x >= ends[c]) ++c;
            ink.pixels.push_back({x, y, c});
        }
    }
    return ink;
}

// "screen: text: character (n ink pixels) under the box of other" for
// every character some later box of another text covers.
std::vector<std::string> CoveredCharacters(const TextFrame& frame) {
    std::vector<std::string> out;
    for (size_t i = 0; i < frame.texts.size(); ++i) {
        const TextDrawn& a = frame.texts[i];
        if (a.colour == kTextShadowColour) continue;
        const Ink ink = InkOf(a);
        for (size_t j = i + 1; j < frame.texts.size(); ++j) {
            const TextDrawn& b = frame.texts[j];
            if (b.text == a.text) continue;  // its own shadow or copy
            std::map<size_t, int> lost;
            for (const Ink::Pixel& p : ink.pixels) {
                if (p.x >= b.x && p.x < b.x + b.w && p.y >= b.y && p.y < b.y + b.h) ++lost[p.character];
            }
            for (const auto& [c, n] : lost) {
                std::string ch;
                AppendUtf8(ch, ink.characters[c]);
                out.push_back(frame.screen + ": " + a.text + ": " + ch + " (" + std::to_string(n) +
                              " ink pixels) under the box of " + b.text +
                              (b.colour == kTextShadowColour ? "'s shadow" : ""));
            }
        }
    }
    return out;
}

// The one place the fixed positions make it unavoidable for a face of the
// cell the layout was made for (about 1.3 em): the level number at x 448
// covers the full-width colon that ends the label at x 336 (a face whose
// cell is 1.45 em or more clears it, with every text smaller than the
// layout expects).
bool Allowed(const std::string& covered) {
    return covered.rfind("main menu: 当前选择关卡：: ： (", 0) == 0;
}

// Checks every frame; returns the screens seen.
std::set<std::string> ExpectNothingCovered(const std::vector<TextFrame>& frames) {
    std::set<std::string> screens;
    for (const TextFrame& f : frames) {
        screens.insert(f.screen);
        for (const std::string& c : CoveredCharacters(f)) {
            if (!Allowed(c)) ADD_FAILURE() << c;
        }
    }
    return screens;
}

using TextOverlap = menutest::MenuTest;

std::vector<uint32_t> LastFrameCopy() {
    const uint32_t* p = headless::LastFrame();
    return p ? std::vector<uint32_t>(p, p + 800 * 600) : std::vector<uint32_t>();
}

// Runs the game from a fresh start through clicks on the buttons, 300
// virtual ms apart, and on for half a second; `flushed` sees every frame.
void RunClicks(const std::vector<const Button*>& clicks, const std::function<void(const headless::Frame&)>& flushed) {
    headless::Use();
    soak::ResetGlobals();
    headless::KeepLastFrame();
    uint32_t at = 200;
    for (const Button* b : clicks) {
        const int x = b->x + b->w / 2, y = b->y + b->h / 2;
        headless::MouseAt(at, WM_MOUSEMOVE, x, y);
        headless::MouseAt(at + 100, WM_LBUTTONDOWN, x, y);
        headless::MouseAt(at + 200, WM_LBUTTONUP, x, y);
        at += 300;
    }
    headless::CloseAt(at + 500);
    headless::OnFlush(flushed);
    headless::Run([] { return GameMain(); });
    headless::OnFlush(nullptr);
}

// The main menu with each level chosen (hovered buttons too), level
// selection and the guide, reached by clicks as a player makes them.
TEST_F(TextOverlap, MenusCoverNoOtherTextsInk) {
    const std::vector<std::vector<const Button*>> visits = {
        {&btnLevel, &btnL2}, {&btnLevel, &btnL3}, {&btnLevel, &btnBack}, {&btnHelp},
    };
    Collector collector;
    for (const auto& clicks : visits) RunClicks(clicks, [&](const headless::Frame& f) { collector.Flushed(f); });
    EXPECT_EQ(ExpectNothingCovered(collector.frames()),
              (std::set<std::string>{"main menu", "level selection", "guide"}));
}

// Play (every readout the fixtures reach), the victory screen of each level
// and the crash screen.
TEST_F(TextOverlap, PlayAndResultScreensCoverNoOtherTextsInk) {
    Collector collector;
    for (const char* name : {"level1_won.txt", "level3_crash.txt", "three_levels.txt"}) {
        fixture::Fixture fx;
        ASSERT_TRUE(fixture::Load(fixture::Dir() + name, &fx)) << name;
        soak::RunScript(fx.script, 5'000'000, UINT64_MAX, [&](const headless::Frame& f) { collector.Flushed(f); });
    }
    const std::set<std::string> screens = ExpectNothingCovered(collector.frames());
    for (const char* s : {"play", "victory", "crash"}) EXPECT_TRUE(screens.count(s)) << s;
    EXPECT_GT(collector.frames().size(), 100u);  // the readouts' many values
}

// The level label on the main menu, checked on the frame: every ink pixel
// of 当前选择关卡 drawn alone is still ink once the level number and its
// shadow are drawn beside it, for each level the label can show.
TEST_F(TextOverlap, LevelLabelCharactersStayWholeOnTheMainMenu) {
    for (const Button* level : {&btnL1, &btnL2, &btnL3}) {
        SCOPED_TRACE(level->text);
        RunClicks({&btnLevel, level}, nullptr);
        const std::vector<uint32_t> frame = LastFrameCopy();
        ASSERT_EQ(frame.size(), 800u * 600u);
        ASSERT_EQ(soak::Classify(frame.data()), soak::Screen::Main);

        TextDrawn label{336, 30, 0, 0, "当前选择关卡：", 24, kTextColour};
        setfont(24, 0, "Arial");
        label.w = textwidth(label.text.c_str());
        label.h = textheight(label.text.c_str());
        const Ink ink = InkOf(label);
        std::map<size_t, int> inked, kept;
        for (const Ink::Pixel& p : ink.pixels) {
            ++inked[p.character];
            kept[p.character] += frame[static_cast<size_t>(p.y * 800 + p.x)] == PixelFromColor(kTextColour);
        }
        for (size_t c = 0; c < 6; ++c) {
            std::string ch;
            AppendUtf8(ch, ink.characters[c]);
            EXPECT_GT(inked[c], 10) << ch;
            EXPECT_EQ(kept[c], inked[c]) << ch << " lost ink to the level number";
        }
    }
}

}  // namespace
