// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The Win32 window backend of the Windows build, and the one file of the
// project that includes <windows.h>.
//
// The window lives on a thread of its own, which runs its message loop from
// open to close: it moves, minimises, repaints and closes while the game's
// thread sleeps (a frame's 16 ms, the crash screen's 1500 ms) or is busy
// drawing. The two threads share only the state under `lock`:
//   - input: the window thread records what it gets as the kit's reports
//     in `reports`; the game thread's pump delivers them, in order, into
//     the input queue and the held-key table, which stay the game thread's
//     alone (platform/input.cpp);
//   - pixels: the game thread's present copies what changed into `frame`
//     (the last frame shown) and draws what that reaches of the picture
//     (platform/window_fit.h: a whole-number magnification in a window, as
//     large as fits in full screen) into `image`, a DIB section of the
//     client area's size, black around the picture; the window thread
//     copies `image` to the screen on WM_PAINT and rebuilds it on a size
//     change.
// A close request ends the process there and then, from any screen, with
// status 0, as the SDL backend's close does.
//
// The kit's own headers come before <windows.h>: platform/input.h names its
// message and key numbers as Windows does (WM_KEYDOWN, VK_ESCAPE, ...), and
// from <windows.h> on those names are its macros, with the same numbers. The
// kit's COLORREF, RGB, POINT, Sleep and GetTickCount (platform/graphics.h,
// platform/system.h) are not included here at all.
#include "platform/win32/win32_backend.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/backend.h"
#include "platform/gamepad.h"
#include "platform/input.h"
#include "platform/window_fit.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <xinput.h>

namespace {

// The window thread's own message: closegraph asks it to destroy the window
// and end its loop.
constexpr UINT kMsgCloseWindow = WM_APP + 1;
// Not named by every SDK's headers.
constexpr DWORD kHighResolutionTimer = 0x00000002;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr UINT kMsgDpiChanged = 0x02E0;             // WM_DPICHANGED
const wchar_t kClassName[] = L"QelvaroWindow";

// What Open hands the window thread, and what it answers.
struct StartRequest {
    int width, height;
    std::wstring title;
    HANDLE done;  // set once the window is up, or could not be
    bool ok;
    char error[256];
};

struct Win32State {
    // Set once by Open before the window thread starts; read by both.
    HWND window = nullptr;
    HANDLE thread = nullptr;
    int frameWidth = 0, frameHeight = 0;

    // Guards everything down to `arrived`.
    CRITICAL_SECTION lock;
    bool lockReady = false;
    std::vector<uint32_t> frame;  // the last frame shown; written by the game thread only
    bool haveShown = false;
    // The client area's picture: the frame magnified, centred on black, as
    // `fit` places it (the full-screen rule when `imageFull`) and `scaler`
    // draws it.
    HBITMAP image = nullptr;
    HDC imageDc = nullptr;
    HGDIOBJ imageDcOld = nullptr;
    uint32_t* imagePixels = nullptr;
    int imageWidth = 0, imageHeight = 0;
    FrameFit fit{1, 0, 0, 0, 0};
    bool imageFull = false;
    FrameScaler scaler;
    InputReports reports;
    // Set by the window thread when Windows reports devices come or gone:
    // the game thread's next pump looks for controllers at once.
    bool devicesChanged = false;
    // Set while `reports` holds something the game thread has not pumped.
    HANDLE arrived = nullptr;

    // The game thread's.
    HANDLE timer = nullptr;
    bool timerHighResolution = false;
    // winmm's timeEndPeriod, set while the timer period is raised.
    UINT(WINAPI* timeEndPeriod)(UINT) = nullptr;
    LARGE_INTEGER counterFrequency{};
    uint64_t framesShown = 0;
    void (*presentHook)() = nullptr;
    // Controllers: XInputGetState from the system's XInput (null without
    // one), or the reader a test installed; the slots connected at the last
    // look, when the empty ones were last looked at, and the keys of
    // kPadKeys the game was told they hold.
    DWORD(WINAPI* xinputGetState)(DWORD, XINPUT_STATE*) = nullptr;
    bool xinputTried = false;
    Win32PadReader padReader = nullptr;
    bool padConnected[XUSER_MAX_COUNT] = {};
    bool padLooked = false;
    uint32_t padLookedAt = 0;
    uint32_t padHeld = 0;

    // The window thread's.
    FullScreenKeys fullScreenKeys = {};
    bool fullScreen = false;
    LONG_PTR windowedStyle = 0;
    WINDOWPLACEMENT windowedPlacement{};
    wchar_t highSurrogate = 0;
};

Win32State g;

struct Locked {
    Locked() { EnterCriticalSection(&g.lock); }
    ~Locked() { LeaveCriticalSection(&g.lock); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
};

std::wstring Wide(const char* utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &w[0], n);
    w.resize(static_cast<size_t>(n - 1));
    return w;
}

std::string Utf8(const wchar_t* wide) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return std::string();
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, &s[0], n, nullptr, nullptr);
    s.resize(static_cast<size_t>(n - 1));
    return s;
}

// "what: the system's message for the last error", on one line.
void DescribeLastError(const char* what, char* error, size_t size) {
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason = text ? Utf8(text) : std::string();
    if (text) LocalFree(text);
    for (char& c : reason)
        if (c == '\r' || c == '\n') c = ' ';
    while (!reason.empty() && reason.back() == ' ') reason.pop_back();
    if (reason.empty()) reason = "error " + std::to_string(code);
    std::snprintf(error, size, "%s: %s", what, reason.c_str());
}

// Ends the process the way the SDL backend's close does: at once, status 0,
// running nothing more of the game, whatever its thread is doing.
[[noreturn]] void EndProcess() {
    std::fflush(stdout);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 0);
    ExitProcess(0);
}

// A DLL beyond the ones every process maps at start, from the system
// folder only: a file of the same name beside the program or in the
// current folder is never loaded in its place. Null when it is missing.
HMODULE LoadSystemLibrary(const wchar_t* name) {
    return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

template <typename Fn>
Fn Entry(HMODULE module, const char* name) {
    // A function pointer of the type the caller names, as every caller of
    // GetProcAddress converts it.
    return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// Raises the system's timer period to 1 ms through winmm, which is left
// unloaded on a system that offers high-resolution timers; without winmm
// the game sleeps by the default period.
void RaiseTimerPeriod() {
    using PeriodFn = UINT(WINAPI*)(UINT);
    HMODULE winmm = LoadSystemLibrary(L"winmm.dll");
    const auto begin = Entry<PeriodFn>(winmm, "timeBeginPeriod");
    const auto end = Entry<PeriodFn>(winmm, "timeEndPeriod");
    if (begin && end && begin(1) == 0) g.timeEndPeriod = end;
}

// ---- Window thread: input ------------------------------------------------

// Records a report for the game thread's pump: report(g.reports), under
// the lock.
template <typename Report>
void Hand(Report report) {
    Locked hold;
    report(g.reports);
    SetEvent(g.arrived);
}

bool Down(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

bool CtrlDown() { return Down(VK_CONTROL); }
bool ShiftDown() { return Down(VK_SHIFT); }

// The kit's key for a key message: which hand and the keypad from the
// message's scan code and extended flag.
KeyCode MapKey(WPARAM wParam, LPARAM lParam) {
    const int vk = static_cast<int>(wParam & 0xFF);
    const int scan = static_cast<int>((lParam >> 16) & 0xFF);
    const bool extended = (lParam & (1 << 24)) != 0;
    switch (vk) {
        case VK_SHIFT: return KeyFromVk(vk, scan == 0x36, false);
        case VK_CONTROL:
        case VK_MENU: return KeyFromVk(vk, extended, false);
        case VK_RETURN: return KeyFromVk(vk, false, extended);
        default: return KeyFromVk(vk, false, vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9);
    }
}

void RebuildImage();

// F11 and Alt+Enter switch between the window and borderless full screen on
// the window's monitor, and back to where and how large the window was.
void ToggleFullScreen() {
    HWND w = g.window;
    if (!g.fullScreen) {
        g.windowedPlacement.length = sizeof g.windowedPlacement;
        GetWindowPlacement(w, &g.windowedPlacement);
        g.windowedStyle = GetWindowLongPtrW(w, GWL_STYLE);
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        if (!GetMonitorInfoW(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), &mi)) return;
        g.fullScreen = true;
        SetWindowLongPtrW(w, GWL_STYLE, (g.windowedStyle & ~WS_OVERLAPPEDWINDOW) | WS_POPUP);
        SetWindowPos(w, HWND_TOP, mi.rcMonitor.left, mi.rcMonitor.top, mi.rcMonitor.right - mi.rcMonitor.left,
                     mi.rcMonitor.bottom - mi.rcMonitor.top, SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    } else {
        g.fullScreen = false;
        SetWindowLongPtrW(w, GWL_STYLE, g.windowedStyle);
        SetWindowPlacement(w, &g.windowedPlacement);
        SetWindowPos(w, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    }
    // The picture's rule changed, whether or not the size did (WM_SIZE
    // rebuilds on a size change).
    RebuildImage();
    InvalidateRect(w, nullptr, FALSE);
}

void HandleKey(WPARAM wParam, LPARAM lParam, bool down) {
    const int vk = static_cast<int>(wParam & 0xFF);
    const bool repeat = down && (lParam & (1 << 30)) != 0;
    bool toggle = false;
    if (TakeFullScreenKey(&g.fullScreenKeys, vk, Down(VK_MENU), down, repeat, &toggle)) {
        if (toggle) ToggleFullScreen();
        return;
    }
    const KeyCode info = MapKey(wParam, lParam);
    // Left and right modifier keys share one virtual key, held while either
    // is; GetKeyState already counts this message.
    const bool modifier = info.vk == VK_SHIFT || info.vk == VK_CONTROL || info.vk == VK_MENU;
    const bool held = modifier ? Down(info.vk) : down;
    const bool ctrl = CtrlDown(), shift = ShiftDown();
    Hand([&](InputReports& r) { r.Key(info, down, repeat, held, ctrl, shift); });
}

// Characters typed, one WM_CHAR per code point (UTF-16 pairs joined); the
// control characters come with their keys' reports instead.
void HandleChar(WPARAM wParam) {
    const wchar_t unit = static_cast<wchar_t>(wParam);
    char32_t cp = unit;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        g.highSurrogate = unit;
        return;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        if (g.highSurrogate == 0) return;
        cp = 0x10000 + ((static_cast<char32_t>(g.highSurrogate) - 0xD800) << 10) + (unit - 0xDC00);
    }
    g.highSurrogate = 0;
    const bool ctrl = CtrlDown(), shift = ShiftDown();
    Hand([&](InputReports& r) { r.Char(cp, ctrl, shift); });
}

// Where the frame goes in a client area of that size: magnified by a whole
// number in a window, as large as it fits in full screen.
FrameFit FitFor(int width, int height, bool fullScreen) {
    return fullScreen ? FillFrame(width, height, g.frameWidth, g.frameHeight)
                      : FitFrame(width, height, g.frameWidth, g.frameHeight);
}

FrameFit ClientFit() {
    RECT rc;
    GetClientRect(g.window, &rc);
    return FitFor(rc.right - rc.left, rc.bottom - rc.top, g.fullScreen);
}

// A mouse message at client position (x, y), moved into the frame; none over
// the margins around the frame or outside the window.
void HandleMouse(uint16_t message, WPARAM wParam, int x, int y, int wheel = 0) {
    int fx = 0, fy = 0;
    if (!WindowToFrame(ClientFit(), g.frameWidth, g.frameHeight, x, y, &fx, &fy)) return;
    const uint8_t buttons = ((wParam & MK_LBUTTON) ? kMouseLeft : 0) | ((wParam & MK_MBUTTON) ? kMouseMiddle : 0) |
                            ((wParam & MK_RBUTTON) ? kMouseRight : 0);
    Hand([&](InputReports& r) {
        r.Mouse(message, fx, fy, buttons, (wParam & MK_CONTROL) != 0, (wParam & MK_SHIFT) != 0, wheel);
    });
}

int LowWord(LPARAM l) { return static_cast<int16_t>(static_cast<uint16_t>(l & 0xFFFF)); }
int HighWord(LPARAM l) { return static_cast<int16_t>(static_cast<uint16_t>((l >> 16) & 0xFFFF)); }

// ---- Both threads: the picture -------------------------------------------

// Draws what frame rectangle (x, y, w, h) reaches of the picture into the
// image, cut to the image (a client area smaller than the frame shows part
// of it); returns the client rectangle drawn (empty when none). Under the
// lock.
RECT MagnifyIntoImage(int x, int y, int w, int h) {
    RECT none{0, 0, 0, 0};
    if (!g.imagePixels || !g.haveShown) return none;
    const PixelRect p = g.scaler.Reach(x, y, w, h);
    const int x0 = std::max(0, g.fit.left + p.x), y0 = std::max(0, g.fit.top + p.y);
    const int x1 = std::min(g.imageWidth, g.fit.left + p.x + p.w), y1 = std::min(g.imageHeight, g.fit.top + p.y + p.h);
    if (x0 >= x1 || y0 >= y1) return none;
    g.scaler.Draw(g.frame.data(), g.frameWidth, PixelRect{x0 - g.fit.left, y0 - g.fit.top, x1 - x0, y1 - y0},
                  g.imagePixels + static_cast<size_t>(y0) * g.imageWidth + x0, g.imageWidth);
    return RECT{x0, y0, x1, y1};
}

void FreeImage() {
    if (g.imageDc) {
        SelectObject(g.imageDc, g.imageDcOld);
        DeleteDC(g.imageDc);
    }
    if (g.image) DeleteObject(g.image);
    g.image = nullptr;
    g.imageDc = nullptr;
    g.imagePixels = nullptr;
    g.imageWidth = g.imageHeight = 0;
}

// Window thread, on a size change or a switch to or from full screen: a new
// image of the client area's size (a new DIB section is all zero: black),
// the frame placed and drawn into it again. Keeps the old image when the
// client area is empty (minimised).
void RebuildImage() {
    RECT rc;
    GetClientRect(g.window, &rc);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (w <= 0 || h <= 0) return;
    Locked hold;
    if (g.image && w == g.imageWidth && h == g.imageHeight && g.imageFull == g.fullScreen) return;
    FreeImage();
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;  // rows top to bottom, as the frame's
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(g.window);
    g.image = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    g.imageDc = g.image ? CreateCompatibleDC(screen) : nullptr;
    ReleaseDC(g.window, screen);
    if (!g.image || !g.imageDc || !bits) {
        FreeImage();
        return;
    }
    g.imageDcOld = SelectObject(g.imageDc, g.image);
    g.imagePixels = static_cast<uint32_t*>(bits);
    g.imageWidth = w;
    g.imageHeight = h;
    g.imageFull = g.fullScreen;
    g.fit = FitFor(w, h, g.imageFull);
    g.scaler.Prepare(g.fit, g.frameWidth, g.frameHeight);
    MagnifyIntoImage(0, 0, g.frameWidth, g.frameHeight);
}

void Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(g.window, &ps);
    {
        Locked hold;
        const RECT& r = ps.rcPaint;
        if (g.imageDc) {
            BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, g.imageDc, r.left, r.top, SRCCOPY);
            GdiFlush();
        } else {
            FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        }
    }
    EndPaint(g.window, &ps);
}

// ---- Window thread: the window -------------------------------------------

// The outer size of a window whose client area is clientW x clientH.
SIZE OuterSize(DWORD style, int clientW, int clientH) {
    RECT r{0, 0, clientW, clientH};
    AdjustWindowRectEx(&r, style, FALSE, 0);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

LRESULT CALLBACK WindowProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            EndProcess();
        case kMsgCloseWindow:
            DestroyWindow(w);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT covers every pixel
        case WM_PAINT:
            Paint();
            return 0;
        case WM_SIZE:
            RebuildImage();
            InvalidateRect(w, nullptr, FALSE);
            return 0;
        case WM_GETMINMAXINFO: {
            // Never smaller than the frame itself, as the SDL window.
            if (g.fullScreen || g.frameWidth == 0) break;
            const SIZE min = OuterSize(static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE)), g.frameWidth, g.frameHeight);
            reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{min.cx, min.cy};
            return 0;
        }
        case kMsgDpiChanged: {
            // Moved to a monitor of another scale: take the size Windows
            // proposes; WM_SIZE then picks the whole scale that fits.
            const RECT* r = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(w, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_MOVE:
            Hand([&](InputReports& r) { r.Window(WM_MOVE, 0, static_cast<intptr_t>(static_cast<uint32_t>(lParam))); });
            return 0;
        case WM_DEVICECHANGE: {
            // A controller may have come or gone: wake the game thread to
            // look (it may be resting).
            Locked hold;
            g.devicesChanged = true;
            SetEvent(g.arrived);
            break;
        }
        case WM_SETFOCUS:
            Hand([](InputReports& r) { r.Focus(true, CtrlDown(), ShiftDown()); });
            return 0;
        case WM_KILLFOCUS:
            Hand([](InputReports& r) { r.Focus(false, CtrlDown(), ShiftDown()); });
            return 0;
        case WM_KEYDOWN:
        case WM_KEYUP:
            HandleKey(wParam, lParam, message == WM_KEYDOWN);
            return 0;
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            // Alt+F4 closes the window as always; every other key with Alt
            // (and F10) is the game's, and never opens the window menu.
            if (wParam == VK_F4 && message == WM_SYSKEYDOWN) break;
            HandleKey(wParam, lParam, message == WM_SYSKEYDOWN);
            return 0;
        case WM_CHAR:
            HandleChar(wParam);
            return 0;
        case WM_SYSCHAR:
            return 0;
        case WM_MOUSEMOVE:
            HandleMouse(WM_MOUSEMOVE, wParam, LowWord(lParam), HighWord(lParam));
            return 0;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            // A drag that leaves the window still ends in it, as with SDL's
            // pointer capture.
            SetCapture(w);
            HandleMouse(static_cast<uint16_t>(message), wParam, LowWord(lParam), HighWord(lParam));
            return 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            if ((wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0) ReleaseCapture();
            HandleMouse(static_cast<uint16_t>(message), wParam, LowWord(lParam), HighWord(lParam));
            return 0;
        case WM_MOUSEWHEEL: {
            POINT p{LowWord(lParam), HighWord(lParam)};  // screen coordinates
            ScreenToClient(w, &p);
            HandleMouse(WM_MOUSEWHEEL, LOWORD(wParam), p.x, p.y, static_cast<int16_t>(HIWORD(wParam)));
            return 0;
        }
        default:
            break;
    }
    return DefWindowProcW(w, message, wParam, lParam);
}

bool CreateGameWindow(StartRequest& req) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // The executable's icon (app/windows/qelvaro.rc.in), at the sizes the
    // title bar and the task switcher ask for.
    wc.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                             GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                               LR_DEFAULTCOLOR));
    wc.lpszClassName = kClassName;
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        DescribeLastError("cannot open a window", req.error, sizeof req.error);
        return false;
    }
    // The largest whole scale whose window fits the primary monitor's work
    // area (physical pixels: the program is DPI aware), centred in it.
    RECT work{0, 0, 0, 0};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int workW = work.right - work.left, workH = work.bottom - work.top;
    const int scale = workW > 0 && workH > 0 ? OpeningScale(workW, workH, req.width, req.height) : 1;
    const DWORD style = WS_OVERLAPPEDWINDOW;
    const SIZE outer = OuterSize(style, req.width * scale, req.height * scale);
    const int x = work.left + std::max(0, (workW - static_cast<int>(outer.cx)) / 2);
    const int y = work.top + std::max(0, (workH - static_cast<int>(outer.cy)) / 2);
    g.window = CreateWindowExW(0, kClassName, req.title.c_str(), style, x, y, outer.cx, outer.cy, nullptr, nullptr,
                               instance, nullptr);
    if (!g.window) {
        DescribeLastError("cannot open a window", req.error, sizeof req.error);
        return false;
    }
    // Borders may differ from what AdjustWindowRectEx assumed (another
    // monitor's scale, a theme): make the client area exactly the size.
    RECT client;
    GetClientRect(g.window, &client);
    const int dw = req.width * scale - (client.right - client.left);
    const int dh = req.height * scale - (client.bottom - client.top);
    if (dw != 0 || dh != 0)
        SetWindowPos(g.window, nullptr, 0, 0, outer.cx + dw, outer.cy + dh,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RebuildImage();
    ShowWindow(g.window, SW_SHOW);
    UpdateWindow(g.window);
    SetForegroundWindow(g.window);
    return true;
}

DWORD WINAPI WindowThread(void* param) {
    StartRequest& req = *static_cast<StartRequest*>(param);
    req.ok = CreateGameWindow(req);
    SetEvent(req.done);  // req is gone from here on
    if (!g.window) return 1;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

// ---- Game thread: controllers ---------------------------------------------

uint32_t Ticks();

// XInput from the system folder, the one of Windows 8 on, else the one
// every Windows since Vista has; without either the game plays on the
// keyboard and mouse.
void LoadXInput() {
    if (g.xinputTried) return;
    g.xinputTried = true;
    using GetStateFn = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);
    for (const wchar_t* name : {L"xinput1_4.dll", L"xinput9_1_0.dll"}) {
        if (HMODULE xinput = LoadSystemLibrary(name)) {
            g.xinputGetState = Entry<GetStateFn>(xinput, "XInputGetState");
            if (g.xinputGetState) return;
            FreeLibrary(xinput);
        }
    }
}

// Controller slot's state in XInput's terms; false when none is connected.
bool ReadSlot(int slot, uint16_t* buttons, int16_t* thumbX, int16_t* thumbY) {
    if (g.padReader) return g.padReader(slot, buttons, thumbX, thumbY);
    if (!g.xinputGetState) return false;
    XINPUT_STATE state{};
    if (g.xinputGetState(static_cast<DWORD>(slot), &state) != ERROR_SUCCESS) return false;
    *buttons = state.Gamepad.wButtons;
    *thumbX = state.Gamepad.sThumbLX;
    *thumbY = state.Gamepad.sThumbLY;
    return true;
}

// XInput's buttons and stick (y upwards) as the gamepad table reads them.
PadState PadFromXInput(uint16_t buttons, int16_t thumbX, int16_t thumbY) {
    PadState pad{0, thumbX, -static_cast<int>(thumbY)};
    if (buttons & XINPUT_GAMEPAD_DPAD_UP) pad.buttons |= kPadUp;
    if (buttons & XINPUT_GAMEPAD_DPAD_DOWN) pad.buttons |= kPadDown;
    if (buttons & XINPUT_GAMEPAD_DPAD_LEFT) pad.buttons |= kPadLeft;
    if (buttons & XINPUT_GAMEPAD_DPAD_RIGHT) pad.buttons |= kPadRight;
    if (buttons & XINPUT_GAMEPAD_A) pad.buttons |= kPadSouth;
    if (buttons & XINPUT_GAMEPAD_B) pad.buttons |= kPadEast;
    if (buttons & XINPUT_GAMEPAD_BACK) pad.buttons |= kPadBack;
    return pad;
}

// Reads the connected controllers at every pump and tells the game what
// their keys did. An empty slot is looked at again once a second, or at
// once when Windows reports a device change: asking an empty slot is the
// slow call of XInput.
void PollPads(bool devicesChanged) {
    const uint32_t now = Ticks();
    const bool lookEverywhere = devicesChanged || !g.padLooked || now - g.padLookedAt >= 1000;
    if (lookEverywhere) {
        g.padLooked = true;
        g.padLookedAt = now;
    }
    uint32_t keys = 0;
    for (int slot = 0; slot < XUSER_MAX_COUNT; ++slot) {
        if (!g.padConnected[slot] && !lookEverywhere) continue;
        uint16_t buttons = 0;
        int16_t x = 0, y = 0;
        g.padConnected[slot] = ReadSlot(slot, &buttons, &x, &y);
        if (g.padConnected[slot]) keys |= PadKeys(PadFromXInput(buttons, x, y));
    }
    NotePadKeys(&g.padHeld, keys, PushPadKey);
}

bool AnyPadConnected() {
    for (bool connected : g.padConnected)
        if (connected) return true;
    return false;
}

// ---- Game thread: the backend table --------------------------------------

void Pump() {
    if (!g.lockReady) return;
    InputReports taken;
    bool devicesChanged = false;
    {
        Locked hold;
        taken.Swap(g.reports);
        devicesChanged = g.devicesChanged;
        g.devicesChanged = false;
        ResetEvent(g.arrived);
    }
    taken.Deliver();
    if (g.window) PollPads(devicesChanged);
}

// Waits for the window thread to end (it was told to, or it failed to make
// the window) and forgets the thread and its window.
void JoinWindowThread() {
    if (g.thread) {
        WaitForSingleObject(g.thread, INFINITE);
        CloseHandle(g.thread);
        g.thread = nullptr;
    }
    g.window = nullptr;
}

bool Open(int width, int height, const char* title, char* error, int errorSize) {
    if (g.window) return true;  // initgraph again without closegraph: same window
    if (!g.lockReady) {
        InitializeCriticalSection(&g.lock);
        g.arrived = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        g.lockReady = true;
    }
    // Sleep(16) must last 16 ms, not the default timer tick's 15.6 ms
    // rounded up: a high-resolution timer where Windows has one (10, 1803
    // on); before that, a plain timer with the system's timer period raised
    // to 1 ms for the game's lifetime through winmm, when it loads.
    g.timer = CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS);
    g.timerHighResolution = g.timer != nullptr;
    if (!g.timer) {
        g.timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
        RaiseTimerPeriod();
    }
    QueryPerformanceFrequency(&g.counterFrequency);

    g.frameWidth = width;
    g.frameHeight = height;
    {
        Locked hold;
        g.frame.assign(static_cast<size_t>(width) * height, 0);
        g.haveShown = false;
        g.reports.Clear();
        ResetEvent(g.arrived);
    }
    g.fullScreenKeys = FullScreenKeys{};
    g.fullScreen = false;
    LoadXInput();
    std::memset(g.padConnected, 0, sizeof g.padConnected);
    g.padLooked = false;
    g.padHeld = 0;
    StartRequest req{width, height, Wide(title), CreateEventW(nullptr, TRUE, FALSE, nullptr), false, ""};
    g.thread = req.done ? CreateThread(nullptr, 0, WindowThread, &req, 0, nullptr) : nullptr;
    if (!g.thread) {
        DescribeLastError("cannot open a window", req.error, sizeof req.error);
    } else {
        WaitForSingleObject(req.done, INFINITE);
    }
    if (req.done) CloseHandle(req.done);
    if (!req.ok) {
        std::snprintf(error, static_cast<size_t>(errorSize), "%s", req.error);
        JoinWindowThread();
        return false;
    }
    InputReleaseAllKeys();
    return true;
}

void Close() {
    if (!g.window) return;
    PostMessageW(g.window, kMsgCloseWindow, 0, 0);
    JoinWindowThread();
    {
        Locked hold;
        FreeImage();
        g.haveShown = false;
        std::vector<uint32_t>().swap(g.frame);
        g.reports.Clear();
    }
    if (g.timer) CloseHandle(g.timer);
    g.timer = nullptr;
    if (g.timeEndPeriod) g.timeEndPeriod(1);
    g.timeEndPeriod = nullptr;
}

const uint32_t* LastShownFrame(int* pitch) {
    if (!g.window || !g.haveShown) return nullptr;
    *pitch = g.frameWidth;
    return g.frame.data();
}

// Copies what changed of the frame into the last frame shown and the
// magnified image, then asks the window thread to paint those parts. A frame
// equal to the last one costs nothing more.
void Present(const uint32_t* pixels, int width, int height, const FrameChange& change) {
    if (g.presentHook) g.presentHook();
    if (!g.window) return;
    RECT dirty[kMaxFrameRects];
    int dirtyCount = 0;
    {
        Locked hold;
        // `struct`: <windows.h> has a function named FrameRect too.
        struct FrameRect whole{0, 0, width, height};
        const struct FrameRect* rects = change.rects;
        int count = change.count;
        if (width != g.frameWidth || height != g.frameHeight || !g.haveShown) {
            // Nothing shown to build on, or a frame of another size than
            // opened: placed anew, shown whole.
            if (width != g.frameWidth || height != g.frameHeight) {
                g.frameWidth = width;
                g.frameHeight = height;
                g.frame.assign(static_cast<size_t>(width) * height, 0);
                g.fit = FitFor(g.imageWidth, g.imageHeight, g.imageFull);
                g.scaler.Prepare(g.fit, width, height);
                if (g.imagePixels)
                    std::memset(g.imagePixels, 0, static_cast<size_t>(g.imageWidth) * g.imageHeight * 4);
            }
            rects = &whole;
            count = 1;
        }
        if (count == 0) return;
        for (int i = 0; i < count && i < kMaxFrameRects; ++i) {
            const struct FrameRect& r = rects[i];
            for (int y = r.y; y < r.y + r.h; ++y)
                std::memcpy(g.frame.data() + static_cast<size_t>(y) * width + r.x,
                            pixels + static_cast<size_t>(y) * width + r.x, static_cast<size_t>(r.w) * 4);
        }
        g.haveShown = true;
        for (int i = 0; i < count && i < kMaxFrameRects; ++i) {
            const RECT d = MagnifyIntoImage(rects[i].x, rects[i].y, rects[i].w, rects[i].h);
            if (d.right > d.left && d.bottom > d.top) dirty[dirtyCount++] = d;
        }
    }
    for (int i = 0; i < dirtyCount; ++i) InvalidateRect(g.window, &dirty[i], FALSE);
    ++g.framesShown;
}

int64_t CounterNow() {
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return c.QuadPart;
}

// Milliseconds since the system started, from the performance counter:
// exact to the millisecond whatever the system's timer period.
uint32_t Ticks() {
    LARGE_INTEGER freq;
    QueryPerformanceFrequency(&freq);
    const int64_t c = CounterNow(), f = freq.QuadPart > 0 ? freq.QuadPart : 1;
    return static_cast<uint32_t>((c / f) * 1000 + (c % f) * 1000 / f);
}

// The window thread keeps the window alive meanwhile; the pump at the end
// leaves the held keys as they are when the game reads them after the sleep.
void SleepFor(uint32_t ms) {
    const int64_t freq = g.counterFrequency.QuadPart;
    if (g.timer && freq > 0) {
        const int64_t deadline = CounterNow() + int64_t{ms} * freq / 1000;
        for (;;) {
            const int64_t left = deadline - CounterNow();
            if (left <= 0) break;
            // In 100 ns units, negative: relative to now.
            LARGE_INTEGER due;
            due.QuadPart = -std::max<int64_t>(1, left * 10'000'000 / freq);
            if (!SetWaitableTimer(g.timer, &due, 0, nullptr, nullptr, FALSE)) {
                ::Sleep(static_cast<DWORD>((left * 1000 + freq - 1) / freq));
                break;
            }
            WaitForSingleObject(g.timer, INFINITE);
        }
    } else {
        ::Sleep(ms);
    }
    Pump();
}

// Waits until the window thread hands over something, then pumps it.
void WaitEvent() {
    if (!g.window) {
        // No window, no events: nothing will ever come.
        for (;;) ::Sleep(INFINITE);
    }
    WaitForSingleObject(g.arrived, INFINITE);
    Pump();
}

// Waits on `arrived` (no timer runs meanwhile) until what the window thread
// hands over moves InputActivity, then sleeps on to the end of the period of
// ms it came in, so that the game's next pass comes when it would have.
// With a controller connected, which sends no message when pressed, it
// wakes every period to read it.
void Rest(uint32_t ms) {
    if (ms == 0 || !g.window) {
        SleepFor(ms);
        return;
    }
    const uint32_t start = Ticks();
    const uint64_t before = InputActivity();
    for (;;) {
        Pump();
        if (InputActivity() != before) break;
        WaitForSingleObject(g.arrived, AnyPadConnected() ? ms : INFINITE);
    }
    const uint32_t elapsed = Ticks() - start;
    SleepFor(ms - elapsed % ms);
}

bool ProgramPath(char* path, int size) { return size > 0 && Win32ExecutablePath(path, static_cast<size_t>(size)); }

const PlatformBackend kWin32Backend = {Open, Close, Present, Pump, Ticks, SleepFor, WaitEvent,
                                       LastShownFrame, Rest, ProgramPath, Win32ShowStartFailure};

}  // namespace

void UseWindowBackend() { SetPlatformBackend(&kWin32Backend); }

void SetWindowPresentHook(void (*hook)()) { g.presentHook = hook; }

uint64_t WindowFramesShown() { return g.framesShown; }

bool Win32ExecutablePath(char* path, size_t size) {
    std::vector<wchar_t> wide(32768);
    const DWORD n = GetModuleFileNameW(nullptr, wide.data(), static_cast<DWORD>(wide.size()));
    if (n == 0 || n >= wide.size()) return false;
    const std::string utf8 = Utf8(wide.data());
    if (utf8.empty() || utf8.size() >= size) return false;
    std::memcpy(path, utf8.c_str(), utf8.size() + 1);
    return true;
}

void Win32SetPadReader(Win32PadReader reader) {
    g.padReader = reader;
    g.padLooked = false;
}

bool Win32XInputLoaded() { return g.xinputGetState != nullptr; }

void Win32LoadOnlySystemDlls() { SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32); }

void Win32ShowStartFailure(const char* line) {
    MessageBoxW(nullptr, Wide(line).c_str(), L"Qelvaro", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

std::vector<std::string> Win32ArgumentsUtf8(int argc, wchar_t* argv[]) {
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.push_back(Utf8(argv[i]));
    return args;
}

void Win32AttachParentConsole() {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out != nullptr && out != INVALID_HANDLE_VALUE) return;  // already leads somewhere (a pipe, a file)
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
}
