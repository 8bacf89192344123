// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Deterministic replay: an input script (the seed for the game's random sequence and
// the input actions taken at each frame) replayed through the real GameMain
// gives the same per-frame state hash stream every time, whatever the tick
// counter's start. Recorded fixtures in tests/fixtures/ keep the stream of a
// won level 1, a crash on level 3 and a pass through all three levels, so a
// change of the rules shows as the first frame whose hash differs. Such a
// mismatch also tells whether the rules' state or only the pixels differ and
// whether the fonts differ from the recording's, writes PNGs of the frames
// around it into the working directory, and prints how to rehash.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/text.h"
#include "fixture_support.h"
#include "soak_support.h"

namespace {

using soak::Screen;

constexpr uint32_t kNearWrap = 0xFFFFFFFFu - 3000;

using fixture::Fixture;

// Lines of `head` followed by the low 16 bits of 64 values each, in hex.
void WriteHex16(std::ostream& out, const char* head, const std::vector<uint64_t>& values) {
    char buf[8];
    for (size_t i = 0; i < values.size(); i += 64) {
        out << head << " ";
        for (size_t k = i; k < std::min(values.size(), i + 64); ++k) {
            std::snprintf(buf, sizeof buf, "%04x", static_cast<unsigned>(values[k] & 0xFFFF));
            out << buf;
        }
        out << "\n";
    }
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
    out << "fonts " << TextFontIdentity() << "\n";
    WriteHex16(out, "hashes", r.hashes);
    WriteHex16(out, "states", r.states);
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

// ---------------------------------------------------------------------------
// What a fixture mismatch leaves behind: PNG images of the frames around the
// first difference, written with stored (uncompressed) deflate blocks.

uint32_t Crc32(const std::vector<uint8_t>& bytes, size_t from) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); ++i) {
        c ^= bytes[i];
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

void PutBe32(std::vector<uint8_t>* out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<uint8_t>(v >> shift));
}

void PutChunk(std::vector<uint8_t>* png, const char* type, const std::vector<uint8_t>& data) {
    PutBe32(png, static_cast<uint32_t>(data.size()));
    const size_t start = png->size();
    png->insert(png->end(), type, type + 4);
    png->insert(png->end(), data.begin(), data.end());
    PutBe32(png, Crc32(*png, start));
}

// An 800 x 600 frame of 0x00RRGGBB words as an RGB PNG file.
bool WritePng(const std::string& path, const std::vector<uint32_t>& pixels) {
    constexpr int kW = 800, kH = 600;
    std::vector<uint8_t> raw;
    for (int y = 0; y < kH; ++y) {
        raw.push_back(0);  // filter: none
        for (int x = 0; x < kW; ++x)
            for (int shift : {16, 8, 0}) raw.push_back(static_cast<uint8_t>(pixels[y * kW + x] >> shift));
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    for (size_t off = 0; off < raw.size();) {
        const size_t n = std::min<size_t>(65535, raw.size() - off);
        z.push_back(off + n == raw.size() ? 1 : 0);
        const size_t inverse = ~n & 0xFFFF;
        z.insert(z.end(), {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(inverse),
                           static_cast<uint8_t>(inverse >> 8)});
        z.insert(z.end(), raw.begin() + static_cast<long>(off), raw.begin() + static_cast<long>(off + n));
        off += n;
    }
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBe32(&z, (b << 16) | a);
    std::vector<uint8_t> header;
    PutBe32(&header, kW);
    PutBe32(&header, kH);
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(&png, "IHDR", header);
    PutChunk(&png, "IDAT", z);
    PutChunk(&png, "IEND", {});
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}

std::string WorkingDir() {
    char buf[4096];
    return getcwd(buf, sizeof buf) ? std::string(buf) + "/" : std::string();
}

// Everything a fixture's replay can say about its first differing frame
// (`first`): whether the rules' state or only the pixels differ, whether the
// fonts differ from the recording's, images of the frame, the last matching
// frame before it and the pixels that changed between the two, and how to
// rewrite the fixture's expectations when the change is meant.
std::string ExplainMismatch(const Fixture& fx, const std::string& name, uint32_t start, long first) {
    std::ostringstream why;
    why << name << ": frame " << first << " is the first that differs from the recording";
    const soak::Replay r = soak::RunScript(fx.script, start, static_cast<uint64_t>(first));
    const size_t f = static_cast<size_t>(first);
    if (f < fx.stateHashes.size() && f < r.states.size()) {
        why << (fx.stateHashes[f] == static_cast<uint16_t>(r.states[f])
                    ? "; the rules' state there is as recorded, only the pixels differ"
                    : "; the rules' state there differs (not only the drawing)");
    }
    const std::string fonts = TextFontIdentity();
    if (!fx.fonts.empty() && fx.fonts != fonts) {
        why << "\nrecorded with fonts \"" << fx.fonts << "\", this run draws with \"" << fonts
            << "\": text pixels follow the faces and FreeType, so a font change alone changes the frames";
    }
    const std::string base = WorkingDir() + name + "_frame" + std::to_string(first);
    if (!r.kept.empty()) {
        why << "\nthis run's frame: " << base << "_actual.png";
        WritePng(base + "_actual.png", r.kept);
        if (!r.keptBefore.empty()) {
            // The last matching frame, dimmed, with the pixels the differing
            // frame changed in magenta.
            std::vector<uint32_t> changed(r.kept.size());
            for (size_t i = 0; i < changed.size(); ++i)
                changed[i] = r.kept[i] != r.keptBefore[i] ? 0xFF00FFu : (r.keptBefore[i] >> 2) & 0x3F3F3Fu;
            WritePng(base + "_last_matching.png", r.keptBefore);
            WritePng(base + "_changed.png", changed);
            why << "\nthe frame before it (matched the recording): " << base << "_last_matching.png"
                << "\nwhat changed between the two: " << base << "_changed.png";
        }
    }
    char exe[4096] = {};
#if defined(_WIN32)
    const long n = 0;  // no /proc there: the program's name stands
#else
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
#endif
    why << "\nif the change is meant, rewrite the fixture's expectations (its actions stay) with:\n  cd "
        << WorkingDir() << " && QELVARO_FIXTURE_REHASH=1 " << (n > 0 ? exe : "game_tests")
        << " --gtest_filter='Fixtures/ReplayFixture.*/" << name << "'";
    return why.str();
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
        if (f.index == 0) SeedGameRandom(seed);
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

// A different seed for the game's random sequence must show in the stream (the level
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

// With QELVARO_FIXTURE_REHASH set, the fixture's expectations (final state,
// digest, fonts, hashes) are rewritten from a replay of its actions instead.
TEST_P(ReplayFixture, StreamAndFinalStateAsRecorded) {
    const std::string path = fixture::Dir() + GetParam().file;
    const std::string name = std::string(GetParam().file).substr(0, std::string(GetParam().file).find('.'));
    Fixture fx;
    ASSERT_TRUE(fixture::Load(path, &fx)) << GetParam().file;
    ASSERT_FALSE(fx.frameHashes.empty());
    if (std::getenv("QELVARO_FIXTURE_REHASH")) {
        ASSERT_TRUE(SaveFixture(path, fx.about, fx.script, soak::RunScript(fx.script, 5'000'000))) << path;
        return;
    }
    for (uint32_t start : {5'000'000u, kNearWrap}) {
        SCOPED_TRACE("clock start " + std::to_string(start));
        const soak::Replay r = soak::RunScript(fx.script, start);
        const long first = FirstDifference(fx.frameHashes, r.hashes);
        EXPECT_EQ(first, -1) << (first < 0 ? "" : ExplainMismatch(fx, name, start, first));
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
        ASSERT_TRUE(fixture::Load(fixture::Dir() + w.file, &fx));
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
