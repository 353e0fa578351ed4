// Games at the console: the engine's replies, undo, time limits and results.
#include "run_program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

namespace vrnchess {
namespace {

using testing_support::makeTemporaryDirectory;
using testing_support::runProgram;

testing_support::ProgramResult play(const std::string& input)
{
    static const std::string dir = makeTemporaryDirectory("console-game");
    return runProgram(VRNCHESS_PROGRAM, input, dir);
}

int count(const std::string& text, const std::string& piece)
{
    int n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

const std::regex computerMove(R"(Computer's move: [a-h][1-8][a-h][1-8][NBRQ]? depth: \d+/\d+\n)");

TEST(ConsoleGame, GoAtTheStartPlaysWhiteAtOnce)
{
    const auto result = play("sd 3\ngo\n");
    EXPECT_EQ(result.exitStatus, 0);
    // Banner, prompt, sd, prompt, then thinking lines and the move before the next prompt.
    const std::regex transcript(R"(vrnchess 1\.0\nvrn> vrn> (\d+ -?\d+ \d+ \d+( [a-h][1-8][a-h][1-8][NBRQ]?)+\n)+)"
                                R"(Computer's move: [a-h][1-8][a-h][1-8] depth: 3/\d+\nvrn> )");
    EXPECT_TRUE(std::regex_match(result.output, transcript)) << result.output;
}

TEST(ConsoleGame, EachGoSwitchesTheEngineToTheSideToMove)
{
    const auto result = play("sd 2\ngo\ngo\ngo\n");
    auto begin = std::sregex_iterator(result.output.begin(), result.output.end(), computerMove);
    EXPECT_EQ(std::distance(begin, std::sregex_iterator()), 3) << result.output;
}

TEST(ConsoleGame, StLimitsEveryReply)
{
    const auto start = std::chrono::steady_clock::now();
    const auto result = play("st 1\ngo\ngo\ngo\ngo\n");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto begin = std::sregex_iterator(result.output.begin(), result.output.end(), computerMove);
    EXPECT_EQ(std::distance(begin, std::sregex_iterator()), 4);
    EXPECT_LT(seconds, 4 * 1.0 + 2.0); // four replies of at most a second, plus start-up
}

TEST(ConsoleGame, UndoAfterAReplyTakesBackOnePlyAndIdlesTheEngine)
{
    const auto result = play("sd 2\ngo\nundo\ne2e4\nundo\nundo\nd2d4\n");
    EXPECT_EQ(count(result.output, "Computer's move: "), 1);
    EXPECT_EQ(count(result.output, "Illegal move."), 0); // e2e4 and d2d4 were White's to play
    const std::string tail = result.output.substr(result.output.find("Computer's move: "));
    EXPECT_TRUE(std::regex_match(tail, std::regex(R"(Computer's move: [^\n]*\n(vrn> ){6})"))) << tail;
}

TEST(ConsoleGame, MateIsPlayedAndAnnouncedOnce)
{
    // Fool's mate: the engine, playing Black, finds Qh4 and says so once.
    const auto result = play("sd 3\nf2f3 e7e5 g2g4 go\na2a3\n");
    EXPECT_EQ(count(result.output, "Computer's move: d8h4 depth: "), 1) << result.output;
    EXPECT_EQ(count(result.output, "0-1 {Black mates}\n"), 1);
    EXPECT_EQ(count(result.output, "Illegal move."), 1); // the mate stands on the board
}

TEST(ConsoleGame, MatedEngineReportsWithoutAMove)
{
    // The user's mate is announced with the move; "go" then asks the mated
    // engine to play, which it cannot: the result again, and no move.
    const auto result = play("f2f3 e7e5 g2g4 d8h4 go\n");
    EXPECT_EQ(count(result.output, "Computer's move: "), 0) << result.output;
    EXPECT_EQ(result.output, std::string("vrnchess 1.0\nvrn> vrn> vrn> vrn> ")
                                 + "0-1 {Black mates}\nvrn> 0-1 {Black mates}\nvrn> ");
}

TEST(ConsoleGame, NewAndLimitsWithoutANumber)
{
    // "st" without a number keeps the limits; the word after it is read as a word.
    // A huge "st" is bounded, not overflowed.
    const auto result = play("st 3000000\nsd 1\nst x\ne2e4\nnew\ne2e4\nsd -3\ngo\n");
    EXPECT_EQ(count(result.output, "Illegal move."), 1); // x
    EXPECT_EQ(count(result.output, "Computer's move: "), 1);
    EXPECT_NE(result.output.find("depth: 1/"), std::string::npos) << result.output;
}

// Knights out and back three times: the start position stands for the fourth
// time with White to move.
constexpr const char* KnightsDance =
    "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8";

TEST(ConsoleGame, RepetitionStandingWhenTheEngineIsToMoveIsAnnouncedWithoutAMove)
{
    for (const char* limit : {"sd 3", "st 1"}) {
        const auto result = play(std::string(limit) + " " + KnightsDance + " go\ne2e4\n");
        EXPECT_EQ(count(result.output, "Computer's move: "), 0) << limit << "\n" << result.output;
        EXPECT_EQ(count(result.output, "1/2-1/2 {Draw by repetition}\n"), 1) << limit;
        // The engine stopped playing; the user may move on.
        EXPECT_EQ(count(result.output, "Illegal move."), 0) << limit;
    }
}

TEST(ConsoleGame, EndTakenBackIsNotClaimedAgainUnderEitherLimit)
{
    // The mate is announced, taken back with White's move before it, and
    // the engine answers another White move: no mate stands on the board,
    // whether the think ends on its depth or on the clock.
    for (const char* limit : {"sd 2", "st 1"}) {
        const auto result =
            play(std::string("sd 3\nf2f3 e7e5 g2g4 go\nundo\nundo\ng2g3\n") + limit + "\ngo\nquit\n");
        EXPECT_EQ(count(result.output, "0-1 {Black mates}\n"), 1) << limit << "\n" << result.output;
        EXPECT_EQ(count(result.output, "Computer's move: "), 2) << limit;
    }
}

} // namespace
} // namespace vrnchess
