// Byte-exact transcripts of the console's commands that need no search.
#include "run_program.h"

#include <gtest/gtest.h>

#include <string>

namespace vrnchess {
namespace {

using testing_support::makeTemporaryDirectory;
using testing_support::runProgram;

const std::string Banner = "vrnchess 1.0\n";
const std::string Prompt = "vrn> ";

testing_support::ProgramResult runConsole(const std::string& input)
{
    static const std::string dir = makeTemporaryDirectory("console-shell");
    return runProgram(VRNCHESS_PROGRAM, input, dir);
}

TEST(ConsoleShell, HelpListsElevenLines)
{
    const auto result = runConsole("help\n");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output, Banner + Prompt
                                 + "go - computer plays for the side to move\n"
                                   "off - computer stops playing\n"
                                   "st n - search for n seconds per move\n"
                                   "sd n - search whit n depth per move\n"
                                   "undo - takes back a move\n"
                                   "new - starts a new game\n"
                                   "test n - test n games with the testAndTune tool\n"
                                   "quit - quit the program\n"
                                   "evolution n - learn from sefl-play during n generations of a 50 members "
                                   "population\n"
                                   "xboard - switch to XBoard mode\n"
                                   "Enter moves in coordinate notation, e.g., e2e4, e7e8Q\n"
                                 + Prompt);
}

TEST(ConsoleShell, QuitPrintsItsLineAndEndOfInputPrintsNothing)
{
    auto quit = runConsole("quit\nhelp\n");
    EXPECT_EQ(quit.exitStatus, 0);
    EXPECT_EQ(quit.output, Banner + Prompt + "Program quit\n");

    auto eof = runConsole("");
    EXPECT_EQ(eof.exitStatus, 0);
    EXPECT_EQ(eof.output, Banner + Prompt);
}

TEST(ConsoleShell, WordsThatAreNeitherCommandNorLegalMoveAreRefused)
{
    const char* words[] = {"e2e5", "e9e4", "i2i4", "0-0", "O-O", "GO", "Go", "go2", "e2", "Quit", "e7e5"};
    std::string input, expected = Banner + Prompt;
    for (const char* word : words) {
        input += std::string(word) + "\n";
        expected += "Illegal move.\n" + Prompt;
    }
    const auto result = runConsole(input);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output, expected);
}

TEST(ConsoleShell, MovesOnOneLineAreTakenInTurnAndUndoTakesBackOnePly)
{
    // e7e5 is legal only after e2e4; after the undo of both plies e2e4 is legal again.
    const auto result = runConsole("e2e4 e7e5 undo undo undo e7e5 e2e4\n");
    EXPECT_EQ(result.output, Banner + Prompt + Prompt + Prompt + Prompt + Prompt + Prompt
                                 + "Illegal move.\n" + Prompt + Prompt);
}

TEST(ConsoleShell, OverlongWordIsOneRefusedWord)
{
    const std::string longWord = "e2e4" + std::string(996, 'x');
    const auto result = runConsole(std::string(1000, 'a') + " " + longWord + " e7e5\n");
    EXPECT_EQ(result.exitStatus, 0);
    // The first word is refused; the second still reads as e2e4, so e7e5 is legal.
    EXPECT_EQ(result.output, Banner + Prompt + "Illegal move.\n" + Prompt + Prompt + Prompt);
}

} // namespace
} // namespace vrnchess
