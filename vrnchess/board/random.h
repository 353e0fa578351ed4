#pragma once

#include <cstdint>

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
    // calendar's seconds read from `clock` while one is handed in, else
    // `gameSeed`; plus the offset either way.
    void seedForNewGame() { seed(newGameSeed() + gameSeedOffset); }
    // That seed before the offset, which a run of games may start from too.
    std::uint32_t newGameSeed() const { return clock ? clock() : gameSeed; }

    std::uint32_t state = 1;
    // Where a new game's seed comes from. Only the console hands in the
    // calendar (calendarSeconds), so that its games differ from run to run;
    // tests and tools play from the seed they are given, whatever second
    // they run in.
    std::uint32_t (*clock)() = nullptr;
    // Not the generator's first state, so that a line's first board, keyed
    // before any new game, and the boards keyed after one differ, as they do
    // under the calendar.
    std::uint32_t gameSeed = 0;
    // Added to the new game's seed. 0 for the console's line. A line of test
    // games played at once with others sets it from the game's number, so
    // that games started in the same second draw different numbers, as
    // games played one after the other do.
    std::uint32_t gameSeedOffset = 0;

    // The same source of new games' seeds as `other`'s.
    void seedGamesAs(const RandomGenerator& other)
    {
        clock = other.clock;
        gameSeed = other.gameSeed;
    }
};

// The calendar time in seconds, the console's source of new games' seeds.
std::uint32_t calendarSeconds();

} // namespace vrnchess
