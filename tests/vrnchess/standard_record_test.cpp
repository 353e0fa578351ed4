// Standard records of self-play games: the tags, the move text and its
// lines, the result and how the game ended, and how an end is told from the
// engines' states or from the board.
#include "vrnchess/selfplay/standard_record.h"

#include "vrnchess/board/board.h"
#include "vrnchess/board/random.h"
#include "vrnchess/engine/engine.h"
#include "vrnchess/movegen/move_from_text.h"
#include "vrnchess/movegen/move_generator.h"
#include "tests/vrnchess/test_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace vrnchess {
namespace {

// A fixed moment, so that the date and time written into a record can be compared with constant
// text.
std::tm sampleTime()
{
    std::tm time{};
    // std::tm counts years from 1900 and months from 0, so the fields 112, 0 and 5 come out in the
    // tag as 2012.01.05.
    time.tm_year = 2012 - 1900;
    time.tm_mon = 0;
    time.tm_mday = 5;
    time.tm_hour = 17;
    time.tm_min = 4;
    time.tm_sec = 9;
    return time;
}

// Plays `moves` (coordinate notation) through a record started on the start position.
std::string recordOf(const std::vector<const char*>& moves, bool engine1White, const GameEnd& end,
                     StandardRecord& record)
{
    std::ostringstream out;
    // The record writes through a pointer to this local stream. Each call sets it anew, which lets
    // one record take several games, but nothing may be written through it after the return.
    record.output = &out;
    Board board;
    record.gameStarted(board, sampleTime(), 3, engine1White);
    for (const char* word : moves) {
        // The word is read against the position before the move, so the board has to advance after
        // every word or the next one would be read for the wrong side.
        const Move move = moveFromText(board, word);
        EXPECT_FALSE(move.isNone()) << word;
        record.movePlayed(move);
        board.makeMove(move);
    }
    record.gameEnded(end);
    return out.str();
}

// White opens the diagonal from e1 to h4 and Black's queen mates on it at ply 4, so records of
// this game end in 0-1 whichever engine plays White.
const std::vector<const char*> FoolsMate = {"f2f3", "e7e5", "g2g4", "d8h4"};

// The expected tag block, closed by its blank line. Event, date, round and time are constants that
// must agree with sampleTime(), recordOf() and the event name given to the record.
std::string tags(const char* white, const char* black, const char* result, const char* termination, int plies)
{
    // Starting from a std::string makes every + a string concatenation; two plain literals cannot
    // be added.
    return std::string("[Event \"Sample\"]\n[Site \"?\"]\n[Date \"2012.01.05\"]\n[Round \"3\"]\n") + "[White \"" +
           white + "\"]\n[Black \"" + black + "\"]\n[Result \"" + result + "\"]\n[Time \"17:04:09\"]\n" +
           "[Termination \"" + termination + "\"]\n[PlyCount \"" + std::to_string(plies) + "\"]\n\n";
}

TEST(StandardRecord, MateReportedByTheMatedEngine)
{
    StandardRecord record("Sample", "Population average", "Default weights");
    // Engine 1 plays Black and mates; engine 2, mated, reports Black's mate.
    const GameEnd end = gameEndOf(SelfPlayResult::Engine1Wins, InProgress, BlackMates);
    // Engine 1 is Black here, so its name, the first of the two given, lands in the Black tag.
    EXPECT_EQ(recordOf(FoolsMate, false, end, record),
              tags("Default weights", "Population average", "0-1", "mate", 4) + "1. f3 e5 2. g4 Qh4# 0-1\n\n");
    // The score counts by engine and not by colour: 0-1 is a win for engine 1 here.
    EXPECT_EQ(record.score, (MatchStatistics{1, 0, 0}));
}

TEST(StandardRecord, MoveLimitIsADrawUnlessTheBoardShowsTheEnd)
{
    StandardRecord record("Sample", "Member 4", "Member 9");
    EXPECT_EQ(recordOf({"e2e4", "e7e5"}, true, MoveLimitEnd, record),
              tags("Member 4", "Member 9", "1/2-1/2", "move limit", 2) + "1. e4 e5 1/2-1/2\n\n");
    // The limit came with a mating move: the mate is the game's end.
    EXPECT_EQ(recordOf(FoolsMate, true, MoveLimitEnd, record),
              tags("Member 4", "Member 9", "0-1", "mate", 4) + "1. f3 e5 2. g4 Qh4# 0-1\n\n");
    // Both games went through the same record, so the score adds up: one draw and one loss for
    // engine 1, which was mated as White.
    EXPECT_EQ(record.score, (MatchStatistics{0, 1, 1}));
}

TEST(StandardRecord, EndsToldByTheReportingEngine)
{
    const struct {
        SelfPlayResult result;
        // Results name an engine while states name a colour. In the rows with a winner the loser's
        // state tells the end, so the Stalemate held by the winner in the second row must not
        // count.
        GameState engine1State;
        GameState engine2State;
        GameEnd end;
    } cases[] = {
        {SelfPlayResult::Engine2Wins, BlackMates, InProgress, {SelfPlayResult::Engine2Wins, Termination::Mate}},
        {SelfPlayResult::Engine2Wins, WhiteResigns, Stalemate,
         {SelfPlayResult::Engine2Wins, Termination::Resignation}},
        {SelfPlayResult::Engine1Wins, InProgress, BlackResigns,
         {SelfPlayResult::Engine1Wins, Termination::Resignation}},
        {SelfPlayResult::Draw, InProgress, DrawByRepetition, {SelfPlayResult::Draw, Termination::Repetition}},
        {SelfPlayResult::Draw, DrawByFiftyMoveRule, InProgress, {SelfPlayResult::Draw, Termination::FiftyMoves}},
        {SelfPlayResult::Draw, Stalemate, InProgress, {SelfPlayResult::Draw, Termination::Stalemate}},
        {SelfPlayResult::None, InProgress, InProgress, MoveLimitEnd},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gameEndOf(c.result, c.engine1State, c.engine2State), c.end)
            << c.engine1State << " " << c.engine2State;
    // Listed in the order of the enumerators' values, 0 to 5, because the loop casts its index to
    // Termination; reordering the enumeration means reordering this list.
    const char* names[] = {"mate", "resignation", "repetition", "fifty moves", "stalemate", "move limit"};
    for (int k = 0; k < 6; ++k)
        EXPECT_STREQ(terminationText(static_cast<Termination>(k)), names[k]);
}

TEST(StandardRecord, LongGameWrapsBelowEightyColumnsWithNumbersBesideTheirMoves)
{
    // Quotes inside a name must be written with a backslash before them, or the tag's value would
    // end early.
    StandardRecord record("Sample", "A \"quoted\" name", "B");
    std::ostringstream out;
    record.output = &out;
    Board board;
    record.gameStarted(board, sampleTime(), 1, true);
    testLine().random.seed(4242);
    // Declared outside the loop because the game may end before 160 plies, and the checks below
    // need the number really played.
    int plies = 0;
    for (; plies < 160; ++plies) {
        MoveList legal;
        generateMoves(board, legal);
        if (legal.count == 0)
            break;
        const Move move = legal.moves[testLine().random.next() % legal.count];
        record.movePlayed(move);
        board.makeMove(move);
    }
    record.gameEnded(MoveLimitEnd);
    const std::string text = out.str();
    EXPECT_NE(text.find("[White \"A \\\"quoted\\\" name\"]\n"), std::string::npos);
    EXPECT_NE(text.find("[PlyCount \"" + std::to_string(plies) + "\"]\n"), std::string::npos);
    // The first empty line ends the tags, so the move text begins two characters after the place
    // found.
    const std::string moves = text.substr(text.find("\n\n") + 2);
    // Fatal on failure, since size() - 2 would wrap around on a shorter text and substr would
    // throw.
    ASSERT_GE(moves.size(), 2u);
    EXPECT_EQ(moves.substr(moves.size() - 2), "\n\n");
    std::istringstream lines(moves);
    std::string line;
    int count = 0;
    int number = 0;
    while (std::getline(lines, line) && !line.empty()) {
        ++count;
        EXPECT_LE(line.size(), 79u) << line;
        EXPECT_NE(line.back(), '.') << "a move number left alone at the end of: " << line;
        std::istringstream tokens(line);
        std::string token;
        while (tokens >> token) {
            // Only move numbers end in a dot. They must run 1, 2, 3 without gaps, and a number
            // repeated before Black's move at a line break would fail too.
            if (token.back() == '.') {
                EXPECT_EQ(token, std::to_string(++number) + ".");
            }
        }
    }
    // Makes sure that the text was long enough to be wrapped several times.
    EXPECT_GT(count, 5);
    // One number serves two plies, rounded up: 160 plies end at 80, and 157 at 79.
    EXPECT_EQ(number, (plies + 1) / 2);
}

} // namespace
} // namespace vrnchess
