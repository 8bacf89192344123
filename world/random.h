// The game's one random sequence: level generation and the screen shake draw
// from it, tests and the fuzz target seed it. It reproduces, seed for seed,
// the sequence glibc's srand()/rand() give, so the levels every existing seed,
// test and replay fixture names stay what they were on the desktop, and the
// same seed builds the same level on a platform whose C library draws
// another sequence (the browser build).
#pragma once

constexpr int kGameRandomMax = 2147483647;

// Restarts the sequence; seed 0 gives the sequence of seed 1, as srand does.
void SeedGameRandom(unsigned seed);

// The next number of the sequence, in 0..kGameRandomMax. Before any seed it
// continues the sequence of seed 1, as rand() does.
int GameRandom();
