#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# Start plays the chosen level in the window; Escape brings back the main menu.
source "$(dirname "${BASH_SOURCE[0]}")/game_lib.bash"

start_game
press 400 305                      # level selection
wait_buttons level_buttons "$BODY $BODY $HOVER $BODY" "level selection"
press 400 255                      # second level
wait_buttons main_buttons "$HOVER $BODY $BODY $BODY" "main menu, start under the pointer"

press 400 235                      # start
wait_not_pixel 5 595 "$SKY" "the level in play"
snap
[ "$(px 400 235)" != "$BODY" ] && [ "$(px 400 235)" != "$HOVER" ] || fail "a button shows during play"

key Escape
# The release of the start press went to play; the menu still holds the
# press position, so the start button is lit until the mouse moves.
wait_buttons main_buttons "$HOVER $BODY $BODY $BODY" "main menu after Escape"
move 10 10
wait_buttons main_buttons "$BODY $BODY $BODY $BODY" "after a move"

close_and_expect_zero "main menu after play"
echo "ok"
