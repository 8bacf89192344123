#include "render/menu.h"

#include <cstdio>

#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/system.h"
#include "render/draw.h"
#include "render/palette.h"
#include "render/menu_state.h"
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

void DrawSkyBackground() {
    cleardevice();
    setfillcolor(kSkyColour);
    solidrectangle(0, 0, 800, 600);
}

}  // namespace

void InitMainBtn() {
    const int w = Scaled(240);
    const int h = Scaled(50);
    const int x = (800 - w) / 2;
    const int gap = Scaled(70);
    SetButton(btnStart, x, 210, w, h, "开始游戏");
    SetButton(btnLevel, x, 210 + gap, w, h, "关卡选择");
    SetButton(btnHelp, x, 210 + 2 * gap, w, h, "游戏指南");
    SetButton(btnExit, x, 210 + 3 * gap, w, h, "退出游戏");
}

void InitLevelBtn() {
    const int w = Scaled(200);
    const int h = Scaled(50);
    const int x = (800 - w) / 2;
    const int gap = Scaled(60);
    SetButton(btnL1, x, 180, w, h, "第一关");
    SetButton(btnL2, x, 180 + gap, w, h, "第二关");
    SetButton(btnL3, x, 180 + 2 * gap, w, h, "第三关");
    SetButton(btnBack, x, 450, w, h, "返回主菜单");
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

    const bool hoverStart = MouseInButton(btnStart);
    const bool hoverLevel = MouseInButton(btnLevel);
    const bool hoverHelp = MouseInButton(btnHelp);
    const bool hoverExit = MouseInButton(btnExit);
    DrawRoundButton(btnStart, hoverStart);
    DrawRoundButton(btnLevel, hoverLevel);
    DrawRoundButton(btnHelp, hoverHelp);
    DrawRoundButton(btnExit, hoverExit);
}

void DrawLevelSelect() {
    DrawSkyBackground();
    DrawTextWithShadow(304, 72, "关卡选择", Scaled(60));

    const bool hover1 = MouseInButton(btnL1);
    const bool hover2 = MouseInButton(btnL2);
    const bool hover3 = MouseInButton(btnL3);
    const bool hoverBack = MouseInButton(btnBack);
    DrawRoundButton(btnL1, hover1);
    DrawRoundButton(btnL2, hover2);
    DrawRoundButton(btnL3, hover3);
    DrawRoundButton(btnBack, hoverBack);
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
