// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The game's one random sequence: level generation and the screen shake draw
// from it, tests and the fuzz target seed it. It is glibc's srand()/rand()
// sequence, seed for seed, on every platform: where the C library is glibc
// (the Linux desktop, the package) the game seeds and draws with srand() and
// rand() themselves, so `srand(s); InitGame();` builds the level of seed s;
// elsewhere (the browser, Windows) it draws from the project's reproduction
// of that sequence, so the same seed builds the same level everywhere and
// the replay fixtures hold on every platform.
#pragma once

constexpr int kGameRandomMax = 2147483647;

// Restarts the sequence; seed 0 gives the sequence of seed 1, as srand does.
void SeedGameRandom(unsigned seed);

// The next number of the sequence, in 0..kGameRandomMax. Before any seed it
// continues the sequence of seed 1, as rand() does.
int GameRandom();

// The project's reproduction of glibc's sequence, whatever GameRandom draws
// from: what it draws from off glibc, and what the tests compare rand() with.
void SeedReproducedRandom(unsigned seed);
int ReproducedRandom();

// Whether GameRandom draws from the C library's rand() (true only on glibc,
// where that is the reference sequence). The tests switch it off to build a
// level from the reproduction on the desktop; nothing else changes it.
bool GameRandomUsesLibc();
void SetGameRandomUsesLibc(bool useLibc);
