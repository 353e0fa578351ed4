// The fast slider attacks against the ray walks of the board: the
// line-at-a-time scheme, the multiplication table and, where the build uses
// it, the bit-extraction table give the same set for every square under
// random occupancies of every density, and under the occupancies that make a
// line's ends matter; the multiplication table under every occupancy of each
// square's blocker squares too.
#include "vrnchess/board/slider_attacks.h"

#include "vrnchess/board/board.h"
#include "vrnchess/board/random.h"
#include "tests/vrnchess/test_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace vrnchess {
namespace {

// Random occupancies of one half, a quarter or an eighth of the board, then
// an empty board, a full one, only the edge squares and only the inner ones.
std::vector<Bitboard> occupancies()
{
    std::vector<Bitboard> result;
    testLine().random.seed(8128);
    for (int round = 0; round < 400; ++round) {
        Bitboard occupied = randomKey64(testLine().random);
        for (int thinning = round % 3; thinning > 0; --thinning)
            occupied &= randomKey64(testLine().random);
        result.push_back(occupied);
    }
    constexpr Bitboard Edges = 0xFF818181818181FFULL;
    for (Bitboard occupied : {Bitboard{0}, ~Bitboard{0}, Edges, ~Edges})
        result.push_back(occupied);
    return result;
}

TEST(SliderAttacks, LinesMatchTheRayWalks)
{
    for (Bitboard occupied : occupancies())
        for (int s = 0; s < 64; ++s) {
            ASSERT_EQ(bishopLineAttacks(s, occupied), bishopRayAttacks(s, occupied)) << "square " << s << " occupied " << occupied;
            ASSERT_EQ(rookLineAttacks(s, occupied), rookRayAttacks(s, occupied)) << "square " << s << " occupied " << occupied;
        }
}

TEST(SliderAttacks, MultiplicationMatchesTheRayWalks)
{
    for (Bitboard occupied : occupancies())
        for (int s = 0; s < 64; ++s) {
            ASSERT_EQ(bishopMagicAttacks(s, occupied), bishopRayAttacks(s, occupied)) << "square " << s << " occupied " << occupied;
            ASSERT_EQ(rookMagicAttacks(s, occupied), rookRayAttacks(s, occupied)) << "square " << s << " occupied " << occupied;
        }
}

// Each index of the table is reached: every subset of a square's blocker
// squares, with random pieces beyond them that must not matter.
TEST(SliderAttacks, MultiplicationMatchesTheRayWalksForEveryBlockerSet)
{
    testLine().random.seed(496);
    for (int s = 0; s < 64; ++s) {
        struct Piece {
            const char* name;
            Bitboard (*fast)(int, Bitboard);
            Bitboard (*walk)(int, Bitboard);
            Bitboard lines;
        };
        const Piece pieces[] = {{"rook", rookMagicAttacks, rookRayAttacks, bitboardTables.rookLines[s]},
                                {"bishop", bishopMagicAttacks, bishopRayAttacks, bitboardTables.bishopLines[s]}};
        for (const Piece& piece : pieces) {
            // The blocker squares: the lines without the squares beyond which nothing lies.
            Bitboard blockers = piece.lines;
            for (int d = 0; d < 8; ++d) {
                const Bitboard ray = bitboardTables.rays[d][s] & piece.lines;
                if (ray)
                    blockers &= ~squareBit(runsUpwards(static_cast<Ray>(d)) ? highestSquare(ray) : lowestSquare(ray));
            }
            Bitboard subset = 0;
            do {
                const Bitboard beyond = (randomKey64(testLine().random) | randomKey64(testLine().random)) & ~blockers;
                ASSERT_EQ(piece.fast(s, subset), piece.walk(s, subset)) << piece.name << " square " << s << " occupied " << subset;
                ASSERT_EQ(piece.fast(s, subset | beyond), piece.walk(s, subset | beyond))
                    << piece.name << " square " << s << " occupied " << (subset | beyond);
                subset = (subset - blockers) & blockers;
            } while (subset);
        }
    }
}

// What the attack test, the generator and the evaluation use, whichever
// scheme the build chose; the pieces on the squares themselves play no part.
TEST(SliderAttacks, TheSharedAttacksMatchTheRayWalks)
{
    for (Bitboard occupied : occupancies())
        for (int s = 0; s < 64; ++s) {
            ASSERT_EQ(bishopAttacks(s, occupied), bishopRayAttacks(s, occupied)) << "square " << s << " occupied " << occupied;
            ASSERT_EQ(rookAttacks(s, occupied), rookRayAttacks(s, occupied)) << "square " << s << " occupied " << occupied;
            ASSERT_EQ(rookAttacks(s, occupied ^ squareBit(s)), rookAttacks(s, occupied)) << "square " << s;
        }
}

} // namespace
} // namespace vrnchess
