// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
//
// Controllers in the Win32 window (run under Wine): controller states in
// XInput's terms fed through the backend's reader in place of XInput, as a
// pad plugged in, moved, pressed, unplugged and plugged into another slot
// would give them; the game must see the keys a level reads (held keys and
// key messages), as from SDL's and the browser's pads. Run with XInput
// disabled (QELVARO_TEST_NO_XINPUT set, Wine told not to load it), the game
// plays on without it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/win32/win32_backend.h"

namespace {

// XInput's button bits, as its documentation numbers them.
constexpr uint16_t kDpadUp = 0x0001, kDpadDown = 0x0002, kDpadLeft = 0x0004, kDpadRight = 0x0008;
constexpr uint16_t kBack = 0x0020, kA = 0x1000, kB = 0x2000, kY = 0x8000;

struct Slot {
    bool connected;
    uint16_t buttons;
    int16_t x, y;
};
Slot g_slots[4];

bool Read(int slot, uint16_t* buttons, int16_t* x, int16_t* y) {
    if (slot < 0 || slot >= 4 || !g_slots[slot].connected) return false;
    *buttons = g_slots[slot].buttons;
    *x = g_slots[slot].x;
    *y = g_slots[slot].y;
    return true;
}

std::set<int> HeldKeys() {
    std::set<int> held;
    for (int vk : {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_SPACE, VK_ESCAPE})
        if (GetAsyncKeyState(vk) & 0x8000) held.insert(vk);
    return held;
}

// Lets the backend pump (Sleep does) until the held keys are `want`, at
// most 3 s (an empty slot is looked at once a second); returns the key-down
// messages queued meanwhile, by virtual key.
std::vector<int> PumpUntilHeld(const std::set<int>& want) {
    std::vector<int> downs;
    for (int i = 0; i < 100; ++i) {
        Sleep(30);
        ExMessage m{};
        while (peekmessage(&m, EX_KEY))
            if (m.message == WM_KEYDOWN) downs.push_back(m.vkcode);
        if (HeldKeys() == want) break;
    }
    return downs;
}

class XInputPad : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        UseWindowBackend();
        initgraph(800, 600);
    }
    static void TearDownTestSuite() { closegraph(); }
    void SetUp() override {
        if (std::getenv("QELVARO_TEST_NO_XINPUT")) GTEST_SKIP() << "XInput disabled for this run";
        for (Slot& s : g_slots) s = Slot{false, 0, 0, 0};
        g_slots[0].connected = true;
        Win32SetPadReader(Read);
        PumpUntilHeld({});
    }
    void TearDown() override {
        for (Slot& s : g_slots) s = Slot{false, 0, 0, 0};
        PumpUntilHeld({});
        Win32SetPadReader(nullptr);
    }
};

struct PadCase {
    const char* name;
    uint16_t buttons;
    int16_t x, y;        // XInput's left stick: y upwards
    std::set<int> held;  // the keys the game sees held, each also sent as a key-down
};

TEST_F(XInputPad, ButtonsAndLeftStickHoldTheKeysOfALevel) {
    const PadCase cases[] = {
        {"d-pad up", kDpadUp, 0, 0, {VK_UP}},
        {"d-pad down", kDpadDown, 0, 0, {VK_DOWN}},
        {"d-pad left", kDpadLeft, 0, 0, {VK_LEFT}},
        {"d-pad right", kDpadRight, 0, 0, {VK_RIGHT}},
        {"A", kA, 0, 0, {VK_SPACE}},
        {"B", kB, 0, 0, {VK_ESCAPE}},
        {"back", kBack, 0, 0, {VK_ESCAPE}},
        {"stick right, past half", 0, 24000, 0, {VK_RIGHT}},
        {"stick left, past half", 0, -24000, 0, {VK_LEFT}},
        {"stick up, past half", 0, 0, 24000, {VK_UP}},
        {"stick down, past half", 0, 0, -24000, {VK_DOWN}},
        {"stick up-left, past half", 0, -20000, 20000, {VK_UP, VK_LEFT}},
    };
    for (const PadCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_slots[0] = Slot{true, c.buttons, c.x, c.y};
        const std::vector<int> downs = PumpUntilHeld(c.held);
        EXPECT_EQ(HeldKeys(), c.held);
        EXPECT_EQ(std::set<int>(downs.begin(), downs.end()), c.held);
        g_slots[0] = Slot{true, 0, 0, 0};
        PumpUntilHeld({});
        EXPECT_TRUE(HeldKeys().empty());
    }
}

// Y and a stick in the dead zone hold nothing: the game sees no key at all
// while other input still comes through.
TEST_F(XInputPad, OtherButtonsAndTheDeadZoneHoldNothing) {
    g_slots[0] = Slot{true, kY, 12000, -16000};
    Sleep(100);
    ExMessage m{};
    EXPECT_FALSE(peekmessage(&m, EX_KEY));
    EXPECT_TRUE(HeldKeys().empty());
}

TEST_F(XInputPad, UnpluggedWithKeysHeldReleasesThemAndAPadInAnotherSlotWorks) {
    g_slots[0] = Slot{true, static_cast<uint16_t>(kDpadRight | kA), 0, 0};
    PumpUntilHeld({VK_RIGHT, VK_SPACE});
    ASSERT_EQ(HeldKeys(), (std::set<int>{VK_RIGHT, VK_SPACE}));
    g_slots[0] = Slot{false, 0, 0, 0};
    PumpUntilHeld({});
    EXPECT_TRUE(HeldKeys().empty());
    // Plugged in while the game runs, in the third slot.
    g_slots[2] = Slot{true, kDpadLeft, 0, 0};
    const std::vector<int> downs = PumpUntilHeld({VK_LEFT});
    EXPECT_EQ(HeldKeys(), (std::set<int>{VK_LEFT}));
    EXPECT_EQ(downs, std::vector<int>{VK_LEFT});
}

// Without XInput (Wine told not to load it) the window opens, sleeps and
// pumps as ever, and no key is held.
TEST(XInputMissing, TheGamePlaysOn) {
    if (!std::getenv("QELVARO_TEST_NO_XINPUT")) GTEST_SKIP() << "XInput present for this run";
    UseWindowBackend();
    initgraph(800, 600);
    Sleep(50);
    EXPECT_FALSE(Win32XInputLoaded());
    EXPECT_TRUE(HeldKeys().empty());
    closegraph();
}

TEST(XInputPresent, LoadsFromTheSystemFolder) {
    if (std::getenv("QELVARO_TEST_NO_XINPUT")) GTEST_SKIP() << "XInput disabled for this run";
    UseWindowBackend();
    initgraph(800, 600);
    EXPECT_TRUE(Win32XInputLoaded());
    closegraph();
}

}  // namespace
