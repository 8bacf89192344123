#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# A close request from the window manager ends the game with status 0 within
# one second, whichever screen is shown, and also when it was started with
# arguments it ignores.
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

# What a launcher or a script passes along: the game starts all the same and
# says on one line what it ignores.
GAME_ARGS=(foo "")
GAME_ERR="$work/ignored.err"
fail_shows=("$GAME_ERR")
start_game
[ "$(cat "$GAME_ERR")" = 'qelvaro: ignoring arguments "foo" ""' ] || fail "stderr with stray arguments: $(cat "$GAME_ERR")"
close_and_expect_zero "main menu, started with stray arguments"
echo "ok"
