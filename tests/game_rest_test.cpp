// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Resting until input (platform/window.cpp, backend.h): the game with the
// headless backend resting (headless::Options::restWhenIdle) against the
// same game sleeping every Sleep out, under the same input stream given on
// the virtual clock. Resting may leave out passes that repeat a frame and
// nothing else: the distinct frames must be the same, in the same order,
// each shown no later. The streams are the replay fixtures, put on the
// clock, and a thousand random ones; a table of screens checks that the
// game does rest where nothing moves and stays awake where something does.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "fixture_support.h"
#include "soak_support.h"

namespace {

using soak::Screen;

constexpr uint32_t kStartTick = 7'000'000;

// Input on the virtual clock: everything is scheduled before the run, so
// that both runs get it at the same virtual times whatever passes they run.
struct Hold {
    int vk;
    uint32_t from, to;
};
struct Timeline {
    uint32_t seed = 1;
    std::vector<std::pair<uint32_t, ExMessage>> events;
    std::vector<Hold> holds;
    uint32_t closeAt = 0;
};

// One frame that differed from the one shown before it.
struct Shown {
    uint64_t digest;
    uint32_t elapsedMs;
    bool operator==(const Shown& o) const { return digest == o.digest; }
};

struct Outcome {
    std::vector<Shown> shown;
    uint64_t presents = 0;
    uint64_t presentsInWindow = 0;  // presented at [windowFrom, windowTo) ms
    uint64_t wakeups = 0;
    int status = 0;
    bool screens[static_cast<int>(Screen::kCount)] = {};
};

// The pixels' digest, in four lanes of 64-bit words (the test runs under
// the sanitizers too, and hashes thousands of frames).
uint64_t Digest(const uint32_t* pixels) {
    uint64_t lane[4] = {1, 2, 3, 4};
    constexpr uint64_t kMul[4] = {0x9E3779B97F4A7C15ull, 0xFF51AFD7ED558CCDull, 0xC4CEB9FE1A85EC53ull,
                                  0x9E3779B97F4A7C15ull};
    for (size_t i = 0; i < 800 * 600; i += 8) {
        uint64_t w[4];
        std::memcpy(w, pixels + i, sizeof w);
        for (int k = 0; k < 4; ++k) lane[k] = (lane[k] ^ w[k]) * kMul[k];
    }
    return lane[0] ^ (lane[1] << 1 | lane[1] >> 63) ^ (lane[2] << 2 | lane[2] >> 62) ^ (lane[3] << 3 | lane[3] >> 61);
}

// Plays the stream; `onScreen` (optional) sees each frame's screen before
// the game goes on, in both runs at the same frames that differ.
Outcome Play(const Timeline& t, bool rest, const std::function<void(Screen)>& onScreen = nullptr,
         uint32_t windowFrom = 0, uint32_t windowTo = 0) {
    headless::Options opt;
    opt.startTick = kStartTick;
    opt.restWhenIdle = rest;
    headless::Use(opt);
    soak::ResetGlobals();
    for (const auto& e : t.events) headless::At(e.first, e.second);
    for (const Hold& h : t.holds) headless::Hold(h.vk, h.from, h.to);
    headless::CloseAt(t.closeAt);
    Outcome run;
    headless::OnFlush([&](const headless::Frame& f) {
        if (f.index == 0) SeedGameRandom(t.seed);
        ++run.presents;
        if (f.elapsedMs >= windowFrom && f.elapsedMs < windowTo) ++run.presentsInWindow;
        if (f.unchanged && !run.shown.empty()) return;
        const Shown s{Digest(f.pixels), f.elapsedMs};
        if (!run.shown.empty() && run.shown.back() == s) return;
        run.shown.push_back(s);
        const Screen screen = soak::Classify(f.pixels);
        run.screens[static_cast<int>(screen)] = true;
        if (onScreen) onScreen(screen);
    });
    run.status = headless::Run([] { return GameMain(); });
    run.wakeups = headless::Wakeups();
    headless::OnFlush(nullptr);
    return run;
}

// Empty when the resting run shows what the sleeping run shows, no later.
std::string Compare(const Outcome& sleeping, const Outcome& resting) {
    if (resting.status != sleeping.status)
        return "ended with " + std::to_string(resting.status) + ", not " + std::to_string(sleeping.status);
    const size_t n = std::min(sleeping.shown.size(), resting.shown.size());
    for (size_t i = 0; i < n; ++i) {
        if (!(resting.shown[i] == sleeping.shown[i]))
            return "distinct frame " + std::to_string(i) + " differs (shown at " +
                   std::to_string(resting.shown[i].elapsedMs) + " ms resting, " +
                   std::to_string(sleeping.shown[i].elapsedMs) + " ms sleeping)";
        if (resting.shown[i].elapsedMs > sleeping.shown[i].elapsedMs)
            return "distinct frame " + std::to_string(i) + " shown at " + std::to_string(resting.shown[i].elapsedMs) +
                   " ms resting, later than " + std::to_string(sleeping.shown[i].elapsedMs) + " ms";
    }
    if (sleeping.shown.size() != resting.shown.size())
        return std::to_string(resting.shown.size()) + " distinct frames resting, " +
               std::to_string(sleeping.shown.size()) + " sleeping";
    return {};
}

// A fixture's frame-counted script on the clock, taken at the times its
// frames have in a sleeping run: a key held from the hook of frame N is held
// from when that frame's update reads it, as in the recording; an
// event pushed there comes 1 ms later (the menus take it in the next pass,
// as in the recording; play reads an Escape one frame later), a scheduled
// one at its own time. The run goes through the recording's screens.
Timeline OnTheClock(const fixture::Fixture& fx) {
    std::vector<uint32_t> times;
    // When a held key set from a frame's hook is first read: at the frame's
    // time, unless play already read the keys at that same time (a play
    // frame and the victory or crash frame its update led to), then after.
    std::vector<uint32_t> heldAt;
    uint32_t playReadAt = UINT32_MAX;
    soak::RunScript(fx.script, kStartTick, UINT64_MAX, [&](const headless::Frame& f) {
        times.push_back(f.elapsedMs);
        heldAt.push_back(f.elapsedMs == playReadAt ? f.elapsedMs + 1 : f.elapsedMs);
        if (soak::Classify(f.pixels) == Screen::Play) playReadAt = f.elapsedMs;
    });
    Timeline t;
    t.seed = fx.script.seed;
    uint32_t heldSince[5] = {};
    int held = 0;
    for (const soak::Action& a : fx.script.actions) {
        const uint32_t at = times.at(a.frame);
        switch (a.op) {
            case 'm': t.events.push_back({at + 1, headless::MouseEvent(static_cast<uint16_t>(a.kind), a.a, a.b)}); break;
            case 'k': t.events.push_back({at + 1, headless::KeyEvent(static_cast<uint16_t>(a.kind), a.a)}); break;
            case 's': t.events.push_back({at + a.delay, headless::MouseEvent(static_cast<uint16_t>(a.kind), a.a, a.b)}); break;
            case 'h':
                for (int i = 0; i < 5; ++i) {
                    const bool was = (held >> i) & 1, now = (a.a >> i) & 1;
                    if (now && !was) heldSince[i] = heldAt.at(a.frame);
                    if (was && !now) t.holds.push_back(Hold{soak::kHeldKeys[i], heldSince[i], heldAt.at(a.frame)});
                }
                held = a.a;
                break;
        }
    }
    t.closeAt = times.at(std::min<size_t>(fx.script.endFrame, times.size() - 1)) + 1;
    for (int i = 0; i < 5; ++i)
        if ((held >> i) & 1) t.holds.push_back(Hold{soak::kHeldKeys[i], heldSince[i], t.closeAt});
    return t;
}

// A random player that knows only the buttons' places and the clock: it
// moves and clicks (mostly on buttons, now and then in bursts), holds arrows
// and Space for a while, presses Escape or stray keys, and leaves gaps from
// nothing to a few seconds, so every screen is left alone now and then.
Timeline RandomTimeline(uint32_t seed) {
    std::mt19937 rng(seed);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    InitMainBtn();
    InitLevelBtn();
    const Button* const buttons[] = {&btnStart, &btnStart, &btnStart, &btnLevel, &btnHelp, &btnL1,
                                     &btnL2,    &btnL3,    &btnL3,    &btnBack,  &btnExit};
    Timeline t;
    t.seed = seed;
    const uint32_t length = static_cast<uint32_t>(uniform(1500, 4000));
    uint32_t at = static_cast<uint32_t>(uniform(0, 300));
    while (at < length) {
        switch (std::discrete_distribution<int>({30, 18, 20, 6, 4, 3, 2})(rng)) {
            case 0: {  // a press on a button (the exit button rarely), perhaps its release
                const Button& b = *buttons[uniform(0, chance(0.02) ? 10 : 9)];
                const int x = uniform(b.x, b.x + b.w), y = uniform(b.y, b.y + b.h);
                if (chance(0.5)) t.events.push_back({at, headless::MouseEvent(WM_MOUSEMOVE, x, y)});
                const uint32_t down = at + static_cast<uint32_t>(uniform(0, 40));
                t.events.push_back({down, headless::MouseEvent(chance(0.85) ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, x, y)});
                if (chance(0.6)) t.events.push_back({down + static_cast<uint32_t>(uniform(0, 120)), headless::MouseEvent(WM_LBUTTONUP, x, y)});
                break;
            }
            case 1:  // the pointer moves
                t.events.push_back({at, headless::MouseEvent(WM_MOUSEMOVE, uniform(0, 799), uniform(0, 599))});
                break;
            case 2: {  // arrows and Space held for a while
                const int mask = uniform(1, 31);
                const uint32_t to = at + static_cast<uint32_t>(uniform(5, 900));
                for (int i = 0; i < 5; ++i)
                    if ((mask >> i) & 1) t.holds.push_back(Hold{soak::kHeldKeys[i], at, to});
                break;
            }
            case 3:  // a key pressed and let go (Escape leaves play)
                if (chance(0.5)) {
                    t.events.push_back({at, headless::KeyEvent(WM_KEYDOWN, VK_ESCAPE)});
                } else {
                    const int vk = uniform(1, 254);
                    t.events.push_back({at, headless::KeyEvent(WM_KEYDOWN, vk)});
                    t.events.push_back({at + static_cast<uint32_t>(uniform(0, 80)), headless::KeyEvent(WM_KEYUP, vk)});
                }
                break;
            case 4: {  // a burst of moves, sometimes more than the queue holds
                const int n = uniform(5, 80);
                for (int i = 0; i < n; ++i) t.events.push_back({at, headless::MouseEvent(WM_MOUSEMOVE, uniform(0, 799), uniform(0, 599))});
                break;
            }
            case 5: {  // focus lost and back
                ExMessage m{};
                m.message = WM_ACTIVATE;
                t.events.push_back({at, m});
                break;
            }
            default:  // a stray press anywhere
                t.events.push_back({at, headless::MouseEvent(chance(0.5) ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, uniform(0, 799), uniform(0, 599))});
                break;
        }
        at += static_cast<uint32_t>(chance(0.3) ? uniform(300, 2500) : uniform(0, 250));
    }
    t.closeAt = at + static_cast<uint32_t>(uniform(0, 2000));
    return t;
}

// ---------------------------------------------------------------------------

class FixtureOnTheClock : public ::testing::TestWithParam<const char*> {};

TEST_P(FixtureOnTheClock, RestingShowsTheSameFramesNoLater) {
    fixture::Fixture fx;
    ASSERT_TRUE(fixture::Load(fixture::Dir() + GetParam() + ".txt", &fx));
    const Timeline t = OnTheClock(fx);
    const Outcome sleeping = Play(t, false);
    const Outcome resting = Play(t, true);
    EXPECT_EQ(Compare(sleeping, resting), "");
    // The stream goes where the recording went.
    EXPECT_TRUE(sleeping.screens[static_cast<int>(Screen::Play)]);
    const bool crash = std::string(GetParam()).find("crash") != std::string::npos;
    EXPECT_TRUE(sleeping.screens[static_cast<int>(crash ? Screen::Crash : Screen::Victory)]);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureOnTheClock, ::testing::Values("level1_won", "level3_crash", "three_levels"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The thousand random streams in four slices, so that CTest can run them
// side by side; each slice also checks that resting happened and that its
// streams reached the screens they are meant to try.
constexpr int kSlices = 4;
constexpr int kStreamsPerSlice = 250;

class RandomStreams : public ::testing::TestWithParam<int> {};

TEST_P(RandomStreams, RestingShowsTheSameFramesNoLater) {
    uint64_t sleptPresents = 0, restedPresents = 0;
    bool seen[static_cast<int>(Screen::kCount)] = {};
    for (int i = 0; i < kStreamsPerSlice; ++i) {
        const uint32_t seed = static_cast<uint32_t>(GetParam() * kStreamsPerSlice + i + 1);
        const Timeline t = RandomTimeline(seed);
        const Outcome sleeping = Play(t, false);
        const Outcome resting = Play(t, true);
        const std::string why = Compare(sleeping, resting);
        ASSERT_EQ(why, "") << "stream seed " << seed;
        sleptPresents += sleeping.presents;
        restedPresents += resting.presents;
        for (int s = 0; s < static_cast<int>(Screen::kCount); ++s) seen[s] |= sleeping.screens[s];
    }
    for (Screen s : {Screen::Main, Screen::Levels, Screen::Guide, Screen::Play, Screen::Crash})
        EXPECT_TRUE(seen[static_cast<int>(s)]) << soak::Name(s) << " never shown";
    // Most passes of these streams have nothing to do.
    EXPECT_LT(restedPresents * 3, sleptPresents);
}

INSTANTIATE_TEST_SUITE_P(Slices, RandomStreams, ::testing::Range(0, kSlices));

// ---------------------------------------------------------------------------
// Where the game rests and where it stays awake: a screen reached by a short
// stream (and, for some, a change made from the hook of the first play
// frame, the same in both runs), then left alone. Both runs must agree as
// above; the presents in a window of time then drop to a handful where
// nothing moves, and stay those of the sleeping run where something does.

struct Case {
    const char* name;
    uint32_t (*setUp)(Timeline*);    // the stream; returns when the player stops
    void (*inPlay)();                 // run at the first play frame, or null
    uint32_t windowFrom, windowTo;    // ms after the player stopped: where presents are compared
    bool rests;                       // else awake all through the window
};

uint32_t Press(Timeline* t, const Button& b) {
    InitMainBtn();
    t->events.push_back({100, headless::MouseEvent(WM_LBUTTONDOWN, b.x + 5, b.y + 5)});
    return 100;
}
uint32_t AtMainMenu(Timeline*) { return 0; }
uint32_t AtLevelSelection(Timeline* t) { return Press(t, btnLevel); }
uint32_t AtGuide(Timeline* t) { return Press(t, btnHelp); }
uint32_t InPlay(Timeline* t) { return Press(t, btnStart); }
uint32_t ArrowHeld(Timeline* t) {
    InPlay(t);
    t->holds.push_back(Hold{VK_UP, 200, 60'000});
    return 200;
}
// A wave grows for about 67 frames; the cool-down bar fills for 600 ms.
uint32_t WaveSent(Timeline* t) {
    InPlay(t);
    t->holds.push_back(Hold{VK_SPACE, 200, 220});
    return 220;
}

void Won() { game.rescued = levelList[curLevel].victimCount; }
void Crashed() { game.result = 1; }
void Hit() {
    game.hitFlash = 10;
    shakeFrame = 8;
}
// The flash alone: ten frames alike, then the drone's own colour again; only
// the game's word (KeepAwake) tells that the picture is still to change.
void FlashOnly() { game.hitFlash = 10; }

const Case kCases[] = {
    {"main_menu", AtMainMenu, nullptr, 1000, 20'000, true},
    {"level_selection", AtLevelSelection, nullptr, 1000, 20'000, true},
    {"guide", AtGuide, nullptr, 1000, 20'000, true},
    {"play_at_rest", InPlay, nullptr, 1000, 20'000, true},
    {"victory", InPlay, Won, 1000, 20'000, true},
    {"arrow_held", ArrowHeld, nullptr, 0, 20'000, false},
    {"wave_growing", WaveSent, nullptr, 0, 1000, false},
    {"hit_flash_and_shake", InPlay, Hit, 0, 150, false},
    {"flash_alone", InPlay, FlashOnly, 0, 150, false},
    {"crash_hold", InPlay, Crashed, 0, 1500, false},
};

class Alone : public ::testing::TestWithParam<Case> {};

TEST_P(Alone, RestsOnlyWhereNothingMoves) {
    const Case& c = GetParam();
    Timeline t;
    t.seed = 5;
    const uint32_t from = c.setUp(&t) + 1;
    t.closeAt = from + 21'000;
    Outcome runs[2];
    for (bool rest : {false, true}) {
        bool played = false;
        runs[rest] = Play(t, rest, [&](Screen s) {
            if (s == Screen::Play && !played && c.inPlay) c.inPlay();
            played |= s == Screen::Play;
        }, from + c.windowFrom, from + c.windowTo);
    }
    EXPECT_EQ(Compare(runs[0], runs[1]), "");
    if (c.rests) {
        // 21 s alone: the sleeping run wakes 700 to 2100 times.
        EXPECT_LE(runs[1].wakeups, 30u) << "sleeping: " << runs[0].wakeups;
        EXPECT_GT(runs[0].wakeups, 600u);
    } else {
        EXPECT_EQ(runs[1].presentsInWindow, runs[0].presentsInWindow);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, Alone, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
