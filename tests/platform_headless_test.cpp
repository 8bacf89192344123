// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The headless backend: virtual clock, scripted input, held intervals, the
// ways a run ends, and the frames it presents; plus initgraph and the batch
// calls on top of it.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "platform/backend.h"
#include "platform/draw_state.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/system.h"

namespace {

std::vector<int> QueuedTags() {
    std::vector<int> tags;
    ExMessage ev;
    while (peekmessage(&ev, 0xFF, true)) tags.push_back(ev.message == WM_KEYDOWN ? ev.vkcode : ev.x);
    return tags;
}

[[noreturn]] int SleepForever() {
    for (;;) Sleep(16);
}

TEST(HeadlessClock, StartsAtTheOptionAndMovesOnlyWithSleep) {
    struct Case {
        uint32_t start;
        uint32_t sleeps[3];
        uint32_t ticks[3];
    } cases[] = {
        {5'000'000, {16, 0, 1500}, {5'000'016, 5'000'016, 5'001'516}},
        {0, {1, 10, 100}, {1, 11, 111}},
        // Just below 2^32 the tick wraps; unsigned differences stay right.
        {0xFFFFFFFFu - 5, {3, 10, 600}, {0xFFFFFFFDu, 7, 607}},
    };
    for (const Case& c : cases) {
        headless::Options opt;
        opt.startTick = c.start;
        headless::Use(opt);
        EXPECT_EQ(GetTickCount(), c.start);
        EXPECT_EQ(GetTickCount(), c.start);  // reading does not advance it
        uint32_t elapsed = 0;
        for (int i = 0; i < 3; ++i) {
            const uint32_t before = GetTickCount();
            Sleep(c.sleeps[i]);
            elapsed += c.sleeps[i];
            EXPECT_EQ(GetTickCount(), c.ticks[i]) << c.start << " step " << i;
            EXPECT_EQ(GetTickCount() - before, c.sleeps[i]);
            EXPECT_EQ(headless::ElapsedMs(), elapsed);
        }
    }
}

TEST(HeadlessScript, EventsArriveWhenTheClockReachesThemInTimeOrder) {
    headless::Use();
    // Scripted out of order; equal times keep the order they were scripted in.
    headless::MouseAt(300, WM_MOUSEMOVE, 3, 0);
    headless::KeyAt(100, WM_KEYDOWN, 1);
    headless::MouseAt(200, WM_MOUSEMOVE, 2, 0);
    headless::MouseAt(200, WM_LBUTTONDOWN, 22, 0);
    headless::KeyAt(0, WM_KEYDOWN, 9);

    struct Step {
        uint32_t sleep;
        std::vector<int> arrived;
    } steps[] = {
        {0, {9}}, {99, {}}, {1, {1}}, {99, {}}, {1, {2, 22}}, {150, {3}}, {1000, {}},
    };
    for (const Step& s : steps) {
        Sleep(s.sleep);
        EXPECT_EQ(QueuedTags(), s.arrived) << "at " << headless::ElapsedMs();
    }
}

TEST(HeadlessScript, ArrivalsDuringOneLongSleepStopAtTheQueueCapacity) {
    headless::Use();
    for (int i = 0; i < 100; ++i) headless::MouseAt(10 + i, WM_MOUSEMOVE, i, 0);
    Sleep(1500);
    EXPECT_EQ(InputQueueSize(), kInputQueueCapacity);
    const std::vector<int> tags = QueuedTags();
    ASSERT_EQ(tags.size(), 63u);
    for (int i = 0; i < 63; ++i) EXPECT_EQ(tags[i], i);
    Sleep(1000);  // the dropped ones do not come later
    EXPECT_EQ(InputQueueSize(), 0);
}

TEST(HeadlessScript, HeldIntervalsAreHalfOpen) {
    headless::Use();
    headless::Hold(VK_RIGHT, 100, 200);
    headless::Hold(VK_SPACE, 0, 50);
    headless::Hold(VK_SPACE, 150, 160);
    struct Probe {
        uint32_t at;
        bool right, space;
    } probes[] = {
        {0, false, true},   {49, false, true},  {50, false, false}, {99, false, false},
        {100, true, false}, {150, true, true},  {159, true, true},  {160, true, false},
        {199, true, false}, {200, false, false}, {5000, false, false},
    };
    for (const Probe& p : probes) {
        Sleep(p.at - headless::ElapsedMs());
        EXPECT_EQ(GetAsyncKeyState(VK_RIGHT) < 0, p.right) << p.at;
        EXPECT_EQ(GetAsyncKeyState(VK_SPACE) < 0, p.space) << p.at;
    }
}

TEST(HeadlessScript, SetHeldNowCombinesWithIntervals) {
    headless::Use();
    headless::Hold(VK_UP, 10, 20);
    headless::SetHeldNow(VK_UP, true);
    EXPECT_LT(GetAsyncKeyState(VK_UP), 0);
    Sleep(15);
    headless::SetHeldNow(VK_UP, false);
    EXPECT_LT(GetAsyncKeyState(VK_UP), 0);  // the interval still holds it
    Sleep(5);
    EXPECT_EQ(GetAsyncKeyState(VK_UP), 0);
}

TEST(HeadlessRun, EndsWithTheEntryResultOrAScriptedClose) {
    headless::Use();
    EXPECT_EQ(headless::Run([] { return 42; }), 42);

    headless::Use();
    headless::CloseAt(500);
    EXPECT_EQ(headless::Run([] { return SleepForever(); }), 0);
    EXPECT_EQ(headless::ElapsedMs(), 500u);

    // A close while the game waits for the mouse ends the run too.
    headless::Use();
    headless::KeyAt(100, WM_KEYDOWN, 'A');
    headless::CloseAt(300);
    EXPECT_EQ(headless::Run([] { return static_cast<int>(GetMouseMsg().uMsg); }), 0);
    EXPECT_EQ(headless::ElapsedMs(), 300u);
}

TEST(HeadlessRun, StopFromAHookEndsWithItsStatus) {
    headless::Use();
    headless::OnFlush([](const headless::Frame& f) {
        if (f.index == 2) headless::Stop(7);
    });
    int flushes = 0;
    const int status = headless::Run([&] {
        initgraph(800, 600);
        BeginBatchDraw();
        for (;;) {
            FlushBatchDraw();
            ++flushes;
            Sleep(10);
        }
        return 1;
    });
    EXPECT_EQ(status, 7);
    EXPECT_EQ(flushes, 2);  // the third flush never returned
    EXPECT_EQ(headless::FramesPresented(), 3u);
}

TEST(HeadlessRun, TimeLimitThrowsInsteadOfHanging) {
    headless::Options opt;
    opt.timeLimitMs = 1000;
    headless::Use(opt);
    try {
        headless::Run([] { return SleepForever(); });
        FAIL() << "the run came back";
    } catch (const headless::TimeLimitExceeded& e) {
        EXPECT_GT(e.elapsedMs, 1000u);
        EXPECT_LE(e.elapsedMs, 1016u);
    }

    // Waiting for a mouse event that was never scripted.
    headless::Use(opt);
    EXPECT_THROW(headless::Run([] { return static_cast<int>(GetMouseMsg().uMsg); }),
                 headless::TimeLimitExceeded);

    // A close scripted after the limit does not save the run.
    headless::Use(opt);
    headless::CloseAt(2000);
    EXPECT_THROW(headless::Run([] { return SleepForever(); }), headless::TimeLimitExceeded);
}

TEST(HeadlessFrames, HookSeesEveryFlushWithItsPixelsAndTime) {
    headless::Use();
    headless::KeepLastFrame();
    std::vector<headless::Frame> seen;
    std::vector<uint32_t> firstPixel;
    headless::OnFlush([&](const headless::Frame& f) {
        seen.push_back(f);
        firstPixel.push_back(f.pixels[0]);
    });
    initgraph(800, 600);
    EXPECT_EQ(headless::FramesPresented(), 0u);  // initgraph's black frame is not counted
    BeginBatchDraw();
    uint32_t* surface = GetImageBuffer();
    for (uint32_t pixel : {0x123456u, 0xABCDEFu}) {
        surface[0] = pixel;
        Sleep(16);
        FlushBatchDraw();
    }
    surface[0] = 0x00FF00;
    EXPECT_EQ(headless::LastFrame()[0], 0xABCDEFu);  // a copy, not the live surface
    EndBatchDraw();
    closegraph();

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(firstPixel, (std::vector<uint32_t>{0x123456u, 0xABCDEFu, 0x00FF00u}));
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].index, i);
        EXPECT_EQ(seen[i].width, 800);
        EXPECT_EQ(seen[i].height, 600);
    }
    EXPECT_EQ(seen[0].elapsedMs, 16u);
    EXPECT_EQ(seen[1].elapsedMs, 32u);
    EXPECT_EQ(headless::FramesPresented(), 3u);
    EXPECT_EQ(headless::LastFrame()[0], 0x00FF00u);
}

TEST(HeadlessFrames, InitgraphClearsTheSurfaceToBlack) {
    headless::Use();
    headless::KeepLastFrame();
    initgraph(800, 600);
    uint32_t* surface = GetImageBuffer();
    for (int i = 0; i < 800 * 600; ++i) surface[i] = 0xFFFFFF;
    initgraph(800, 600);
    BeginBatchDraw();
    FlushBatchDraw();
    const uint32_t* frame = headless::LastFrame();
    ASSERT_NE(frame, nullptr);
    for (int i : {0, 799, 800 * 300 + 400, 800 * 600 - 1}) EXPECT_EQ(frame[i], 0u) << i;
    closegraph();
}

// The menus redraw the same picture every 10 ms. A pass that records the
// calls the last drawn pass recorded is not drawn again and its frame is
// flagged unchanged; whatever wrote the surface in between makes it draw.
void DrawScene(COLORREF ring, int rects) {
    cleardevice();
    setfillcolor(RGB(0, 0, 200));
    solidcircle(400, 300, 50);
    for (int i = 0; i < rects; ++i) {
        setfillcolor(RGB(i % 256, 7, 9));
        solidrectangle(i % 800, 500, i % 800, 520);
    }
    setcolor(ring);
    circle(100, 100, 20);
    outtextxy(10, 10, "搜索 42");
}

TEST(HeadlessFrames, RepeatedPassIsFlaggedUnchangedAndWritesInBetweenAreRepainted) {
    const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0);
    struct Case {
        const char* name;
        COLORREF secondRing;
        int rects;  // past 4096 calls a pass is drawn in pieces
        std::function<void()> between;
        bool unchanged;        // the second frame's flag
        bool thirdUnchanged;   // a third pass like the second
    };
    const std::vector<Case> cases = {
        {"nothing in between", red, 0, [] {}, true, true},
        {"another ring colour", green, 0, [] {}, false, true},
        {"a write through SurfaceCanvas", red, 0, [] { SurfaceCanvas().pixels[300 * 800 + 400] = 0xFF00FF; }, false, true},
        // Each piece is compared with the piece drawn before it, so a long
        // pass is always drawn: correct, merely not spared.
        {"a long pass and a write", red, 5000, [] { SurfaceCanvas().pixels[510 * 800 + 30] = 0xFF00FF; }, false, false},
        // The caller keeps the buffer and may write at any time: every frame
        // counts as changed until closegraph.
        {"a write through GetImageBuffer", red, 0, [] { GetImageBuffer()[300 * 800 + 400] = 0xFF00FF; }, false, false},
        {"nothing, after closegraph", red, 0, [] {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::Use();
        std::vector<bool> flags;
        std::vector<std::vector<uint32_t>> frames;
        headless::OnFlush([&](const headless::Frame& f) {
            flags.push_back(f.unchanged);
            frames.emplace_back(f.pixels, f.pixels + 800 * 600);
        });
        initgraph(800, 600);
        BeginBatchDraw();
        DrawScene(red, c.rects);
        FlushBatchDraw();
        c.between();
        DrawScene(c.secondRing, c.rects);
        FlushBatchDraw();
        DrawScene(c.secondRing, c.rects);
        FlushBatchDraw();
        closegraph();

        ASSERT_EQ(flags.size(), 3u);
        EXPECT_FALSE(flags[0]);
        EXPECT_EQ(flags[1], c.unchanged);
        EXPECT_EQ(flags[2], c.thirdUnchanged);
        EXPECT_EQ(frames[1][300 * 800 + 400], 0x0000C8u);
        EXPECT_EQ(frames[1][80 * 800 + 100], c.secondRing == red ? 0xFF0000u : 0x00FF00u);
        if (c.secondRing == red) {
            EXPECT_TRUE(frames[1] == frames[0]);
        }
        EXPECT_TRUE(frames[2] == frames[1]);
    }
}

// Shapes are cached by size and pen, two generations of about a thousand.
// A pass of many new shapes turns a generation over; shapes of a pass long
// gone are then computed anew, and the pass draws as it did the first time.
void DrawRings(int first, int count, int pen) {
    cleardevice();
    setlinestyle(0, pen);
    setcolor(RGB(255, 255, 0));
    for (int i = 0; i < count; ++i) circle(400, 300, first + i);
    FlushBatchDraw();
}

TEST(HeadlessFrames, PassesDrawAlikeAcrossShapeCacheTurnovers) {
    headless::Use();
    std::vector<std::vector<uint32_t>> frames;
    headless::OnFlush([&](const headless::Frame& f) { frames.emplace_back(f.pixels, f.pixels + 800 * 600); });
    initgraph(800, 600);
    BeginBatchDraw();
    DrawRings(1, 1100, 1);
    DrawRings(1, 1030, 3);
    DrawRings(1, 1030, 5);
    DrawRings(1, 1100, 1);
    closegraph();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0][300 * 800 + 400 + 1099], 0xFFFF00u);
    EXPECT_TRUE(frames[3] == frames[0]);
}

TEST(HeadlessUse, ResetsEverythingBetweenTests) {
    headless::Use();
    headless::KeepLastFrame();
    int hookCalls = 0;
    headless::OnFlush([&](const headless::Frame&) { ++hookCalls; });
    headless::MouseAt(50, WM_MOUSEMOVE, 1, 1);
    headless::Hold(VK_LEFT, 0, 1000);
    headless::SetHeldNow(VK_SPACE, true);
    headless::CloseAt(5000);
    initgraph(800, 600);
    FlushBatchDraw();
    Sleep(10);
    headless::PushKeyNow(WM_KEYDOWN, 'Q');
    ASSERT_EQ(hookCalls, 1);

    headless::Use();
    EXPECT_EQ(headless::ElapsedMs(), 0u);
    EXPECT_EQ(headless::FramesPresented(), 0u);
    EXPECT_EQ(headless::LastFrame(), nullptr);
    EXPECT_EQ(InputQueueSize(), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_LEFT), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_SPACE), 0);
    Sleep(6000);  // neither the old event nor the old close
    EXPECT_EQ(InputQueueSize(), 0);
    FlushBatchDraw();
    EXPECT_EQ(hookCalls, 1);
    closegraph();
}

TEST(HeadlessUse, PushNowRespectsTheCapacity) {
    headless::Use();
    for (int i = 0; i < kInputQueueCapacity; ++i) EXPECT_TRUE(headless::PushNow(ExMessage{}));
    ExMessage ev{};
    ev.message = WM_KEYDOWN;
    EXPECT_FALSE(headless::PushNow(ev));
    EXPECT_EQ(InputQueueSize(), kInputQueueCapacity);
}

// The kit has no backend of its own: a platform call before the program
// installed one ends it with one line, never a silent stand-in.
TEST(WindowDeathTest, APlatformCallWithNoBackendInstalledEndsTheProgram) {
    EXPECT_DEATH(
        {
            SetPlatformBackend(nullptr);
            GetTickCount();
        },
        "^qelvaro: a platform call came before any backend was installed");
}

TEST(Window, TitleIsTheProgramNameWithoutDirectoryOrExtension) {
    headless::Use();
    EXPECT_STREQ(ExecutableTitle(), "platform_tests");  // the headless backend's program path
    struct Case {
        const char* path;
        const char* title;
    };
    const Case cases[] = {
        {"/usr/games/qelvaro", "qelvaro"},
        {"C:\\Program Files\\Qelvaro\\qelvaro.exe", "qelvaro"},
        {"D:/games/qelvaro.v2.exe", "qelvaro.v2"},
        {"qelvaro", "qelvaro"},
        {"/opt/dir.d/game", "game"},
        {"", ""},
    };
    for (const Case& c : cases) {
        char title[64] = "unchanged";
        ProgramTitle(c.path, title, sizeof title);
        EXPECT_STREQ(title, c.title) << c.path;
    }
    char small[4];
    ProgramTitle("/usr/games/qelvaro", small, sizeof small);
    EXPECT_STREQ(small, "qel");
}

// A backend that cannot open: initgraph names the program and the cause on
// one line and exits with status 1.
bool FailingOpen(int, int, const char*, char* error, int size) {
    std::snprintf(error, static_cast<size_t>(size), "%s", "cannot open a window: no display");
    return false;
}

TEST(WindowDeathTest, FailedOpenExitsWithOneLine) {
    PlatformBackend failing = headless::Backend();
    failing.open = FailingOpen;
    EXPECT_EXIT(
        {
            SetPlatformBackend(&failing);
            initgraph(800, 600);
        },
        ::testing::ExitedWithCode(1), "^platform_tests: cannot open a window: no display\n$");
}

}  // namespace
