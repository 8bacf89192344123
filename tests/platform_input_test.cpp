// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The input queue, the menus' and the play loop's ways of taking from it,
// and the held-key table. The headless backend is installed so that the
// pump these calls make sees no window.
#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/system.h"

namespace {

// Checks the input queue, the calls that take from it, the held-key table and the key code
// mapping. Msg copies one tag into x, vkcode and ch, so an event can be followed from InputPush to
// the peekmessage, MouseHit or GetMouseMsg call that returns it. Drain empties what is left and
// reports each tag from x, which holds the tags used here up to 999, whereas the eight-bit vkcode
// wraps above 255. The InputTest cases share global input state and install the headless backend
// first, while the KeyCodes case needs no fixture.
ExMessage Msg(uint16_t message, int tag = 0) {
    ExMessage ev{};
    ev.message = message;
    ev.x = static_cast<int16_t>(tag);
    ev.vkcode = static_cast<uint8_t>(tag);
    ev.ch = static_cast<uint32_t>(tag);
    return ev;
}

// Empties the queue through peekmessage, returning (message, tag) in order.
std::vector<std::pair<uint16_t, int>> Drain() {
    std::vector<std::pair<uint16_t, int>> out;
    // Left uninitialised on purpose: it is read only after peekmessage has returned true and
    // filled it.
    ExMessage ev;
    while (peekmessage(&ev, 0xFF, true)) out.emplace_back(ev.message, ev.x);
    return out;
}

class InputTest : public ::testing::Test {
protected:
    // Runs before each InputTest case. Cases that push without InputClear and then expect exact
    // queue sizes, or that expect the clock to read 120 or keys to start released, depend on a
    // fresh state here.
    void SetUp() override { headless::Use(); }
};

// The rows with category 0 include the near misses: 0x01FF lies just below WM_MOUSEMOVE, 0x020B
// just above WM_MOUSEWHEEL and 0x0103 just above WM_CHAR, so a range check that is one too wide
// fails.
TEST_F(InputTest, MessageCategoryOfEveryKind) {
    struct Case {
        uint16_t message;
        uint8_t category;
    } cases[] = {
        {WM_MOUSEMOVE, EX_MOUSE},   {WM_LBUTTONDOWN, EX_MOUSE}, {WM_RBUTTONUP, EX_MOUSE},
        {WM_MBUTTONDOWN, EX_MOUSE}, {WM_MOUSEWHEEL, EX_MOUSE},  {WM_KEYDOWN, EX_KEY},
        {WM_KEYUP, EX_KEY},         {WM_CHAR, EX_CHAR},         {WM_MOVE, EX_WINDOW},
        {WM_SIZE, EX_WINDOW},       {WM_ACTIVATE, EX_WINDOW},   {0x0000, 0},
        {0x01FF, 0},                {0x020B, 0},                {0x0103, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(MessageCategory(c.message), c.category) << c.message;
}

// Events are pushed in order, tagged 0, 1, 2, ...: the queue keeps the first
// 63 and refuses the rest.
TEST_F(InputTest, QueueKeepsTheFirst63InOrder) {
    // The sizes sit on both sides of the capacity. With 64 pushed, tags 0 to 62 are accepted and
    // tag 63 is refused, so accepted, the queue size and the drained count must all be 63.
    for (int pushed : {0, 1, 62, 63, 64, 1000}) {
        InputClear();
        int accepted = 0;
        // InputPush returns whether the event was taken, which adds 1 or 0. Alternating mouse and
        // key events shows that the order holds across categories, not just within one.
        for (int i = 0; i < pushed; ++i) accepted += InputPush(Msg(i % 2 ? WM_KEYDOWN : WM_MOUSEMOVE, i));
        const int kept = pushed < kInputQueueCapacity ? pushed : kInputQueueCapacity;
        EXPECT_EQ(accepted, kept) << pushed;
        EXPECT_EQ(InputQueueSize(), kept) << pushed;
        auto drained = Drain();
        // Must be an assertion that stops the test, because the loop below indexes drained up to
        // kept.
        ASSERT_EQ(static_cast<int>(drained.size()), kept) << pushed;
        for (int i = 0; i < kept; ++i) {
            EXPECT_EQ(drained[i].second, i) << pushed;
            EXPECT_EQ(drained[i].first, i % 2 ? WM_KEYDOWN : WM_MOUSEMOVE) << pushed;
        }
        EXPECT_EQ(InputQueueSize(), 0);
    }
}

TEST_F(InputTest, FullQueueAcceptsAgainAfterTakingOne) {
    for (int i = 0; i < kInputQueueCapacity; ++i) InputPush(Msg(WM_MOUSEMOVE, i));
    EXPECT_FALSE(InputPush(Msg(WM_MOUSEMOVE, 100)));
    ExMessage ev;
    // The default arguments must match a mouse event and remove it; otherwise no slot is freed for
    // tag 101.
    ASSERT_TRUE(peekmessage(&ev));
    EXPECT_EQ(ev.x, 0);
    EXPECT_TRUE(InputPush(Msg(WM_MOUSEMOVE, 101)));
    auto drained = Drain();
    // Tags 1 to 62 plus 101 make 63 again; the refused 100 must not appear.
    ASSERT_EQ(drained.size(), 63u);
    EXPECT_EQ(drained.front().second, 1);
    EXPECT_EQ(drained.back().second, 101);
}

// Queue: key(1), mouse(2), char(3), window(4), key(5), mouse(6).
TEST_F(InputTest, PeekmessageFilterTakesOldestMatchAndLeavesTheRest) {
    struct Case {
        uint8_t filter;
        bool found;
        int tag;
    } cases[] = {
        {EX_MOUSE, true, 2}, {EX_KEY, true, 1},  {EX_CHAR, true, 3},
        {EX_WINDOW, true, 4}, {EX_MOUSE | EX_CHAR, true, 2}, {EX_CHAR | EX_WINDOW, true, 3},
        {0xFF, true, 1},     {0, false, 0},      {0x10, false, 0},
    };
    const uint16_t kinds[] = {WM_KEYDOWN, WM_MOUSEMOVE, WM_CHAR, WM_ACTIVATE, WM_KEYUP, WM_LBUTTONDOWN};
    for (const Case& c : cases) {
        // Each filter runs on a freshly filled queue, once peeking and once removing, so no case
        // sees what an earlier one took.
        for (bool remove : {false, true}) {
            InputClear();
            // Tags start at 1, which leaves 0 in the table free to mean that nothing matched.
            for (int i = 0; i < 6; ++i) InputPush(Msg(kinds[i], i + 1));
            ExMessage ev{};
            EXPECT_EQ(peekmessage(&ev, c.filter, remove), c.found) << int(c.filter);
            if (c.found) {
                EXPECT_EQ(ev.x, c.tag) << int(c.filter);
            }
            // Everything else stays, in order.
            auto rest = Drain();
            std::vector<int> tags;
            for (auto& r : rest) tags.push_back(r.second);
            std::vector<int> expected;
            // The queue is expected whole unless a match was removed. For EX_MOUSE | EX_CHAR with
            // remove set, tag 2 goes and 1, 3, 4, 5, 6 stay.
            for (int t = 1; t <= 6; ++t)
                if (!(remove && c.found && t == c.tag)) expected.push_back(t);
            EXPECT_EQ(tags, expected) << int(c.filter) << " remove=" << remove;
        }
    }
}

TEST_F(InputTest, PeekWithoutRemoveReturnsTheSameEventAgain) {
    InputPush(Msg(WM_KEYDOWN, VK_ESCAPE));
    InputPush(Msg(WM_KEYDOWN, VK_SPACE));
    ExMessage a{}, b{};
    ASSERT_TRUE(peekmessage(&a, EX_KEY, false));
    ASSERT_TRUE(peekmessage(&b, EX_KEY, false));
    EXPECT_EQ(a.vkcode, VK_ESCAPE);
    EXPECT_EQ(b.vkcode, VK_ESCAPE);
    EXPECT_EQ(InputQueueSize(), 2);
}

TEST_F(InputTest, MouseHitDropsNonMouseEventsInFrontOnly) {
    InputPush(Msg(WM_KEYDOWN, 1));
    InputPush(Msg(WM_CHAR, 2));
    InputPush(Msg(WM_MOUSEMOVE, 3));
    InputPush(Msg(WM_KEYUP, 4));
    InputPush(Msg(WM_LBUTTONDOWN, 5));
    // Drops tags 1 and 2 and stops at the mouse move, leaving 3, 4 and 5. The mouse event itself
    // is not consumed, so the second call gives the same answer.
    EXPECT_TRUE(MouseHit());
    EXPECT_EQ(InputQueueSize(), 3);
    EXPECT_TRUE(MouseHit());  // nothing more to drop
    EXPECT_EQ(InputQueueSize(), 3);

    MOUSEMSG m = GetMouseMsg();
    EXPECT_EQ(m.uMsg, WM_MOUSEMOVE);
    EXPECT_EQ(m.x, 3);
    // The key-up in front of the press goes with the next take.
    m = GetMouseMsg();
    EXPECT_EQ(m.uMsg, WM_LBUTTONDOWN);
    EXPECT_EQ(m.x, 5);
    EXPECT_FALSE(MouseHit());
    EXPECT_EQ(InputQueueSize(), 0);
}

// With no mouse event to stop at, the whole queue counts as being in front. Code that polls
// MouseHit therefore loses pending keys and must read them beforehand if it wants them.
TEST_F(InputTest, MouseHitWithOnlyKeysEmptiesTheQueue) {
    for (int i = 0; i < 10; ++i) InputPush(Msg(i % 2 ? WM_KEYDOWN : WM_CHAR, i));
    EXPECT_FALSE(MouseHit());
    EXPECT_EQ(InputQueueSize(), 0);
}

TEST_F(InputTest, GetMouseMsgCopiesTheRecord) {
    ExMessage ev{};
    ev.message = WM_MOUSEWHEEL;
    ev.ctrl = true;
    ev.rbutton = true;
    // Negative x and wheel values check that the sign survives the copy into MOUSEMSG. Setting
    // only ctrl and rbutton would expose flags copied to the wrong field.
    ev.x = -5;
    ev.y = 599;
    ev.wheel = -240;
    InputPush(ev);
    const MOUSEMSG m = GetMouseMsg();
    EXPECT_EQ(m.uMsg, static_cast<uint32_t>(WM_MOUSEWHEEL));
    EXPECT_TRUE(m.mkCtrl);
    EXPECT_FALSE(m.mkShift);
    EXPECT_FALSE(m.mkLButton);
    EXPECT_TRUE(m.mkRButton);
    EXPECT_EQ(m.x, -5);
    EXPECT_EQ(m.y, 599);
    EXPECT_EQ(m.wheel, -240);
}

// With no mouse event pending, GetMouseMsg waits: headless, the clock jumps
// to the next scripted event; key events arriving meanwhile are discarded.
TEST_F(InputTest, GetMouseMsgWaitsAndDiscardsKeysThatArrive) {
    headless::KeyAt(50, WM_KEYDOWN, 'A');
    headless::MouseAt(120, WM_LBUTTONDOWN, 30, 40);
    headless::MouseAt(120, WM_LBUTTONUP, 31, 41);
    headless::KeyAt(500, WM_KEYDOWN, 'B');
    const MOUSEMSG m = GetMouseMsg();
    EXPECT_EQ(m.uMsg, static_cast<uint32_t>(WM_LBUTTONDOWN));
    EXPECT_EQ(m.x, 30);
    EXPECT_EQ(m.y, 40);
    // The clock stops at the first mouse event, so the key at 50 is discarded and the one at 500
    // has not arrived yet. Both events due at 120 are delivered together, which leaves the button
    // release queued.
    EXPECT_EQ(headless::ElapsedMs(), 120u);
    ASSERT_EQ(InputQueueSize(), 1);
    EXPECT_EQ(GetMouseMsg().uMsg, static_cast<uint32_t>(WM_LBUTTONUP));
    // The release was already queued, so the second call returns without advancing the clock.
    EXPECT_EQ(headless::ElapsedMs(), 120u);
}

TEST_F(InputTest, GetAsyncKeyStateFollowsTheHeldTable) {
    const int keys[] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_SPACE, 'A', 0xFF};
    for (int vk : keys) {
        EXPECT_EQ(GetAsyncKeyState(vk), 0) << vk;
        InputSetKeyHeld(vk, true);
        // The cast is needed because the result is a signed 16-bit value: 0x8000 would otherwise
        // compare as -32768.
        EXPECT_EQ(static_cast<uint16_t>(GetAsyncKeyState(vk)), 0x8000u) << vk;
        EXPECT_LT(GetAsyncKeyState(vk), 0) << vk;  // the sign bit is what callers test
    }
    // Releasing one key must leave the others held; InputReleaseAllKeys then clears the rest.
    InputSetKeyHeld(VK_UP, false);
    EXPECT_EQ(GetAsyncKeyState(VK_UP), 0);
    EXPECT_NE(GetAsyncKeyState(VK_DOWN), 0);
    InputReleaseAllKeys();
    for (int vk : keys) EXPECT_EQ(GetAsyncKeyState(vk), 0) << vk;
}

TEST_F(InputTest, GetAsyncKeyStateOutOfRangeIsNeverHeld) {
    // A table that wrapped its index to eight bits would store -1 under 0xFF and 256 under 0, and
    // then report them as held.
    for (int vk : {-1, 256, 0x10000, -0x8000}) {
        InputSetKeyHeld(vk, true);
        EXPECT_EQ(GetAsyncKeyState(vk), 0) << vk;
    }
}

// The key codes both window backends report: the hand and the keypad change
// the scan code or the extended flag only where a real keyboard's do, and a
// key the game never hears of maps to nothing.
TEST(KeyCodes, HandAndKeypadDecideOnlyWhereTheyMatter) {
    struct Case {
        int vk;
        bool right, keypad;
        KeyCode want;
    };
    // Right Shift has its own scan code, 0x36, and is not extended, while right Control keeps 0x1D
    // and sets the flag. Keypad Enter likewise differs from the main one only by the flag. Space
    // with both inputs set shows that they are ignored elsewhere. Scan codes do not follow key
    // code order: '0' is 0x0B, after '9' at 0x0A. Unmapped or out-of-range codes give all zeros,
    // so a zero vk marks a key to ignore.
    const Case cases[] = {
        {'A', false, false, {'A', 0x1E, false}},
        {'Z', true, false, {'Z', 0x2C, false}},
        {'0', false, false, {'0', 0x0B, false}},
        {'9', false, false, {'9', 0x0A, false}},
        {0x60, false, true, {0x60, 0x52, false}},
        {0x69, false, true, {0x69, 0x49, false}},
        {0x70, false, false, {0x70, 0x3B, false}},
        {0x7B, false, false, {0x7B, 0x58, false}},
        {VK_RETURN, false, false, {VK_RETURN, 0x1C, false}},
        {VK_RETURN, false, true, {VK_RETURN, 0x1C, true}},
        {VK_SHIFT, false, false, {VK_SHIFT, 0x2A, false}},
        {VK_SHIFT, true, false, {VK_SHIFT, 0x36, false}},
        {VK_CONTROL, true, false, {VK_CONTROL, 0x1D, true}},
        {VK_MENU, false, false, {VK_MENU, 0x38, false}},
        {VK_LEFT, false, false, {VK_LEFT, 0x4B, true}},
        {VK_SPACE, true, true, {VK_SPACE, 0x39, false}},
        {0x2E, false, false, {0x2E, 0x53, true}},
        {0x5B, false, false, {0, 0, false}},   // the Windows key
        {0, false, false, {0, 0, false}},
        {300, false, false, {0, 0, false}},
    };
    for (const Case& c : cases) {
        const KeyCode got = KeyFromVk(c.vk, c.right, c.keypad);
        EXPECT_EQ(got.vk, c.want.vk) << c.vk;
        EXPECT_EQ(got.scancode, c.want.scancode) << c.vk;
        EXPECT_EQ(got.extended, c.want.extended) << c.vk;
    }
}

// What a backend reports becomes what a desktop window gives the game: the
// held key first, then the key message, then (going down) the control
// character of the four keys that type one; typed control characters are
// dropped, a lost focus releases every key before its WM_ACTIVATE.
TEST_F(InputTest, ReportsBecomeTheWindowsMessagesInOrder) {
    InputClear();
    InputReleaseAllKeys();
    InputReports r;
    r.Key(KeyFromVk(VK_ESCAPE, false, false), true, false, true, true, false);
    r.Char(0x1B, false, false);  // a window's own WM_CHAR for Escape: the key gave it
    r.Char('a', false, true);
    r.Key(KeyFromVk(VK_LEFT, false, false), true, true, true, false, false);
    r.Key(KeyFromVk(0x5B, false, false), true, false, true, false, false);  // unmapped: nothing
    r.Mouse(WM_LBUTTONDOWN, 7, 9, kMouseLeft | kMouseRight, false, false);
    EXPECT_EQ(InputQueueSize(), 0) << "recorded, not delivered";
    EXPECT_EQ(GetAsyncKeyState(VK_LEFT), 0);
    r.Deliver();
    EXPECT_TRUE(r.Empty());
    EXPECT_NE(GetAsyncKeyState(VK_ESCAPE), 0);
    EXPECT_NE(GetAsyncKeyState(VK_LEFT), 0);
    ExMessage ev{};
    ASSERT_TRUE(peekmessage(&ev));
    EXPECT_EQ(ev.message, WM_KEYDOWN);
    EXPECT_EQ(ev.vkcode, VK_ESCAPE);
    EXPECT_EQ(ev.scancode, 0x01);
    EXPECT_TRUE(ev.ctrl);
    EXPECT_FALSE(ev.prevdown);
    ASSERT_TRUE(peekmessage(&ev));
    EXPECT_EQ(ev.message, WM_CHAR);
    EXPECT_EQ(ev.ch, 0x1Bu);
    ASSERT_TRUE(peekmessage(&ev));
    EXPECT_EQ(ev.message, WM_CHAR);
    EXPECT_EQ(ev.ch, static_cast<uint32_t>('a'));
    EXPECT_TRUE(ev.shift);
    ASSERT_TRUE(peekmessage(&ev));
    EXPECT_EQ(ev.message, WM_KEYDOWN);
    EXPECT_EQ(ev.vkcode, VK_LEFT);
    EXPECT_TRUE(ev.extended);
    EXPECT_TRUE(ev.prevdown);  // a repeat
    ASSERT_TRUE(peekmessage(&ev));
    EXPECT_EQ(ev.message, WM_LBUTTONDOWN);
    EXPECT_EQ(ev.x, 7);
    EXPECT_EQ(ev.y, 9);
    EXPECT_TRUE(ev.lbutton && ev.rbutton && !ev.mbutton);
    EXPECT_FALSE(peekmessage(&ev));

    InputNow().Key(KeyFromVk(VK_LEFT, false, false), false, false, false, false, false);
    EXPECT_EQ(GetAsyncKeyState(VK_LEFT), 0) << "InputNow acts at once";
    ASSERT_TRUE(peekmessage(&ev));
    EXPECT_EQ(ev.message, WM_KEYUP);
    EXPECT_TRUE(ev.prevdown);
    EXPECT_FALSE(peekmessage(&ev)) << "a key going up types nothing";

    InputNow().Focus(false, false, false);
    EXPECT_FALSE(InputAnyKeyHeld());
    ASSERT_TRUE(peekmessage(&ev));
    EXPECT_EQ(ev.message, WM_ACTIVATE);
    EXPECT_EQ(ev.wParam, 0);
}

// A report marked AfterPass, and every one after it, waits for a delivery
// between passes that finds the game's queue empty.
TEST_F(InputTest, AnAfterPassReportWaitsForTheGameToTakeWhatCameBefore) {
    InputClear();
    InputReports r;
    r.Mouse(WM_LBUTTONDOWN, 1, 1, kMouseLeft, false, false);
    r.AfterPass();
    r.Mouse(WM_LBUTTONUP, 1, 1, 0, false, false);
    r.Mouse(WM_MOUSEMOVE, 2, 2, 0, false, false);
    r.Deliver(true);  // the press goes in; the release would join it in the queue
    EXPECT_EQ(Drain(), (std::vector<std::pair<uint16_t, int>>{{WM_LBUTTONDOWN, 1}}));
    r.Deliver(false);  // a pump inside a pass: still waiting
    EXPECT_EQ(InputQueueSize(), 0);
    r.Deliver(true);
    // Only the marked report waits: one made now goes in at any pump.
    r.Mouse(WM_MOUSEMOVE, 3, 3, 0, false, false);
    r.Deliver(false);
    EXPECT_EQ(Drain(), (std::vector<std::pair<uint16_t, int>>{{WM_LBUTTONUP, 1}, {WM_MOUSEMOVE, 2}, {WM_MOUSEMOVE, 3}}));
    EXPECT_TRUE(r.Empty());
}

// F11 is always the window's; Alt+Enter toggles and takes its repeats and
// release, while Enter alone and Alt+Enter's release after a new press
// elsewhere are the game's.
TEST(FullScreenKeysTest, TheWindowTakesTheTogglesAndTheirRepeatsAndReleases) {
    struct Step {
        int vk;
        bool alt, down, repeat;
        bool taken, toggle;
    };
    const Step steps[] = {
        {0x7A, false, true, false, true, true},        // F11
        {0x7A, false, true, true, true, false},        // its repeat
        {0x7A, false, false, false, true, false},      // its release
        {0x7A, false, false, false, true, false},      // F11 up again: still the window's
        {VK_RETURN, false, true, false, false, false},  // Enter alone
        {VK_RETURN, false, false, false, false, false},
        {VK_RETURN, true, true, false, true, true},    // Alt+Enter
        {VK_RETURN, true, true, true, true, false},    // its repeat
        {VK_RETURN, false, false, false, true, false},  // released after Alt: still taken
        {VK_RETURN, false, false, false, false, false}, // and then the game's again
        {VK_RETURN, true, true, false, true, true},
        {VK_RETURN, false, true, false, false, false},  // a new press before its release came
        {'A', true, true, false, false, false},
        {0, true, true, false, false, false},
        {300, true, true, false, false, false},
    };
    FullScreenKeys keys{};
    int i = 0;
    for (const Step& s : steps) {
        bool toggle = true;
        EXPECT_EQ(TakeFullScreenKey(&keys, s.vk, s.alt, s.down, s.repeat, &toggle), s.taken) << "step " << i;
        EXPECT_EQ(toggle, s.toggle) << "step " << i;
        ++i;
    }
}

}  // namespace
