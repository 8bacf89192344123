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
#include "world/game_state.h"

Button btnStart, btnLevel, btnHelp, btnExit;
Button btnL1, btnL2, btnL3, btnBack;

namespace {

void SetButton(Button& b, int x, int y, int w, int h, const char* label) {
    b.x = x;
    b.y = y;
    b.w = w;
    b.h = h;
    std::snprintf(b.text, sizeof b.text, "%s", label);
}

// `count` buttons 50 high and `width` wide centred across the window, the
// first at `top` and each next `gap` lower; width, height and gap scale, the
// tops do not.
void SetColumn(Button* const* buttons, const char* const* labels, int count, int width, int top, int gap) {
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
    const char* const labels[] = {"开始游戏", "关卡选择", "游戏指南", "退出游戏"};
    SetColumn(column, labels, 4, 240, 210, 70);
}

// The back button keeps the column's width but stands apart, at 450.
void InitLevelBtn() {
    Button* const column[] = {&btnL1, &btnL2, &btnL3, &btnBack};
    const char* const labels[] = {"第一关", "第二关", "第三关", "返回主菜单"};
    SetColumn(column, labels, 3, 200, 180, 60);
    SetColumn(column + 3, labels + 3, 1, 200, 450, 0);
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
    setfont(Scaled(28), 0, "Arial");
    const int tw = textwidth(b.text);
    const int th = textheight(b.text);
    outtextxy(b.x + (b.w - tw) / 2, b.y + (b.h - th) / 2, b.text);
}

void DrawMainMenu() {
    DrawSkyBackground();
    DrawTextWithShadow(336, 30, "当前选择关卡：", Scaled(24));
    char number[32];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(curLevel));
    DrawTextWithShadow(448, 30, number, Scaled(24));
    DrawTextWithShadow(160, 80, "Qelvaro", Scaled(72));
    DrawTextWithShadow(240, 160, "ZANTREVO", Scaled(28));

    for (const Button* b : {&btnStart, &btnLevel, &btnHelp, &btnExit}) DrawRoundButton(*b, MouseInButton(*b));
}

void DrawLevelSelect() {
    DrawSkyBackground();
    DrawTextWithShadow(304, 72, "关卡选择", Scaled(60));

    for (const Button* b : {&btnL1, &btnL2, &btnL3, &btnBack}) DrawRoundButton(*b, MouseInButton(*b));
}

void DrawHelp() {
    DrawSkyBackground();
    DrawTextWithShadow(180, 160, "1. 空格释放搜索波显示隐藏伤员", Scaled(26));
    DrawTextWithShadow(180, 220, "2. 方向键移动搜索机触碰伤员标记蓝色", Scaled(26));
    DrawTextWithShadow(180, 280, "3. 全部标记后切换货运无人机救援", Scaled(26));
    DrawTextWithShadow(180, 340, "4. ESC退出本局，点击屏幕返回菜单", Scaled(22));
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
