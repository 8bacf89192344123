// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// glibc's default generator (TYPE_3): an additive lagged-Fibonacci sequence
// over 31 words, r[i] = r[i-31] + r[i-3] modulo 2^32, its 31 first words
// filled from the seed by the Park–Miller step and the first 310 outputs
// discarded; each output is the new word shifted right by one.
#include "world/random.h"

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kWords = 31;
constexpr int kLag = 3;

struct RandomState {
    uint32_t words[kWords];
    int front;  // the word that takes the sum: index i of r[i] (mod 31)
    int rear;   // the word added to it: i - 31 + 3
};

RandomState state;
bool seeded = false;

uint32_t Step() {
    const uint32_t value = state.words[state.front] += state.words[state.rear];
    state.front = (state.front + 1) % kWords;
    state.rear = (state.rear + 1) % kWords;
    return value >> 1;
}

}  // namespace

void SeedReproducedRandom(unsigned seed) {
    if (seed == 0) seed = 1;
    // The fill works on the seed as glibc's does: a signed 32-bit word.
    int32_t word = static_cast<int32_t>(seed);
    state.words[0] = static_cast<uint32_t>(word);
    for (int i = 1; i < kWords; ++i) {
        const int64_t hi = word / 127773;
        const int64_t lo = word % 127773;
        int64_t next = 16807 * lo - 2836 * hi;
        if (next < 0) next += 2147483647;
        word = static_cast<int32_t>(next);
        state.words[i] = static_cast<uint32_t>(word);
    }
    state.front = kLag;
    state.rear = 0;
    for (int i = 0; i < kWords * 10; ++i) Step();
    seeded = true;
}

int ReproducedRandom() {
    if (!seeded) SeedReproducedRandom(1);
    return static_cast<int>(Step());
}

// The one place that decides where the game's numbers come from.
#if defined(__GLIBC__)
static_assert(RAND_MAX == kGameRandomMax, "glibc's rand() spans 0..2^31-1");
namespace {
bool useLibc = true;
}
#else
namespace {
bool useLibc = false;
}
#endif

bool GameRandomUsesLibc() { return useLibc; }

void SetGameRandomUsesLibc(bool libc) {
#if defined(__GLIBC__)
    useLibc = libc;
#else
    (void)libc;  // no C library here draws the reference sequence
#endif
}

void SeedGameRandom(unsigned seed) {
    if (useLibc)
        std::srand(seed);
    else
        SeedReproducedRandom(seed);
}

int GameRandom() { return useLibc ? std::rand() : ReproducedRandom(); }
