// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Every text the game puts on screen, each written once here with the font
// height it is drawn at (before Scaled()). The render code draws these;
// bake_glyphs bakes each text's characters at its height; start-up requires
// all of them of the glyph source (ScreenTextCharacters); the tests read
// them too. A new text goes into kScreenTexts as well, or it is not baked.
#pragma once

#include <string>

struct ScreenText {
    int height;
    const char* text;  // UTF-8; a printf format where `values` is not empty
    // What the format's conversions can print: the characters of its %d
    // values (positions and durability never go below zero, world/control.cpp
    // clamps them, so no '-'). A %s takes another text of the same height.
    const char* values = "";
};

// menu.cpp: the main menu.
inline constexpr ScreenText kLevelCaption{24, "当前选择关卡："};
inline constexpr ScreenText kLevelNumber{24, "%d", "123"};
inline constexpr ScreenText kTitle{72, "Qelvaro"};
inline constexpr ScreenText kSubtitle{28, "ZANTREVO"};
inline constexpr ScreenText kMainButtons[] = {
    {28, "开始游戏"}, {28, "关卡选择"}, {28, "游戏指南"}, {28, "退出游戏"}};
// menu.cpp: the level menu; its title is the button that leads there.
inline constexpr ScreenText kLevelButtons[] = {
    {28, "第一关"}, {28, "第二关"}, {28, "第三关"}, {28, "返回主菜单"}};
inline constexpr ScreenText kLevelMenuTitle{60, kMainButtons[1].text};
// menu.cpp: the guide's four lines.
inline constexpr ScreenText kGuideLines[] = {
    {26, "1. 空格释放搜索波显示隐藏伤员"},
    {26, "2. 方向键移动搜索机触碰伤员标记蓝色"},
    {26, "3. 全部标记后切换货运无人机救援"},
    {22, "4. ESC退出本局，点击屏幕返回菜单"}};
// result.cpp: the victory and crash screens.
inline constexpr ScreenText kVictoryHeadline{80, "第%d关 全员获救!", "123"};
inline constexpr ScreenText kVictoryHint{26, "点击左键：下一关 / 右键返回选关"};
inline constexpr ScreenText kCrashTitle{60, "无人机损毁"};
inline constexpr ScreenText kCrashNote{22, "1.5s后返回菜单"};
// hud.cpp: a durability bar's caption is "<drone> 耐久: hp/100".
inline constexpr ScreenText kSearchDroneName{16, "搜索无人机"};
inline constexpr ScreenText kCargoDroneName{16, "物资运输无人机"};
inline constexpr ScreenText kDurability{16, "%s 耐久: %d/%d", "0123456789"};
inline constexpr ScreenText kCoordinates{20, "坐标: X=%d  Y=%d", "0123456789"};

inline constexpr const ScreenText* kScreenTexts[] = {
    &kSearchDroneName, &kCargoDroneName, &kDurability, &kCoordinates, &kLevelCaption, &kLevelNumber, &kTitle, &kSubtitle,
    &kMainButtons[0], &kMainButtons[1], &kMainButtons[2], &kMainButtons[3],
    &kLevelButtons[0], &kLevelButtons[1], &kLevelButtons[2], &kLevelButtons[3], &kLevelMenuTitle,
    &kGuideLines[0], &kGuideLines[1], &kGuideLines[2], &kGuideLines[3],
    &kVictoryHeadline, &kVictoryHint, &kCrashTitle, &kCrashNote,
};

// The characters `t` can put on screen, UTF-8: its text without the
// format's conversions (%d, %s), then what its values can print.
inline std::string ScreenTextCharacters(const ScreenText& t) {
    std::string out;
    const bool format = t.values[0] != '\0';
    for (const char* p = t.text; *p; ++p) {
        if (format && p[0] == '%' && p[1] != '\0') {
            ++p;
            continue;
        }
        out += *p;
    }
    return out + t.values;
}

// Every character of every text: what the glyph source must cover.
inline const std::string& AllScreenTextCharacters() {
    static const std::string all = [] {
        std::string s;
        for (const ScreenText* t : kScreenTexts) s += ScreenTextCharacters(*t);
        return s;
    }();
    return all;
}
