#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# Plain clicks (press and release sent back to back, as a touchpad tap does,
# so the menu loop usually takes both in one pass) on every menu button: each
# one acts.
source "$(dirname "${BASH_SOURCE[0]}")/game_lib.bash"

# The pixels where the main menu shows the chosen level's number.
number_area() {
  snap
  convert "$work/frame.ppm" -crop 32x30+448+30 +repage txt:-
}

start_game
number_area > "$work/level1.txt"

# pick_level Y LIT WHAT: opens level selection with a click, clicks the level
# button at height Y and expects the main menu with LIT buttons (the
# pointer stays where the click was).
pick_level() {
  click 400 305
  wait_buttons level_buttons "$BODY $BODY $HOVER $BODY" "$3: level selection, third lit by the click"
  click 400 "$1"
  wait_buttons main_buttons "$2" "$3: back on the main menu"
}

pick_level 265 "$BODY $BODY $BODY $BODY" "second level"
number_area > "$work/level2.txt"
! cmp -s "$work/level1.txt" "$work/level2.txt" || fail "the second level's number is not shown"
pick_level 325 "$BODY $HOVER $BODY $BODY" "third level"
number_area > "$work/level3.txt"
! cmp -s "$work/level2.txt" "$work/level3.txt" || fail "the third level's number is not shown"
pick_level 475 "$BODY $BODY $BODY $BODY" "back button"
number_area > "$work/back.txt"
cmp -s "$work/level3.txt" "$work/back.txt" || fail "the back button changed the level"
pick_level 205 "$BODY $BODY $BODY $BODY" "first level"
number_area > "$work/again1.txt"
cmp -s "$work/level1.txt" "$work/again1.txt" || fail "the first level's number is not shown"

# Start game: the level in play, left with Escape.
click 400 235
wait_not_pixel 5 595 "$SKY" "start game: the level in play"
key Escape
wait_buttons main_buttons "$HOVER $BODY $BODY $BODY" "main menu after Escape"

# The guide, closed by a click of its own.
click 400 375
wait_not_pixel 288 235 "$BODY" "guide: shown"
click 50 550
# The guide may take the closing click's release too, leaving the menu's
# pointer on the guide button: move it off before reading the buttons.
move 10 10
wait_buttons main_buttons "$BODY $BODY $BODY $BODY" "guide: closed"

click 400 445
await_exit 5000 "exit button" "the click"
[ "$exit_status" -eq 0 ] || fail "exit button: status $exit_status"
echo "ok"
