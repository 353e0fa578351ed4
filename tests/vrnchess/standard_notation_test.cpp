// Standard algebraic notation: every kind of move in positions that call
// for it, and over many games that no two legal moves share a name (the
// readers of the standard records rely on both; tools/pgncheck reads whole
// games with a real reader).
#include "vrnchess/movegen/move_from_text.h"
#include "vrnchess/movegen/move_generator.h"
#include "vrnchess/movegen/standard_notation.h"

#include "vrnchess/board/board.h"
#include "vrnchess/board/random.h"
#include "tests/vrnchess/test_line.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vrnchess {
namespace {

TEST(StandardNotation, EachKindOfMove)
{
    const struct {
        const char* fen;
        const char* move;
        const char* text;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", "e4"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3", "Nf3"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "O-O"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "O-O-O"},
        // En passant names the pawn's file and the square it goes to.
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "exd6"},
        {"4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", "e1d2", "Kxd2"},
        // Promotions, with check and with a capture.
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8Q", "e8=Q+"},
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8N", "e8=N"},
        {"3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8Q", "exd8=Q+"},
        {"4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1", "b2a1N", "bxa1=N"},
        // Two pieces of a kind reach the square: the file, else the rank, else both.
        {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "b1d2", "Nbd2"},
        {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3"},
        {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "a1b2", "Qa1b2"},
        {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "c1b2", "Qcb2"},
        // A pinned knight cannot go there, so the other needs no origin.
        {"4k3/8/8/8/1b6/8/3N4/4K1N1 w - - 0 1", "g1f3", "Nf3"},
        // A pawn's capture is told apart by its file anyway.
        {"4k3/8/8/3p4/2P1P3/8/8/4K3 w - - 0 1", "c4d5", "cxd5"},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", "Ra8+"},
        {"rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq g3 0 2", "d8h4", "Qh4#"},
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", "Ra8#"},
    };
    for (const auto& c : cases) {
        Board board;
        ASSERT_TRUE(board.loadFen(c.fen)) << c.fen;
        const Move move = moveFromText(board, c.move);
        ASSERT_FALSE(move.isNone()) << c.fen << " " << c.move;
        const std::string before = board.toFen();
        EXPECT_EQ(standardMoveText(board, move), c.text) << c.fen << " " << c.move;
        EXPECT_EQ(board.toFen(), before) << "the board is left as it was";
    }
}

// In random games every legal move gets a name of its own, and '#' marks
// exactly the moves that leave the opponent without a move in check.
TEST(StandardNotation, NamesAreUniqueAndMatesMarkedOverRandomGames)
{
    for (int game = 0; game < 40; ++game) {
        testLine().random.seed(static_cast<std::uint32_t>(7000 + game));
        Board board;
        board.resetBoard(testLine().random);
        testLine().random.seed(static_cast<std::uint32_t>(7000 + game));
        for (int ply = 0; ply < 200; ++ply) {
            MoveList legal;
            generateMoves(board, legal);
            if (legal.count == 0)
                break;
            std::set<std::string> names;
            for (int k = 0; k < legal.count; ++k) {
                const std::string name = standardMoveText(board, legal.moves[k]);
                EXPECT_TRUE(names.insert(name).second) << name << " twice in " << board.toFen();
                board.makeMove(legal.moves[k]);
                MoveList replies;
                generateMoves(board, replies);
                const bool mate = replies.count == 0 && board.inCheck();
                const bool check = board.inCheck();
                board.unmakeMove();
                EXPECT_EQ(name.back() == '#', mate) << name << " in " << board.toFen();
                EXPECT_EQ(name.back() == '+', check && !mate) << name << " in " << board.toFen();
            }
            board.makeMove(legal.moves[testLine().random.next() % legal.count]);
        }
    }
}

} // namespace
} // namespace vrnchess
