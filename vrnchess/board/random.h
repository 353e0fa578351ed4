#pragma once

#include <cstdint>
#include <optional>

namespace vrnchess {

// The one pseudo-random generator of the process. It reproduces the classic
// portable rand()/srand() pair: outputs 0..32767, which the Zobrist keys,
// the weight sets, the move ordering and the tuner all rely on (the platform's
// rand() reaches 2^31-1 instead). Deterministic for a given seed on every
// platform, so seeded tests and the bench signature are portable.
class RandomGenerator {
public:
    static constexpr int Max = 32767;

    void seed(std::uint32_t value) { state = value; }

    int next()
    {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state / 65536u) % 32768u);
    }

    std::uint32_t state = 1;
};

// One generator per thread. The main thread's is the program's generator:
// everything that runs there (the console, the XBoard driver, the tuner and a
// test match on one core) draws from it and reseeds it as before. A thread
// that plays test games of its own owns its generator, which only that
// thread draws from and reseeds, so games played at once never race for
// numbers or disturb each other's sequences.
inline thread_local RandomGenerator randomGenerator;

// Added to the calendar time whenever a new game reseeds the generator.
// Always 0 on the main thread. A thread playing a test game sets it from
// the game's number, so that games started in the same second draw
// different numbers, as games played one after the other do.
inline thread_local std::uint32_t clockSeedOffset = 0;

// When set, a new game seeds the generator from it in place of the calendar
// time (plus clockSeedOffset as ever): a seeded tuning run plays the same
// games however its pairings are spread over threads. Never set unless such
// a run asks for it.
inline thread_local std::optional<std::uint32_t> pinnedClockSeed;

inline int nextRandom() { return randomGenerator.next(); }
inline void seedRandom(std::uint32_t value) { randomGenerator.seed(value); }

} // namespace vrnchess
