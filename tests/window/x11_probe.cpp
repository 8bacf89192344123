// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// A small X11 tool for the real-window tests: finds a top-level window by its
// title and reports on it or asks it to close, as a window manager would.
//
//   x11_probe wait  NAME [ms]     exits 0 once the window is mapped
//   x11_probe gone  NAME [ms]     exits 0 once no such window is mapped
//   x11_probe title NAME          prints the title
//   x11_probe size  NAME          prints WIDTHxHEIGHT of the drawing area
//   x11_probe hints NAME          prints "min WxH max WxH" (0x0 when unset)
//   x11_probe pixel NAME X Y      prints the pixel as RRGGBB (hex)
//   x11_probe dump  NAME FILE     writes the drawing area as a binary PPM
//   x11_probe close NAME          sends WM_DELETE_WINDOW (WM_PROTOCOLS)
//   x11_probe palette             prints the game's screen colours as shell
//                                 assignments (SKY=87CEEB ...), taken from
//                                 render/palette.h; needs no display
//   x11_probe shown NAME X Y RRGGBB [ms]
//                                 polls every millisecond until the window
//                                 shows that colour at (X, Y), then prints the
//                                 wall-clock time in microseconds since the
//                                 epoch (comparable with bash's EPOCHREALTIME)
//   x11_probe react NAME X Y RRGGBB [ms]
//                                 moves the pointer onto (X, Y) of the window
//                                 itself, then polls as shown does; prints
//                                 the microseconds from the move to the colour
//
// Exit status: 0 done, 2 no such window, 1 anything else.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "render/palette.h"

namespace {

std::string WindowTitle(Display* d, Window w) {
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data && type == utf8) {
        title.assign(reinterpret_cast<char*>(data), count);
    }
    if (data) XFree(data);
    if (!title.empty()) return title;
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

// Depth-first search below root for a window titled name.
Window Find(Display* d, Window root, const char* name) {
    if (WindowTitle(d, root) == name) return root;
    Window parent, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &n)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < n && !found; ++i) found = Find(d, children[i], name);
    if (children) XFree(children);
    return found;
}

bool WindowShown(Display* d, Window w) {
    XWindowAttributes a;
    return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

// The titled windows below root, each with whether it is shown: what a wait
// that timed out saw, for its failure line.
void ListTitled(Display* d, Window w, std::string* out) {
    const std::string title = WindowTitle(d, w);
    if (!title.empty()) *out += " \"" + title + (WindowShown(d, w) ? "\" (shown)" : "\" (not shown)");
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return;
    for (unsigned int i = 0; i < n; ++i) ListTitled(d, children[i], out);
    if (children) XFree(children);
}

std::string Titled(Display* d) {
    std::string out;
    ListTitled(d, DefaultRootWindow(d), &out);
    return out.empty() ? " none" : out;
}

void SleepMs(long ms) {
    timespec ts{ms / 1000, (ms % 1000) * 1'000'000};
    nanosleep(&ts, nullptr);
}

int Usage() {
    std::fprintf(stderr, "%s\n", "usage: x11_probe wait|gone|title|size|hints|pixel|dump|close|shown NAME [args] | palette");
    return 1;
}

// The colours the window scripts look for, as the window shows them
// (RRGGBB), so that they compare against what the game draws with.
int PrintPalette() {
    const struct {
        const char* name;
        COLORREF colour;
    } kColours[] = {{"SKY", kSkyColour},
                    {"BODY", kButtonBodyColour},
                    {"HOVER", kButtonHoverColour},
                    {"FIELD", kFieldColour},
                    {"VICTORY_BG", kVictoryBgColour},
                    {"CRASH_BG", kCrashBgColour}};
    for (const auto& c : kColours)
        std::printf("%s=%02X%02X%02X\n", c.name, GetRValue(c.colour), GetGValue(c.colour), GetBValue(c.colour));
    return 0;
}

// Reads the window's contents; the caller frees the image.
XImage* Grab(Display* d, Window w, int* width, int* height) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return nullptr;
    *width = a.width;
    *height = a.height;
    return XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes,
                     ZPixmap);
}

void Rgb(XImage* img, int x, int y, unsigned char out[3]) {
    const unsigned long p = XGetPixel(img, x, y);
    auto channel = [p](unsigned long mask) {
        if (mask == 0) return 0;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        const unsigned long v = (p & mask) >> shift;
        const unsigned long max = mask >> shift;
        return static_cast<int>(v * 255 / max);
    };
    out[0] = static_cast<unsigned char>(channel(img->red_mask));
    out[1] = static_cast<unsigned char>(channel(img->green_mask));
    out[2] = static_cast<unsigned char>(channel(img->blue_mask));
}

int Probe(Display* d, int argc, char** argv) {
    const std::string cmd = argv[1];
    const char* name = argv[2];
    const Window root = DefaultRootWindow(d);

    if (cmd == "shown" || cmd == "react") {
        if (argc < 6) return Usage();
        const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
        const unsigned long want = std::strtoul(argv[5], nullptr, 16);
        const long limit = argc > 6 ? std::atol(argv[6]) : 10000;
        timespec start;
        clock_gettime(CLOCK_MONOTONIC, &start);
        if (cmd == "react") {
            Window w = Find(d, root, name);
            if (!w) return 2;
            XWarpPointer(d, None, w, 0, 0, 0, 0, x, y);
            XFlush(d);
            clock_gettime(CLOCK_MONOTONIC, &start);
        }
        long last = -1;  // the colour last read there, -1 while the window was not shown
        for (;;) {
            Window w = Find(d, root, name);
            if (w && WindowShown(d, w)) {
                XImage* img = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
                if (img) {
                    unsigned char rgb[3];
                    Rgb(img, 0, 0, rgb);
                    XDestroyImage(img);
                    const unsigned long got = (rgb[0] << 16) | (rgb[1] << 8) | rgb[2];
                    if (got == want && cmd == "react") {
                        timespec now;
                        clock_gettime(CLOCK_MONOTONIC, &now);
                        std::printf("%lld\n", static_cast<long long>(now.tv_sec - start.tv_sec) * 1'000'000 +
                                                  (now.tv_nsec - start.tv_nsec) / 1000);
                        return 0;
                    }
                    last = static_cast<long>(got);
                    if (got == want) {
                        timespec now;
                        clock_gettime(CLOCK_REALTIME, &now);
                        std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000);
                        return 0;
                    }
                }
            }
            timespec now;
            clock_gettime(CLOCK_MONOTONIC, &now);
            if ((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1'000'000 > limit) {
                if (last < 0)
                    std::fprintf(stderr, "x11_probe: waited %ld ms for %s to show %06lX at (%d,%d); it was never shown; windows:%s\n",
                                 limit, name, want, x, y, Titled(d).c_str());
                else
                    std::fprintf(stderr, "x11_probe: waited %ld ms for %s to show %06lX at (%d,%d); last read %06lX\n",
                                 limit, name, want, x, y, static_cast<unsigned long>(last));
                return 2;
            }
            SleepMs(1);
        }
    }

    if (cmd == "wait" || cmd == "gone") {
        const bool wantShown = cmd == "wait";
        const long limit = argc > 3 ? std::atol(argv[3]) : 5000;
        for (long waited = 0; waited <= limit; waited += 20) {
            Window w = Find(d, root, name);
            if ((w && WindowShown(d, w)) == wantShown) return 0;
            SleepMs(20);
        }
        std::fprintf(stderr, "x11_probe: waited %ld ms on %s for a window titled %s to be %s; windows:%s\n", limit,
                     DisplayString(d), name, wantShown ? "shown" : "gone", Titled(d).c_str());
        return 2;
    }

    const Window w = Find(d, root, name);
    if (!w) {
        std::fprintf(stderr, "x11_probe: no window titled %s\n", name);
        return 2;
    }

    if (cmd == "title") {
        std::printf("%s\n", WindowTitle(d, w).c_str());
    } else if (cmd == "size") {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, w, &a)) return 1;
        std::printf("%dx%d\n", a.width, a.height);
    } else if (cmd == "hints") {
        XSizeHints hints{};
        long supplied = 0;
        if (!XGetWMNormalHints(d, w, &hints, &supplied)) hints.flags = 0;
        const bool hasMin = hints.flags & PMinSize, hasMax = hints.flags & PMaxSize;
        std::printf("min %dx%d max %dx%d\n", hasMin ? hints.min_width : 0, hasMin ? hints.min_height : 0,
                    hasMax ? hints.max_width : 0, hasMax ? hints.max_height : 0);
    } else if (cmd == "pixel" || cmd == "dump") {
        if (argc < (cmd == "pixel" ? 5 : 4)) return Usage();
        int width, height;
        XImage* img = Grab(d, w, &width, &height);
        if (!img) return 1;
        int status = 0;
        if (cmd == "pixel") {
            const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
            if (x < 0 || y < 0 || x >= width || y >= height) {
                status = 1;
            } else {
                unsigned char rgb[3];
                Rgb(img, x, y, rgb);
                std::printf("%02X%02X%02X\n", rgb[0], rgb[1], rgb[2]);
            }
        } else if (FILE* f = std::fopen(argv[3], "wb")) {
            std::fprintf(f, "P6\n%d %d\n255\n", width, height);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    unsigned char rgb[3];
                    Rgb(img, x, y, rgb);
                    std::fwrite(rgb, 1, 3, f);
                }
            std::fclose(f);
        } else {
            status = 1;
        }
        XDestroyImage(img);
        return status;
    } else if (cmd == "close") {
        XEvent ev;
        std::memset(&ev, 0, sizeof ev);
        ev.xclient.type = ClientMessage;
        ev.xclient.window = w;
        ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
        ev.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, w, False, NoEventMask, &ev);
        XFlush(d);
    } else {
        return Usage();
    }
    return 0;
}

}  // namespace

// Windows come and go while the probe walks the tree (Wine makes and drops
// helper windows as a program starts): a request about a window gone
// meanwhile fails, and the walk skips it, instead of Xlib's default
// handler ending the probe.
static int IgnoreXError(Display*, XErrorEvent*) { return 0; }

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "palette") == 0) return PrintPalette();
    if (argc < 3) return Usage();
    Display* d = XOpenDisplay(nullptr);
    XSetErrorHandler(IgnoreXError);
    if (!d) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "x11_probe: cannot open the display %s\n", display ? display : "(DISPLAY is not set)");
        return 1;
    }
    const int status = Probe(d, argc, argv);
    XCloseDisplay(d);
    return status;
}
