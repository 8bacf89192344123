// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The one input queue and the held-key table. Backends fill both from their
// pump; the game drains the queue with MouseHit/GetMouseMsg and peekmessage
// and reads the table with GetAsyncKeyState. Everything runs on the game's
// thread, so nothing here is locked.
#include "platform/input.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "platform/backend.h"
#include "platform/system.h"

namespace {

// A ring of kInputQueueCapacity slots; head is the oldest event.
struct Queue {
    ExMessage slots[kInputQueueCapacity];
    int head = 0;
    int size = 0;

    // Position i counts from the oldest event, not from the array's start: with head at 60,
    // position 5 is slot (60 + 5) % 63 = 2.
    ExMessage& at(int i) { return slots[(head + i) % kInputQueueCapacity]; }
    void popFront() {
        head = (head + 1) % kInputQueueCapacity;
        --size;
    }
    // Removes the event at position i, keeping the others in order.
    void erase(int i) {
        // Moves the events in front of position i one place back, which leaves the front one
        // doubled for popFront to drop. Erasing position 2 of A, B, C gives A, A, B and then A, B.
        // Erasing position 0 moves nothing.
        for (int k = i; k > 0; --k) at(k) = at(k - 1);
        popFront();
    }
};

Queue g_queue;
bool g_held[256];
uint32_t g_keyReads = 0;
// Only ever counts up, so a caller compares two readings to learn whether input came between them.
uint64_t g_activity = 0;

void Pump() {
    const PlatformBackend& backend = CurrentPlatformBackend();
    if (backend.pump) backend.pump();
}

// Drops non-mouse events from the front; true when a mouse event is then
// at the front.
bool DropUntilMouse() {
    while (g_queue.size > 0 && MessageCategory(g_queue.at(0).message) != EX_MOUSE) g_queue.popFront();
    return g_queue.size > 0;
}

}  // namespace

// Gives exactly one filter bit per known message, so the result can be ANDed with a filter. A
// message listed nowhere here gives 0 and matches no filter, not even 0xFF: peekmessage passes
// over it, and the mouse readers drop it.
uint8_t MessageCategory(uint16_t message) {
    switch (message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK:
        case WM_MOUSEWHEEL:
            return EX_MOUSE;
        case WM_KEYDOWN:
        case WM_KEYUP:
            return EX_KEY;
        case WM_CHAR:
            return EX_CHAR;
        case WM_MOVE:
        case WM_SIZE:
        case WM_ACTIVATE:
            return EX_WINDOW;
        default:
            return 0;
    }
}

bool InputPush(const ExMessage& ev) {
    // Counted before the full check, so that an event the queue has no room for still ends a
    // backend's rest.
    ++g_activity;
    if (g_queue.size >= kInputQueueCapacity) return false;
    // The size grows first because at(size - 1) must already name the new last slot.
    ++g_queue.size;
    g_queue.at(g_queue.size - 1) = ev;
    return true;
}

int InputQueueSize() { return g_queue.size; }

// Empties the queue only: held keys and both counters stay as they are.
void InputClear() {
    g_queue.head = 0;
    g_queue.size = 0;
}

// After true, the mouse event stays at the front, so a GetMouseMsg that follows returns it without
// waiting.
bool MouseHit() {
    Pump();
    return DropUntilMouse();
}

MOUSEMSG GetMouseMsg() {
    Pump();
    // Tested again after each wait, since a wait can end with only a key or window event queued,
    // or with nothing at all.
    while (!DropUntilMouse()) {
        const PlatformBackend& backend = CurrentPlatformBackend();
        if (backend.wait_event) backend.wait_event();
    }
    const ExMessage ev = g_queue.at(0);
    g_queue.popFront();
    MOUSEMSG m{};
    m.uMsg = ev.message;
    m.mkCtrl = ev.ctrl;
    m.mkShift = ev.shift;
    m.mkLButton = ev.lbutton;
    m.mkMButton = ev.mbutton;
    m.mkRButton = ev.rbutton;
    m.x = ev.x;
    m.y = ev.y;
    m.wheel = ev.wheel;
    return m;
}

// Events of kinds outside the filter that lie in front of the match stay
// queued, in order: a later call with a wider filter still sees them.
bool peekmessage(ExMessage* msg, uint8_t filter, bool remove) {
    Pump();
    for (int i = 0; i < g_queue.size; ++i) {
        if ((MessageCategory(g_queue.at(i).message) & filter) == 0) continue;
        // Copied out before the erase, which overwrites this slot with its neighbour. msg may be
        // null for a caller that only asks or discards.
        if (msg) *msg = g_queue.at(i);
        if (remove) g_queue.erase(i);
        return true;
    }
    return false;
}

void InputSetKeyHeld(int vk, bool held) {
    // Setting a key to the state it already has is no change and leaves the activity count alone,
    // as does a key outside the table.
    if (vk < 0 || vk >= 256 || g_held[vk] == held) return;
    g_held[vk] = held;
    ++g_activity;
}

void InputReleaseAllKeys() {
    // With nothing held there is no change to count, so losing focus does not move the activity
    // count by this path.
    if (!InputAnyKeyHeld()) return;
    std::memset(g_held, 0, sizeof g_held);
    ++g_activity;
}

bool InputAnyKeyHeld() {
    for (bool held : g_held)
        if (held) return true;
    return false;
}

uint64_t InputActivity() { return g_activity; }

uint32_t InputKeyReads() { return g_keyReads; }

int16_t GetAsyncKeyState(int vk) {
    // Counts the call itself, whatever key is asked for and whether or not it is held.
    ++g_keyReads;
    if (vk < 0 || vk >= 256 || !g_held[vk]) return 0;
    // The top bit means held, so the signed result is negative. The low bit is never set: presses
    // since the last call are not tracked.
    return static_cast<int16_t>(0x8000);
}

// The extended flag tells apart keys that share a scan code: the Up arrow and keypad 8 both give
// 0x48, but only the arrow is extended. Control and Alt mark the right hand the same way, while
// Shift has a scan code for each hand.
KeyCode KeyFromVk(int vk, bool rightHand, bool keypad) {
    static const uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                            0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                            0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    static const uint8_t kPadScan[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
    if (vk >= 'A' && vk <= 'Z') return {vk, kLetterScan[vk - 'A'], false};
    // The digit 0 comes after 9 on the keyboard, hence its own case: '1' gives 0x02, '9' gives
    // 0x0A and '0' gives 0x0B.
    if (vk >= '0' && vk <= '9') return {vk, static_cast<uint8_t>(vk == '0' ? 0x0B : 0x01 + (vk - '0')), false};
    if (vk >= 0x60 && vk <= 0x69) return {vk, kPadScan[vk - 0x60], false};  // keypad digits
    if (vk >= 0x70 && vk <= 0x79) return {vk, static_cast<uint8_t>(0x3B + (vk - 0x70)), false};  // F1..F10
    switch (vk) {
        case VK_ESCAPE: return {vk, 0x01, false};
        case VK_BACK: return {vk, 0x0E, false};
        case VK_TAB: return {vk, 0x0F, false};
        case VK_RETURN: return {vk, 0x1C, keypad};
        case VK_SPACE: return {vk, 0x39, false};
        case VK_SHIFT: return {vk, static_cast<uint8_t>(rightHand ? 0x36 : 0x2A), false};
        case VK_CONTROL: return {vk, 0x1D, rightHand};
        case VK_MENU: return {vk, 0x38, rightHand};
        case VK_UP: return {vk, 0x48, true};
        case VK_DOWN: return {vk, 0x50, true};
        case VK_LEFT: return {vk, 0x4B, true};
        case VK_RIGHT: return {vk, 0x4D, true};
        case 0x21: return {vk, 0x49, true};  // Page Up
        case 0x22: return {vk, 0x51, true};  // Page Down
        case 0x23: return {vk, 0x4F, true};  // End
        case 0x24: return {vk, 0x47, true};  // Home
        case 0x2D: return {vk, 0x52, true};  // Insert
        case 0x2E: return {vk, 0x53, true};  // Delete
        case 0x7A: return {vk, 0x57, false};  // F11
        case 0x7B: return {vk, 0x58, false};  // F12
        // A vk of 0 makes InputReports::Key return without reporting anything.
        default: return {0, 0, false};
    }
}

// ------------------------------------------------------------ reports ----

InputReports& InputNow() {
    // Built once, on the first call. This is the one place that sets immediate_, so any other
    // InputReports object records until its owner calls Deliver.
    static InputReports now = [] {
        InputReports r;
        r.immediate_ = true;
        return r;
    }();
    return now;
}

// One report's operations, recorded (or, for InputNow, done) together.
void InputReports::Add(std::initializer_list<Op> ops) {
    // Every operation of the report gets the same mark, and the mark is then cleared so that it
    // covers one report only.
    for (Op op : ops) {
        op.afterPass = nextAfterPass_;
        ops_.push_back(op);
    }
    nextAfterPass_ = false;
    if (immediate_) Deliver();
}

void InputReports::Key(const KeyCode& key, bool down, bool repeat, bool held, bool ctrl, bool shift) {
    if (key.vk == 0) return;
    ExMessage ev{};
    ev.message = down ? WM_KEYDOWN : WM_KEYUP;
    ev.ctrl = ctrl;
    ev.shift = shift;
    ev.vkcode = static_cast<uint8_t>(key.vk);
    ev.scancode = key.scancode;
    ev.extended = key.extended;
    ev.prevdown = down ? repeat : true;
    // Goes ahead of the message in both Add calls below, so the held-key table is already up to
    // date when the game takes the key event.
    const Op heldOp{Op::kHeld, false, held, key.vk, {}};
    // Repeats type too, since only down is tested. For these four keys the virtual-key code equals
    // the character code, such as 0x0D for Enter, so key.vk can serve as ch further down.
    const bool types = down && (key.vk == VK_BACK || key.vk == VK_TAB || key.vk == VK_RETURN || key.vk == VK_ESCAPE);
    if (!types) {
        Add({heldOp, Op{Op::kPush, false, false, 0, ev}});
        return;
    }
    ExMessage ch = ev;
    ch.message = WM_CHAR;
    ch.vkcode = ch.scancode = 0;
    ch.extended = ch.prevdown = false;
    ch.ch = static_cast<uint32_t>(key.vk);
    Add({heldOp, Op{Op::kPush, false, false, 0, ev}, Op{Op::kPush, false, false, 0, ch}});
}

void InputReports::Char(uint32_t codePoint, bool ctrl, bool shift) {
    // Key already types Backspace, Tab, Enter and Escape; letting them through here as well would
    // give the game each of them twice.
    if (codePoint < 0x20 || codePoint == 0x7F) return;
    ExMessage ev{};
    ev.message = WM_CHAR;
    ev.ctrl = ctrl;
    ev.shift = shift;
    ev.ch = codePoint;
    Add({Op{Op::kPush, false, false, 0, ev}});
}

void InputReports::Mouse(uint16_t message, int x, int y, uint8_t buttons, bool ctrl, bool shift, int wheel) {
    ExMessage ev{};
    ev.message = message;
    ev.ctrl = ctrl;
    ev.shift = shift;
    ev.lbutton = (buttons & kMouseLeft) != 0;
    ev.mbutton = (buttons & kMouseMiddle) != 0;
    ev.rbutton = (buttons & kMouseRight) != 0;
    ev.x = static_cast<int16_t>(x);
    ev.y = static_cast<int16_t>(y);
    ev.wheel = static_cast<int16_t>(wheel);
    Add({Op{Op::kPush, false, false, 0, ev}});
}

void InputReports::Focus(bool gained, bool ctrl, bool shift) {
    ExMessage ev{};
    ev.message = WM_ACTIVATE;
    ev.ctrl = ctrl;
    ev.shift = shift;
    ev.wParam = gained ? 1 : 0;
    if (gained)
        Add({Op{Op::kPush, false, false, 0, ev}});
    else
        Add({Op{Op::kReleaseAll, false, false, 0, {}}, Op{Op::kPush, false, false, 0, ev}});
}

void InputReports::Window(uint16_t message, intptr_t wParam, intptr_t lParam) {
    ExMessage ev{};
    ev.message = message;
    ev.wParam = wParam;
    ev.lParam = lParam;
    Add({Op{Op::kPush, false, false, 0, ev}});
}

void InputReports::Deliver(bool betweenPasses) {
    size_t done = 0;
    for (; done < ops_.size(); ++done) {
        const Op& op = ops_[done];
        // The first operation that has to wait ends the loop, so nothing recorded after it can
        // overtake it. Operations without the mark go through even while the queue still holds
        // events.
        if (op.afterPass && !(betweenPasses && InputQueueSize() == 0)) break;
        switch (op.kind) {
            case Op::kPush: InputPush(op.ev); break;
            case Op::kHeld: InputSetKeyHeld(op.vk, op.held); break;
            case Op::kReleaseAll: InputReleaseAllKeys(); break;
        }
    }
    // Removes just the delivered front part; the rest waits, in order, for a later call. An event
    // the full queue refused counts as delivered and is not tried again.
    ops_.erase(ops_.begin(), ops_.begin() + static_cast<std::ptrdiff_t>(done));
}

bool TakeFullScreenKey(FullScreenKeys* keys, int vk, bool alt, bool down, bool repeat, bool* toggle) {
    *toggle = false;
    // Keeps the index inside taken, and lets a key that maps to vk 0 pass as not the window's.
    if (vk <= 0 || vk >= 256) return false;
    if (keys->taken[vk]) {
        if (down && repeat) return true;
        // Its release, or a new press whose last release went to another
        // window: taken no longer.
        keys->taken[vk] = false;
        // Alt is not looked at here. After Alt+Enter toggles, the Enter release belongs to the
        // window even if Alt was let go first, and the next plain Enter goes to the game.
        if (!down) return true;
    }
    const bool f11 = vk == VK_F11;
    // Without a toggle, F11 still belongs to the window, while a plain Enter or any other key is
    // left to the game.
    if (!down || !(f11 || (vk == VK_RETURN && alt))) return f11;
    keys->taken[vk] = true;
    *toggle = true;
    return true;
}
