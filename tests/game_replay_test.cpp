// Deterministic replay: an input script (the seed for the game's rand() and
// the input actions taken at each frame) replayed through the real GameMain
// gives the same per-frame state hash stream every time, whatever the tick
// counter's start. Recorded fixtures in tests/fixtures/ keep the stream of a
// won level 1, a crash on level 3 and a pass through all three levels, so a
// change of the rules shows as the first frame whose hash differs.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "soak_support.h"

namespace {

using soak::Screen;

constexpr uint32_t kNearWrap = 0xFFFFFFFFu - 3000;

std::string FixtureDir() {
    std::string here = __FILE__;
    return here.substr(0, here.find_last_of('/')) + "/fixtures/";
}

// A fixture: the script and what replaying it must give. Per-frame hashes
// are kept as their low 16 bits, enough to name the first differing frame;
// the digest covers the full 64-bit stream.
struct Fixture {
    soak::Script script;
    soak::Final final{};
    uint64_t digest = 0;
    std::vector<uint16_t> frameHashes;
};

bool LoadFixture(const std::string& path, Fixture* out) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    Fixture fx;
    std::string hex;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string head;
        words >> head;
        if (head == "seed") {
            words >> fx.script.seed;
        } else if (head == "end") {
            words >> fx.script.endFrame;
        } else if (head == "final") {
            soak::Final& f = fx.final;
            unsigned long long frames = 0;
            words >> f.level >> f.menu >> f.rescued >> f.result >> f.searchHp >> f.cargoHp >> f.cargoMode >> frames;
            f.frames = frames;
        } else if (head == "digest") {
            std::string d;
            words >> d;
            fx.digest = std::strtoull(d.c_str(), nullptr, 16);
        } else if (head == "hashes") {
            std::string chunk;
            words >> chunk;
            hex += chunk;
        } else {
            soak::Action a{};
            if (!soak::ParseAction(line, &a)) return false;
            fx.script.actions.push_back(a);
        }
    }
    for (size_t i = 0; i + 4 <= hex.size(); i += 4)
        fx.frameHashes.push_back(static_cast<uint16_t>(std::strtoul(hex.substr(i, 4).c_str(), nullptr, 16)));
    *out = fx;
    return true;
}

bool SaveFixture(const std::string& path, const std::string& about, const soak::Script& s, const soak::Replay& r) {
    std::ofstream out(path);
    if (!out) return false;
    out << "# " << about << "\n# seed, last frame, then actions: <frame> m <kind> <x> <y> | k <kind> <vk> |"
        << " h <held mask> | s <delay ms> <kind> <x> <y>\n";
    out << "seed " << s.seed << "\nend " << s.endFrame << "\n";
    for (const soak::Action& a : s.actions) out << soak::FormatAction(a) << "\n";
    out << soak::FormatFinal(r.final) << "\n";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016" PRIx64, soak::StreamDigest(r.hashes));
    out << "digest " << buf << "\n";
    for (size_t i = 0; i < r.hashes.size(); i += 64) {
        out << "hashes ";
        for (size_t k = i; k < std::min(r.hashes.size(), i + 64); ++k) {
            std::snprintf(buf, sizeof buf, "%04x", static_cast<unsigned>(r.hashes[k] & 0xFFFF));
            out << buf;
        }
        out << "\n";
    }
    return static_cast<bool>(out);
}

// Index of the first frame whose hash differs, or -1.
long FirstDifference(const std::vector<uint16_t>& want, const std::vector<uint64_t>& got) {
    const size_t n = std::min(want.size(), got.size());
    for (size_t i = 0; i < n; ++i)
        if (want[i] != static_cast<uint16_t>(got[i])) return static_cast<long>(i);
    return want.size() == got.size() ? -1 : static_cast<long>(n);
}

long FirstDifference(const std::vector<uint64_t>& want, const std::vector<uint64_t>& got) {
    const size_t n = std::min(want.size(), got.size());
    for (size_t i = 0; i < n; ++i)
        if (want[i] != got[i]) return static_cast<long>(i);
    return want.size() == got.size() ? -1 : static_cast<long>(n);
}

// Plays the random player from a fresh backend until `done` says so at a
// presented frame, recording its actions and the hash of every frame.
struct Recording {
    soak::Script script;
    std::vector<uint64_t> hashes;
    Screen last = Screen::Other;  // the screen of the last frame
};

Recording Record(uint32_t seed, const soak::Mix& mix,
                 const std::function<bool(Screen, const soak::Stats&)>& done, uint64_t maxFrames) {
    headless::Options opt;
    opt.timeLimitMs = 0xFFFFFFF0u;
    headless::Use(opt);
    soak::ResetGlobals();
    Recording rec;
    rec.script.seed = seed;
    soak::Player player(seed, mix, &rec.script.actions);
    headless::OnFlush([&](const headless::Frame& f) {
        if (f.index == 0) std::srand(seed);
        rec.hashes.push_back(soak::FrameHash(f, opt.startTick));
        const Screen screen = soak::Classify(f.pixels);
        rec.last = screen;
        if (done(screen, player.stats()) || f.index + 1 >= maxFrames) {
            rec.script.endFrame = f.index;
            headless::Stop(soak::kScriptEnd);
        }
        player.OnFrame(f, screen);
    });
    headless::Run([] { return GameMain(); });
    headless::OnFlush(nullptr);
    return rec;
}

// ---------------------------------------------------------------------------
// Replays of a freshly recorded random run.

struct ClockCase {
    const char* name;
    uint32_t startTick;
};

class ReplayClock : public ::testing::TestWithParam<ClockCase> {};

// The replay must reproduce the recorded run frame for frame, also with the
// tick counter started 3 s before its wrap, where the wave cool-down is
// computed across the wrap. (A counter started at 0 is no such case: a wave
// wanted in the first 600 ms of a level whose ticks are still below 600 is
// refused, as the cool-down rule says.)
TEST_P(ReplayClock, ReplayMatchesTheRecordedRun) {
    soak::Mix mix;
    mix.escapePerFrame = 0;
    mix.pExit = 0;
    const Recording rec = Record(4242, mix, [](Screen, const soak::Stats&) { return false; }, 1500);
    ASSERT_EQ(rec.hashes.size(), 1500u);
    const soak::Replay first = soak::RunScript(rec.script, GetParam().startTick);
    EXPECT_EQ(FirstDifference(rec.hashes, first.hashes), -1);
    const soak::Replay second = soak::RunScript(rec.script, GetParam().startTick);
    EXPECT_EQ(FirstDifference(first.hashes, second.hashes), -1);
    EXPECT_EQ(first.final, second.final);
}

INSTANTIATE_TEST_SUITE_P(Starts, ReplayClock,
                         ::testing::Values(ClockCase{"usual", 5'000'000}, ClockCase{"near_wrap", kNearWrap}),
                         [](const auto& info) { return std::string(info.param.name); });

// A different seed for the game's rand() must show in the stream (the level
// layout differs from the first level frame on), so the hash does see state.
TEST(Replay, AnotherSeedChangesTheStream) {
    soak::Mix mix;
    mix.escapePerFrame = 0;
    mix.pExit = 0;
    const Recording rec = Record(99, mix, [](Screen s, const soak::Stats&) { return s == Screen::Play; }, 3000);
    ASSERT_EQ(rec.last, Screen::Play);
    soak::Script other = rec.script;
    other.seed += 1;
    const soak::Replay r = soak::RunScript(other, 5'000'000);
    EXPECT_EQ(FirstDifference(rec.hashes, r.hashes), static_cast<long>(rec.hashes.size()) - 1);
}

// ---------------------------------------------------------------------------
// Recorded fixtures.

struct FixtureCase {
    const char* file;
};

class ReplayFixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(ReplayFixture, StreamAndFinalStateAsRecorded) {
    Fixture fx;
    ASSERT_TRUE(LoadFixture(FixtureDir() + GetParam().file, &fx)) << GetParam().file;
    ASSERT_FALSE(fx.frameHashes.empty());
    for (uint32_t start : {5'000'000u, kNearWrap}) {
        SCOPED_TRACE("clock start " + std::to_string(start));
        const soak::Replay r = soak::RunScript(fx.script, start);
        EXPECT_EQ(FirstDifference(fx.frameHashes, r.hashes), -1) << "first frame that differs";
        EXPECT_EQ(soak::StreamDigest(r.hashes), fx.digest);
        EXPECT_EQ(soak::FormatFinal(r.final), soak::FormatFinal(fx.final));
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ReplayFixture,
                         ::testing::Values(FixtureCase{"level1_won.txt"}, FixtureCase{"level3_crash.txt"},
                                           FixtureCase{"three_levels.txt"}),
                         [](const auto& info) {
                             std::string n = info.param.file;
                             return n.substr(0, n.find('.'));
                         });

// The fixtures themselves must show what they are named for.
TEST(ReplayFixtures, EachEndsAsNamed) {
    struct Want {
        const char* file;
        int level, menu, rescued, result;
    };
    // Won level 1, then a right click: level selection, the level's record
    // kept. Crash on level 3: back on the main menu with result 1. All three
    // levels: level 3's victory left by a left click, back on the main menu.
    const Want wants[] = {{"level1_won.txt", 1, 1, 3, 0}, {"level3_crash.txt", 3, 0, -1, 1},
                          {"three_levels.txt", 3, 0, 7, 0}};
    for (const Want& w : wants) {
        SCOPED_TRACE(w.file);
        Fixture fx;
        ASSERT_TRUE(LoadFixture(FixtureDir() + w.file, &fx));
        EXPECT_EQ(fx.final.level, w.level);
        EXPECT_EQ(fx.final.menu, w.menu);
        if (w.rescued >= 0) {
            EXPECT_EQ(fx.final.rescued, w.rescued);
        }
        EXPECT_EQ(fx.final.result, w.result);
        if (w.result == 1) {
            EXPECT_TRUE(fx.final.searchHp == 0 || fx.final.cargoHp == 0);
        }
    }
}

// Writes the fixtures; run by hand with QELVARO_FIXTURE_OUT set to the
// folder (tests/fixtures) when the game's rules change on purpose.
TEST(ReplayRecorder, DISABLED_WriteFixtures) {
    const char* dir = std::getenv("QELVARO_FIXTURE_OUT");
    ASSERT_NE(dir, nullptr) << "set QELVARO_FIXTURE_OUT";
    soak::Mix clean;  // menus straight to the goal, autopilot only
    clean.menuAct = 1;
    clean.pStart = 1;
    clean.pLevels = clean.pGuide = clean.pExit = clean.pStray = clean.pMove = clean.pKey = clean.pBurst = 0;
    clean.autopilotShare = 1;
    clean.escapePerFrame = 0;
    clean.burstPerFrame = 0;
    clean.vLeft = 1;
    clean.vRight = clean.vBurst = 0;

    struct Plan {
        const char* file;
        const char* about;
        uint32_t seed;
        soak::Mix mix;
        std::function<bool(Screen, const soak::Stats&)> done;
    };
    soak::Mix wonThenRight = clean;
    wonThenRight.vLeft = 0;
    wonThenRight.vRight = 1;
    soak::Mix crash3 = clean;
    crash3.wantLevel = 3;
    crash3.autopilotShare = 0;
    std::vector<Plan> plans = {
        {"level1_won.txt", "level 1 won by the autopilot, then a right click to level selection", 3, wonThenRight,
         [](Screen s, const soak::Stats& st) { return s == Screen::Levels && st.levelsWon[1] > 0; }},
        {"level3_crash.txt", "level 3 chosen, keys mashed until a drone is destroyed, back on the main menu", 8,
         crash3, [](Screen s, const soak::Stats& st) { return s == Screen::Main && st.crashes > 0; }},
        {"three_levels.txt", "levels 1, 2 and 3 won in a row, left clicks, back on the main menu", 5, clean,
         [](Screen s, const soak::Stats& st) { return s == Screen::Main && st.levelsWon[3] > 0; }},
    };
    for (const Plan& p : plans) {
        const Recording rec = Record(p.seed, p.mix, p.done, 20000);
        const soak::Replay r = soak::RunScript(rec.script, 5'000'000);
        ASSERT_EQ(FirstDifference(rec.hashes, r.hashes), -1) << p.file;
        ASSERT_TRUE(SaveFixture(std::string(dir) + "/" + p.file, p.about, rec.script, r)) << p.file;
        std::printf("%s: %zu frames, %zu actions, %s\n", p.file, r.hashes.size(), rec.script.actions.size(),
                    soak::FormatFinal(r.final).c_str());
    }
}

}  // namespace
