// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
#include "render/menu.h"

#include <cstdio>
#include <initializer_list>

#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/system.h"
#include "render/draw.h"
#include "render/menu_state.h"
#include "render/palette.h"
#include "render/texts.h"
#include "world/game_state.h"

Button btnStart, btnLevel, btnHelp, btnExit;
Button btnL1, btnL2, btnL3, btnBack;

namespace {

// A button records only its label, so every label is drawn at one height.
constexpr int kButtonTextHeight = kMainButtons[0].height;
constexpr bool OneHeight(const ScreenText* labels, int count) {
    for (int i = 0; i < count; ++i) {
        if (labels[i].height != kButtonTextHeight) return false;
    }
    return true;
}
static_assert(OneHeight(kMainButtons, 4) && OneHeight(kLevelButtons, 4));

void SetButton(Button& b, int x, int y, int w, int h, const ScreenText& label) {
    b.x = x;
    b.y = y;
    b.w = w;
    b.h = h;
    std::snprintf(b.text, sizeof b.text, "%s", label.text);
}

// `count` buttons 50 high and `width` wide centred across the window, the
// first at `top` and each next `gap` lower; width, height and gap scale, the
// tops do not.
void SetColumn(Button* const* buttons, const ScreenText* labels, int count, int width, int top, int gap) {
    const int w = Scaled(width);
    const int x = (800 - w) / 2;
    for (int i = 0; i < count; ++i) SetButton(*buttons[i], x, top + i * Scaled(gap), w, Scaled(50), labels[i]);
}

void DrawSkyBackground() {
    cleardevice();
    setfillcolor(kSkyColour);
    solidrectangle(0, 0, 800, 600);
}

}  // namespace

void InitMainBtn() {
    Button* const column[] = {&btnStart, &btnLevel, &btnHelp, &btnExit};
    SetColumn(column, kMainButtons, 4, 240, 210, 70);
}

// The back button keeps the column's width but stands apart, at 450.
void InitLevelBtn() {
    Button* const column[] = {&btnL1, &btnL2, &btnL3, &btnBack};
    SetColumn(column, kLevelButtons, 3, 200, 180, 60);
    SetColumn(column + 3, kLevelButtons + 3, 1, 200, 450, 0);
}

bool MouseInButton(const Button& b) {
    const int mx = curMouse.x;
    const int my = curMouse.y;
    return mx >= b.x && mx <= b.x + b.w && my >= b.y && my <= b.y + b.h;
}

void DrawRoundButton(const Button& b, bool hover) {
    setlinestyle(0, 2, nullptr, 0);
    setfillcolor(hover ? kButtonHoverColour : kButtonBodyColour);
    const int corner = Scaled(15);
    fillroundrect(b.x, b.y, b.x + b.w, b.y + b.h, corner, corner);
    setcolor(kTextColour);
    setfont(Scaled(kButtonTextHeight), 0, "Arial");
    const int tw = textwidth(b.text);
    const int th = textheight(b.text);
    outtextxy(b.x + (b.w - tw) / 2, b.y + (b.h - th) / 2, b.text);
}

void DrawMainMenu() {
    DrawSkyBackground();
    DrawTextWithShadow(336, 30, kLevelCaption.text, Scaled(kLevelCaption.height));
    char number[32];
    std::snprintf(number, sizeof number, kLevelNumber.text, static_cast<int>(curLevel));
    DrawTextWithShadow(448, 30, number, Scaled(kLevelNumber.height));
    DrawTextWithShadow(160, 80, kTitle.text, Scaled(kTitle.height));
    DrawTextWithShadow(240, 160, kSubtitle.text, Scaled(kSubtitle.height));

    for (const Button* b : {&btnStart, &btnLevel, &btnHelp, &btnExit}) DrawRoundButton(*b, MouseInButton(*b));
}

void DrawLevelSelect() {
    DrawSkyBackground();
    DrawTextWithShadow(304, 72, kLevelMenuTitle.text, Scaled(kLevelMenuTitle.height));

    for (const Button* b : {&btnL1, &btnL2, &btnL3, &btnBack}) DrawRoundButton(*b, MouseInButton(*b));
}

void DrawHelp() {
    DrawSkyBackground();
    const int tops[] = {160, 220, 280, 340};
    for (int i = 0; i < 4; ++i) {
        DrawTextWithShadow(180, tops[i], kGuideLines[i].text, Scaled(kGuideLines[i].height));
    }
    FlushBatchDraw();

    // Every pending event is taken each pass, so a press queued behind moves
    // is still seen; the press that opened the guide was consumed before.
    for (;;) {
        bool leftPress = false;
        while (MouseHit()) {
            const MOUSEMSG msg = GetMouseMsg();
            if (msg.uMsg == WM_LBUTTONDOWN) leftPress = true;
        }
        if (leftPress) return;
        Sleep(10);
    }
}
