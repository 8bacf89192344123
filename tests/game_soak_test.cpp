// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Random play through the real GameMain on the headless backend: menus,
// guide, all three levels, victory and crash screens, with seeded random
// input mixed with an autopilot. Every presented frame is checked against
// the invariants of soak_support.h; the run must visit every screen, win
// levels, and keep its memory flat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "soak_support.h"

namespace {

using soak::Screen;

// Resident set in bytes, from /proc/self/statm.
long ResidentBytes() {
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    const int n = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    return n == 2 ? resident * 4096 : -1;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAsan = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAsan = true;
#else
constexpr bool kAsan = false;
#endif
#else
constexpr bool kAsan = false;
#endif

constexpr int kSoakDone = 93;

struct SoakRun {
    soak::Stats stats;
    std::string firstViolation;
    uint64_t violationFrame = 0;
    long rssEarly = -1, rssLateMax = -1;
    uint64_t simulatedMs = 0;
};

// Plays `frames` frames from a fresh backend. GameMain is started again
// whenever the exit button ends it; each start reseeds the game's random sequence
// from the run's seed in its first frame, after GameMain's own srand.
SoakRun RunSoak(uint32_t seed, uint64_t frames) {
    // No frame keeps the clock longer than the crash screen's 1.5 s, so a
    // run past this limit has hung somewhere and fails.
    headless::Options opt;
    opt.timeLimitMs = static_cast<uint32_t>(std::min<uint64_t>(0xFFFFFFF0u, frames * 1600 + 60'000));
    headless::Use(opt);
    soak::ResetGlobals();

    SoakRun run;
    soak::Player player(seed, soak::Mix{});
    bool fresh = true;
    uint32_t restarts = 0;
    headless::OnFlush([&](const headless::Frame& f) {
        if (fresh) {
            SeedGameRandom(seed * 7919u + restarts);
            fresh = false;
        }
        const Screen screen = soak::Classify(f.pixels);
        const std::string broken = soak::CheckInvariants(screen);
        if (!broken.empty() && run.firstViolation.empty()) {
            run.firstViolation = broken + " on the " + soak::Name(screen) + " screen";
            run.violationFrame = f.index;
            headless::Stop(kSoakDone);
        }
        player.OnFrame(f, screen);
        if (f.index == frames / 10) run.rssEarly = ResidentBytes();
        if (f.index >= frames - frames / 10) run.rssLateMax = std::max(run.rssLateMax, ResidentBytes());
        if (f.index + 1 >= frames) headless::Stop(kSoakDone);
    });
    for (;;) {
        const int status = headless::Run([] { return GameMain(); });
        if (status == kSoakDone) break;
        player.OnExit();
        fresh = true;
        ++restarts;
    }
    headless::OnFlush(nullptr);
    run.stats = player.stats();
    run.simulatedMs = headless::ElapsedMs();
    return run;
}

void Report(uint32_t seed, const SoakRun& r) {
    const soak::Stats& s = r.stats;
    std::printf(
        "seed %u: %llu frames, %.2f h simulated; won L1 %llu L2 %llu L3 %llu; crashes %llu, escapes %llu, "
        "exits %llu, no path %llu, pushes on a full queue %llu; autopilot %llu, mashing %llu frames\n",
        seed, (unsigned long long)s.frames, r.simulatedMs / 3.6e6, (unsigned long long)s.levelsWon[1],
        (unsigned long long)s.levelsWon[2], (unsigned long long)s.levelsWon[3], (unsigned long long)s.crashes,
        (unsigned long long)s.escapes, (unsigned long long)s.exits, (unsigned long long)s.noPath,
        (unsigned long long)s.droppedPushes, (unsigned long long)s.autopilotFrames,
        (unsigned long long)s.mashFrames);
    std::printf("  screens:");
    for (int i = 0; i < static_cast<int>(Screen::kCount); ++i)
        std::printf(" %s %llu,", soak::Name(static_cast<Screen>(i)), (unsigned long long)s.screenFrames[i]);
    std::printf("\n  RSS %ld kB after the first tenth, at most %ld kB in the last tenth\n", r.rssEarly / 1024,
                r.rssLateMax / 1024);
}

void ExpectHealthy(const SoakRun& r, uint64_t frames) {
    const soak::Stats& s = r.stats;
    EXPECT_EQ(r.firstViolation, "") << "at frame " << r.violationFrame;
    EXPECT_EQ(s.frames, frames);
    for (Screen sc : {Screen::Main, Screen::Levels, Screen::Guide, Screen::Play, Screen::Victory, Screen::Crash})
        EXPECT_TRUE(s.Visited(sc)) << soak::Name(sc) << " never shown";
    EXPECT_GT(s.exits, 0u) << "the exit button never ended the game";
    for (int level = 1; level <= 3; ++level) {
        EXPECT_GT(s.levelsWon[level], 0u) << "level " << level << " never won";
    }
    EXPECT_EQ(s.screenFrames[static_cast<int>(Screen::Other)], 0u);
    // ASan's quarantine holds freed blocks back, so only the plain build's
    // resident set says whether the game leaks as it plays.
    if (!kAsan) {
        EXPECT_LE(r.rssLateMax - r.rssEarly, 4L << 20);
    }
}

// The CI slice: 4 x 50,000 frames, one seed each, so ctest -j2 runs them side
// by side.
class SoakSlice : public ::testing::TestWithParam<uint32_t> {};

TEST_P(SoakSlice, RandomPlayKeepsEveryInvariant) {
    constexpr uint64_t kFrames = 50'000;
    const SoakRun r = RunSoak(GetParam(), kFrames);
    Report(GetParam(), r);
    ExpectHealthy(r, kFrames);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SoakSlice, ::testing::Values(11u, 2024u, 31337u, 900001u),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                             return "Seed" + std::to_string(info.param);
                         });

// The long run, done by hand: QELVARO_SOAK_FRAMES frames (2,000,000 by
// default); see docs/reliability.md.
TEST(SoakLong, DISABLED_LongRun) {
    const char* env = std::getenv("QELVARO_SOAK_FRAMES");
    const uint64_t frames = env ? std::strtoull(env, nullptr, 10) : 2'000'000;
    const char* seedEnv = std::getenv("QELVARO_SOAK_SEED");
    const uint32_t seed = seedEnv ? static_cast<uint32_t>(std::strtoul(seedEnv, nullptr, 10)) : 777u;
    const SoakRun r = RunSoak(seed, frames);
    Report(seed, r);
    ExpectHealthy(r, frames);
}

}  // namespace
