// Generation order, castling and en-passant conditions, and the capture list.
#include "castling_rights_setup.h"

#include "vrnchess/board/board.h"
#include "vrnchess/board/move_text.h"
#include "vrnchess/board/random.h"
#include "vrnchess/movegen/move_from_text.h"
#include "vrnchess/movegen/move_generator.h"
#include "tests/vrnchess/test_line.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vrnchess {
namespace {

// A gtest ASSERT needs a void function, so a refused FEN is only recorded here and the board is
// still returned. Callers can dereference the pointer without a null check.
std::unique_ptr<Board> boardFrom(const char* fen)
{
    auto board = std::make_unique<Board>();
    EXPECT_TRUE(board->loadFen(fen)) << fen;
    return board;
}

// One space goes between moves and none at the end, so tests can cut a prefix by length: n plain
// moves take 5n - 1 characters, n promotions 6n - 1 because of their letter.
std::string texts(const MoveList& list)
{
    std::string result;
    for (int i = 0; i < list.count; ++i)
        result += (i ? " " : "") + moveToText(list.moves[i]);
    return result;
}

std::string generated(Board& board)
{
    MoveList list;
    generateMoves(board, list);
    return texts(list);
}

TEST(MoveGenerator, StartPositionOrder)
{
    Board board;
    // Both lists run by from square upwards from a1. White's knights on the first rank therefore
    // precede the pawns, while Black's pawns on the seventh precede the knights on the eighth.
    EXPECT_EQ(generated(board), "b1a3 b1c3 g1f3 g1h3 a2a3 a2a4 b2b3 b2b4 c2c3 c2c4 d2d3 d2d4 e2e3 e2e4 f2f3 f2f4 "
                                "g2g3 g2g4 h2h3 h2h4");
    board.makeMove(moveFromText(board, "e2e4"));
    EXPECT_EQ(generated(board), "a7a6 a7a5 b7b6 b7b5 c7c6 c7c5 d7d6 d7d5 e7e6 e7e5 f7f6 f7f5 g7g6 g7g5 h7h6 h7h5 "
                                "b8a6 b8c6 g8f6 g8h6");
}

TEST(MoveGenerator, CastlingFollowsTheKingSteps)
{
    auto board = boardFrom("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    MoveList list;
    generateMoves(*board, list);
    // Rook a1 has 7 moves up the file, with the capture on a8, and 3 along the rank; rook h1 has 7
    // and 2; the king has 5 steps and 2 castlings: 10 + 9 + 7 = 26.
    EXPECT_EQ(list.count, 26);
    const std::string all = texts(list);
    EXPECT_NE(all.find("e1d1 e1d2 e1e2 e1f2 e1f1 e1g1 e1c1"), std::string::npos) << all;
    // Rook moves of a1 come first: north, south (none), east, west (none).
    EXPECT_EQ(all.substr(0, 4 * 5 - 1), "a1a2 a1a3 a1a4 a1a5");
}

TEST(MoveGenerator, PromotionGroupsQuietThenCapturing)
{
    auto board = boardFrom("k2r4/2P4K/8/8/8/8/8/8 w - - 0 1");
    MoveList list;
    generateMoves(*board, list);
    // The pawn on c7 stands on a lower square than the king on h7, so its eight promotions open
    // the list.
    EXPECT_EQ(texts(list).substr(0, 8 * 6 - 1), "c7c8Q c7c8R c7c8B c7c8N c7d8Q c7d8R c7d8B c7d8N");
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(list.moves[i].isPromotion, 1);
        EXPECT_EQ(list.moves[i].isCapture, i >= 4);
    }
    MoveList captures;
    // Quiet promotions stay out of the capture list, even to a queen.
    generateCaptures(*board, captures);
    EXPECT_EQ(texts(captures), "c7d8Q c7d8R c7d8B c7d8N");
}

TEST(MoveGenerator, CastlingConditions)
{
    // The king's path decides, not the rook's: queen side it crosses d1 and lands on c1, so an
    // attack on b1 does no harm. The rook on e3 gives check and rules out both sides.
    struct Case {
        const char* fen;
        bool kingSide, queenSide;
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, true},
        {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", false, false},         // no rights
        {"r3k2r/8/8/8/8/8/4r3/R3K2R w KQ - 0 1", false, false},      // in check
        {"r3k2r/8/8/8/8/8/5r2/R3K2R w KQ - 0 1", false, true},       // f1 attacked
        {"r3k2r/8/8/8/8/8/6r1/R3K2R w KQ - 0 1", false, true},       // g1 attacked
        {"r3k2r/8/8/8/8/8/3r4/R3K2R w KQ - 0 1", true, false},       // d1 attacked
        {"r3k2r/8/8/8/8/8/1r6/R3K2R w KQ - 0 1", true, true},        // only b1 attacked
        {"r3k2r/8/8/8/8/8/8/RN2K1NR w KQ - 0 1", false, false},      // pieces between
        // Rights a capture in the corner leaves: the loader refuses them.
        {"r3k2r/8/8/8/8/8/8/4K3 w KQ - 0 1", false, false},          // rooks missing
        {"r3k2r/8/8/8/8/8/8/b3K2n w KQ - 0 1", false, false},        // enemy pieces on the corners
    };
    for (const Case& c : cases) {
        auto board = std::make_unique<Board>();
        // The last two rows keep rights without white rooks in the corners, so boardFrom, which
        // uses the ordinary loader, can't set them up.
        ASSERT_TRUE(testing_support::loadWithBareRights(*board, c.fen)) << c.fen;
        // A word that matches no legal move gives the none move. No ordinary king step goes from
        // e1 to g1 or c1, so a hit can only be the castling.
        EXPECT_EQ(!moveFromText(*board, "e1g1").isNone(), c.kingSide) << c.fen;
        EXPECT_EQ(!moveFromText(*board, "e1c1").isNone(), c.queenSide) << c.fen;
    }
}

TEST(MoveGenerator, EnPassantOnlyRightAfterTheDoubleStepAndNotIntoCheck)
{
    auto board = boardFrom("4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1");
    board->makeMove(moveFromText(*board, "e2e4"));
    Move ep = moveFromText(*board, "d4e3");
    ASSERT_FALSE(ep.isNone());
    EXPECT_EQ(ep.isCapture, 1);
    // targetColor describes the destination square. The taken pawn stands on e4, not on e3, so the
    // field is NoColor although isCapture is 1.
    EXPECT_EQ(ep.targetColor, NoColor);
    EXPECT_EQ(ep.capturedType, 0);
    board->makeMove(moveFromText(*board, "e1d1"));
    board->makeMove(moveFromText(*board, "e8d8"));
    board->makeMove(moveFromText(*board, "d1e1"));
    EXPECT_TRUE(moveFromText(*board, "d4e3").isNone()); // too late

    // Taking en passant would open the rank between rook and king.
    auto pinned = boardFrom("8/8/8/KPp4r/8/8/8/7k w - c6 0 1");
    // Two pawns stand between a5 and h5, so neither is pinned in the usual sense. The capture
    // takes both off the rank at once.
    EXPECT_TRUE(moveFromText(*pinned, "b5c6").isNone());
}

TEST(MoveGenerator, PinnedPieceStaysOnItsLine)
{
    auto board = boardFrom("4k3/4r3/8/8/8/4B3/8/4K3 w - - 0 1");
    // The rook on e7 pins along the e-file. A bishop has no move that stays on a file, but the
    // rook tested next may slide to e5 and still cover e1.
    EXPECT_TRUE(moveFromText(*board, "e3d4").isNone());
    auto rook = boardFrom("4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1");
    EXPECT_FALSE(moveFromText(*rook, "e2e5").isNone());
    EXPECT_TRUE(moveFromText(*rook, "e2d2").isNone());
}

// Independent check of every listed move's marks, by making it.
void checkMarks(Board& board)
{
    MoveList list;
    generateMoves(board, list);
    MoveList captures;
    generateCaptures(board, captures);
    int next = 0;
    for (int i = 0; i < list.count; ++i) {
        const Move m = list.moves[i];
        // This must be read before the move is made, while the victim still stands on the target.
        // The second argument is the side under attack, so the call asks whether the enemy defends
        // the square.
        const bool undefended = m.isCapture && !board.isAttacked(m.to, m.color);
        ASSERT_EQ(m.value, undefended ? 1 : 0) << moveToText(m);
        board.makeMove(m);
        ASSERT_FALSE(board.isAttacked(board.kingSquare[m.color], m.color)) << moveToText(m);
        // After makeMove the opponent is to move, so inCheck speaks of the opponent's king; the
        // line above names the mover's colour to test the mover's own.
        ASSERT_EQ(m.givesCheck, board.inCheck() ? 1 : 0) << moveToText(m);
        board.unmakeMove();
        // Walks both lists in step: each capture must equal the next entry of the capture list,
        // and the final count shows that nothing is left over there.
        if (m.isCapture) {
            ASSERT_LT(next, captures.count);
            const Move& c = captures.moves[next++];
            ASSERT_EQ(c, m) << moveToText(m);
        }
    }
    ASSERT_EQ(next, captures.count);
}

TEST(MoveGenerator, CapturesAreTheCaptureSubsequenceAndMarksAreRight)
{
    testLine().random.seed(2024);
    for (int game = 0; game < 40; ++game) {
        Board board;
        // Seeding by game number makes each game independent of how many draws the earlier ones
        // used.
        testLine().random.seed(static_cast<std::uint32_t>(1000 + game));
        for (int ply = 0; ply < 120; ++ply) {
            checkMarks(board);
            MoveList list;
            generateMoves(board, list);
            if (list.count == 0)
                break;
            // Prefer captures so that the game reaches busy positions.
            int pick = testLine().random.next() % list.count;
            // Each capture replaces the pick on an odd draw, so later ones are favoured: of three
            // captures the last wins in about 1/2 of cases, the middle in 1/4, the first in 1/8,
            // and otherwise the uniform pick stays.
            for (int i = 0; i < list.count; ++i)
                if (list.moves[i].isCapture && testLine().random.next() % 2)
                    pick = i;
            board.makeMove(list.moves[pick]);
        }
    }
}

} // namespace
} // namespace vrnchess
