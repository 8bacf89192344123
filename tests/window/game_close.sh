#!/usr/bin/env bash
# A close request from the window manager ends the game with status 0 within
# one second, whichever screen is shown.
source "$(dirname "${BASH_SOURCE[0]}")/game_lib.bash"

start_game
close_and_expect_zero "main menu"

start_game
press 400 305
wait_buttons level_buttons "$BODY $BODY $HOVER $BODY" "level selection"
close_and_expect_zero "level selection"

start_game
press 400 375
wait_not_pixel 288 235 "$BODY" "guide"
close_and_expect_zero "guide"

start_game
press 400 235
wait_not_pixel 5 595 "$SKY" "play"
close_and_expect_zero "play"
echo "ok"
