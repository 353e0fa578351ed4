// The record writer on its own: the tag lines, the numbering and line breaks
// of the move text, and the closing score of a test match.
#include "vrnchess/movegen/move_from_text.h"
#include "vrnchess/selfplay/pgn_record.h"

#include "vrnchess/board/board.h"
#include "vrnchess/board/move_text.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vrnchess {
namespace {

// Month, day, hour, minute and second are all below ten, so the expected tags also check the zero
// padding: 2012.01.05 and 07:04:09.
std::tm sampleTime()
{
    std::tm time{};
    // std::tm counts years from 1900 and months from 0, so the fields hold 112 and 0 for January
    // 2012.
    time.tm_year = 2012 - 1900;
    time.tm_mon = 0;
    time.tm_mday = 5;
    time.tm_hour = 7;
    time.tm_min = 4;
    time.tm_sec = 9;
    return time;
}

TEST(PgnRecord, TagLinesAndTheEmptyLine)
{
    // The call is given no result, so the Result tag reads "*". Comparing the whole string fixes
    // the order of the tags as well as their text.
    std::ostringstream record;
    writeRecordTags(record, sampleTime(), 12, "Member 3", "Member 17");
    EXPECT_EQ(record.str(), "[Event \"VRNC Test\"]\n"
                            "[Site \"Home\"]\n"
                            "[Date \"2012.01.05\"]\n"
                            "[Round \"12\"]\n"
                            "[White \"Member 3\"]\n"
                            "[Black \"Member 17\"]\n"
                            "[Result \"*\"]\n"
                            "[Time \"07:04:09\"]\n"
                            "\n");
}

// Writes `plies` (coordinate words) as the game's moves, playing them on a board.
std::string moveTextOf(const std::vector<std::string>& plies)
{
    // No FEN is loaded, so the words have to be legal from the position a new Board holds.
    Board board;
    std::ostringstream record;
    RecordMoveText text(record);
    for (const std::string& word : plies) {
        const Move move = moveFromText(board, word);
        // ASSERT_FALSE works only in a function returning void, so here a word that gives no move
        // is reported and the loop goes on.
        EXPECT_FALSE(move.isNone()) << word;
        // The side to move is read before makeMove, while it still names the player of this move.
        text.write(move, board.sideToMove == White);
        board.makeMove(move);
    }
    return record.str();
}

TEST(PgnRecord, MoveTextHasFourFullMovesToALineAndASpaceAfterEveryMove)
{
    const std::vector<std::string> game = {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6", "b5a4",
                                           "g8f6", "e1g1", "f8e7", "f1e1", "b7b5", "a4b3", "d7d6",
                                           "c2c3", "e8g8", "h2h3", "c6a5", "b3c2"};
    // Eight plies end in a space and no line break. The break appears with the ninth, in front of
    // "5.", so a game that stops after four full moves has no dangling line end. Nineteen plies
    // add a two-digit number and a last move without a reply.
    const struct {
        size_t plies;
        const char* text;
    } cases[] = {
        {0, ""},
        {1, "1. e2e4 "},
        {2, "1. e2e4 e7e5 "},
        {8, "1. e2e4 e7e5 2. g1f3 b8c6 3. f1b5 a7a6 4. b5a4 g8f6 "},
        {9, "1. e2e4 e7e5 2. g1f3 b8c6 3. f1b5 a7a6 4. b5a4 g8f6 \n5. e1g1 "},
        {19, "1. e2e4 e7e5 2. g1f3 b8c6 3. f1b5 a7a6 4. b5a4 g8f6 \n"
             "5. e1g1 f8e7 6. f1e1 b7b5 7. a4b3 d7d6 8. c2c3 e8g8 \n"
             "9. h2h3 c6a5 10. b3c2 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(moveTextOf({game.begin(), game.begin() + c.plies}), c.text) << c.plies << " plies";
}

TEST(PgnRecord, PromotionsCarryTheirPieceLetter)
{
    Board board;
    ASSERT_TRUE(board.loadFen("8/1P3k2/8/8/8/8/6Kp/8 w - - 0 1"));
    std::ostringstream record;
    RecordMoveText text(record);
    // "h2h1" names no piece, yet the record must show the queen it becomes. The letter is a
    // capital for Black too.
    for (const char* word : {"b7b8N", "h2h1"}) {
        const Move move = moveFromText(board, word);
        ASSERT_FALSE(move.isNone()) << word;
        text.write(move, board.sideToMove == White);
        board.makeMove(move);
    }
    EXPECT_EQ(record.str(), "1. b7b8N h2h1Q ");
}

TEST(PgnRecord, TestSummaryEndsTheLastRecordThenGivesTheScore)
{
    std::ostringstream record;
    // Three different counts make a swap of wins, losses and draws visible.
    writeTestSummary(record, 3, 1, 2);
    EXPECT_EQ(record.str(), "\n\nEngine 1 wins: 3\nEngine 2 wins: 1\nDraws: 2\n");
}

} // namespace
} // namespace vrnchess
