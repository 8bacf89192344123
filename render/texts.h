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
