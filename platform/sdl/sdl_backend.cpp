// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The SDL2 window backend. Everything runs on the game's one thread: window
// events are handled inside the platform calls the game makes all the time
// (Sleep, GetMouseMsg's wait, MouseHit, peekmessage), so the window stays
// responsive and closes at once while the game sleeps between frames.
//
// Frames go to the window's own surface (no renderer, no GPU): the surface
// words already have the window surface's usual XRGB8888 layout. The frame
// keeps its size; a larger window shows it magnified by a whole number,
// full screen as large as the screen allows, centred on black
// (platform/window_fit.h), and pointer positions are mapped back into it.
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/backend.h"
#include "platform/gamepad.h"
#include "platform/input.h"
#include "platform/utf8.h"
#include "platform/window_fit.h"

namespace {

struct SdlState {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;  // owned by the window
    // Set by a size change: `surface` must be fetched again before use, but
    // its pixels (the last frame shown) can still be read until then.
    bool surfaceStale = false;
    // The frame's size, as opened.
    int frameWidth = 0;
    int frameHeight = 0;
    // Where the frame sits in the surface, and what draws it there.
    FrameFit fit{1, 0, 0, 0, 0};
    FrameScaler scaler;
    // The last frame shown, what the next one is compared with and what is
    // shown again when the window system lost the window's contents. At scale
    // 1 in a surface of the frame's layout (the usual case at 800 x 600) it
    // lives in the window surface itself: no second copy of 1.9 MB. Otherwise
    // it lives in `frame` and what its changed rectangles reach of the
    // picture is drawn or converted from there into the surface at each
    // present.
    bool haveShown = false;
    std::vector<uint32_t> frame;
    // One row of the picture before conversion, for surfaces of another layout.
    std::vector<uint32_t> row;
    uint32_t buttons = 0;  // SDL_BUTTON masks of the buttons down now
    FullScreenKeys fullScreenKeys = {};
    uint64_t framesShown = 0;
    void (*presentHook)() = nullptr;
    // The gamepads open now, and the bits of kPadKeys they hold, as the game
    // was told.
    std::vector<SDL_GameController*> pads;
    uint32_t padHeld = 0;
};

SdlState g_sdl;

// Ends the process the way the window's close box does: at once, status 0,
// without running any more of the game (nor static destructors or the
// sanitizer's leak check over SDL's and Xlib's allocations).
[[noreturn]] void EndProcess() {
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(0);
}

void OnTerminateSignal(int) { _exit(0); }

void InstallSignalHandlers() {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = OnTerminateSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

timespec MonotonicNow() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts;
}

int64_t ToNs(const timespec& ts) { return int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec; }

timespec FromNs(int64_t ns) {
    timespec ts;
    ts.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
    ts.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    return ts;
}

// True when the last frame shown is read straight from the window surface
// placed as `fit` says.
bool SurfaceHoldsFrame(const SDL_Surface* surface, const FrameFit& fit) {
    return surface && fit.scale == 1 && surface->format->format == SDL_PIXELFORMAT_XRGB8888 &&
           !SDL_MUSTLOCK(surface) && surface->w >= fit.left + g_sdl.frameWidth &&
           surface->h >= fit.top + g_sdl.frameHeight;
}

uint8_t* SurfaceAt(int x, int y) {
    return static_cast<uint8_t*>(g_sdl.surface->pixels) + static_cast<size_t>(y) * g_sdl.surface->pitch +
           static_cast<size_t>(x) * g_sdl.surface->format->BytesPerPixel;
}

uint32_t* ShownRow(int y) {
    if (SurfaceHoldsFrame(g_sdl.surface, g_sdl.fit)) return reinterpret_cast<uint32_t*>(SurfaceAt(g_sdl.fit.left, g_sdl.fit.top + y));
    return g_sdl.frame.data() + static_cast<size_t>(y) * g_sdl.frameWidth;
}

// The surface pixels whose colour frame rectangle r takes part in, cut to
// the surface (a window smaller than the frame shows part of it); false
// when none.
bool WindowPart(const SDL_Rect& r, SDL_Rect* part) {
    const PixelRect p = g_sdl.scaler.Reach(r.x, r.y, r.w, r.h);
    const SDL_Rect inWindow{g_sdl.fit.left + p.x, g_sdl.fit.top + p.y, p.w, p.h};
    const SDL_Rect bounds{0, 0, g_sdl.surface->w, g_sdl.surface->h};
    return SDL_IntersectRect(&inWindow, &bounds, part) == SDL_TRUE;
}

// Draws what frame rectangle r reaches of the picture from g_sdl.frame into
// a surface that does not hold the frame directly, converted when the
// surface has another layout.
void WriteFromFrame(const SDL_Rect& frameRect) {
    SDL_Rect d;
    if (!WindowPart(frameRect, &d)) return;
    if (SDL_MUSTLOCK(g_sdl.surface) && SDL_LockSurface(g_sdl.surface) != 0) return;
    const PixelRect r{d.x - g_sdl.fit.left, d.y - g_sdl.fit.top, d.w, d.h};
    uint8_t* to = SurfaceAt(d.x, d.y);
    if (g_sdl.surface->format->format == SDL_PIXELFORMAT_XRGB8888 && g_sdl.surface->pitch % 4 == 0) {
        g_sdl.scaler.Draw(g_sdl.frame.data(), g_sdl.frameWidth, r, reinterpret_cast<uint32_t*>(to),
                          g_sdl.surface->pitch / 4);
    } else {
        g_sdl.row.resize(static_cast<size_t>(r.w));
        for (int y = 0; y < r.h; ++y, to += g_sdl.surface->pitch) {
            g_sdl.scaler.Draw(g_sdl.frame.data(), g_sdl.frameWidth, PixelRect{r.x, r.y + y, r.w, 1}, g_sdl.row.data(),
                              r.w);
            SDL_ConvertPixels(r.w, 1, SDL_PIXELFORMAT_XRGB8888, g_sdl.row.data(), r.w * 4,
                              g_sdl.surface->format->format, to, g_sdl.surface->pitch);
        }
    }
    if (SDL_MUSTLOCK(g_sdl.surface)) SDL_UnlockSurface(g_sdl.surface);
}

// Where the frame goes in a window of that size: magnified by a whole
// number in a window, as large as it fits in full screen.
FrameFit FitFor(int width, int height) {
    const bool full = g_sdl.window && (SDL_GetWindowFlags(g_sdl.window) & SDL_WINDOW_FULLSCREEN) != 0;
    return full ? FillFrame(width, height, g_sdl.frameWidth, g_sdl.frameHeight)
                : FitFrame(width, height, g_sdl.frameWidth, g_sdl.frameHeight);
}

// Fetches the window surface (at start, or again once a size change made the
// old one stale), places the frame in it and puts the last frame shown back,
// black around it. The old surface's pixels stay readable until
// SDL_GetWindowSurface replaces them, so a frame kept there is saved first.
void FetchSurface() {
    const size_t frameWords = static_cast<size_t>(g_sdl.frameWidth) * g_sdl.frameHeight;
    if (g_sdl.haveShown && SurfaceHoldsFrame(g_sdl.surface, g_sdl.fit)) {
        std::vector<uint32_t> kept(frameWords);
        for (int y = 0; y < g_sdl.frameHeight; ++y)
            std::memcpy(kept.data() + static_cast<size_t>(y) * g_sdl.frameWidth, ShownRow(y),
                        static_cast<size_t>(g_sdl.frameWidth) * 4);
        g_sdl.frame.swap(kept);
    }
    g_sdl.surface = SDL_GetWindowSurface(g_sdl.window);
    g_sdl.surfaceStale = false;
    // Nothing to put back when the frame lived in a surface never fetched.
    if (g_sdl.frame.size() < frameWords) g_sdl.haveShown = false;
    if (!g_sdl.surface) {
        g_sdl.haveShown = false;
        return;
    }
    g_sdl.fit = FitFor(g_sdl.surface->w, g_sdl.surface->h);
    g_sdl.scaler.Prepare(g_sdl.fit, g_sdl.frameWidth, g_sdl.frameHeight);
    if (g_sdl.surface->w > g_sdl.fit.width || g_sdl.surface->h > g_sdl.fit.height)
        SDL_FillRect(g_sdl.surface, nullptr, SDL_MapRGB(g_sdl.surface->format, 0, 0, 0));
    if (!g_sdl.haveShown) return;
    if (SurfaceHoldsFrame(g_sdl.surface, g_sdl.fit)) {
        for (int y = 0; y < g_sdl.frameHeight; ++y)
            std::memcpy(ShownRow(y), g_sdl.frame.data() + static_cast<size_t>(y) * g_sdl.frameWidth,
                        static_cast<size_t>(g_sdl.frameWidth) * 4);
        std::vector<uint32_t>().swap(g_sdl.frame);
    } else {
        WriteFromFrame(SDL_Rect{0, 0, g_sdl.frameWidth, g_sdl.frameHeight});
    }
}

// Sends the rectangles of the surface to the window (one request each, then
// one round trip). When the surface has gone stale (a size change), fetches it
// again and sends all of it.
void ShowRects(const SDL_Rect* rects, int count) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        SDL_Rect whole;
        if (!g_sdl.surface || g_sdl.surfaceStale) {
            FetchSurface();
            if (!g_sdl.surface) return;
            whole = SDL_Rect{0, 0, g_sdl.surface->w, g_sdl.surface->h};
            rects = &whole;
            count = 1;
        }
        if (SDL_UpdateWindowSurfaceRects(g_sdl.window, rects, count) == 0) {
            ++g_sdl.framesShown;
            return;
        }
        g_sdl.surfaceStale = true;
    }
}

// Shows the last frame again, all of it.
void ShowAgain() {
    if (!g_sdl.window || !g_sdl.haveShown) return;
    if (!g_sdl.surface || g_sdl.surfaceStale) {
        ShowRects(nullptr, 0);
        return;
    }
    const SDL_Rect whole{0, 0, g_sdl.surface->w, g_sdl.surface->h};
    ShowRects(&whole, 1);
}

// The virtual key of an SDL key: letters and digits follow the layout, as
// virtual keys do.
KeyCode MapKey(const SDL_Keysym& k) {
    const SDL_Keycode sym = k.sym;
    if (sym >= SDLK_a && sym <= SDLK_z) return KeyFromVk('A' + static_cast<int>(sym - SDLK_a), false, false);
    if (sym >= SDLK_0 && sym <= SDLK_9) return KeyFromVk('0' + static_cast<int>(sym - SDLK_0), false, false);
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return KeyFromVk(0x70 + static_cast<int>(sym - SDLK_F1), false, false);
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return KeyFromVk(0x61 + static_cast<int>(sym - SDLK_KP_1), false, true);
    switch (sym) {
        case SDLK_KP_0: return KeyFromVk(0x60, false, true);
        case SDLK_ESCAPE: return KeyFromVk(VK_ESCAPE, false, false);
        case SDLK_BACKSPACE: return KeyFromVk(VK_BACK, false, false);
        case SDLK_TAB: return KeyFromVk(VK_TAB, false, false);
        case SDLK_RETURN: return KeyFromVk(VK_RETURN, false, false);
        case SDLK_KP_ENTER: return KeyFromVk(VK_RETURN, false, true);
        case SDLK_SPACE: return KeyFromVk(VK_SPACE, false, false);
        case SDLK_LSHIFT: return KeyFromVk(VK_SHIFT, false, false);
        case SDLK_RSHIFT: return KeyFromVk(VK_SHIFT, true, false);
        case SDLK_LCTRL: return KeyFromVk(VK_CONTROL, false, false);
        case SDLK_RCTRL: return KeyFromVk(VK_CONTROL, true, false);
        case SDLK_LALT: return KeyFromVk(VK_MENU, false, false);
        case SDLK_RALT: return KeyFromVk(VK_MENU, true, false);
        case SDLK_UP: return KeyFromVk(VK_UP, false, false);
        case SDLK_DOWN: return KeyFromVk(VK_DOWN, false, false);
        case SDLK_LEFT: return KeyFromVk(VK_LEFT, false, false);
        case SDLK_RIGHT: return KeyFromVk(VK_RIGHT, false, false);
        case SDLK_PAGEUP: return KeyFromVk(0x21, false, false);
        case SDLK_PAGEDOWN: return KeyFromVk(0x22, false, false);
        case SDLK_END: return KeyFromVk(0x23, false, false);
        case SDLK_HOME: return KeyFromVk(0x24, false, false);
        case SDLK_INSERT: return KeyFromVk(0x2D, false, false);
        case SDLK_DELETE: return KeyFromVk(0x2E, false, false);
        default: return KeyFromVk(0, false, false);
    }
}

// Left and right modifier keys share one virtual key, held while either is.
bool ModifierHeld(int vk) {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    switch (vk) {
        case VK_SHIFT: return keys[SDL_SCANCODE_LSHIFT] || keys[SDL_SCANCODE_RSHIFT];
        case VK_CONTROL: return keys[SDL_SCANCODE_LCTRL] || keys[SDL_SCANCODE_RCTRL];
        default: return keys[SDL_SCANCODE_LALT] || keys[SDL_SCANCODE_RALT];
    }
}

bool CtrlDown() { return (SDL_GetModState() & KMOD_CTRL) != 0; }
bool ShiftDown() { return (SDL_GetModState() & KMOD_SHIFT) != 0; }

// A mouse message at window position (x, y), moved into the frame; none
// over the margins around the frame or outside the window.
void PushMouse(uint16_t message, int x, int y, int wheel = 0) {
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(g_sdl.window, &windowWidth, &windowHeight);
    const FrameFit fit = FitFor(windowWidth, windowHeight);
    if (!WindowToFrame(fit, g_sdl.frameWidth, g_sdl.frameHeight, x, y, &x, &y)) return;
    const uint8_t buttons = ((g_sdl.buttons & SDL_BUTTON_LMASK) ? kMouseLeft : 0) |
                            ((g_sdl.buttons & SDL_BUTTON_MMASK) ? kMouseMiddle : 0) |
                            ((g_sdl.buttons & SDL_BUTTON_RMASK) ? kMouseRight : 0);
    InputNow().Mouse(message, x, y, buttons, CtrlDown(), ShiftDown(), wheel);
}

// One WM_CHAR per code point of a UTF-8 text-input event; malformed bytes
// are dropped.
void PushText(const char* text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    char32_t cp;
    while (*s)
        if (NextCodePoint(s, cp)) InputNow().Char(cp, CtrlDown(), ShiftDown());
}

// F11 and Alt+Enter switch between the window and full screen at the
// desktop's resolution (platform/input.h's TakeFullScreenKey). Returns true
// when the key, of virtual key vk, belongs to the window.
bool TakeFullScreenKey(const SDL_KeyboardEvent& key, int vk, bool down) {
    bool toggle = false;
    const bool taken = TakeFullScreenKey(&g_sdl.fullScreenKeys, vk, (key.keysym.mod & KMOD_ALT) != 0, down,
                                         key.repeat != 0, &toggle);
    if (!toggle) return taken;
    const bool full = (SDL_GetWindowFlags(g_sdl.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(g_sdl.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // The picture's rule changed with the flag, whether or not the size does.
    g_sdl.surfaceStale = true;
    ShowAgain();
    return true;
}

// Control characters typed by a key come with no text-input event: the
// key's report types them.
void HandleKey(const SDL_KeyboardEvent& key, bool down) {
    const KeyCode info = MapKey(key.keysym);
    if (TakeFullScreenKey(key, info.vk, down)) return;
    const bool modifier = info.vk == VK_SHIFT || info.vk == VK_CONTROL || info.vk == VK_MENU;
    const bool held = modifier ? ModifierHeld(info.vk) : down;
    InputNow().Key(info, down, key.repeat != 0, held, CtrlDown(), ShiftDown());
}

void HandleWindowEvent(const SDL_WindowEvent& w) {
    switch (w.event) {
        case SDL_WINDOWEVENT_CLOSE:
            EndProcess();
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            g_sdl.surfaceStale = true;
            ShowAgain();
            break;
        // The window system may have dropped the contents (unmapped,
        // minimised, covered): show the last frame again, since an unchanged
        // frame is not presented until something in it changes.
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            ShowAgain();
            break;
        case SDL_WINDOWEVENT_MOVED:
            InputNow().Window(WM_MOVE, 0, static_cast<intptr_t>((static_cast<uint32_t>(w.data2) & 0xFFFF) << 16 |
                                                                (static_cast<uint32_t>(w.data1) & 0xFFFF)));
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            InputNow().Focus(true, CtrlDown(), ShiftDown());
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            InputNow().Focus(false, CtrlDown(), ShiftDown());
            break;
        default:
            break;
    }
}

uint16_t ButtonMessage(uint8_t button, bool down) {
    switch (button) {
        case SDL_BUTTON_LEFT: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        case SDL_BUTTON_RIGHT: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        case SDL_BUTTON_MIDDLE: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        default: return 0;
    }
}

// True for the motion SDL makes up when the pointer leaves the window: the
// pointer's last position pulled back onto the window's edge, queued just
// before the window's leave event. The pointer is not there, so the game
// is not told (a button it last hovered stays lit).
bool LeavingMotion() {
    SDL_Event next;
    return SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
           next.type == SDL_WINDOWEVENT && next.window.event == SDL_WINDOWEVENT_LEAVE;
}

// ------------------------------------------------------------ gamepads ----

// Gamepads press the keys a level reads, as platform/gamepad.h's table
// says. Pads come and go while the game runs (SDL reports the ones present
// at start as added too).
PadState ReadPad(SDL_GameController* pad) {
    auto button = [pad](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(pad, b) != 0; };
    PadState state{0, SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX),
                   SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY)};
    if (button(SDL_CONTROLLER_BUTTON_DPAD_UP)) state.buttons |= kPadUp;
    if (button(SDL_CONTROLLER_BUTTON_DPAD_DOWN)) state.buttons |= kPadDown;
    if (button(SDL_CONTROLLER_BUTTON_DPAD_LEFT)) state.buttons |= kPadLeft;
    if (button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) state.buttons |= kPadRight;
    if (button(SDL_CONTROLLER_BUTTON_A)) state.buttons |= kPadSouth;
    if (button(SDL_CONTROLLER_BUTTON_B)) state.buttons |= kPadEast;
    if (button(SDL_CONTROLLER_BUTTON_BACK)) state.buttons |= kPadBack;
    return state;
}

// Tells the game what changed between the keys the pads hold now and those
// it was told about.
void SyncPadKeys() {
    uint32_t now = 0;
    for (SDL_GameController* pad : g_sdl.pads) now |= PadKeys(ReadPad(pad));
    NotePadKeys(&g_sdl.padHeld, now, PushPadKey);
}

void HandlePadEvent(const SDL_Event& e) {
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            bool known = false;
            for (SDL_GameController* p : g_sdl.pads) known |= SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id;
            if (known) SDL_GameControllerClose(pad);
            else g_sdl.pads.push_back(pad);
        }
    } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
        for (size_t i = 0; i < g_sdl.pads.size(); ++i) {
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(g_sdl.pads[i])) != e.cdevice.which) continue;
            SDL_GameControllerClose(g_sdl.pads[i]);
            g_sdl.pads.erase(g_sdl.pads.begin() + static_cast<long>(i));
            break;
        }
    }
    SyncPadKeys();
}

void ClosePads() {
    for (SDL_GameController* pad : g_sdl.pads) SDL_GameControllerClose(pad);
    g_sdl.pads.clear();
    g_sdl.padHeld = 0;
}

void HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            EndProcess();
        case SDL_WINDOWEVENT:
            HandleWindowEvent(e.window);
            break;
        case SDL_MOUSEMOTION:
            if (!LeavingMotion()) PushMouse(WM_MOUSEMOVE, e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            const uint16_t message = ButtonMessage(e.button.button, down);
            if (message == 0) break;
            if (down) g_sdl.buttons |= SDL_BUTTON(e.button.button);
            else g_sdl.buttons &= ~SDL_BUTTON(e.button.button);
            PushMouse(message, e.button.x, e.button.y);
            break;
        }
        case SDL_MOUSEWHEEL: {
            int notches = e.wheel.y;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            if (notches != 0) PushMouse(WM_MOUSEWHEEL, e.wheel.mouseX, e.wheel.mouseY, notches * 120);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            HandleKey(e.key, e.type == SDL_KEYDOWN);
            break;
        case SDL_TEXTINPUT:
            PushText(e.text.text);
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            HandlePadEvent(e);
            break;
        default:
            break;
    }
}

// Reads the gamepads (and looks for new ones) at every pump: SDL is told
// not to do it inside its event wait, where it would wake every 3 s to
// look, every millisecond while a pad is connected.
void Pump() {
    if (!g_sdl.window) return;
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_GameControllerUpdate();
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

bool IsStandInDriver(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

bool Open(int width, int height, const char* title, char* error, int errorSize) {
    if (g_sdl.window) return true;  // initgraph again without closegraph: same window
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Unless SDL_VIDEODRIVER names one, pick the driver from the display the
    // environment offers. Left to itself SDL would try them all, and the
    // Wayland client library prints complaints of its own on the way.
    const char* wanted = std::getenv("SDL_VIDEODRIVER");
    if (!wanted || !*wanted) {
        wanted = nullptr;
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        const char* pick = x11 && *x11 ? "x11" : wayland && *wayland ? "wayland" : nullptr;
        if (!pick) {
            std::snprintf(error, static_cast<size_t>(errorSize), "%s",
                          "cannot open a window: no display (is DISPLAY set?)");
            return false;
        }
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, pick, SDL_HINT_OVERRIDE);
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        const char* display = std::getenv("DISPLAY");
        if (!wanted && display && *display)
            std::snprintf(error, static_cast<size_t>(errorSize),
                          "cannot open a window on display %s (%s; is an X server running there? check DISPLAY)",
                          display, SDL_GetError());
        else if (wanted)
            std::snprintf(error, static_cast<size_t>(errorSize),
                          "cannot open a window with SDL_VIDEODRIVER=%s (%s; unset it or start that display)",
                          wanted, SDL_GetError());
        else
            std::snprintf(error, static_cast<size_t>(errorSize), "cannot open a window: %s", SDL_GetError());
        SDL_Quit();
        return false;
    }
    // Gamepads are a bonus: without them (no joystick support here) the
    // game runs on the keyboard and mouse alone. Pump reads them.
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    g_sdl.padHeld = 0;
    // Without a display SDL quietly falls back to a driver that shows nothing;
    // a game nobody can see is a failure unless that driver was asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (IsStandInDriver(driver) && !(wanted && SDL_strcasecmp(wanted, driver) == 0)) {
        std::snprintf(error, static_cast<size_t>(errorSize), "%s",
                      "cannot open a window: no display (is DISPLAY set?)");
        SDL_Quit();
        return false;
    }
    // The frame magnified as far as the desktop leaves room for; the window
    // can then be resized, maximised and made full screen, never smaller
    // than the frame itself.
    SDL_Rect usable;
    const int scale = SDL_GetDisplayUsableBounds(0, &usable) == 0 ? OpeningScale(usable.w, usable.h, width, height) : 1;
    g_sdl.window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width * scale,
                                height * scale, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!g_sdl.window) {
        std::snprintf(error, static_cast<size_t>(errorSize), "cannot open a window: %s", SDL_GetError());
        SDL_Quit();
        return false;
    }
    SDL_SetWindowMinimumSize(g_sdl.window, width, height);
    g_sdl.frameWidth = width;
    g_sdl.frameHeight = height;
    SDL_StartTextInput();
    InstallSignalHandlers();
    g_sdl.haveShown = false;
    FetchSurface();
    g_sdl.buttons = 0;
    g_sdl.fullScreenKeys = FullScreenKeys{};
    InputReleaseAllKeys();
    return true;
}

void Close() {
    if (!g_sdl.window) return;
    ClosePads();
    SDL_DestroyWindow(g_sdl.window);
    g_sdl.window = nullptr;
    g_sdl.surface = nullptr;
    g_sdl.haveShown = false;
    std::vector<uint32_t>().swap(g_sdl.frame);
    std::vector<uint32_t>().swap(g_sdl.row);
    SDL_Quit();
}

// The last frame shown, for platform/window.cpp to compare the next one with.
const uint32_t* LastShownFrame(int* pitch) {
    if (!g_sdl.window || !g_sdl.haveShown) return nullptr;
    if (SurfaceHoldsFrame(g_sdl.surface, g_sdl.fit) && g_sdl.surface->pitch % 4 == 0) {
        *pitch = g_sdl.surface->pitch / 4;
        return ShownRow(0);
    }
    if (g_sdl.frame.size() < static_cast<size_t>(g_sdl.frameWidth) * g_sdl.frameHeight) return nullptr;
    *pitch = g_sdl.frameWidth;
    return g_sdl.frame.data();
}

// Shows what changed of a frame: copies the changed rectangles into the
// last frame shown, draws what they reach of the picture into the surface
// when it does not hold that frame itself, and sends that to the window. A frame equal to the last
// one reaches neither the window nor the X server, so a menu redrawn every
// 10 ms with nothing moving stays idle.
void Present(const uint32_t* pixels, int width, int height, const FrameChange& change) {
    if (g_sdl.presentHook) g_sdl.presentHook();
    if (!g_sdl.window) return;
    if (width != g_sdl.frameWidth || height != g_sdl.frameHeight) {
        // A frame of another size than opened: placed anew, shown whole.
        g_sdl.frameWidth = width;
        g_sdl.frameHeight = height;
        g_sdl.haveShown = false;
        g_sdl.surfaceStale = true;
    }
    if (!g_sdl.surface || g_sdl.surfaceStale) FetchSurface();
    if (!g_sdl.surface) return;
    SDL_Rect rects[kMaxFrameRects];
    int count = 0;
    if (g_sdl.haveShown) {
        for (int i = 0; i < change.count && count < kMaxFrameRects; ++i) {
            const FrameRect& r = change.rects[i];
            rects[count++] = SDL_Rect{r.x, r.y, r.w, r.h};
        }
        if (count == 0) return;
    } else {
        // Nothing shown to build on (the first frame, or a surface lost):
        // all of it, whatever changed.
        rects[count++] = SDL_Rect{0, 0, width, height};
    }
    const bool direct = SurfaceHoldsFrame(g_sdl.surface, g_sdl.fit);
    if (direct) {
        std::vector<uint32_t>().swap(g_sdl.frame);
    } else {
        g_sdl.frame.resize(static_cast<size_t>(width) * height);
    }
    for (int i = 0; i < count; ++i) {
        const SDL_Rect& r = rects[i];
        for (int y = r.y; y < r.y + r.h; ++y)
            std::memcpy(ShownRow(y) + r.x, pixels + static_cast<size_t>(y) * width + r.x,
                        static_cast<size_t>(r.w) * 4);
        if (!direct) WriteFromFrame(r);
    }
    g_sdl.haveShown = true;
    // The window may be smaller than the frame: send only what it shows.
    int shown = 0;
    for (int i = 0; i < count; ++i) {
        SDL_Rect part;
        if (WindowPart(rects[i], &part)) rects[shown++] = part;
    }
    if (shown > 0) ShowRects(rects, shown);
}

uint32_t Ticks() {
    timespec ts;
    clock_gettime(CLOCK_BOOTTIME, &ts);
    const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1'000'000u;
    return static_cast<uint32_t>(ms);
}

// Waits on SDL's event queue for all but the last millisecond or so, handling
// events as they come, then sleeps precisely to the deadline: SDL's timeout
// alone is coarse enough to turn Sleep(16) into 17 ms. The wait pumps the
// window's events itself, and the pump at the end leaves the held keys as
// they are when the game reads them after the sleep.
void SleepUntil(int64_t deadline) {
    if (g_sdl.window) {
        for (;;) {
            const int64_t left = deadline - ToNs(MonotonicNow());
            if (left < 2'000'000) break;
            const int64_t waitMs = left / 1'000'000 - 1;
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, static_cast<int>(waitMs < 1000 ? waitMs : 1000))) HandleEvent(e);
        }
    }
    const timespec until = FromNs(deadline);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
    Pump();
}

void SleepFor(uint32_t ms) { SleepUntil(ToNs(MonotonicNow()) + int64_t{ms} * 1'000'000); }

void WaitEvent() {
    if (!g_sdl.window) {
        // No window, no events: nothing will ever come.
        for (;;) pause();
    }
    SDL_Event e;
    if (SDL_WaitEvent(&e)) HandleEvent(e);
    Pump();
}

// Blocks in SDL's event wait (the X connection's file descriptor: no timer,
// no wake-up) until an event brings input, handling window events as they
// come; then sleeps on to the end of the period of ms the input came in.
// With a gamepad connected, which makes no event of its own until read, it
// wakes every period to read it.
void Rest(uint32_t ms) {
    if (!g_sdl.window || ms == 0) {
        SleepFor(ms);
        return;
    }
    const int64_t start = ToNs(MonotonicNow());
    const uint64_t before = InputActivity();
    Pump();
    const int64_t period = int64_t{ms} * 1'000'000;
    while (InputActivity() == before) {
        SDL_Event e;
        if (!g_sdl.pads.empty()) {
            if (SDL_WaitEventTimeout(&e, static_cast<int>(ms))) HandleEvent(e);
            Pump();
        } else if (SDL_WaitEvent(&e)) {
            HandleEvent(e);
        } else {
            // The wait itself failed: wake the game as a plain sleep would.
            SleepFor(ms);
            return;
        }
    }
    SleepUntil(start + ((ToNs(MonotonicNow()) - start) / period + 1) * period);
}

const PlatformBackend kWindowBackend = {Open,     Close,     Present,        Pump,            Ticks,
                                        SleepFor, WaitEvent, LastShownFrame, Rest, ProcSelfExePath,
                                        nullptr};

}  // namespace

void UseWindowBackend() { SetPlatformBackend(&kWindowBackend); }

void SetWindowPresentHook(void (*hook)()) { g_sdl.presentHook = hook; }

uint64_t WindowFramesShown() { return g_sdl.framesShown; }

#if defined(__SANITIZE_ADDRESS__)
// The leak checker of sanitizer builds reads this. libdbus, which SDL's video
// start-up loads, keeps allocations it never frees; they are not ours to fix.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
// Keeps stderr to the program's own lines (the no-display message is one).
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
