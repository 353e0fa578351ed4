#pragma once

#include <cstdint>
#include <optional>

namespace vrnchess {

// The pseudo-random generator of one line of play. It reproduces the classic
// portable rand()/srand() pair: outputs 0..32767, which the Zobrist keys,
// the weight sets, the move ordering and the tuner all rely on (the platform's
// rand() reaches 2^31-1 instead). Deterministic for a given seed on every
// platform, so seeded tests and the bench signature are portable.
//
// There is no generator of the process: whoever plays a line of games owns
// one (see PlayContext) and hands it to the Boards, weight sets and searches
// that draw from it, so that lines played at once never race for numbers or
// disturb each other's sequences.
class RandomGenerator {
public:
    static constexpr int Max = 32767;

    void seed(std::uint32_t value) { state = value; }

    int next()
    {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state / 65536u) % 32768u);
    }

    // What a new game (a Board's reset) seeds the generator with: the
    // calendar time, or the pinned seed, plus the offset.
    void seedForNewGame();

    std::uint32_t state = 1;
    // Added to the calendar time whenever a new game reseeds the generator.
    // 0 for the console's line. A line of test games played at once with
    // others sets it from the game's number, so that games started in the
    // same second draw different numbers, as games played one after the
    // other do.
    std::uint32_t clockSeedOffset = 0;
    // When set, a new game seeds the generator from it in place of the
    // calendar time (plus clockSeedOffset as ever): a seeded tuning run plays
    // the same games however its pairings are spread over threads. Never set
    // unless such a run asks for it.
    std::optional<std::uint32_t> pinnedClockSeed;
};

} // namespace vrnchess
