// Every program that reads a FEN reads it through the board's loader and
// refuses what it refuses, with its reason: the console's setboard, UCI's
// position, vrnbench's positions and the FEN tags of the games texel fits.
#include "tests/vrnchess/run_program.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace vrnchess {
namespace {

using testing_support::makeTemporaryDirectory;
using testing_support::runProgram;

// 263 legal moves: more than any list held before the loader refused it.
const std::string Crowded = "QQQQQQnk/Q4Qnn/Q5QQ/Q6Q/Q6Q/Q6Q/Q6Q/KQQQQQQQ w - - 0 1";
const std::string Reason = "FEN: more white pieces than a game can reach";

testing_support::ProgramResult shell(const std::string& directory, const std::string& command)
{
    return runProgram("/bin/sh", "cd '" + directory + "' && " + command + " 2>&1\n", directory);
}

TEST(FenFrontEnds, EveryReaderRefusesAPositionNoGameReachesWithTheReason)
{
    const std::string directory = makeTemporaryDirectory("vrn_fen_front_ends");
    std::ofstream(directory + "/crowded.pgn") << "[Event \"composed\"]\n[FEN \"" << Crowded
                                              << "\"]\n[Result \"1-0\"]\n\n1. Qb1b2 1-0\n";
    const std::string bench = "'" VRNBENCH_PROGRAM "' ";
    const struct {
        std::string command;
        int status;
        std::string expected; // found in the output
    } cases[] = {
        {bench + "perft 1 '" + Crowded + "'", 2, "vrnbench: " + Reason + "\n"},
        {bench + "search 3 '" + Crowded + "'", 2, "vrnbench: " + Reason + "\n"},
        {bench + "eval '" + Crowded + "'", 2, "vrnbench: " + Reason + "\n"},
        {bench + "texel w.txt crowded.pgn --passes 1", 1, "game 1: FEN tag: " + Reason + ")"},
        // The console goes on from the position it had.
        {"printf 'setboard " + Crowded + "\\nsd 2\\ngo\\n' | '" VRNCHESS_PROGRAM "'", 0,
         "vrn> Position not set: " + Reason + "\nvrn> vrn> "},
        {"printf 'uci\\nposition fen " + Crowded + "\\ngo depth 2\\nquit\\n' | '" VRNCHESS_PROGRAM "'", 0,
         "info string position refused: " + Reason
             + "; go answers bestmove 0000 until a position is accepted\n"
               "info string go: no position to search, the last one was refused ("
             + Reason + ")\nbestmove 0000\n"},
    };
    for (const auto& c : cases) {
        const testing_support::ProgramResult result = shell(directory, c.command);
        EXPECT_EQ(result.exitStatus, c.status) << c.command << "\n" << result.output;
        EXPECT_NE(result.output.find(c.expected), std::string::npos) << c.command << "\n" << result.output;
    }
}

// The console's game goes on from the position it had: the engine's reply
// comes from the start position.
TEST(FenFrontEnds, ConsoleThinksOnFromThePositionItHad)
{
    const std::string directory = makeTemporaryDirectory("vrn_fen_console");
    const auto result = runProgram(VRNCHESS_PROGRAM, "e2e4\nsetboard " + Crowded + "\nsd 2\ngo\nfen\n", directory);
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_NE(result.output.find("Computer's move: "), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("4P3/8/PPPP1PPP/RNBQKBNR w KQkq"), std::string::npos) << result.output;
}

} // namespace
} // namespace vrnchess
