// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// libFuzzer target: bytes become timed input (see fuzz_input.h) for the real
// GameMain on the headless backend, which plays at most kMaxFrames presented
// frames; every frame is checked against the soak invariants and a broken
// one aborts with its message.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz_input.h"
#include "soak_support.h"

namespace {

constexpr uint64_t kMaxFrames = 500;
constexpr uint32_t kMaxVirtualMs = 30'000;  // a guide left waiting ends here
constexpr int kFrameCap = 97;

// One record placed in time: the frame it falls due on and a pointer into the fuzzer's own buffer,
// so a step is valid only while the call that received that buffer runs.
struct Step {
    uint64_t frame;
    const uint8_t* rec;
};

// The index is not checked, so callers must keep it within 0 to 7.
const Button* ButtonAt(int i) {
    const Button* const all[] = {&btnStart, &btnLevel, &btnHelp, &btnExit, &btnL1, &btnL2, &btnL3, &btnBack};
    return all[i];
}

// Expects a full 8-byte record, since p gives access to the six operand bytes after the wait and
// the op. Taking the op and the table indices modulo their range gives every byte value a meaning.
void Apply(const uint8_t* r, uint64_t frame, uint64_t* autopilotUntil) {
    const uint8_t* p = r + 2;
    switch (r[1] % 8) {
        case 0: headless::PushMouseNow(fuzzin::kMouseKinds[p[0] % 8], fuzzin::I16(p + 1), fuzzin::I16(p + 3)); break;
        case 1: headless::PushKeyNow((p[0] & 1) ? WM_KEYDOWN : WM_KEYUP, p[1]); break;
        case 2: soak::Perform(soak::Action{frame, 'h', 0, p[0] & 31, 0, 0}); break;
        case 3:
            headless::MouseAt(headless::ElapsedMs() + p[5] * 2u, fuzzin::kMouseKinds[p[0] % 8], fuzzin::I16(p + 1),
                              fuzzin::I16(p + 3));
            break;
        case 4: {
            const int i = p[0] % 10;
            if (i < 8) {
                const Button& b = *ButtonAt(i);
                // Clicks the button's centre from its current geometry, so inputs keep hitting it
                // if the layout moves.
                headless::PushMouseNow(WM_LBUTTONDOWN, b.x + b.w / 2, b.y + b.h / 2);
            } else {
                headless::PushMouseNow(i == 8 ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, 400, 300);
            }
            break;
        }
        case 5:
            for (int i = 0; i < p[0] % 100; ++i) headless::PushMouseNow(WM_MOUSEMOVE, (i * 37) % 800, (i * 53) % 600);
            break;
        // Stores the end frame rather than a count: p0 = 10 at frame 50 gives 130, and a later
        // record replaces it.
        case 6: *autopilotUntil = frame + p[0] * 8u; break;
        default: break;
    }
}

}  // namespace

// Decodes the whole input before the game starts, then lets the flush callback feed the steps in
// as frames are presented. Inputs without a full seed are ignored, as is a trailing partial
// record.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    uint32_t seed;
    std::memcpy(&seed, data, 4);
    std::vector<Step> steps;
    uint64_t frame = 0;
    for (size_t off = 4; off + fuzzin::kRecord <= size; off += fuzzin::kRecord) {
        // Waits add up, so waits of 3, 0 and 5 give frames 3, 3 and 8. The steps are therefore
        // already in frame order and one forward index is enough to replay them.
        frame += data[off];
        steps.push_back(Step{frame, data + off});
    }

    headless::Options opt;
    opt.timeLimitMs = kMaxVirtualMs + 1000;
    headless::Use(opt);
    headless::CloseAt(kMaxVirtualMs);
    soak::ResetGlobals();

    static autopilot::Pilot pilot;
    size_t next = 0;
    uint64_t autopilotUntil = 0;
    headless::OnFlush([&](const headless::Frame& f) {
        if (f.index == 0) SeedGameRandom(seed);
        const soak::Screen screen = soak::Classify(f.pixels);
        const std::string broken = soak::CheckInvariants(screen);
        if (!broken.empty()) {
            std::fprintf(stderr, "invariant broken at frame %llu on the %s screen: %s\n",
                         static_cast<unsigned long long>(f.index), soak::Name(screen), broken.c_str());
            std::abort();
        }
        if (f.index >= kMaxFrames) headless::Stop(kFrameCap);
        while (next < steps.size() && steps[next].frame <= f.index) Apply(steps[next++].rec, f.index, &autopilotUntil);
        if (screen == soak::Screen::Play && f.index < autopilotUntil) {
            const int dir = pilot.Next();
            // With no path the mask is 0, which holds no key.
            soak::Perform(soak::Action{f.index, 'h', 0, dir == autopilot::kNoPath ? 0 : soak::MaskOf(dir), 0, 0});
        }
    });
    headless::Run([] { return GameMain(); });
    // The callback refers to locals of this call, so it must be removed before they go out of
    // scope.
    headless::OnFlush(nullptr);
    return 0;
}
