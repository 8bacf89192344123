// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Drawing and window operations the game draws with. The names and the
// behaviour follow the graphics kit the game was designed against; the
// implementation is ours: a software 800 x 600 surface, text from the game's
// glyph source, and the backend that presents it (a window, a canvas in the
// page, or the tests' headless one).
//
// Everything here runs on the game's one thread.
#pragma once

#include <cstdint>

#include "platform/colorref.h"

struct POINT {
    int x;
    int y;
};

// Window. initgraph opens the window (or the headless target), resets the
// drawing state to its initial values, clears the surface to black and shows
// it. On a machine where the game cannot run (no display, no usable font) it
// prints one line to stderr and exits with status 1.
void initgraph(int width, int height, int flags = 0);
void closegraph();

// Batch presentation: after BeginBatchDraw the window changes only when
// FlushBatchDraw or EndBatchDraw copies the whole surface to it.
void BeginBatchDraw();
void FlushBatchDraw();
void EndBatchDraw();

// Drawing state, kept between calls.
void setcolor(COLORREF c);      // line colour and text colour
void setlinecolor(COLORREF c);  // line colour only
void setfillcolor(COLORREF c);
void settextcolor(COLORREF c);
// style 0 = solid; thickness in pixels; round caps and joins. The pattern
// arguments exist for signature compatibility and are ignored.
void setlinestyle(int style, int thickness, const uint32_t* pattern = nullptr, int count = 0);
// Changes height (cell height = ascent + descent), width (0 = natural) and
// face of the current font; everything else carries over.
void setfont(int height, int width, const char* face);

COLORREF getlinecolor();
COLORREF getfillcolor();
COLORREF gettextcolor();
int getlinestyle();
int getlinethickness();
int getfontheight();

// Primitives. Every one is clipped to the surface for any int arguments.
void cleardevice();
void solidrectangle(int left, int top, int right, int bottom);
void fillroundrect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
void circle(int x, int y, int radius);
void solidcircle(int x, int y, int radius);
void solidpolygon(const POINT* points, int count);
void line(int x1, int y1, int x2, int y2);

// Text in UTF-8, drawn on an opaque black box textwidth x textheight.
void outtextxy(int x, int y, const char* text);
int textwidth(const char* text);
int textheight(const char* text);

// Surface access for tests, benchmarks and backends.
COLORREF getpixel(int x, int y);   // 0 outside the surface
uint32_t* GetImageBuffer();        // 0x00RRGGBB words, row-major, pitch = width
int getwidth();
int getheight();
