/*
 * Tests the real program through its pipes, using a ReplyLoop run inside the test as the source of
 * the expected text. Most tests hand a whole script to runProgram and compare output and exit
 * status. The last one drives a ProgramSession step by step, because only an open conversation can
 * show when a reply arrives.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "program_session.h"
#include "vrnlite/engine.h"
#include "vrnlite/reply_loop.h"

namespace vrnlite {
namespace {

using testing::ProgramSession;

struct Transcript {
    std::string output;
    // Stays -1 if the program did not start, the same value exitStatus gives for a timeout or a
    // signal, so comparing with 0 catches all three.
    int status = -1;
};

// Feeds the whole input, closes it, and collects everything printed.
Transcript runProgram(const std::string& input) {
    ProgramSession program(VRNLITE_PROGRAM);
    Transcript run;
    if (!program.started()) return run;
    program.send(input);
    // Closing comes before reading: readAll waits for the program to close its output, which it
    // does here after seeing the end of its input.
    program.closeInput();
    run.output = program.readAll();
    run.status = program.exitStatus();
    return run;
}

// What the reply loop prints for the same words, line by line.
std::string expectedOutput(const std::string& input) {
    Engine e;
    ReplyLoop loop(e);
    std::istringstream words(input);
    std::string word, out;
    // The finished check comes first, so no further word is taken once the game is over.
    while (!loop.finished() && words >> word)
        for (const std::string& line : loop.takeWord(word)) out += line + "\n";
    return out;
}

int lineCount(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

TEST(Program, WordsBeforeGoAreIgnoredAndEachMoveGetsOneLine) {
    const Transcript run = runProgram("hello go e7e5\n");
    EXPECT_EQ(run.status, 0);
    // One line is White's first move after "go", the other the answer to e7e5.
    EXPECT_EQ(lineCount(run.output), 2);
    EXPECT_EQ(run.output, expectedOutput("hello go e7e5"));
}

TEST(Program, CapitalGoDoesNotStartAGame) {
    const Transcript run = runProgram("Go e7e5\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "");
}

TEST(Program, EndOfInputEndsTheProgramInEitherState) {
    // The first two inputs end before the game starts and the last two during play. None ends in a
    // newline, so the last word is closed by the end of input alone.
    for (const char* input : {"", "hello there", "go", "go e7e5 d7d6"}) {
        SCOPED_TRACE(input);
        const Transcript run = runProgram(input);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.output, expectedOutput(input));
    }
}

TEST(Program, LongWordUsesItsFirstFourCharacters) {
    const Transcript shortWord = runProgram("go e7e5\n");
    const Transcript longWord = runProgram("go e7e5xyz\n");
    EXPECT_EQ(longWord.status, 0);
    // Without this count, two equally empty outputs would pass the comparison below.
    EXPECT_EQ(lineCount(longWord.output), 2);
    EXPECT_EQ(longWord.output, shortWord.output);
}

TEST(Program, UnusableWordsAreSkippedWithoutReply) {
    // Too short, off the board, no black piece, not a move, very long junk: only e7e5 is answered.
    const std::string input = "go e7 i9a1 e4e5 e7e4 " + std::string(5000, 'x') + " \t e7e5\n";
    const Transcript run = runProgram(input);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(lineCount(run.output), 2);
    EXPECT_EQ(run.output, runProgram("go e7e5").output);
}

TEST(Program, RepliesArriveOneLinePerMoveWhileInputStaysOpen) {
    // The reply must be flushed before the next word arrives.
    ProgramSession program(VRNLITE_PROGRAM);
    ASSERT_TRUE(program.started());
    // Input stays open after this, so the end of input cannot be what pushes the reply out.
    ASSERT_TRUE(program.send("go\n"));
    std::string first, second;
    ASSERT_EQ(program.readLine(first), ProgramSession::Read::Line);
    ASSERT_TRUE(program.send("e7e5\n"));
    ASSERT_EQ(program.readLine(second), ProgramSession::Read::Line);
    EXPECT_EQ(first + "\n" + second + "\n", expectedOutput("go e7e5"));
    program.closeInput();
    std::string rest;
    // EndOfOutput, rather than another Line, shows that nothing was printed beyond the two
    // replies.
    EXPECT_EQ(program.readLine(rest), ProgramSession::Read::EndOfOutput);
    EXPECT_EQ(program.exitStatus(), 0);
}

}  // namespace
}  // namespace vrnlite
