// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The input queue: one FIFO of at most 63 events (mouse, key, character,
// window), oldest first. While it is full, newly arriving events are dropped.
// Backends push into it; the game takes from it with MouseHit/GetMouseMsg
// (menus) and peekmessage (play).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

// Message numbers.
enum : uint16_t {
    WM_MOVE = 0x0003,
    WM_SIZE = 0x0005,
    WM_ACTIVATE = 0x0006,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    WM_MBUTTONDBLCLK = 0x0209,
    WM_MOUSEWHEEL = 0x020A,
};

// peekmessage filter bits.
enum : uint8_t {
    EX_MOUSE = 1,
    EX_KEY = 2,
    EX_CHAR = 4,
    EX_WINDOW = 8,
};

// Virtual-key codes. Letters are 'A'..'Z', digits '0'..'9'.
enum : int {
    VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D,
    VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12,  // the modifiers
    VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
    VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,  // the arrows
    VK_F11 = 0x7A,
};

constexpr int kInputQueueCapacity = 63;

// One queued event. Which fields mean something depends on the kind:
// mouse events fill the button flags, x, y (relative to the drawing area) and
// wheel; key events vkcode, scancode, extended and prevdown; character events
// ch (a Unicode code point); window events wParam and lParam.
struct ExMessage {
    uint16_t message;
    bool ctrl, shift, lbutton, mbutton, rbutton;
    int16_t x, y, wheel;
    uint8_t vkcode, scancode;
    bool extended, prevdown;
    uint32_t ch;
    intptr_t wParam, lParam;
};

// The menus' view of a mouse event.
struct MOUSEMSG {
    uint32_t uMsg;
    bool mkCtrl, mkShift, mkLButton, mkMButton, mkRButton;
    int16_t x, y;
    int16_t wheel;
};

// True when a mouse event is pending; drops the non-mouse events queued in
// front of the first mouse event.
bool MouseHit();
// Takes the oldest mouse event, dropping non-mouse events before it; waits
// (discarding non-mouse arrivals) if none is pending.
MOUSEMSG GetMouseMsg();
// Takes (remove) or looks at the oldest event whose kind is in filter;
// false when none is pending. Never waits. Events of other kinds stay
// queued, in order, wherever they lie.
bool peekmessage(ExMessage* msg, uint8_t filter = 0xFF, bool remove = true);
// MouseHit, GetMouseMsg and peekmessage first let the backend move pending
// window events into the queue. GetAsyncKeyState does not pump: it reads the
// held-key table as the backend's last pump (Sleep pumps too) left it.

// Kind of a message number: EX_MOUSE, EX_KEY, EX_CHAR, EX_WINDOW, or 0.
uint8_t MessageCategory(uint16_t message);

// Backend side.
bool InputPush(const ExMessage& ev);  // false when the queue was full
int InputQueueSize();
void InputClear();
void InputSetKeyHeld(int vk, bool held);
void InputReleaseAllKeys();  // focus lost: nothing stays held
// How many times the game has read the held keys (GetAsyncKeyState). A level
// in play reads them every frame and the menus never do, so a backend that
// shows controls only during play compares this count between its pumps.
uint32_t InputKeyReads();
bool InputAnyKeyHeld();
// Counts what reached the game from outside: every event offered to the
// queue (dropped ones too) and every change of a held key. A backend that
// rests (backend.h) stops when it moves; window.cpp compares it across a pass.
uint64_t InputActivity();

// The keys a backend reports: virtual-key code, set-1 scan code and the
// extended flag. Every backend names a key by its virtual key (and which
// hand or the keypad, where that matters) and takes the rest from here.
struct KeyCode {
    int vk;  // 0: a key the game is never told about
    uint8_t scancode;
    bool extended;
};
KeyCode KeyFromVk(int vk, bool rightHand, bool keypad);

// Mouse buttons down, as bits of InputReports::Mouse's `buttons`.
enum : uint8_t { kMouseLeft = 1, kMouseMiddle = 2, kMouseRight = 4 };

// What a backend reports of its system's input, turned into what the game
// reads (held keys and queued messages) as a desktop window's messages would
// give it, in the order it reads them. ctrl and shift: the modifiers as the
// event came. InputNow() acts at once: for a backend that reports on the
// game's thread, inside its pump. A backend whose events arrive elsewhere
// (a window thread, a browser callback) keeps one of its own, records into
// it there and calls Deliver from its pump.
class InputReports {
public:
    // A key went down or up; repeat: an auto-repeat of a key held down.
    // held: whether the game sees key.vk held now (a modifier is held while
    // either hand's is). A key going down also types its control character
    // (Backspace, Tab, Enter, Escape), which Char never gives. A key of vk 0
    // reports nothing.
    void Key(const KeyCode& key, bool down, bool repeat, bool held, bool ctrl, bool shift);
    // A character typed (a Unicode code point); control characters are
    // dropped.
    void Char(uint32_t codePoint, bool ctrl, bool shift);
    // A mouse message at frame position (x, y), with the buttons down after
    // it (kMouse* bits) and the wheel's turn (120 a notch, away from the
    // user positive).
    void Mouse(uint16_t message, int x, int y, uint8_t buttons, bool ctrl, bool shift, int wheel = 0);
    // The window gained or lost the keyboard (WM_ACTIVATE 1 or 0); losing
    // it first releases every key, since no key-up comes for keys let go
    // elsewhere.
    void Focus(bool gained, bool ctrl, bool shift);
    // Any other window message (WM_MOVE).
    void Window(uint16_t message, intptr_t wParam, intptr_t lParam);

    // The next report (recorded, not InputNow's) reaches the game only at a
    // Deliver between passes that finds the game's queue empty, once the
    // game has taken every event before it; the reports after it wait for it.
    void AfterPass() { nextAfterPass_ = true; }
    // Hands what was recorded to the game, oldest first, and forgets it;
    // betweenPasses: called from the game's sleep or rest (see AfterPass).
    void Deliver(bool betweenPasses = false);
    bool Empty() const { return ops_.empty(); }
    void Clear() { ops_.clear(); nextAfterPass_ = false; }
    void Swap(InputReports& other) {
        ops_.swap(other.ops_);
        std::swap(nextAfterPass_, other.nextAfterPass_);
    }

private:
    friend InputReports& InputNow();
    struct Op {
        enum Kind : uint8_t { kPush, kHeld, kReleaseAll } kind;
        bool afterPass;
        bool held;  // kHeld
        int vk;     // kHeld
        ExMessage ev;  // kPush
    };
    void Add(std::initializer_list<Op> ops);
    std::vector<Op> ops_;
    bool nextAfterPass_ = false;
    bool immediate_ = false;
};
InputReports& InputNow();

// F11 and Alt+Enter switch a desktop window between a window and full
// screen. Such a key is the window's, not the game's: F11 always, and an
// Enter that toggled, with its repeats and its release (whatever was held
// by then). One per window, used where its keys arrive.
struct FullScreenKeys {
    bool taken[256];
};
// Whether the key (a virtual key going down or up; repeat: an auto-repeat;
// alt: Alt held) belongs to the window; *toggle says to switch now.
bool TakeFullScreenKey(FullScreenKeys* keys, int vk, bool alt, bool down, bool repeat, bool* toggle);
