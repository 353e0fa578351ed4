/*
 * Checks the link between moves and their coordinate text in both directions. A word yields a full
 * move record only if it is legal on the given board, and the none move otherwise; printing needs
 * the record alone, without a board.
 */
#include "vrnchess/board/board.h"
#include "vrnchess/board/move_text.h"
#include "vrnchess/movegen/move_from_text.h"

#include <gtest/gtest.h>

#include <memory>

namespace vrnchess {
namespace {

TEST(MoveText, ParsesOnlyLegalMovesOfTheBoard)
{
    Board board;
    const Move push = moveFromText(board, "e2e4");
    EXPECT_EQ(push.from, 12);
    EXPECT_EQ(push.to, 28);
    EXPECT_EQ(push.isPromotion, 0);
    // Castling must be written as the king's move, so the O-O forms fail; a1a1 is what an empty
    // Move prints as.
    for (const char* word : {"e2e5", "e9e4", "i2i4", "e2", "", "0-0", "O-O", "e0e4", "a1a1"})
        EXPECT_TRUE(moveFromText(board, word).isNone()) << word;
    // A surplus fifth character is ignored when the move is no promotion.
    EXPECT_EQ(moveFromText(board, "e2e4x").to, 28);
}

TEST(MoveText, PromotionLetterPicksTheGroupEntry)
{
    for (const char* fen : {"7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1"}) {
        auto board = std::make_unique<Board>();
        ASSERT_TRUE(board->loadFen(fen));
        // The second position has a rook on d8, so the capturing group is tested as well as the
        // quiet one.
        const char* to = std::string(fen)[0] == '3' ? "e7d8" : "e7e8";
        // Only capital R, B and N underpromote; the other suffixes, even a small n, give a queen.
        struct Case {
            const char* suffix;
            int type;
        } cases[] = {{"Q", Queen}, {"", Queen}, {"q", Queen}, {"n", Queen}, {"x", Queen},
                     {"R", Rook}, {"B", Bishop}, {"N", Knight}};
        for (const Case& c : cases) {
            const std::string word = std::string(to) + c.suffix;
            const Move m = moveFromText(*board, word);
            EXPECT_EQ(m.isPromotion, 1) << word;
            EXPECT_EQ(m.promotionType, c.type) << word;
        }
    }
}

TEST(MoveText, PrintsCoordinates)
{
    Move m;
    m.from = 52;
    m.to = 60;
    m.isPromotion = 1;
    m.promotionType = Queen;
    EXPECT_EQ(moveToText(m), "e7e8Q");
    m.promotionType = 5;
    EXPECT_EQ(moveToText(m), "e7e8K");
    // isPromotion alone decides whether a letter is printed; the promotionType left over is
    // ignored.
    m.isPromotion = 0;
    EXPECT_EQ(moveToText(m), "e7e8");

    auto board = std::make_unique<Board>();
    ASSERT_TRUE(board->loadFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"));
    const Move castle = moveFromText(*board, "e1c1");
    EXPECT_EQ(castle.castling, 2);
    EXPECT_EQ(moveToText(castle), "e1c1");
    EXPECT_EQ(moveToText(Move{}), "a1a1");
}

} // namespace
} // namespace vrnchess
