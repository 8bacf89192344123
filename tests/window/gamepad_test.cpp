// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Gamepads in the real window: a virtual SDL game controller plugged in
// while the window is open, moved, pressed, unplugged and plugged in again;
// the game must see the keys a level reads (held keys and key messages).
// The window may lack focus on the shared X server: SDL drops controller
// events of an unfocused window unless told not to, so the test tells it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

#include "open_window.h"
#include "platform/input.h"
#include "platform/system.h"

namespace {

// Lets the backend pump (Sleep does) and returns the key-down messages
// queued meanwhile, by virtual key.
std::vector<int> PumpKeyDowns() {
    Sleep(30);
    std::vector<int> downs;
    ExMessage m{};
    // Draining the queue keeps a key-down left over from one step out of the next step's result.
    // Key-ups are taken out here too and dropped.
    while (peekmessage(&m, EX_KEY)) {
        if (m.message == WM_KEYDOWN) downs.push_back(m.vkcode);
    }
    return downs;
}

// Asks about the six keys that the cases below can name. The 0x8000 bit means the key is down now;
// the other bits are masked off.
std::set<int> HeldKeys() {
    std::set<int> held;
    for (int vk : {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_SPACE, VK_ESCAPE})
        if (GetAsyncKeyState(vk) & 0x8000) held.insert(vk);
    return held;
}

// One window serves the whole suite, while each test gets its own virtual pad from SetUp and loses
// it in TearDown.
class Gamepad : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* display = std::getenv("DISPLAY");
        // With no display, opened_ stays false: SetUp then skips each test, and TearDownTestSuite
        // has no window to close.
        if (!display || !*display) return;
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        OpenTestWindow();
        opened_ = true;
    }
    static void TearDownTestSuite() {
        if (opened_) closegraph();
    }

    void SetUp() override {
        if (!opened_) GTEST_SKIP() << "no X display";
        Plug();
    }
    // gtest calls this after a skipped SetUp as well; joystick_ is null then and Unplug returns at
    // once.
    void TearDown() override { Unplug(); }

    void Plug() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // Sizing the pad by the controller enums lets Button and Axis pass an enum value straight
        // on as the joystick's index.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "virtual pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(index);
        ASSERT_NE(joystick_, nullptr) << SDL_GetError();
        // Gives the backend time to notice the new pad and discards any key-downs queued by then.
        PumpKeyDowns();
    }
    void Unplug() {
        if (!joystick_) return;
        // Looked up before the close, because DeviceIndex needs the open joystick_ to get its
        // instance id.
        const int index = DeviceIndex();
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        PumpKeyDowns();
    }
    // Device indices shift as pads come and go, but an instance id stays with a pad while it is
    // attached. A pad at index 1 moves to 0 when the one before it leaves, so the index is
    // searched for afresh.
    int DeviceIndex() const {
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
        return -1;
    }
    // SDL applies the new state at its next joystick update, so a test must pump before it checks
    // keys.
    void Button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
    }
    void Axis(SDL_GameControllerAxis a, int16_t v) { SDL_JoystickSetVirtualAxis(joystick_, a, v); }

    static bool opened_;
    SDL_Joystick* joystick_ = nullptr;
};

bool Gamepad::opened_ = false;

// A row drives either a button or an axis, and value counts only for an axis.
struct PadCase {
    const char* name;
    SDL_GameControllerButton button;  // SDL_CONTROLLER_BUTTON_INVALID: the axis below
    SDL_GameControllerAxis axis;
    int16_t value;
    std::set<int> held;  // the keys the game sees held, each also sent as a key-down
};

TEST_F(Gamepad, ButtonsAndLeftStickHoldTheKeysOfALevel) {
    const auto none = SDL_CONTROLLER_BUTTON_INVALID;
    // A stick axis reaches 32767, so 24000 is about 73 percent of full travel and 12000 about 37
    // percent, well to either side of half. Rows with an empty set must produce neither a held key
    // nor a key-down.
    const PadCase cases[] = {
        {"d-pad up", SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_AXIS_INVALID, 0, {VK_UP}},
        {"d-pad down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_AXIS_INVALID, 0, {VK_DOWN}},
        {"d-pad left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_AXIS_INVALID, 0, {VK_LEFT}},
        {"d-pad right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_AXIS_INVALID, 0, {VK_RIGHT}},
        {"south button", SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_AXIS_INVALID, 0, {VK_SPACE}},
        {"east button", SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_AXIS_INVALID, 0, {VK_ESCAPE}},
        {"back", SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_AXIS_INVALID, 0, {VK_ESCAPE}},
        {"north button", SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_AXIS_INVALID, 0, {}},
        {"stick right, past half", none, SDL_CONTROLLER_AXIS_LEFTX, 24000, {VK_RIGHT}},
        {"stick left, past half", none, SDL_CONTROLLER_AXIS_LEFTX, -24000, {VK_LEFT}},
        {"stick up, past half", none, SDL_CONTROLLER_AXIS_LEFTY, -24000, {VK_UP}},
        {"stick down, past half", none, SDL_CONTROLLER_AXIS_LEFTY, 24000, {VK_DOWN}},
        {"stick right, under half (dead zone)", none, SDL_CONTROLLER_AXIS_LEFTX, 12000, {}},
        {"right stick", none, SDL_CONTROLLER_AXIS_RIGHTX, 32000, {}},
    };
    for (const PadCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.button != none) Button(c.button, true);
        else Axis(c.axis, c.value);
        const std::vector<int> downs = PumpKeyDowns();
        EXPECT_EQ(HeldKeys(), c.held);
        // Comparing as sets ignores the order and any repeats of a key-down.
        EXPECT_EQ(std::set<int>(downs.begin(), downs.end()), c.held);
        // Released before the next row, so that no key carries over into its exact comparison.
        if (c.button != none) Button(c.button, false);
        else Axis(c.axis, 0);
        PumpKeyDowns();
        EXPECT_TRUE(HeldKeys().empty());
    }
}

TEST_F(Gamepad, TwoAtOnceMakeADiagonalWhileTheWaveButtonIsHeld) {
    Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    Axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
    Button(SDL_CONTROLLER_BUTTON_A, true);
    PumpKeyDowns();
    EXPECT_EQ(HeldKeys(), (std::set<int>{VK_UP, VK_LEFT, VK_SPACE}));
    // The d-pad released while the stick still holds left.
    Button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    PumpKeyDowns();
    EXPECT_EQ(HeldKeys(), (std::set<int>{VK_LEFT, VK_SPACE}));
}

TEST_F(Gamepad, UnpluggedWithKeysHeldReleasesThemAndAPadPluggedInAgainWorks) {
    Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    Button(SDL_CONTROLLER_BUTTON_A, true);
    PumpKeyDowns();
    // Stops here if the keys never went down, since the empty set after Unplug would then prove
    // nothing.
    ASSERT_EQ(HeldKeys(), (std::set<int>{VK_RIGHT, VK_SPACE}));
    Unplug();
    EXPECT_TRUE(HeldKeys().empty());
    Plug();
    // A different direction from before, so the exact match also shows that right and Space did
    // not come back with the new pad.
    Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    PumpKeyDowns();
    EXPECT_EQ(HeldKeys(), (std::set<int>{VK_LEFT}));
}

// A game that rests (its passes quiet: nothing drawn, no input left in the
// queue) is woken by a pad, which makes no event until the backend reads
// it: the press, made from another thread 300 ms on, is held when ten
// Sleeps of 10 ms have returned. Had none of them rested, they would all
// have returned before the press.
TEST_F(Gamepad, APressWakesARestingGame) {
    ExMessage m{};
    while (peekmessage(&m)) {
    }
    std::thread presser([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    });
    for (int i = 0; i < 10 && HeldKeys().empty(); ++i) Sleep(10);
    presser.join();
    EXPECT_EQ(HeldKeys(), (std::set<int>{VK_UP}));
}

}  // namespace
