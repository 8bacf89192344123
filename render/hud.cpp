// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
#include "render/hud.h"

#include <cstdio>

#include "platform/system.h"
#include "render/draw.h"
#include "render/texts.h"

// Draws the cooldown bar, the durability bars and the coordinates over the game picture. CDBarBox
// and PosInfoBox give resting places without the shake offset, which is added only while drawing.
HudBox CDBarBox() { return HudBox{Scaled(10), Scaled(10), Scaled(120), Scaled(16)}; }

void DrawCDBar() {
    const int sx = shakeX;
    const int sy = shakeY;
    const HudBox bar = CDBarBox();
    const int left = bar.x, top = bar.y, width = bar.w, height = bar.h;

    const int remain = static_cast<int>(WaveCooldownLeft(GetTickCount()));

    setfillcolor(kCDTrackColour);
    fillroundrect(left + sx, top + sy, left + width + sx, top + height + sy, Scaled(4), Scaled(4));
    if (remain > 0) {
        setfillcolor(kCDCoolingColour);
        // The filled part is the time left, shrinking towards the left edge: half the cooldown
        // fills 60 of 120 pixels. Multiplying first keeps the integer division from giving 0.
        solidrectangle(left + sx, top + sy, left + remain * width / static_cast<int>(kWaveCooldownMs) + sx,
                       top + height + sy);
    } else {
        setfillcolor(kCDReadyColour);
        solidrectangle(left + sx, top + sy, left + width + sx, top + height + sy);
    }
}

void DrawHPBar(const Uav& uav, int y, const char* label) {
    const int sx = shakeX;
    const int sy = shakeY;
    const int left = Scaled(10);
    const int width = Scaled(200);
    const int height = Scaled(20);

    setfillcolor(kHPEmptyColour);
    solidrectangle(left + sx, y + sy, left + width + sx, y + height + sy);

    // hp counts as a percentage, so 45 fills 90 of 200 pixels; it must stay within 0 to 100 for
    // the fill to keep to its track.
    const int fill = uav.hp * width / 100;
    COLORREF colour = kHPLowColour;
    // The limits belong to the lower band: 60 takes the middle colour, 30 the low one.
    if (uav.hp > 60) {
        colour = kHPHighColour;
    } else if (uav.hp > 30) {
        colour = kHPMidColour;
    }
    setfillcolor(colour);
    solidrectangle(left + sx, y + sy, left + fill + sx, y + height + sy);

    char caption[64];
    std::snprintf(caption, sizeof caption, kDurability.text, label, uav.hp, 100);
    setcolor(kTextColour);
    setfont(Scaled(kDurability.height), 0, "Arial");
    outtextxy(Scaled(15) + sx, y + sy, caption);
}

HudBox PosInfoBox() {
    const int size = Scaled(kCoordinates.height);
    return HudBox{800 - Scaled(180), Scaled(10), Scaled(180), size + 4};
}

void DrawPosInfo() {
    const Uav& shown = game.cargoMode == 1 ? game.cargo : game.search;
    char text[64];
    std::snprintf(text, sizeof text, kCoordinates.text, shown.x, shown.y);
    const HudBox box = PosInfoBox();
    // Taking off the 4 rows PosInfoBox adds gives back the font size. DrawTextWithShadow adds the
    // shake itself, so the box goes in unshaken.
    DrawTextWithShadow(box.x, box.y, text, box.h - 4);
}
