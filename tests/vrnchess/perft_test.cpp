// Perft: leaf counts of the legal move tree against published figures.
#include "vrnchess/board/board.h"
#include "vrnchess/movegen/perft.h"

#include "tests/vrnchess/named_cases.h"

#include <gtest/gtest.h>

#include <memory>

namespace vrnchess {
namespace {

struct PerftCase {
    const char* name;
    const char* fen;
    int depth;
    std::uint64_t nodes;
};

constexpr const char* Start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* Kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

const PerftCase cases[] = {
    {"StartDepth5", Start, 5, 4865609},
    {"Kiwipete4", Kiwipete, 4, 4085603},
    {"RookEndgame5", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624},
    {"Promotions4", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333},
    {"Talkchess4", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4, 2103487},
    // Counted by stockfish for exactly this FEN (3,894,594 belongs to a neighbouring one).
    {"Symmetrical4", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P3/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 4, 3065277},
    // Mirror of the promotions position with Black to move.
    {"PromotionsMirrored4", "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 4, 422333},
    // En passant that would expose the own king along the rank.
    {"EnPassantPin5", "8/8/8/KPp4r/8/8/8/7k w - c6 0 1", 5, 23591},
    {"EnPassantDiscovered", "8/8/3k4/8/2pP4/8/B7/3K4 b - d3 0 1", 5, 42176},
    // Castling through attacked squares, and rights kept after a rook is taken on its corner.
    {"CastleThroughCheck", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 4, 314346},
    {"CornerCapture", "r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", 4, 1274206},
    {"PromotionCaptures", "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 4, 182838},
    {"ShortCastleOnly", "4k3/8/8/8/8/8/8/4K2R w K - 0 1", 6, 764643},
    // The most legal moves known in a position play can reach (218 at the root), counted by stockfish.
    {"MostMovesKnown4", "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1", 4, 85043},
};

class Perft : public testing::TestWithParam<PerftCase> {};

TEST_P(Perft, MatchesPublishedCount)
{
    const PerftCase& c = GetParam();
    auto board = std::make_unique<Board>();
    ASSERT_TRUE(board->loadFen(c.fen));
    EXPECT_EQ(perft(*board, c.depth), c.nodes);
    EXPECT_EQ(board->toFen().substr(0, 20), std::string(c.fen).substr(0, 20));
}

INSTANTIATE_TEST_SUITE_P(KnownPositions, Perft, testing::ValuesIn(cases), CaseName());

} // namespace
} // namespace vrnchess
