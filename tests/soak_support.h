// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Shared by the soak and replay tests and the fuzz target: a player that
// drives the real GameMain on the headless backend from the frame hook
// (seeded random input mixed with an autopilot), the invariants checked after
// every presented frame, input scripts (seed plus the actions taken at each
// frame) with their text form, and a per-frame state hash.
//
// Everything here works without GoogleTest: a broken invariant is returned as
// a message, and each user decides whether to fail a test or abort.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_main.h"
#include "autopilot.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "render/menu.h"
#include "render/menu_state.h"
#include "world/game_state.h"

namespace soak {

// ---------------------------------------------------------------------------
// Screens, told apart by the pixels of the presented frame.

enum class Screen { Main, Levels, Guide, Play, Victory, Crash, Other, kCount };

inline const char* Name(Screen s) {
    static const char* const kNames[] = {"main menu", "level selection", "guide", "play",
                                         "victory",   "crash",           "other"};
    return kNames[static_cast<int>(s)];
}

inline uint32_t Px(const uint32_t* p, int x, int y) { return p[y * 800 + x] & 0xFFFFFF; }

// Frame pixels are 0x00RRGGBB; the colours are the ones the game draws with.
constexpr uint32_t FramePx(COLORREF c) { return GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c); }
constexpr uint32_t kSkyPx = FramePx(kSkyColour), kBodyPx = FramePx(kButtonBodyColour);
constexpr uint32_t kHoverPx = FramePx(kButtonHoverColour), kVictoryPx = FramePx(kVictoryBgColour);
constexpr uint32_t kCrashPx = FramePx(kCrashBgColour), kBlackPx = 0;

inline Screen Classify(const uint32_t* p) {
    const uint32_t corner = Px(p, 5, 595);
    if (corner == kVictoryPx) return Screen::Victory;
    if (corner == kCrashPx) return Screen::Crash;
    if (corner != kSkyPx) return corner == kBlackPx && Px(p, 400, 300) == kBlackPx ? Screen::Other : Screen::Play;
    auto button = [](uint32_t c) { return c == kBodyPx || c == kHoverPx; };
    if (button(Px(p, 285, 235))) return Screen::Main;
    if (button(Px(p, 305, 490))) return Screen::Levels;
    // The guide is the only other screen on sky; its texts carry the shake
    // offset a level left behind, so no text pixel is tested.
    return Screen::Guide;
}

// ---------------------------------------------------------------------------
// Invariants that hold after every presented frame, whatever the input.

// Empty when all hold; otherwise what broke.
inline std::string CheckInvariants(Screen screen) {
    char buf[256];
    auto fail = [&](const char* what, long value) {
        std::snprintf(buf, sizeof buf, "%s (value %ld)", what, value);
        return std::string(buf);
    };
    if (game.search.hp < 0 || game.search.hp > 100) return fail("search hp outside 0..100", game.search.hp);
    if (game.cargo.hp < 0 || game.cargo.hp > 100) return fail("cargo hp outside 0..100", game.cargo.hp);
    if (curLevel < 1 || curLevel > 3) return fail("curLevel outside 1..3", curLevel);
    // The menus keep the finished level's record while another level is
    // selected, so the count is compared with its own level only in play and
    // on the victory screen.
    const bool levelShown = screen == Screen::Play || screen == Screen::Victory;
    if (levelShown && game.rescued > levelList[curLevel].victimCount)
        return fail("more rescued than placed", game.rescued);
    if (nowMenu < 0 || nowMenu > 1) return fail("nowMenu outside 0..1", nowMenu);
    if (InputQueueSize() < 0 || InputQueueSize() > kInputQueueCapacity)
        return fail("input queue over its capacity", InputQueueSize());
    if (game.waveRadius < 0 || game.waveRadius > 200) return fail("wave radius outside 0..200", game.waveRadius);
    // The frame after the hand-over still shows the cargo drone at its
    // parking place; its first move clamps it into the playfield.
    const bool parked = game.cargoMode == 1 && game.cargo.x == 0 && game.cargo.y == 300;
    if (screen == Screen::Play && !parked) {
        const Uav& u = game.cargoMode == 0 ? game.search : game.cargo;
        if (u.x < 6 || u.x > 794) return fail("drone under control outside x 6..794", u.x);
        if (u.y < 6 || u.y > 599) return fail("drone under control outside y 6..599", u.y);
    }
    return {};
}

// ---------------------------------------------------------------------------
// Scripts: a seed for the game's random sequence and the input actions taken from the
// hook of given frames. Replaying a script performs the same calls at the
// same frames, so a replay is the recorded run exactly, whatever the clock.

// Held-key mask bits.
enum : uint8_t { kUp = 1, kDown = 2, kLeft = 4, kRight = 8, kSpace = 16 };
constexpr int kHeldKeys[5] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_SPACE};

struct Action {
    uint64_t frame;
    char op;          // 'm' push mouse, 'k' push key, 'h' held mask, 's' schedule mouse
    int kind;         // message number ('m', 'k', 's')
    int a, b;         // x, y ('m', 's'); vk ('k'); mask ('h')
    uint32_t delay;   // 's': virtual ms after the frame's time
};

struct Script {
    uint32_t seed = 1;
    uint64_t endFrame = 0;  // the hook of this frame stops the run
    std::vector<Action> actions;
};

// Carries an action out now, from inside a frame hook.
inline void Perform(const Action& a) {
    switch (a.op) {
        case 'm': headless::PushMouseNow(static_cast<uint16_t>(a.kind), a.a, a.b); break;
        case 'k': headless::PushKeyNow(static_cast<uint16_t>(a.kind), a.a); break;
        case 'h':
            for (int i = 0; i < 5; ++i) headless::SetHeldNow(kHeldKeys[i], (a.a >> i) & 1);
            break;
        case 's': {
            const uint32_t at = headless::ElapsedMs() + a.delay;
            headless::MouseAt(at, static_cast<uint16_t>(a.kind), a.a, a.b);
            break;
        }
    }
}

inline std::string FormatAction(const Action& a) {
    char buf[96];
    switch (a.op) {
        case 'm': std::snprintf(buf, sizeof buf, "%llu m %d %d %d", (unsigned long long)a.frame, a.kind, a.a, a.b); break;
        case 'k': std::snprintf(buf, sizeof buf, "%llu k %d %d", (unsigned long long)a.frame, a.kind, a.a); break;
        case 'h': std::snprintf(buf, sizeof buf, "%llu h %d", (unsigned long long)a.frame, a.a); break;
        default:
            std::snprintf(buf, sizeof buf, "%llu s %u %d %d %d", (unsigned long long)a.frame, a.delay, a.kind, a.a, a.b);
            break;
    }
    return buf;
}

// Parses one action line; false when it is not one.
inline bool ParseAction(const std::string& line, Action* out) {
    std::istringstream in(line);
    Action a{};
    unsigned long long frame = 0;
    std::string op;
    if (!(in >> frame >> op) || op.size() != 1) return false;
    a.frame = frame;
    a.op = op[0];
    bool ok = false;
    switch (a.op) {
        case 'm': ok = static_cast<bool>(in >> a.kind >> a.a >> a.b); break;
        case 'k': ok = static_cast<bool>(in >> a.kind >> a.a); break;
        case 'h': ok = static_cast<bool>(in >> a.a); break;
        case 's': ok = static_cast<bool>(in >> a.delay >> a.kind >> a.a >> a.b); break;
    }
    *out = a;
    return ok;
}

// ---------------------------------------------------------------------------
// Per-frame state hash: the game record, the globals the screens read and a
// digest of the frame's pixels. The wave tick is taken relative to the
// clock's start (0, "never launched", kept apart), so the stream does not
// depend on where the tick counter started.

class Hasher {
public:
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 0x100000001B3ull;
    }
    void Word(uint64_t v) { Bytes(&v, sizeof v); }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 0xCBF29CE484222325ull;
};

inline uint64_t PixelDigest(const uint32_t* p, size_t n) {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0xFF51AFD7ED558CCDull + (h >> 29);
    return h;
}

// The state part alone: the hash of a frame, before its pixels go in.
inline Hasher StateHasher(uint32_t startTick) {
    GameState g = game;
    g.lastWaveTick = g.lastWaveTick == 0 ? 0xFFFFFFFFu : g.lastWaveTick - startTick;
    Hasher h;
    h.Bytes(&g, sizeof g);
    for (int32_t v : {curLevel, nowMenu, shakeX, shakeY, shakeFrame}) h.Word(static_cast<uint32_t>(v));
    h.Word(curMouse.uMsg);
    h.Word(static_cast<uint16_t>(curMouse.x));
    h.Word(static_cast<uint16_t>(curMouse.y));
    return h;
}

inline uint64_t FrameHash(const headless::Frame& f, uint32_t startTick) {
    Hasher h = StateHasher(startTick);
    h.Word(PixelDigest(f.pixels, static_cast<size_t>(f.width) * f.height));
    return h.value();
}

// The state a fixture expects when its script ends.
struct Final {
    int level, menu, rescued, result, searchHp, cargoHp, cargoMode;
    uint64_t frames;
    bool operator==(const Final& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

inline Final CaptureFinal(uint64_t frames) {
    Final f{};
    f.level = curLevel;
    f.menu = nowMenu;
    f.rescued = game.rescued;
    f.result = game.result;
    f.searchHp = game.search.hp;
    f.cargoHp = game.cargo.hp;
    f.cargoMode = game.cargoMode;
    f.frames = frames;
    return f;
}

inline std::string FormatFinal(const Final& f) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "final %d %d %d %d %d %d %d %llu", f.level, f.menu, f.rescued, f.result,
                  f.searchHp, f.cargoHp, f.cargoMode, (unsigned long long)f.frames);
    return buf;
}

// Status with which a replay's last frame stops GameMain.
constexpr int kScriptEnd = 91;

struct Replay {
    std::vector<uint64_t> hashes;  // one per presented frame
    std::vector<uint64_t> states;  // the state part of each (StateHasher)
    Final final{};
    int status = 0;
    // Frames kept when asked for: the one numbered `keep` and the one before.
    std::vector<uint32_t> kept, keptBefore;
};

// The globals as they are when the program starts, so that every run begins
// where a fresh process would.
inline void ResetGlobals() {
    game = GameState{};
    curMouse = MOUSEMSG{};
    nowMenu = 0;
    curLevel = 1;
    shakeX = shakeY = shakeFrame = 0;
}

// Runs GameMain under the script from a fresh headless backend whose clock
// starts at startTick; GameMain returning (exit button) also ends it. Frames
// keep - 1 and keep are copied into the result (none by default); `watch`,
// when given, sees every presented frame before the script acts on it.
inline Replay RunScript(const Script& s, uint32_t startTick, uint64_t keep = UINT64_MAX,
                        const std::function<void(const headless::Frame&)>& watch = nullptr) {
    headless::Options opt;
    opt.startTick = startTick;
    opt.timeLimitMs = 0xFFFFFFF0u;
    headless::Use(opt);
    ResetGlobals();
    Replay r;
    size_t next = 0;
    headless::OnFlush([&](const headless::Frame& f) {
        if (f.index == 0) SeedGameRandom(s.seed);
        r.hashes.push_back(FrameHash(f, startTick));
        r.states.push_back(StateHasher(startTick).value());
        if (f.index + 1 == keep || f.index == keep)
            (f.index == keep ? r.kept : r.keptBefore).assign(f.pixels, f.pixels + static_cast<size_t>(f.width) * f.height);
        if (watch) watch(f);
        if (f.index >= s.endFrame) {
            r.final = CaptureFinal(f.index + 1);
            headless::Stop(kScriptEnd);
        }
        while (next < s.actions.size() && s.actions[next].frame <= f.index) Perform(s.actions[next++]);
    });
    r.status = headless::Run([] { return GameMain(); });
    if (r.status != kScriptEnd) r.final = CaptureFinal(headless::FramesPresented());
    headless::OnFlush(nullptr);
    return r;
}

inline uint64_t StreamDigest(const std::vector<uint64_t>& hashes) {
    Hasher h;
    for (uint64_t v : hashes) h.Word(v);
    return h.value();
}

// The held-key mask for an autopilot step (autopilot.h), Space included
// while the search drone is under control.
inline int MaskOf(int dir) {
    int mask = autopilot::Searching() ? kSpace : 0;
    if (autopilot::kDy[dir] < 0) mask |= kUp;
    if (autopilot::kDy[dir] > 0) mask |= kDown;
    if (autopilot::kDx[dir] < 0) mask |= kLeft;
    if (autopilot::kDx[dir] > 0) mask |= kRight;
    return mask;
}

// ---------------------------------------------------------------------------
// The random player. Menus: presses biased onto the buttons, stray presses,
// moves, keys, bursts that fill the queue. Play: stretches of autopilot and of
// mashing (random held keys, focus loss, key and mouse events, Escape).

struct Mix {
    // Chance per menu pass that the player does something.
    double menuAct = 0.35;
    // Main menu press weights: start, level selection, guide, exit, elsewhere.
    double pStart = 40, pLevels = 22, pGuide = 8, pExit = 1, pStray = 10;
    double pMove = 12, pKey = 3, pBurst = 4;
    // Victory screen: left click, right click, burst.
    double vLeft = 80, vRight = 16, vBurst = 4;
    // Play: share of autopilot stretches; Escape chance per frame.
    double autopilotShare = 0.6;
    double escapePerFrame = 1.0 / 6000;
    double burstPerFrame = 1.0 / 400;
    // When set, the menus go straight for this level: level selection, its
    // button, then start.
    int wantLevel = 0;
};

struct Stats {
    uint64_t frames = 0;
    uint64_t screenFrames[static_cast<int>(Screen::kCount)] = {};
    uint64_t levelsWon[4] = {};
    uint64_t crashes = 0, escapes = 0, exits = 0, noPath = 0, droppedPushes = 0;
    uint64_t autopilotFrames = 0, mashFrames = 0;
    bool Visited(Screen s) const { return screenFrames[static_cast<int>(s)] > 0; }
};

class Player {
public:
    Player(uint32_t seed, const Mix& mix, std::vector<Action>* record = nullptr)
        : rng_(seed), mix_(mix), record_(record) {}

    // Called from the hook of every presented frame with its screen.
    void OnFrame(const headless::Frame& f, Screen screen) {
        frame_ = f.index;
        ++stats_.frames;
        ++stats_.screenFrames[static_cast<int>(screen)];
        if (screen == Screen::Victory && last_ != Screen::Victory && curLevel >= 1 && curLevel <= 3)
            ++stats_.levelsWon[curLevel];
        if (screen == Screen::Crash && last_ != Screen::Crash) ++stats_.crashes;
        if (screen != Screen::Play && last_ == Screen::Play && game.result == 2) ++stats_.escapes;
        if (screen != Screen::Play && held_ != 0) SetHeld(0);
        switch (screen) {
            case Screen::Main: MainMenu(); break;
            case Screen::Levels: LevelMenu(); break;
            case Screen::Guide: Guide(); break;
            case Screen::Play: Play(); break;
            case Screen::Victory: Victory(); break;
            default: if (Chance(0.2)) Stray(); break;
        }
        last_ = screen;
    }

    // GameMain returned (the exit button); the next run starts afresh.
    void OnExit() {
        ++stats_.exits;
        held_ = 0;
    }

    const Stats& stats() const { return stats_; }

private:
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    int Pick(std::initializer_list<double> weights) {
        std::discrete_distribution<int> d(weights);
        return d(rng_);
    }

    void Do(const Action& a) {
        if ((a.op == 'm' || a.op == 'k') && InputQueueSize() >= kInputQueueCapacity) ++stats_.droppedPushes;
        Perform(a);
        if (record_) record_->push_back(a);
    }
    void Mouse(int kind, int x, int y) { Do(Action{frame_, 'm', kind, x, y, 0}); }
    void Key(int kind, int vk) { Do(Action{frame_, 'k', kind, vk, 0, 0}); }
    void SetHeld(int mask) {
        if (mask == held_) return;
        held_ = mask;
        Do(Action{frame_, 'h', 0, mask, 0, 0});
    }
    void PressOn(const Button& b) {
        Mouse(WM_LBUTTONDOWN, Uniform(b.x, b.x + b.w), Uniform(b.y, b.y + b.h));
    }

    int RandomMouseKind() {
        static const int kKinds[] = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN,
                                     WM_RBUTTONUP, WM_MBUTTONDOWN, WM_MOUSEWHEEL, WM_LBUTTONDBLCLK};
        return kKinds[Uniform(0, 7)];
    }
    void Stray() {
        if (Chance(0.7)) Mouse(RandomMouseKind(), Uniform(-20, 819), Uniform(-20, 619));
        else Key(Chance(0.5) ? WM_KEYDOWN : WM_KEYUP, Uniform(1, 254));
    }
    void Burst() {
        const int n = Uniform(40, 90);
        for (int i = 0; i < n; ++i) {
            if (Chance(0.9)) Mouse(WM_MOUSEMOVE, Uniform(0, 799), Uniform(0, 599));
            else Stray();
        }
    }

    void MainMenu() {
        if (!Chance(mix_.menuAct)) return;
        if (mix_.wantLevel != 0) {
            PressOn(curLevel == mix_.wantLevel ? btnStart : btnLevel);
            return;
        }
        switch (Pick({mix_.pStart, mix_.pLevels, mix_.pGuide, mix_.pExit, mix_.pStray, mix_.pMove, mix_.pKey,
                      mix_.pBurst})) {
            case 0: PressOn(btnStart); break;
            case 1: PressOn(btnLevel); break;
            case 2: PressOn(btnHelp); break;
            case 3: PressOn(btnExit); break;
            case 4: Mouse(WM_LBUTTONDOWN, Uniform(0, 799), Uniform(0, 599)); break;
            case 5: Mouse(WM_MOUSEMOVE, Uniform(0, 799), Uniform(0, 599)); break;
            case 6: Stray(); break;
            default: Burst(); break;
        }
    }

    void LevelMenu() {
        if (!Chance(mix_.menuAct)) return;
        if (mix_.wantLevel != 0) {
            const Button* const levels[] = {&btnL1, &btnL2, &btnL3};
            PressOn(*levels[std::clamp(mix_.wantLevel, 1, 3) - 1]);
            return;
        }
        switch (Pick({20, 20, 25, 15, 8, 8, 4})) {
            case 0: PressOn(btnL1); break;
            case 1: PressOn(btnL2); break;
            case 2: PressOn(btnL3); break;
            case 3: PressOn(btnBack); break;
            case 4: Mouse(WM_LBUTTONDOWN, Uniform(0, 799), Uniform(0, 599)); break;
            case 5: Stray(); break;
            default: Burst(); break;
        }
    }

    // The guide presents one frame and then waits for a left press without
    // presenting again, so the way out is scheduled on the clock.
    void Guide() {
        if (Chance(0.3)) Burst();
        Do(Action{frame_, 's', WM_LBUTTONDOWN, Uniform(0, 799), Uniform(0, 599),
                  static_cast<uint32_t>(Uniform(1, 400))});
    }

    void Victory() {
        if (!Chance(0.3)) return;
        switch (Pick({mix_.vLeft, mix_.vRight, mix_.vBurst})) {
            case 0: Mouse(WM_LBUTTONDOWN, Uniform(0, 799), Uniform(0, 599)); break;
            case 1: Mouse(WM_RBUTTONDOWN, Uniform(0, 799), Uniform(0, 599)); break;
            default: Burst(); break;
        }
    }

    void Play() {
        if (stretch_ == 0) {
            autopilot_ = Chance(mix_.autopilotShare);
            stretch_ = autopilot_ ? Uniform(200, 2000) : Uniform(50, 400);
        }
        --stretch_;
        if (Chance(mix_.escapePerFrame)) Key(WM_KEYDOWN, VK_ESCAPE);
        if (Chance(mix_.burstPerFrame)) Burst();
        if (autopilot_) {
            ++stats_.autopilotFrames;
            const int dir = pilot_.Next();
            if (dir == autopilot::kNoPath) {
                ++stats_.noPath;
                SetHeld(0);
                Key(WM_KEYDOWN, VK_ESCAPE);
                return;
            }
            SetHeld(MaskOf(dir));
            return;
        }
        ++stats_.mashFrames;
        if (Chance(0.2)) SetHeld(Uniform(0, 31));
        if (Chance(0.02)) SetHeld(0);  // as a focus loss leaves it
        if (Chance(0.05)) Stray();
    }

    std::mt19937 rng_;
    Mix mix_;
    std::vector<Action>* record_;
    Stats stats_;
    autopilot::Pilot pilot_;
    uint64_t frame_ = 0;
    Screen last_ = Screen::Other;
    int held_ = 0;
    int stretch_ = 0;
    bool autopilot_ = false;
};

}  // namespace soak
