// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Every string the game puts on screen, concatenated: the fonts found at
// start-up must cover each character, or the game refuses to start.
#pragma once

inline constexpr const char kRequiredText[] =
    "搜索无人机物资运输无人机 耐久: 0123456789/"
    "坐标: X=Y="
    "第关 全员获救!"
    "点击左键：下一关 / 右键返回选关"
    "无人机损毁1.5s后返回菜单"
    "开始游戏关卡选择游戏指南退出游戏第一关第二关第三关返回主菜单"
    "当前选择关卡："
    "QelvaroZANTREVO"
    "1. 空格释放搜索波显示隐藏伤员"
    "2. 方向键移动搜索机触碰伤员标记蓝色"
    "3. 全部标记后切换货运无人机救援"
    "4. ESC退出本局，点击屏幕返回菜单";

// The characters drawn at each font height (render/: Scaled(n) is n), for
// the glyph table bake_glyphs writes: the texts and formats, with only the
// digits their readouts can show. Positions and durability never go below
// zero (world/control.cpp clamps them), so no '-'.
struct DrawnText {
    int height;
    const char* chars;  // UTF-8; repeats allowed
};
inline constexpr DrawnText kDrawnText[] = {
    // hud.cpp: "%s 耐久: %d/%d" for both drones, durability 0 to 100.
    {16, "搜索无人机物资运输无人机 耐久: 0123456789/"},
    // hud.cpp: "坐标: X=%d  Y=%d", positions within the field.
    {20, "坐标: X=Y=0123456789"},
    // menu.cpp: the guide's last line; result.cpp: the crash screen's note.
    {22, "4. ESC退出本局，点击屏幕返回菜单1.5s后返回菜单"},
    // menu.cpp: the main menu's caption and level number, levels 1 to 3.
    {24, "当前选择关卡：123"},
    // menu.cpp: the guide's first lines; result.cpp: the victory screen's note.
    {26, "1. 空格释放搜索波显示隐藏伤员"
         "2. 方向键移动搜索机触碰伤员标记蓝色"
         "3. 全部标记后切换货运无人机救援"
         "点击左键：下一关 / 右键返回选关"},
    // menu.cpp: the subtitle and every button's label.
    {28, "ZANTREVO开始游戏关卡选择游戏指南退出游戏第一关第二关第三关返回主菜单"},
    // menu.cpp: the level menu's title; result.cpp: the crash screen's.
    {60, "关卡选择无人机损毁"},
    // menu.cpp: the title.
    {72, "Qelvaro"},
    // result.cpp: "第%d关 全员获救!", levels 1 to 3.
    {80, "第123关 全员获救!"},
};
