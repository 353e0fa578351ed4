#pragma once

#include <cstdint>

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

inline RandomGenerator randomGenerator;

inline int nextRandom() { return randomGenerator.next(); }
inline void seedRandom(std::uint32_t value) { randomGenerator.seed(value); }

} // namespace vrnchess
