// Byte-exact transcripts of the console's commands that need no search.
#include "run_program.h"

#include <gtest/gtest.h>

#include <string>

namespace vrnchess {
namespace {

using testing_support::makeTemporaryDirectory;
using testing_support::runProgram;

// Feeds whole scripts of typed words to the console program and compares all it prints with a
// string built from the banner, the prompts and the lines between them. The program prompts again
// after each command or move, so a command that prints nothing still shows as one more prompt, and
// the number of prompts proves how many were read. Each run is a new process with a new game; the
// runs share only their directory.
const std::string Banner = "vrnchess 1.0\n";
const std::string Prompt = "vrn> ";

testing_support::ProgramResult runConsole(const std::string& input)
{
    // Made on the first call and kept for the later ones, so a file left by one run would be there
    // for the next.
    static const std::string dir = makeTemporaryDirectory("console-shell");
    return runProgram(VRNCHESS_PROGRAM, input, dir);
}

TEST(ConsoleShell, HelpListsTheElevenLinesThenTheWordsAddedSince)
{
    const auto result = runConsole("help\n");
    EXPECT_EQ(result.exitStatus, 0);
    // The prompt at the end is the one at which the input runs out. A new help line or a changed
    // word must be entered here too, since the whole text is compared.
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
                                   "board - show the board\n"
                                   "showboard on|off - show the board after every move (off at start)\n"
                                   "setboard FEN - set up the position of a FEN\n"
                                   "fen - print the FEN of the position\n"
                                   "stop - typed while the computer thinks: it plays its best move so far (Ctrl-C "
                                   "does the same)\n"
                                   "cores n - play the games of a later test, or the pairings of a later "
                                   "evolution, n at a time\n"
                                   "movetime n - think n milliseconds per move in a later test or evolution\n"
                                   "loadweights FILE - play with the weights of a weights file, or the average of "
                                   "a members.txt\n"
                                   "saveweights FILE [n] - write the average of members.txt, or its member n, as a "
                                   "weights file\n"
                                   "uci - switch to UCI mode\n"
                                 + Prompt);
}

TEST(ConsoleShell, QuitPrintsItsLineAndEndOfInputPrintsNothing)
{
    // The help after quit is not read: neither its text nor another prompt follows the closing
    // line.
    auto quit = runConsole("quit\nhelp\n");
    EXPECT_EQ(quit.exitStatus, 0);
    EXPECT_EQ(quit.output, Banner + Prompt + "Program quit\n");

    auto eof = runConsole("");
    EXPECT_EQ(eof.exitStatus, 0);
    EXPECT_EQ(eof.output, Banner + Prompt);
}

TEST(ConsoleShell, WordsThatAreNeitherCommandNorLegalMoveAreRefused)
{
    // A legal-looking but impossible move, squares off the board, castling in other notations,
    // commands in the wrong case or with a digit attached, half a move, and Black's move while
    // White is to play.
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
    // Six prompts for the start and the five words up to the third undo, which finds no ply left
    // and prints nothing.
    EXPECT_EQ(result.output, Banner + Prompt + Prompt + Prompt + Prompt + Prompt + Prompt
                                 + "Illegal move.\n" + Prompt + Prompt);
}

// The words of the original console, none of the later ones: every line as
// it always was (the limits, off, new and undo print nothing).
TEST(ConsoleShell, OriginalWordsPrintAsTheyAlwaysDid)
{
    const auto result = runConsole("st 10 sd 6 st x off e2e4 e7e5 undo new e7e5 e2e4 d7d5 e4d5 undo undo undo undo "
                                   "GO quit e2e4\n");
    EXPECT_EQ(result.exitStatus, 0);
    auto prompts = [](int n) {
        std::string text;
        while (n-- > 0)
            text += Prompt;
        return text;
    };
    // The first of the four prompts precedes any word; the other three follow st 10, sd 6 and the
    // bare st, which leaves x to be refused as a move.
    std::string expected = Banner + prompts(4) + "Illegal move.\n"; // st 10, sd 6, st x, then x
    expected += prompts(6) + "Illegal move.\n";                     // off e2e4 e7e5 undo new, e7e5 at the start
    expected += prompts(8) + "Illegal move.\n";                     // e2e4 d7d5 e4d5, 4 x undo, GO
    expected += Prompt + "Program quit\n";
    EXPECT_EQ(result.output, expected);
}

TEST(ConsoleShell, OverlongWordIsOneRefusedWord)
{
    // Both words are 1000 characters long (4 + 996 for the second). A reader that cut them into
    // pieces would refuse more than once and add prompts.
    const std::string longWord = "e2e4" + std::string(996, 'x');
    const auto result = runConsole(std::string(1000, 'a') + " " + longWord + " e7e5\n");
    EXPECT_EQ(result.exitStatus, 0);
    // The first word is refused; the second still reads as e2e4, so e7e5 is legal.
    EXPECT_EQ(result.output, Banner + Prompt + "Illegal move.\n" + Prompt + Prompt + Prompt);
}

} // namespace
} // namespace vrnchess
