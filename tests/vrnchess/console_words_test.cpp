// The console's words for a person: the board, setting and printing a
// position, stopping a think (typed or Ctrl-C), and a mate or stalemate of
// the user's own announced at once. Byte-exact where nothing thinks.
#include "run_program.h"

#include "vrnchess/board/board.h"

#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <string>

namespace vrnchess {
namespace {

using testing_support::InteractiveProgram;
using testing_support::makeTemporaryDirectory;
using testing_support::runProgram;

// Drives the console program in two ways: scripts piped in whole, whose output is checked after
// the program ends, and live sessions that type or send a signal while a think is under way. Exact
// transcripts are put together from the constants below, with a prompt after each command or move;
// where the engine chooses freely, a regular expression fixes only the form around its move. The
// scripts share one directory, and each live session is given its own path below it.
const std::string Banner = "vrnchess 1.0\n";
const std::string Prompt = "vrn> ";
const std::string StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
// The console prints four FEN fields, without the move counters. The en passant square e3 is given
// after the double step even though no black pawn could capture there.
const std::string AfterE2e4Fen = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3";

const std::string& directory()
{
    // Created on first use and then shared by the piped runs and the live sessions.
    static const std::string dir = makeTemporaryDirectory("console-words");
    return dir;
}

testing_support::ProgramResult runConsole(const std::string& input)
{
    return runProgram(VRNCHESS_PROGRAM, input, directory());
}

int count(const std::string& text, const std::string& piece)
{
    int n = 0;
    // The search goes on one character after the last hit, so overlapping occurrences count as
    // well: "aa" is found twice in "aaa".
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

// Rank 8 comes first and the a-file is on the left. The text takes in StartFen, which must
// therefore be defined above it: constants of one file are initialised in the order they stand.
const std::string StartDiagram = "  +-----------------+\n"
                                 "8 | r n b q k b n r |\n"
                                 "7 | p p p p p p p p |\n"
                                 "6 | . . . . . . . . |\n"
                                 "5 | . . . . . . . . |\n"
                                 "4 | . . . . . . . . |\n"
                                 "3 | . . . . . . . . |\n"
                                 "2 | P P P P P P P P |\n"
                                 "1 | R N B Q K B N R |\n"
                                 "  +-----------------+\n"
                                 "    a b c d e f g h\n"
                                 "White to move; castling: KQkq\n"
                                 "FEN: " + StartFen + "\n";

const std::string AfterE2e4Diagram = "  +-----------------+\n"
                                     "8 | r n b q k b n r |\n"
                                     "7 | p p p p p p p p |\n"
                                     "6 | . . . . . . . . |\n"
                                     "5 | . . . . . . . . |\n"
                                     "4 | . . . . P . . . |\n"
                                     "3 | . . . . . . . . |\n"
                                     "2 | P P P P . P P P |\n"
                                     "1 | R N B Q K B N R |\n"
                                     "  +-----------------+\n"
                                     "    a b c d e f g h\n"
                                     "Black to move; castling: KQkq\n"
                                     "FEN: " + AfterE2e4Fen + "\n";

TEST(ConsoleWords, BoardPrintsTheDiagramWithTurnCastlingAndFen)
{
    EXPECT_EQ(runConsole("board\n").output, Banner + Prompt + StartDiagram + Prompt);
    EXPECT_EQ(runConsole("e2e4 board\n").output, Banner + Prompt + Prompt + AfterE2e4Diagram + Prompt);
    // A check, lost castling rights and the squares' letters where they stand.
    const auto checked = runConsole("setboard r3k2r/8/8/8/8/8/8/R3K1qR w Qk - 0 1\nboard\n");
    // The queen on g1 checks the king on e1 across the empty f1. White keeps only the queen's side
    // and Black only the king's side, hence Qk, and the counters 0 1 of the typed FEN are not
    // printed back.
    EXPECT_EQ(checked.output, Banner + Prompt + Prompt
                                  + "  +-----------------+\n"
                                    "8 | r . . . k . . r |\n"
                                    "7 | . . . . . . . . |\n"
                                    "6 | . . . . . . . . |\n"
                                    "5 | . . . . . . . . |\n"
                                    "4 | . . . . . . . . |\n"
                                    "3 | . . . . . . . . |\n"
                                    "2 | . . . . . . . . |\n"
                                    "1 | R . . . K . q R |\n"
                                    "  +-----------------+\n"
                                    "    a b c d e f g h\n"
                                    "White to move, in check; castling: Qk\n"
                                    "FEN: r3k2r/8/8/8/8/8/8/R3K1qR w Qk -\n"
                                  + Prompt);
}

TEST(ConsoleWords, ShowboardShowsTheBoardAfterEveryMoveUntilSwitchedOff)
{
    const auto result = runConsole("showboard on\ne2e4\nundo\nshowboard off\ne2e4\nboard\n");
    // Switching on draws nothing by itself; the move and the undo each draw the board reached.
    // After the switch-off the second e2e4 gives only a prompt, and the last diagram comes from
    // the board command.
    EXPECT_EQ(result.output, Banner + Prompt + Prompt + AfterE2e4Diagram + Prompt + StartDiagram + Prompt + Prompt
                                 + Prompt + AfterE2e4Diagram + Prompt);

    // The engine's move too: the diagram follows its line, with Black to move.
    const auto reply = runConsole("sd 1\nshowboard on\ngo\n");
    // [\s\S] stands for any character including a newline, which a plain dot would not match. The
    // castling field can be fixed as KQkq whatever White plays, because only pawns and knights can
    // move first.
    const std::regex afterReply(R"([\s\S]*Computer's move: [a-h][1-8][a-h][1-8] depth: 1/\d+\n)"
                                R"(  \+-----------------\+\n(\d \|( [pnbrqkPNBRQK.]){8} \|\n){8})"
                                R"(  \+-----------------\+\n    a b c d e f g h\nBlack to move; castling: KQkq\n)"
                                R"(FEN: [^\n]+ b KQkq [^\n]+\nvrn> )");
    EXPECT_TRUE(std::regex_match(reply.output, afterReply)) << reply.output;
}

TEST(ConsoleWords, ShowboardTakesOnOrOffAndNothingElse)
{
    // Each refusal uses up its whole line, or "yes" would be refused again as a move. "on off"
    // does not switch on halfway: the e2e4 after it draws no diagram.
    const auto result = runConsole("showboard\nshowboard yes\nshowboard on off\ne2e4\n");
    EXPECT_EQ(result.output, Banner + Prompt + "showboard takes on or off\n" + Prompt + "showboard takes on or off\n"
                                 + Prompt + "showboard takes on or off\n" + Prompt + Prompt);
}

TEST(ConsoleWords, SetboardTakesTheRestOfTheLineAndFenPrintsThePosition)
{
    struct Case {
        const char* typed;
        const char* printed;
    };
    // The counters may be typed or left out, and spaces around the FEN do not matter; the printed
    // form is the same four fields either way.
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3"},
        {"  8/8/8/4k3/8/8/8/4K2R w K -  ", "8/8/8/4k3/8/8/8/4K2R w K -"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b kq -", "r3k2r/8/8/8/8/8/8/R3K2R b kq -"},
    };
    for (const Case& c : cases) {
        // The e2e4 before it makes sure that setboard replaces a game under way and not just the
        // start position.
        const auto result = runConsole(std::string("e2e4\nsetboard ") + c.typed + "\nfen\n");
        EXPECT_EQ(result.output, Banner + Prompt + Prompt + Prompt + c.printed + "\n" + Prompt) << c.typed;
    }
    // The new position is the one played: castling there, no history to undo.
    const auto played = runConsole("setboard r3k2r/8/8/8/8/8/8/R3K2R b kq -\ne8c8\nundo\nundo\nfen\n");
    // Five prompts: the first, then one each after setboard, the castling and two undos. The first
    // undo brings back king, rook and the rights kq; the second has nothing to take back and does
    // not return to the game before setboard.
    EXPECT_EQ(played.output, Banner + Prompt + Prompt + Prompt + Prompt + Prompt + "r3k2r/8/8/8/8/8/8/R3K2R b kq -\n"
                                 + Prompt);
}

TEST(ConsoleWords, RefusedFenGivesTheLoadersReasonAndLeavesTheGameAsItWas)
{
    // In turn: no kings, a last rank of seven squares, a side that is neither w nor b, a square
    // off the board, an unknown castling letter, a black king on a8 attacked by the rook on h8
    // with White to move, and a move instead of a FEN.
    const char* refused[] = {
        "8/8/8/8/8/8/8/8 w - -",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq -",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq -",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e9",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KXkq -",
        "k6R/8/8/8/8/8/8/K7 w - -",
        "e2e4",
    };
    for (const char* fen : refused) {
        Board probe;
        std::string reason;
        // The loader is asked here for its own reason, so the expected console line follows any
        // change of its wording. An accepted FEN or an empty reason ends the test before that line
        // is built.
        ASSERT_FALSE(probe.loadFen(fen, &reason)) << fen;
        ASSERT_FALSE(reason.empty()) << fen;
        // The game before it goes on: its position, and its history for undo.
        const auto result = runConsole(std::string("e2e4\nsetboard ") + fen + "\nfen\nundo\nfen\n");
        EXPECT_EQ(result.output, Banner + Prompt + Prompt + "Position not set: " + reason + "\n" + Prompt
                                     + AfterE2e4Fen + "\n" + Prompt + Prompt + StartFen + "\n" + Prompt)
            << fen;
    }
    const auto missing = runConsole("setboard\ne2e4\n");
    // The FEN is not looked for on the next line: e2e4 is played as a move and gives just a
    // prompt.
    EXPECT_EQ(missing.output,
              Banner + Prompt + "Position not set: a FEN must follow setboard on its line\n" + Prompt + Prompt);
}

TEST(ConsoleWords, EngineThinksFromThePositionSetUp)
{
    // A back-rank mate in one for White, who is set to move.
    const auto result = runConsole("sd 2\nsetboard 6k1/5ppp/8/8/8/8/8/R5K1 w - -\ngo\nfen\n");
    EXPECT_EQ(count(result.output, "Computer's move: a1a8 depth: "), 1) << result.output;
    EXPECT_EQ(count(result.output, "1-0 {White mates}\n"), 1) << result.output;
    // The mating move stays on the board after the result, with the rook on a8 and Black to move.
    EXPECT_NE(result.output.find("R5k1/5ppp/8/8/8/8/8/6K1 b - -\n"), std::string::npos) << result.output;
}

TEST(ConsoleWords, StopWithNoThinkSaysSoAndChangesNothing)
{
    const auto result = runConsole("stop\ne2e4\nstop\nfen\n");
    const std::string nothing = "Nothing to stop: the computer is not thinking.\n";
    EXPECT_EQ(result.output, Banner + Prompt + nothing + Prompt + Prompt + nothing + Prompt + AfterE2e4Fen + "\n"
                                 + Prompt);
}

// Without the stop this think would run its 180 s: the program's time-out
// (60 s) would fail the test.
TEST(ConsoleWords, StopTypedDuringAThinkPlaysTheBestMoveSoFar)
{
    const auto piped = runConsole("sd 99\ngo\nstop\nfen\nquit\n");
    EXPECT_EQ(piped.exitStatus, 0);
    EXPECT_EQ(count(piped.output, "Computer's move: "), 1) << piped.output;
    // The think took the stop for itself. Had it been left for the prompt, it would have been
    // answered with this message.
    EXPECT_EQ(count(piped.output, "Nothing to stop"), 0) << piped.output;
    // The stop is used up; the words after it wait for the prompt.
    const std::regex tail(R"([\s\S]*\nComputer's move: [a-h][1-8][a-h][1-8] depth: \d+/\d+\nvrn> [^\n]+ b KQkq [^\n]+\nvrn> Program quit\n)");
    EXPECT_TRUE(std::regex_match(piped.output, tail)) << piped.output;

    // Typed at a terminal once the think is under way.
    InteractiveProgram program(VRNCHESS_PROGRAM, directory() + "/typed");
    ASSERT_TRUE(program.started());
    program.write("sd 99\ngo\n");
    // Waits for a thinking line that begins with 2, so that the stop is typed into a running think
    // and not queued ahead of it as in the piped run above.
    ASSERT_TRUE(program.waitFor("\n2 ")) << program.output();
    program.write("stop\n");
    ASSERT_TRUE(program.waitFor("Computer's move: ")) << program.output();
    program.write("quit\n");
    EXPECT_EQ(program.wait(), 0);
    // Checked after wait, when the program has ended and nothing more can follow its closing line.
    EXPECT_TRUE(program.output().ends_with("\nvrn> Program quit\n")) << program.output();
}

TEST(ConsoleWords, WordsTypedDuringAThinkAreReadAfterTheMove)
{
    // "fen" arrives while the engine thinks and is answered after its move.
    const auto result = runConsole("sd 2\ngo\nfen\n");
    // Whatever White plays, the FEN comes after the move and has Black to move.
    const std::regex anyMove(R"([\s\S]*\nComputer's move: [a-h][1-8][a-h][1-8] depth: 2/\d+\nvrn> [^\n]+ b KQkq [^\n]+\nvrn> )");
    // The depth of 2 shows that the waiting word did not cut the think short. The whole output has
    // to match, so nothing may follow the last prompt.
    EXPECT_TRUE(std::regex_match(result.output, anyMove)) << result.output;
    EXPECT_EQ(count(result.output, "Computer's move: "), 1) << result.output;
}

TEST(ConsoleWords, CtrlCEndsAThinkWithAMoveAndAtThePromptEndsTheProgram)
{
    InteractiveProgram program(VRNCHESS_PROGRAM, directory() + "/interrupted");
    ASSERT_TRUE(program.started());
    program.write("sd 99\ngo\n");
    ASSERT_TRUE(program.waitFor("\n2 ")) << program.output();
    program.signal(SIGINT);
    ASSERT_TRUE(program.waitFor("Computer's move: ")) << program.output();
    program.write("fen\n");
    // The fourth prompt is the one after fen: one at the start, then one each after sd 99, the
    // engine's move and fen. Waiting for it makes the second signal arrive at the prompt.
    ASSERT_TRUE(program.waitFor(Prompt, 4)) << program.output();
    program.signal(SIGINT);
    // Status 0 means the program ended by itself and was not killed by the signal. Unlike quit,
    // this end prints no closing line: the transcript stops at the prompt.
    EXPECT_EQ(program.wait(), 0);
    const std::regex transcript(R"([\s\S]*\nComputer's move: [a-h][1-8][a-h][1-8] depth: \d+/\d+\nvrn> [^\n]+ b KQkq [^\n]+\nvrn> )");
    EXPECT_TRUE(std::regex_match(program.output(), transcript)) << program.output();
}

TEST(ConsoleWords, MateOrStalemateByTheUsersMoveIsAnnouncedAtOnce)
{
    // The engine idle: the user's own mate and stalemate are announced with their move.
    const auto mate = runConsole("f2f3 e7e5 g2g4 d8h4\ng2g3\n");
    EXPECT_EQ(mate.output, Banner + Prompt + Prompt + Prompt + Prompt + "0-1 {Black mates}\n" + Prompt
                               + "Illegal move.\n" + Prompt);
    const auto stalemate = runConsole("setboard 7k/5K2/8/8/8/8/8/6Q1 w - -\ng1g6\nundo\ng1g5\n");
    // With the queen on g6 the king on h8 is not in check but has no square. After the undo, g1g5
    // leaves it h7, so no result is printed.
    EXPECT_EQ(stalemate.output, Banner + Prompt + Prompt + "1/2-1/2 {Stalemate}\n" + Prompt + Prompt + Prompt);
    // A repetition is left to the engine's turn: the user may play on.
    const auto repetition = runConsole("g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 e2e4\n");
    // Result lines carry their reason in braces, so no brace means no result, although the start
    // position stands for the third time after eight plies (0, 4 and 8).
    EXPECT_EQ(count(repetition.output, "{"), 0) << repetition.output;
}

} // namespace
} // namespace vrnchess
