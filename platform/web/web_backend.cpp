// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The browser backend: the frame goes into the page's <canvas id="canvas">,
// input comes from the page's events through emscripten/html5.h, and Sleep
// hands the thread back to the browser (the build links with ASYNCIFY, so the
// game's own blocking loops run unchanged).
//
// Browser events arrive only while the game sleeps or waits; their callbacks
// record them as the kit's reports in g_web.reports, and Pump delivers them
// to the input queue in order, updating the held keys as it goes, so that GetAsyncKeyState reads
// the keys as the last pump left them, as on the desktop.
#include "platform/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/backend.h"
#include "platform/gamepad.h"
#include "platform/input.h"
#include "platform/utf8.h"

namespace {

constexpr const char* kCanvas = "#canvas";
// The tick count's value at page load: a day, as on a desktop up since
// yesterday. Rules that compare against a last-used tick of 0 (the search
// wave's cool-down) treat the first moments of a session as any other.
constexpr double kTicksAtLoad = 86'400'000.0;

struct WebState {
    // Noted by the callbacks, delivered by Pump. A touch click's release and
    // the pointer leaving after it go in only at the pump of a sleep or rest,
    // once the game has taken every event before them (AfterPass): a menu
    // pass would otherwise drop them with the events queued behind its press.
    InputReports reports;
    bool open = false;
    int width = 0, height = 0;
    // The last frame shown, as the surface stores it (platform/window.cpp
    // compares the next frame with it), and the same pixels in the canvas's
    // byte order.
    std::vector<uint32_t> shown;
    std::vector<uint32_t> rgba;
    bool haveShown = false;
    uint16_t buttons = 0;  // bit 0 left, 1 middle, 2 right: the buttons down now
    uint32_t padHeld = 0;  // the gamepad keys held, as bits of kPadKeys (platform/gamepad.h)
    // InputKeyReads() where the last pass ended, and whether that pass was
    // in play (NotePlaying).
    uint32_t keyReadsSeen = 0;
    bool playing = false;
    // The pointer was last put by a finger, which has lifted: when play
    // ends the menus are told again that it is off the frame (a level took
    // the first leave, and the menu loop still has the press that started
    // it). A mouse event clears it.
    bool fingerLifted = false;
};

WebState g_web;

// Ends Rest's wait, if the game is in one, once the browser's callback that
// noted something has returned (a waiting module is resumed from a task of
// its own, never from inside another call into it).
EM_JS(void, WakeFromRest, (), {
    const wake = Module.qelvaroWake;
    if (!wake) return;
    Module.qelvaroWake = null;
    setTimeout(wake, 0);
});

// Parks the game until WakeFromRest: a promise, no timer.
EM_ASYNC_JS(void, WaitForNoted, (), {
    await new Promise(resolve => { Module.qelvaroWake = resolve; });
});

// Records a report (report(g_web.reports)) and wakes a resting game.
template <typename Report>
void Note(Report report) {
    report(g_web.reports);
    WakeFromRest();
}

// The pointer leaves the frame (a move to -1, -1, where no button is), after
// the pass that takes what came before.
void NotePointerAway() {
    Note([](InputReports& r) {
        r.AfterPass();
        r.Mouse(WM_MOUSEMOVE, -1, -1, 0, false, false);
    });
}

// ------------------------------------------------------------- keys ----

// The browser's keyCode is already the virtual-key code for the keys the
// desktop maps; location tells the right-hand modifiers and the keypad apart.
KeyCode MapKey(const EmscriptenKeyboardEvent& e) {
    return KeyFromVk(static_cast<int>(e.keyCode), e.location == DOM_KEY_LOCATION_RIGHT,
                     e.location == DOM_KEY_LOCATION_NUMPAD);
}

// The single character a key types, or 0 (named keys such as "ArrowUp", and
// anything typed with Ctrl, Alt or Meta).
uint32_t TypedCharacter(const EmscriptenKeyboardEvent& e) {
    if (e.ctrlKey || e.altKey || e.metaKey) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(e.key);
    char32_t cp = 0;
    if (*p == 0 || !NextCodePoint(p, cp) || *p != 0 || cp < 0x20) return 0;
    return cp;
}

// Whether the page should not act on the key as well: the keys the game
// reads and every key it maps, so arrows and Space never scroll the page;
// browser shortcuts (with Ctrl, Alt or Meta) and unmapped keys keep working.
bool KeepFromPage(const EmscriptenKeyboardEvent& e, const KeyCode& info) {
    if (info.vk == 0 || e.ctrlKey || e.altKey || e.metaKey) return false;
    return !(info.vk >= 0x70 && info.vk <= 0x7B);  // F1..F12 stay the browser's
}

// Notes a key going down or up as the desktop reports it, with the
// character it types going down (0 for none).
void NoteKey(const KeyCode& info, bool down, bool repeat, bool ctrl, bool shift, uint32_t typed) {
    Note([&](InputReports& r) {
        r.Key(info, down, repeat, down, ctrl, shift);
        if (typed != 0) r.Char(typed, ctrl, shift);
    });
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    const KeyCode info = MapKey(*e);
    if (info.vk == 0) return EM_FALSE;
    NoteKey(info, down, e->repeat != 0, e->ctrlKey, e->shiftKey, down ? TypedCharacter(*e) : 0);
    return KeepFromPage(*e, info) ? EM_TRUE : EM_FALSE;
}

// ------------------------------------------------------------ mouse ----

// The frame position under a point of the page's viewport in CSS pixels,
// fractions kept: the canvas is shown at any size and place (whole device
// pixels, not whole CSS pixels), so the point is taken against its box as
// laid out. -1 outside the frame, else x + 65536 * y.
EM_JS(int, ClientToFrame, (double clientX, double clientY, int width, int height), {
    var canvas = document.getElementById('canvas');
    if (!canvas) return -1;
    var r = canvas.getBoundingClientRect();
    if (!(r.width > 0 && r.height > 0)) return -1;
    var x = Math.floor((clientX - r.left) * width / r.width);
    var y = Math.floor((clientY - r.top) * height / r.height);
    if (!(x >= 0 && x < width && y >= 0 && y < height)) return -1;
    return x + 65536 * y;
});

bool ClientPointToFrame(double clientX, double clientY, int* x, int* y) {
    const int at = ClientToFrame(clientX, clientY, g_web.width, g_web.height);
    if (at < 0) return false;
    *x = at % 65536;
    *y = at / 65536;
    return true;
}

// The viewport position of the mouse event being handled, fractions kept
// (the event structure emscripten fills holds whole pixels only): noted by
// a listener on the window in its capture phase, which runs before the
// canvas's own.
EM_JS(void, WatchMouse, (int on), {
    if (!Module.qelvaroNoteMouse) {
        Module.qelvaroMouse = [0, 0];
        Module.qelvaroNoteMouse = function (e) { Module.qelvaroMouse = [e.clientX, e.clientY]; };
    }
    ['mousedown', 'mouseup', 'mousemove', 'wheel'].forEach(function (type) {
        if (on) window.addEventListener(type, Module.qelvaroNoteMouse, true);
        else window.removeEventListener(type, Module.qelvaroNoteMouse, true);
    });
});
EM_JS(double, MouseClient, (int axis), { return Module.qelvaroMouse[axis]; });

uint16_t ButtonBit(unsigned short button) {
    switch (button) {
        case 0: return kMouseLeft;
        case 1: return kMouseMiddle;
        case 2: return kMouseRight;
        default: return 0;
    }
}

uint16_t ButtonMessage(unsigned short button, bool down) {
    switch (button) {
        case 0: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        case 1: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        case 2: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        default: return 0;
    }
}

void NoteMouse(uint16_t message, const EmscriptenMouseEvent& e, int wheel) {
    int x = 0, y = 0;
    g_web.fingerLifted = false;
    if (!ClientPointToFrame(MouseClient(0), MouseClient(1), &x, &y)) return;
    const uint8_t buttons = static_cast<uint8_t>(g_web.buttons);
    Note([&](InputReports& r) { r.Mouse(message, x, y, buttons, e.ctrlKey, e.shiftKey, wheel); });
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        NoteMouse(WM_MOUSEMOVE, *e, 0);
        return EM_FALSE;
    }
    const bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    const uint16_t message = ButtonMessage(e->button, down);
    if (message == 0) return EM_FALSE;
    if (down) g_web.buttons |= ButtonBit(e->button);
    else g_web.buttons &= static_cast<uint16_t>(~ButtonBit(e->button));
    NoteMouse(message, *e, 0);
    return EM_TRUE;  // no text selection, no middle-button scrolling
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void*) {
    if (e->deltaY == 0) return EM_FALSE;
    NoteMouse(WM_MOUSEWHEEL, e->mouse, e->deltaY < 0 ? 120 : -120);
    return EM_TRUE;
}

// ------------------------------------------------------------ focus ----

// Losing the keyboard (another window, another tab, a click elsewhere on
// the page) releases every key: the browser sends no key-up for keys let go
// while elsewhere.
void NoteFocusLost() {
    g_web.buttons = 0;
    Note([](InputReports& r) { r.Focus(false, false, false); });
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
    NoteFocusLost();
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (e->hidden) NoteFocusLost();
    return EM_FALSE;
}

// ----------------------------------------------- touch and gamepads ----

// Keys pressed by the page's touch controls and by gamepads, as the keyboard
// would press them: the game cannot tell them apart.
void NoteVirtualKey(int vk, bool down) {
    NoteKey(KeyFromVk(vk, false, false), down, false, false, false, 0);
}

// Pad `index` of the browser's list, read by its standard mapping into
// out[0] (PadButton bits: the d-pad buttons 12 to 15, the south button 0,
// the east button 1, Back/Select 8) and out[1], out[2] (the left stick,
// -32767 to 32767, y downwards); platform/gamepad.h's table decides the
// keys. Returns 1 for a connected pad, 0 for an empty place, -1 past the
// list's end. Gamepads are only read, never waited on: the browser sends no
// event when a button changes.
EM_JS(int, ReadGamepad, (int index, int* out), {
    if (!navigator.getGamepads) return -1;
    var pads = navigator.getGamepads();
    if (!pads || index >= pads.length) return -1;
    var p = pads[index];
    if (!p || !p.connected) return 0;
    var b = function (n) { return n < p.buttons.length && (p.buttons[n].pressed || p.buttons[n].value > 0.5); };
    var bits = (b(12) ? 1 : 0) | (b(13) ? 2 : 0) | (b(14) ? 4 : 0) | (b(15) ? 8 : 0) |
               (b(0) ? 16 : 0) | (b(1) ? 32 : 0) | (b(8) ? 64 : 0);
    var axis = function (n) { return n < p.axes.length ? Math.round(Math.max(-1, Math.min(1, p.axes[n])) * 32767) : 0; };
    HEAP32[out >> 2] = bits;
    HEAP32[(out >> 2) + 1] = axis(0);
    HEAP32[(out >> 2) + 2] = axis(1);
    return 1;
});

// Whether any gamepad is connected: then a rest reads them every period
// instead of waiting for an event that their buttons never send.
EM_JS(int, GamepadConnected, (), {
    if (!navigator.getGamepads) return 0;
    var pads = navigator.getGamepads();
    for (var i = 0; pads && i < pads.length; i++)
        if (pads[i] && pads[i].connected) return 1;
    return 0;
});

void PollGamepads() {
    uint32_t now = 0;
    int read[3];
    for (int i = 0;; ++i) {
        const int found = ReadGamepad(i, read);
        if (found < 0) break;
        if (found > 0) now |= PadKeys(PadState{static_cast<uint32_t>(read[0]), read[1], read[2]});
    }
    NotePadKeys(&g_web.padHeld, now, NoteVirtualKey);
}

// Whether a level is in play: the pass that ends now read the held keys
// (play reads them at every frame, no other screen ever does). Decided where
// each pass ends, at the backend's sleep or rest, so that a rest, which reads
// nothing, keeps the screen of the pass before it. The page is told when
// that changes, to show its touch controls only in play.
void NotePlaying() {
    const uint32_t reads = InputKeyReads();
    const bool playing = reads != g_web.keyReadsSeen;
    g_web.keyReadsSeen = reads;
    if (playing == g_web.playing) return;
    g_web.playing = playing;
    if (!playing && g_web.fingerLifted) NotePointerAway();
    EM_ASM({ if (Module.onPlaying) Module.onPlaying($0 !== 0); }, playing ? 1 : 0);
}

void Listen(bool on) {
    void* none = nullptr;
    auto key = on ? OnKey : nullptr;
    auto mouse = on ? OnMouse : nullptr;
    // Keys pressed anywhere on the page go to the game, whatever has focus.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, none, EM_TRUE, key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, none, EM_TRUE, key);
    emscripten_set_mousedown_callback(kCanvas, none, EM_TRUE, mouse);
    emscripten_set_mouseup_callback(kCanvas, none, EM_TRUE, mouse);
    emscripten_set_mousemove_callback(kCanvas, none, EM_TRUE, mouse);
    emscripten_set_wheel_callback(kCanvas, none, EM_TRUE, on ? OnWheel : nullptr);
    emscripten_set_blur_callback(kCanvas, none, EM_TRUE, on ? OnBlur : nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, none, EM_TRUE, on ? OnBlur : nullptr);
    emscripten_set_visibilitychange_callback(none, EM_TRUE, on ? OnVisibility : nullptr);
    WatchMouse(on ? 1 : 0);
}

// ------------------------------------------------------------ canvas ----

// Puts rows of the canvas-order copy onto the canvas. The image wraps the
// module's memory in place; it is made again when the memory has grown
// (the old buffer is then detached).
EM_JS(void, PutCanvasRect, (const uint32_t* rgba, int width, int height, int x, int y, int w, int h), {
    var canvas = document.getElementById('canvas');
    if (!canvas) return;
    var state = Module.qelvaroCanvas;
    if (!state || state.buffer !== HEAPU8.buffer || state.ptr !== rgba || state.canvas !== canvas) {
        canvas.width = width;
        canvas.height = height;
        var bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
        state = Module.qelvaroCanvas = {
            buffer: HEAPU8.buffer, ptr: rgba, canvas: canvas,
            context: canvas.getContext('2d', {alpha: false}),
            image: new ImageData(bytes, width, height)
        };
    }
    state.context.putImageData(state.image, 0, 0, x, y, w, h);
    if (Module.onFrameShown) Module.onFrameShown(x, y, w, h);
});

bool Open(int width, int height, const char*, char* error, int errorSize) {
    const bool hasCanvas = EM_ASM_INT({ return document.getElementById('canvas') ? 1 : 0; }) != 0;
    if (!hasCanvas) {
        std::snprintf(error, static_cast<size_t>(errorSize), "%s", "the page has no canvas with id \"canvas\"");
        return false;
    }
    g_web.width = width;
    g_web.height = height;
    g_web.shown.assign(static_cast<size_t>(width) * height, 0);
    g_web.rgba.assign(static_cast<size_t>(width) * height, 0xFF000000u);
    g_web.haveShown = false;
    g_web.buttons = 0;
    g_web.reports.Clear();
    InputReleaseAllKeys();
    if (!g_web.open) Listen(true);
    g_web.open = true;
    return true;
}

void Close() {
    if (!g_web.open) return;
    Listen(false);
    g_web.open = false;
    g_web.haveShown = false;
    g_web.reports.Clear();
    InputReleaseAllKeys();
}

const uint32_t* ShownFrame(int* pitch) {
    if (!g_web.open || !g_web.haveShown) return nullptr;
    *pitch = g_web.width;
    return g_web.shown.data();
}

// 0x00RRGGBB words into the canvas's bytes R, G, B, A (opaque).
inline uint32_t CanvasWord(uint32_t p) {
    return 0xFF000000u | (p >> 16 & 0xFFu) | (p & 0xFF00u) | (p & 0xFFu) << 16;
}

// Copies the changed rectangles into the last frame shown and its canvas
// copy, and puts just those onto the canvas.
void Present(const uint32_t* pixels, int width, int height, const FrameChange& change) {
    if (!g_web.open || width != g_web.width || height != g_web.height) return;
    FrameRect whole{0, 0, width, height};
    const FrameRect* rects = g_web.haveShown ? change.rects : &whole;
    const int count = g_web.haveShown ? change.count : 1;
    for (int i = 0; i < count; ++i) {
        const FrameRect& r = rects[i];
        for (int y = r.y; y < r.y + r.h; ++y) {
            const size_t at = static_cast<size_t>(y) * width + r.x;
            std::memcpy(&g_web.shown[at], pixels + at, static_cast<size_t>(r.w) * 4);
            for (int x = 0; x < r.w; ++x) g_web.rgba[at + x] = CanvasWord(pixels[at + x]);
        }
        PutCanvasRect(g_web.rgba.data(), width, height, r.x, r.y, r.w, r.h);
    }
    g_web.haveShown = true;
}

// Hands the noted events to the input queue in order. atSleep: called from
// the game's sleep or rest, between two passes; an event noted afterPass
// then goes in once the game has taken every event before it (the queue
// is empty), and it and everything noted after it wait otherwise.
void PumpNoted(bool atSleep) {
    PollGamepads();
    g_web.reports.Deliver(atSleep);
}

// The pump the game calls itself (MouseHit, GetMouseMsg, peekmessage).
void Pump() { PumpNoted(false); }

uint32_t Ticks() {
    const double ms = kTicksAtLoad + emscripten_get_now();
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

// The browser runs its events and draws the canvas while the game sleeps.
void SleepUntil(double until) {
    for (;;) {
        const double left = until - emscripten_get_now();
        if (left <= 0) break;
        emscripten_sleep(static_cast<unsigned>(std::ceil(left)));
    }
    PumpNoted(true);
}

void SleepFor(uint32_t ms) {
    NotePlaying();
    SleepUntil(emscripten_get_now() + ms);
}

// Waits in a promise that the next noted event resolves (no timer runs
// meanwhile; with a gamepad connected, which sends no events, it reads the
// pads every period instead), then sleeps on to the end of the period of ms
// the input came in.
void Rest(uint32_t ms) {
    if (ms == 0) {
        SleepFor(ms);
        return;
    }
    NotePlaying();
    const double start = emscripten_get_now();
    const uint64_t before = InputActivity();
    for (;;) {
        PumpNoted(true);
        if (InputActivity() != before) break;
        if (GamepadConnected())
            emscripten_sleep(ms);
        else
            WaitForNoted();
    }
    SleepUntil(start + (std::floor((emscripten_get_now() - start) / ms) + 1) * ms);
}

// The game waits for an event having taken all before it: one noted to
// follow its pass goes in as well.
void WaitEvent() {
    const uint64_t before = InputActivity();
    for (;;) {
        PumpNoted(true);
        if (InputActivity() != before) return;
        emscripten_sleep(5);
    }
}

// A page has no program file (the title is the game's name); a failed start
// goes to stderr, the page's console.
const PlatformBackend kWebBackend = {Open,     Close,     Present, Pump,    Ticks,
                                     SleepFor, WaitEvent, ShownFrame, Rest, nullptr,
                                     nullptr};

}  // namespace

void UseWebBackend() { SetPlatformBackend(&kWebBackend); }

// Called by the page's touch controls (app/web/index.html) between the
// game's pumps.
extern "C" {

// A key of the touch controls going down (down 1) or up (0).
EMSCRIPTEN_KEEPALIVE void qelvaro_touch_key(int vk, int down) {
    if (g_web.open && vk > 0 && vk < 256) NoteVirtualKey(vk, down != 0);
}

// A finger on the frame, at a point of the page's viewport in CSS pixels:
// button -1 moves the pointer there (a finger put down or moved: the button
// under it lights up); 0 (left) or 2 (right) clicks there, the press in
// the next pump, its release and the pointer leaving the frame after the
// pass that takes the press; any other button (a finger lifted off the
// frame) only takes the pointer away. A point off the frame moves nothing.
EMSCRIPTEN_KEEPALIVE void qelvaro_touch_tap(double clientX, double clientY, int button) {
    if (!g_web.open) return;
    const bool click = button == 0 || button == 2;
    int x = 0, y = 0;
    if (button == -1 || click) {
        if (!ClientPointToFrame(clientX, clientY, &x, &y)) return;
        const bool left = button == 0;
        Note([&](InputReports& r) {
            r.Mouse(WM_MOUSEMOVE, x, y, 0, false, false);
            if (!click) return;
            r.Mouse(left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, x, y, left ? kMouseLeft : kMouseRight, false, false);
            r.AfterPass();
            r.Mouse(left ? WM_LBUTTONUP : WM_RBUTTONUP, x, y, 0, false, false);
        });
        if (!click) return;
    }
    g_web.fingerLifted = true;
    NotePointerAway();
}

}  // extern "C"
