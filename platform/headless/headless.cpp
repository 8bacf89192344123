// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The headless twin of the window. A run is ended from deep inside the game
// code (a scripted close, Stop from a hook) by throwing RunEnd through it:
// the game holds no resources, so unwinding its frames loses nothing, and Run
// turns the exception back into an exit status. The time limit throws
// TimeLimitExceeded the same way but lets it leave Run.
#include "platform/headless/headless.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "platform/system.h"

namespace headless {
namespace {

struct RunEnd {
    int status;
};

struct Interval {
    int vk;
    uint64_t from, to;
};

constexpr uint64_t kNever = UINT64_MAX;

struct State {
    Options options;
    uint64_t elapsed = 0;
    std::multimap<uint64_t, ExMessage> script;  // equal times keep their order
    std::vector<Interval> intervals;
    bool manualHeld[256] = {};
    uint64_t closeAt = kNever;
    uint64_t frames = 0;
    uint64_t wakeups = 0;
    std::function<void(const Frame&)> hook;
    bool keepLastFrame = false;
    std::vector<uint32_t> lastFrame;
    bool skipNextPresent = false;  // initgraph's black frame
};

State& S() {
    static State state;
    return state;
}

void UpdateHeld() {
    State& s = S();
    bool held[256];
    std::memcpy(held, s.manualHeld, sizeof held);
    for (const Interval& iv : s.intervals)
        if (iv.from <= s.elapsed && s.elapsed < iv.to) held[iv.vk] = true;
    for (int vk = 0; vk < 256; ++vk) InputSetKeyHeld(vk, held[vk]);
}

// Moves every scripted event that is due into the queue, oldest first; those
// that find the queue full are lost, as with a real window.
void DeliverDue() {
    State& s = S();
    while (!s.script.empty() && s.script.begin()->first <= s.elapsed) {
        InputPush(s.script.begin()->second);
        s.script.erase(s.script.begin());
    }
}

// Advances the clock to elapsed time t (never backwards), delivering what
// falls due and ending the run at a scripted close or past the time limit.
void AdvanceTo(uint64_t t) {
    State& s = S();
    t = std::max(t, s.elapsed);
    if (s.closeAt <= t) {
        if (s.closeAt > s.options.timeLimitMs) {
            s.elapsed = uint64_t{s.options.timeLimitMs} + 1;
            throw TimeLimitExceeded{static_cast<uint32_t>(s.elapsed)};
        }
        s.elapsed = std::max(s.elapsed, s.closeAt);
        DeliverDue();
        throw RunEnd{0};
    }
    if (t > s.options.timeLimitMs) {
        s.elapsed = t;
        throw TimeLimitExceeded{static_cast<uint32_t>(std::min<uint64_t>(t, UINT32_MAX))};
    }
    s.elapsed = t;
    DeliverDue();
    UpdateHeld();
}

bool Open(int, int, const char*, char*, int) {
    S().skipNextPresent = true;
    return true;
}

void Close() {}

void Present(const uint32_t* pixels, int width, int height, const FrameChange& change) {
    const bool unchanged = change.untouched;
    State& s = S();
    if (s.skipNextPresent) {
        s.skipNextPresent = false;
        return;
    }
    if (s.keepLastFrame) s.lastFrame.assign(pixels, pixels + static_cast<size_t>(width) * height);
    Frame frame{s.frames, static_cast<uint32_t>(s.elapsed), pixels, width, height, unchanged};
    ++s.frames;
    if (s.hook) {
        // A copy, so that a hook may replace itself with OnFlush.
        std::function<void(const Frame&)> hook = s.hook;
        hook(frame);
    }
}

void Pump() { AdvanceTo(S().elapsed); }

uint32_t Ticks() { return S().options.startTick + static_cast<uint32_t>(S().elapsed); }

void SleepFor(uint32_t ms) {
    AdvanceTo(S().elapsed + ms);
    ++S().wakeups;
}

// Jumps to the next scripted event (or close). With nothing scripted no
// event can ever come, so the clock runs out to the time limit.
void WaitEvent() {
    State& s = S();
    Pump();
    if (!s.script.empty()) {
        AdvanceTo(s.script.begin()->first);
    } else {
        AdvanceTo(s.closeAt != kNever ? s.closeAt : uint64_t{s.options.timeLimitMs} + 1);
    }
}

// The earliest time after `after` at which something can reach the game:
// a scripted event, a held interval's start or end, the close; kNever when
// nothing is left.
uint64_t NextInputTime(uint64_t after) {
    const State& s = S();
    uint64_t next = s.closeAt > after ? s.closeAt : kNever;
    auto it = s.script.upper_bound(after);
    if (it != s.script.end()) next = std::min(next, it->first);
    for (const Interval& iv : s.intervals) {
        if (iv.from > after) next = std::min(next, iv.from);
        if (iv.to > after) next = std::min(next, iv.to);
    }
    return next;
}

// The backend's rest on the virtual clock: whole periods of ms are skipped
// at once up to the one that holds the next scripted input, which is
// where the clock stops, as the sleeps of the passes left out would have
// left it. With nothing left to come, the clock runs out to the close or
// the time limit, as a window would wait for ever.
void Rest(uint32_t ms) {
    State& s = S();
    if (!s.options.restWhenIdle || ms == 0) {
        SleepFor(ms);
        return;
    }
    const uint64_t start = s.elapsed;
    const uint64_t before = InputActivity();
    AdvanceTo(start + ms);
    while (InputActivity() == before) {
        const uint64_t next = NextInputTime(s.elapsed);
        if (next == kNever) AdvanceTo(uint64_t{s.options.timeLimitMs} + 1);
        const uint64_t periods = (next - start + ms - 1) / ms;
        AdvanceTo(start + periods * ms);
    }
    ++s.wakeups;
}

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
constexpr auto kProgramPath = ProcSelfExePath;
#else
constexpr bool (*kProgramPath)(char*, int) = nullptr;  // the title stays the game's name
#endif

const PlatformBackend kBackend = {Open,     Close,     Present, Pump, Ticks,
                                  SleepFor, WaitEvent, nullptr, Rest, kProgramPath,
                                  nullptr};

}  // namespace

ExMessage MouseEvent(uint16_t kind, int x, int y) {
    ExMessage ev{};
    ev.message = kind;
    ev.x = static_cast<int16_t>(x);
    ev.y = static_cast<int16_t>(y);
    ev.lbutton = kind == WM_LBUTTONDOWN;
    ev.rbutton = kind == WM_RBUTTONDOWN;
    ev.mbutton = kind == WM_MBUTTONDOWN;
    return ev;
}

ExMessage KeyEvent(uint16_t kind, int vk) {
    ExMessage ev{};
    ev.message = kind;
    ev.vkcode = static_cast<uint8_t>(vk);
    return ev;
}

const PlatformBackend& Backend() { return kBackend; }

void Use(const Options& options) {
    State& s = S();
    s = State{};
    s.options = options;
    InputClear();
    InputReleaseAllKeys();
    SetPlatformBackend(&kBackend);
}

void At(uint32_t atMs, const ExMessage& ev) { S().script.emplace(atMs, ev); }

void MouseAt(uint32_t atMs, uint16_t kind, int x, int y) { At(atMs, MouseEvent(kind, x, y)); }

void KeyAt(uint32_t atMs, uint16_t kind, int vk) { At(atMs, KeyEvent(kind, vk)); }

void Hold(int vk, uint32_t fromMs, uint32_t toMs) {
    if (vk < 0 || vk >= 256) return;
    S().intervals.push_back(Interval{vk, fromMs, toMs});
    UpdateHeld();
}

void CloseAt(uint32_t atMs) { S().closeAt = std::min<uint64_t>(S().closeAt, atMs); }

bool PushNow(const ExMessage& ev) { return InputPush(ev); }

void PushMouseNow(uint16_t kind, int x, int y) { InputPush(MouseEvent(kind, x, y)); }

void PushKeyNow(uint16_t kind, int vk) { InputPush(KeyEvent(kind, vk)); }

void SetHeldNow(int vk, bool held) {
    if (vk < 0 || vk >= 256) return;
    S().manualHeld[vk] = held;
    UpdateHeld();
}

void OnFlush(std::function<void(const Frame&)> hook) { S().hook = std::move(hook); }

void Stop(int status) { throw RunEnd{status}; }

uint32_t ElapsedMs() { return static_cast<uint32_t>(S().elapsed); }

uint64_t FramesPresented() { return S().frames; }

uint64_t Wakeups() { return S().wakeups; }

void KeepLastFrame() { S().keepLastFrame = true; }

const uint32_t* LastFrame() { return S().lastFrame.empty() ? nullptr : S().lastFrame.data(); }

int Run(const std::function<int()>& entry) {
    try {
        return entry();
    } catch (const RunEnd& end) {
        return end.status;
    }
}

}  // namespace headless
