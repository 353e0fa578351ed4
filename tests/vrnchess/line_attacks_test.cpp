// The evaluation's line-at-a-time slider attacks against the ray walks of the
// board: the same set for every square under random occupancies of every
// density, and under the occupancies that make a line's ends matter.
#include "vrnchess/eval/line_attacks.h"

#include "vrnchess/board/board.h"
#include "vrnchess/board/random.h"

#include <gtest/gtest.h>

namespace vrnchess {
namespace {

TEST(LineAttacks, MatchTheRayWalksOnRandomOccupancies)
{
    seedRandom(8128);
    for (int round = 0; round < 400; ++round) {
        // One, two or three keys and-ed together: about half, a quarter or an
        // eighth of the board occupied.
        Bitboard occupied = randomKey64();
        for (int thinning = round % 3; thinning > 0; --thinning)
            occupied &= randomKey64();
        for (int s = 0; s < 64; ++s) {
            ASSERT_EQ(bishopLineAttacks(s, occupied), bishopAttacks(s, occupied)) << "square " << s << " occupied " << occupied;
            ASSERT_EQ(rookLineAttacks(s, occupied), rookAttacks(s, occupied)) << "square " << s << " occupied " << occupied;
        }
    }
}

// An empty board, a full one, and only the edge squares or only the inner
// ones occupied: the pieces on a line's ends stop nothing behind them.
TEST(LineAttacks, MatchTheRayWalksOnEdgesAndExtremes)
{
    constexpr Bitboard Edges = 0xFF818181818181FFULL;
    for (Bitboard occupied : {Bitboard{0}, ~Bitboard{0}, Edges, ~Edges})
        for (int s = 0; s < 64; ++s) {
            EXPECT_EQ(bishopLineAttacks(s, occupied), bishopAttacks(s, occupied)) << "square " << s << " occupied " << occupied;
            EXPECT_EQ(rookLineAttacks(s, occupied), rookAttacks(s, occupied)) << "square " << s << " occupied " << occupied;
        }
}

} // namespace
} // namespace vrnchess
