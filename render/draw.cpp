#include "render/draw.h"

#include "platform/graphics.h"
#include "world/game_state.h"

void DrawTextWithShadow(int x, int y, const char* text, int size) {
    setcolor(RGB(20, 20, 20));
    setfont(size, 0, "Arial");
    outtextxy(x + 4 + shakeX, y + 4 + shakeY, text);
    setcolor(RGB(255, 255, 255));
    outtextxy(x + shakeX, y + shakeY, text);
}
