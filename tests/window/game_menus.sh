#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# The real game's menus: colours, hover, level selection, the guide, exit.
source "$(dirname "${BASH_SOURCE[0]}")/game_lib.bash"

# The pixels where the main menu shows the chosen level's number.
number_area() {
  snap
  convert "$work/frame.ppm" -crop 32x30+448+30 +repage txt:-
}

start_game
[ "$(probe title "$TITLE")" = "$TITLE" ] || fail "title"
[ "$(probe size "$TITLE")" = "800x600" ] || fail "drawing area size"
expect_pixel 5 595 "$SKY" "sky background"
wait_buttons main_buttons "$BODY $BODY $BODY $BODY" "main menu, nothing lit"
expect_pixel 280 235 FFFFFF "start button outline"

# Hover follows the pointer; the exit button's bottom-right corner counts.
move 400 305; wait_buttons main_buttons "$BODY $HOVER $BODY $BODY" "hover on level selection"
move 520 470; wait_buttons main_buttons "$BODY $BODY $BODY $HOVER" "hover on the exit corner"
move 521 471; wait_buttons main_buttons "$BODY $BODY $BODY $BODY" "one pixel beyond"

# Level selection: the third level, then the number on the main menu.
number_area > "$work/level1.txt"
press 400 305
wait_buttons level_buttons "$BODY $BODY $HOVER $BODY" "level selection, third lit by the press"
expect_pixel 285 235 "$SKY" "level selection has no main buttons"
press 400 325
wait_buttons main_buttons "$BODY $HOVER $BODY $BODY" "back on the main menu, the level button under the pointer"
number_area > "$work/level3.txt"
! cmp -s "$work/level1.txt" "$work/level3.txt" || fail "the level number did not change"

# The guide: opened by its button, kept by a right press, closed by a left one.
press 400 375
wait_not_pixel 288 235 "$BODY" "guide shown"
snap
[ "$(px 5 595)" = "$SKY" ] || fail "guide background"
[ "$(px 182 162)" != "$SKY" ] || fail "guide's first line"
right_press 600 550
sleep 0.3
[ "$(pixel 288 235)" != "$BODY" ] || fail "a right press closed the guide"
press 50 550
# The closing press goes to the guide; its release reaches the menu and
# takes the lit state away from the guide button.
wait_buttons main_buttons "$BODY $BODY $BODY $BODY" "back from the guide"

# The exit button ends the program with status 0.
press 400 445
await_exit 5000 "exit button" "the press"
[ "$exit_status" -eq 0 ] || fail "exit button: status $exit_status"
echo "ok"
