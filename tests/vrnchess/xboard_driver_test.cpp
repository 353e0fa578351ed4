// Byte-exact transcripts of the XBoard driver and its log file, driven
// through the real program. Wherever the engine's own choice would show, the
// position leaves it no choice (a forced mate, a single legal move) or only
// the shape of the answer is compared, since search results change as the
// evaluation changes.
#include "run_program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vrnchess {
namespace {

using testing_support::makeTemporaryDirectory;
using testing_support::runProgram;

// The console's banner and prompt, then the driver's single empty line.
const std::string Start = "vrnchess 1.0\nvrn> \n";

struct XboardRun {
    std::string output;
    int exitStatus = -1;
    std::string log;
    bool logExists = false;
};

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string freshDirectory()
{
    static int runs = 0;
    return makeTemporaryDirectory("xboard-" + std::to_string(++runs));
}

// Runs the program on "xboard\n" followed by `lines` in `dir`.
XboardRun runXboardIn(const std::string& dir, const std::string& lines)
{
    const auto result = runProgram(VRNCHESS_PROGRAM, "xboard\n" + lines, dir);
    XboardRun run;
    run.output = result.output;
    run.exitStatus = result.exitStatus;
    const std::string logPath = dir + "/xboard.txt";
    run.logExists = std::filesystem::is_regular_file(logPath);
    run.log = readFile(logPath);
    return run;
}

XboardRun runXboard(const std::string& lines) { return runXboardIn(freshDirectory(), lines); }

// Lines each ended by "\n".
std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

std::string forced(const std::string& moves)
{
    std::string text = "force\n";
    std::istringstream in(moves);
    for (std::string move; in >> move;)
        text += move + "\n";
    return text;
}

std::string movesLogged(const std::string& moves)
{
    std::string text;
    std::istringstream in(moves);
    for (std::string move; in >> move;)
        text += "XBoard move " + move + "\n";
    return text;
}

const std::string FoolsMateSetUp = "f2f3 e7e5 g2g4";
// White is in check with the single reply g2g3, after which Qxg3 mates.
const std::string HelplessWhite = "f2f3 e7e5 h2h3 d8h4";
// The shortest known stalemate: black to move has no move and is not in check.
const std::string LoydStalemate = "e2e3 a7a5 d1h5 a8a6 h5a5 h7h5 h2h4 a6h6 a5c7 f7f6 c7d7 e8f7 d7b7 d8d3 b7b8 d3h7 "
                                  "b8c8 f7g6 c8e6";

TEST(XboardDriver, StartUpPrintsOneEmptyLineAndInputEndsTheProgram)
{
    const auto eof = runXboard("");
    EXPECT_EQ(eof.exitStatus, 0);
    EXPECT_EQ(eof.output, Start);
    EXPECT_TRUE(eof.logExists);
    EXPECT_EQ(eof.log, "");

    // Nothing after "quit" is read.
    const auto quit = runXboard("quit\nnew\ne2e4\n");
    EXPECT_EQ(quit.exitStatus, 0);
    EXPECT_EQ(quit.output, Start);
    EXPECT_EQ(quit.log, "quit\n");
}

TEST(XboardDriver, StateCommandsAreLoggedAndAnswerNothing)
{
    const auto run = runXboard("xboard\nnew\nforce\nwhite\nblack\npost\nnopost\nquit\n");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.output, Start);
    EXPECT_EQ(run.log, "xboard\nnew\nforce\nwhite\nblack\nquit\n");
}

TEST(XboardDriver, LimitCommandsSetBothLimitsWithinBounds)
{
    // A command without a number changes nothing and logs the current
    // value, which shows what the command before it set.
    struct Case {
        const char* input;
        const char* log;
    };
    const Case cases[] = {
        {"st 5\nsd\n", "st 5000\nsd 12\n"},
        {"sd 7\nst\n", "sd 7\nst 180000\n"},
        {"time 30000\nsd\n", "time 10000\nsd 12\n"},
        {"sd 7\nst 5\nsd\n", "sd 7\nst 5000\nsd 12\n"},
        {"sd 7\ntime 30000\nsd\n", "sd 7\ntime 10000\nsd 12\n"},
        {"otim 4500\n", "otim 4500\n"},
        {"st\nsd\ntime\n", "st 180000\nsd 5\ntime 180000\n"},
        {"st x\nsd 3x\ntime 29\n", "st 180000\nsd 3\ntime 9\n"},
        {"st -5\nst 99999999999999999999\n", "st 0\nst 86400000\n"},
        {"time -300\ntime 99999999999999\n", "time 0\ntime 86400000\n"},
        {"sd 0\nsd -3\nsd 1000\n", "sd 1\nsd 1\nsd 99\n"},
    };
    for (const Case& c : cases) {
        const auto run = runXboard(c.input);
        EXPECT_EQ(run.output, Start) << c.input;
        EXPECT_EQ(run.log, c.log) << c.input;
    }
}

// Shapes of what a search prints, whose content changes with the evaluation.
bool isMoveText(const std::string& text)
{
    auto isFile = [](char c) { return c >= 'a' && c <= 'h'; };
    auto isRank = [](char c) { return c >= '1' && c <= '8'; };
    if (text.size() != 4 && text.size() != 5)
        return false;
    return isFile(text[0]) && isRank(text[1]) && isFile(text[2]) && isRank(text[3])
           && (text.size() == 4 || std::string("NBRQ").find(text[4]) != std::string::npos);
}

// The lines printed after `prefix`; nothing when the output does not begin
// with it or does not end with a line end.
std::optional<std::vector<std::string>> linesAfter(const std::string& output, const std::string& prefix)
{
    if (output.rfind(prefix, 0) != 0 || (output.size() > prefix.size() && output.back() != '\n'))
        return std::nullopt;
    std::vector<std::string> lines;
    std::istringstream in(output.substr(prefix.size()));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The move of a line "<head><move>", or "" for any other line.
std::string moveAfter(const std::string& line, const std::string& head)
{
    if (line.rfind(head, 0) != 0 || !isMoveText(line.substr(head.size())))
        return "";
    return line.substr(head.size());
}

// The moves of the "move ..." lines that make up all output after `prefix`;
// nothing when anything else was printed.
std::optional<std::vector<std::string>> engineMoves(const std::string& output, const std::string& prefix)
{
    auto lines = linesAfter(output, prefix);
    if (!lines)
        return std::nullopt;
    for (auto& line : *lines) {
        line = moveAfter(line, "move ");
        if (line.empty())
            return std::nullopt;
    }
    return lines;
}

// The depth of a thinking line "depth score centiseconds nodes move...", or -1.
int thinkingDepth(const std::string& line)
{
    std::istringstream in(line);
    long long depth = 0, score = 0, time = 0, nodes = 0;
    if (!(in >> depth >> score >> time >> nodes) || time < 0 || nodes < 0)
        return -1;
    for (std::string move; in >> move;)
        if (!isMoveText(move))
            return -1;
    return static_cast<int>(depth);
}

TEST(XboardDriver, DepthLimitBoundsTheThinkingLines)
{
    for (const char* prefix : {"", "nopost\npost\n"}) {
        for (int depth = 1; depth <= 3; ++depth) {
            const auto run = runXboard(prefix + ("sd " + std::to_string(depth)) + "\ngo\n");
            const auto lines = linesAfter(run.output, Start);
            ASSERT_TRUE(lines && lines->size() >= 2) << run.output;
            EXPECT_NE(moveAfter(lines->back(), "move "), "") << run.output;
            int deepest = 0;
            for (std::size_t i = 0; i + 1 < lines->size(); ++i) {
                const int d = thinkingDepth((*lines)[i]);
                EXPECT_GE(d, 1) << (*lines)[i];
                deepest = std::max(deepest, d);
            }
            EXPECT_EQ(deepest, depth) << run.output;
        }
    }
    // Without thinking output only the move remains.
    const auto quiet = runXboard("sd 1\nnopost\ngo\n");
    const auto moves = engineMoves(quiet.output, Start);
    ASSERT_TRUE(moves) << quiet.output;
    EXPECT_EQ(moves->size(), 1u);
}

TEST(XboardDriver, EitherCaseOfTheLetterChoosesThePromotion)
{
    // After these moves White's pawn on b7 can take the rook on a8.
    const std::string setUp = "e2e4 d7d5 e4d5 c7c6 d5c6 g8f6 c6b7 f6e4";
    struct Case {
        const char* word;
        const char* made;
        const char* legalAfter;   // a move only the expected piece can make
        const char* illegalAfter; // a move only another piece could make
    };
    const Case cases[] = {
        {"b7a8q", "b7a8Q", "a8b8", "a8c7"}, {"b7a8n", "b7a8N", "a8c7", "a8b8"},
        {"b7a8r", "b7a8R", "a8b8", "a8b7"}, {"b7a8b", "b7a8B", "a8b7", "a8b8"},
        {"b7a8", "b7a8Q", "a8b8", "a8c7"},  {"b7a8Q", "b7a8Q", "a8b7", "a8c7"},
        {"b7a8N", "b7a8N", "a8c7", "a8b8"}, {"b7a8R", "b7a8R", "a8b8", "a8b7"},
        {"b7a8B", "b7a8B", "a8b7", "a8b8"},
    };
    for (const Case& c : cases) {
        const std::string tail = std::string(c.word) + " h7h6 " + c.illegalAfter + " " + c.legalAfter;
        const auto run = runXboard(forced(setUp + " " + tail));
        EXPECT_EQ(run.output, Start + "Error (unknown command): " + c.illegalAfter + "\n") << c.word;
        EXPECT_EQ(run.log, "force\n" + movesLogged(setUp + " " + c.made + " h7h6") + "Error (unknown command): "
                               + c.illegalAfter + "\n\n" + movesLogged(c.legalAfter))
            << c.word;
    }
}

TEST(XboardDriver, UndoAndRemoveNeedEnoughHistory)
{
    // undo on an empty history and remove with one ply do nothing, silently.
    const auto run = runXboard("force\nundo\ne2e4\nremove\ne7e5\nremove\nundo\ne2e4\nundo\n");
    EXPECT_EQ(run.output, Start);
    EXPECT_EQ(run.log, "force\n" + movesLogged("e2e4 e7e5") + "remove\n" + movesLogged("e2e4") + "undo\n");
}

TEST(XboardDriver, EmptyAndBlankLinesAreSkipped)
{
    // A blank line must not repeat the previous line's word either.
    const auto run = runXboard("\n \n\t\nforce\n\n   \ne2e4\n  \n\r\ne7e5");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.output, Start);
    EXPECT_EQ(run.log, "force\n" + movesLogged("e2e4 e7e5"));
}

TEST(XboardDriver, UnknownCommandsGetTheErrorLineAndChangeNothing)
{
    const std::vector<std::string> lines = {
        "protover 2", "level 40 5 0", "ping 1", "random", "computer", "?", "usermove e2e4", "easy", "hard",
        "result 1-0 {White mates}", "accepted", "NEW", "Quit", "E2E4", "e2e5", "e9e4", "0-0", " e2e4", "st5"};
    std::string output = Start, log;
    for (const auto& line : lines) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        output += "Error (unknown command): " + word + "\n";
        log += "Error (unknown command): " + word + "\n\n";
    }
    // The limits are as they started, the engine plays no side, and white
    // is still to move.
    const auto run = runXboard(joined(lines) + "sd\ntime\ne2e4\n");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.output, output);
    EXPECT_EQ(run.log, log + "sd 5\ntime 180000\n" + movesLogged("e2e4"));
}

TEST(XboardDriver, OverlongLineIsOneLineOfItsFirst255Characters)
{
    const std::string junk(300, 'a');
    const std::string longMove = "e2e4" + std::string(400, ' ') + "quit";
    const auto run = runXboard(junk + "\n" + longMove + "\ne7e5\n");
    EXPECT_EQ(run.output, Start + "Error (unknown command): " + std::string(255, 'a') + "\n");
    EXPECT_EQ(run.log, "Error (unknown command): " + std::string(255, 'a') + "\n\n" + movesLogged("e2e4 e7e5"));
}

// A NUL cannot start a command either; the error line shows it as \0 and
// goes on to the rest of the word instead of ending there.
TEST(XboardDriver, NulBytesAreNamedInTheErrorLine)
{
    using namespace std::string_literals;
    const auto run = runXboard("\0\0e2e4\n"s + "go\0\n"s + "\0\n"s + "e2e4\n");
    const std::string refused = "Error (unknown command): \\0\\0e2e4\n"
                                "Error (unknown command): go\\0\n"
                                "Error (unknown command): \\0\n";
    EXPECT_EQ(run.output, Start + refused);
    EXPECT_EQ(run.log, "Error (unknown command): \\0\\0e2e4\n\n"
                       "Error (unknown command): go\\0\n\n"
                       "Error (unknown command): \\0\n\n" + movesLogged("e2e4"));
}

TEST(XboardDriver, EngineMatePlaysTheMoveAndUndoTakesTheEndBack)
{
    const std::string mated = "0-1 {Black mates}\n";
    const auto run =
        runXboard(forced(FoolsMateSetUp) + "sd 2\nnopost\ngo\nundo\nd8h4\nundo\nb8c6\nh2h3\n");
    // The undo takes back the mating move, so it was made; with it the game
    // is no longer over, so no later move repeats the result (a resignation,
    // which stays, is repeated: see below).
    EXPECT_EQ(run.output, Start + "move d8h4\n" + mated);
    EXPECT_EQ(run.log, "force\n" + movesLogged(FoolsMateSetUp) + "sd 2\ngo\nengine move d8h4\n" + mated + "\n"
                           + "undo\n" + movesLogged("d8h4") + "undo\n" + movesLogged("b8c6 h2h3"));
}

TEST(XboardDriver, EngineWithoutLegalMoveAnnouncesOnlyTheResult)
{
    struct Case {
        std::string moves;
        std::string result;
    };
    const Case cases[] = {
        {FoolsMateSetUp + " d8h4", "0-1 {Black mates}\n"},
        {LoydStalemate, "1/2-1/2 {Stalemate}\n"},
    };
    for (const Case& c : cases) {
        // hint finds the same end and so prints nothing; the second go is
        // answered with the result again.
        const auto run = runXboard(forced(c.moves) + "sd 2\nhint\ngo\ngo\n");
        EXPECT_EQ(run.output, Start + c.result + c.result) << c.moves;
        EXPECT_EQ(run.log, "force\n" + movesLogged(c.moves) + "sd 2\ngo\n" + c.result + "\ngo\n" + c.result + "\n")
            << c.moves;
    }
}

TEST(XboardDriver, ResignationShowsTheMoveWithoutPlayingIt)
{
    const std::string resigns = "0-1 {White resigns}\n";
    const auto run = runXboard(forced(HelplessWhite) + "sd 3\nnopost\nhint\ngo\ng2g3\nh4g3\n");
    // g2g3 is accepted afterwards, so it was not made.
    EXPECT_EQ(run.output, Start + "move g2g3\n" + resigns + resigns + resigns);
    EXPECT_EQ(run.log, "force\n" + movesLogged(HelplessWhite) + "sd 3\ngo\nengine move g2g3\n" + resigns + "\n"
                           + resigns + "\n" + movesLogged("g2g3") + resigns + "\n" + movesLogged("h4g3"));
}

TEST(XboardDriver, HintNamesAMoveWithoutMakingIt)
{
    const auto run = runXboard("sd 1\nnopost\nhint\ne2e4\n");
    const auto lines = linesAfter(run.output, Start);
    ASSERT_TRUE(lines && lines->size() == 1) << run.output;
    const std::string hint = moveAfter(lines->front(), "Hint: ");
    EXPECT_NE(hint, "") << run.output;
    // e2e4 is still a legal move for White, and the engine plays no side.
    EXPECT_EQ(run.log, "sd 1\nHint " + hint + "\n" + movesLogged("e2e4"));
}

TEST(XboardDriver, HintLeavesTheGameStateAlone)
{
    // The hint's think sees White lost; the user's move that follows must
    // not be answered with White's resignation.
    const auto run = runXboard(forced(HelplessWhite) + "sd 3\nnopost\nhint\ng2g3\n");
    EXPECT_EQ(run.output, Start);
    EXPECT_EQ(run.log, "force\n" + movesLogged(HelplessWhite) + "sd 3\n" + movesLogged("g2g3"));
}

TEST(XboardDriver, EndTakenBackIsNotAnnouncedByAThinkCutOffByTheClock)
{
    // After the mate is taken back the engine plays White with no time at
    // all, so its think is cut off and decides no game state; the mate of
    // the earlier think must not come back with an unrelated move.
    const auto run = runXboard(forced(FoolsMateSetUp) + "sd 2\nnopost\ngo\nundo\nundo\nst 0\ngo\n");
    const auto moves = engineMoves(run.output, Start + "move d8h4\n0-1 {Black mates}\n");
    ASSERT_TRUE(moves) << run.output;
    EXPECT_EQ(moves->size(), 1u) << run.output;
}

TEST(XboardDriver, ForceNewGoAndColourCommandsDecideWhenTheEngineMoves)
{
    struct Case {
        const char* input;
        int engineMoves;
    };
    const Case cases[] = {
        {"e2e4\ne7e5\n", 0},                  // the engine plays no side at start
        {"new\ne2e4\n", 1},                   // after new it plays Black
        {"new\nforce\ne2e4\n", 0},            // force keeps it idle
        {"new\nforce\ne2e4\ngo\n", 1},        // go: the side to move
        {"force\ngo\n", 1},                   // ... also White at the start
        {"white\ne2e4\n", 1},                 // white: the engine plays Black
        {"black\n", 0},                       // black: Black to move, the engine plays White
        {"black\ne7e5\n", 1},                 // ... and answers Black's move
        {"force\nblack\ne7e5\n", 0},          // the colour commands leave force mode on
        {"new\ne2e4\nforce\nundo\ne7e5\n", 1}, // the reply was taken back; e7e5 is legal
    };
    for (const Case& c : cases) {
        const auto run = runXboard(std::string("sd 1\nnopost\n") + c.input);
        const auto moves = engineMoves(run.output, Start);
        ASSERT_TRUE(moves) << c.input << run.output;
        EXPECT_EQ(moves->size(), static_cast<std::size_t>(c.engineMoves)) << c.input << run.output;
    }
}

TEST(XboardDriver, ColourCommandsPassTheMoveAndGiveTheEnPassantRightOnlyToItsOwner)
{
    // "black" gives Black a second move in a row.
    const auto twice = runXboard(forced("e2e4") + "white\nd2d4\nblack\ne7e5\nblack\nd7d5\n");
    EXPECT_EQ(twice.output, Start);
    EXPECT_EQ(twice.log, "force\n" + movesLogged("e2e4") + "white\n" + movesLogged("d2d4") + "black\n"
                             + movesLogged("e7e5") + "black\n" + movesLogged("d7d5"));

    struct Case {
        std::string input;
        std::string output;
    };
    const Case cases[] = {
        // After f7f5 White may take en passant, also once the move has
        // gone to Black and come back.
        {forced("e2e4 d7d5 e4e5 f7f5 e5f6"), ""},
        {forced("e2e4 d7d5 e4e5 f7f5") + "black\nwhite\ne5f6\n", ""},
        // Black's own double step gives Black no capture onto f3.
        {forced("e2e3 g7g5 a2a3 g5g4 a3a4 f7f5") + "black\ng4f3\n", "Error (unknown command): g4f3\n"},
        {forced("e2e3 g7g5 a2a3 g5g4 a3a4 f7f5") + "black\nwhite\nblack\ng4f3\n", "Error (unknown command): g4f3\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runXboard(c.input).output, Start + c.output) << c.input;
}

TEST(XboardDriver, NewStartsAgainWithTheLimitsKept)
{
    const auto run = runXboard("sd 1\nnopost\nforce\ne2e4\nnew\nsd\ne2e4\n");
    const auto moves = engineMoves(run.output, Start);
    ASSERT_TRUE(moves && moves->size() == 1) << run.output;
    EXPECT_EQ(run.log, "sd 1\nforce\n" + movesLogged("e2e4") + "new\nsd 1\n" + movesLogged("e2e4") + "engine move "
                           + moves->front() + "\n");
}

TEST(XboardDriver, GameRecordBoundRefusesFurtherMoves)
{
    // Knights out and back: 250 rounds of four plies fill the record.
    std::string moves;
    for (int i = 0; i < 250; ++i)
        moves += "g1f3 g8f6 f3g1 f6g8 ";
    const auto run = runXboard(forced(moves) + "g1f3\ngo\nundo\nf6g8\n");
    EXPECT_EQ(run.exitStatus, 0);
    // The position the undo reaches has stood many times: the game is drawn,
    // and the next move says so.
    const std::string drawn = "1/2-1/2 {Draw by repetition}\n";
    EXPECT_EQ(run.output,
              Start + "Error (game too long): g1f3\nError (game too long): no move can be made\n" + drawn);
    const std::string tail = "Error (game too long): g1f3\n\ngo\nError (game too long): no move can be made\n\nundo\n"
                             + drawn + "\n" + movesLogged("f6g8");
    ASSERT_GE(run.log.size(), tail.size());
    EXPECT_EQ(run.log.substr(run.log.size() - tail.size()), tail);
}

TEST(XboardDriver, LogIsTruncatedAndItsAbsenceIsHarmless)
{
    const std::string dir = freshDirectory();
    std::ofstream(dir + "/xboard.txt") << "old content\n";
    const auto truncated = runXboardIn(dir, "force\n");
    EXPECT_EQ(truncated.log, "force\n");

    // A directory in the log's place cannot be opened as a file.
    const std::string blocked = freshDirectory();
    std::filesystem::create_directory(blocked + "/xboard.txt");
    const auto run = runXboardIn(blocked, "force\ne2e4\nfoo\ne7e5\nquit\n");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.output, Start + "Error (unknown command): foo\n");
}

// Interfaces send SIGINT to their engines; the driver must live through it.
TEST(XboardDriver, InterruptSignalIsIgnored)
{
    int toChild[2], fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addclose(&actions, fromChild[0]);
    const std::string dir = freshDirectory();
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    char* argv[] = {const_cast<char*>(VRNCHESS_PROGRAM), nullptr};
    // The child must not inherit an ignored SIGINT from whoever runs the tests.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, VRNCHESS_PROGRAM, &actions, &attributes, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(toChild[0]);
    ::close(fromChild[1]);

    // A child that died must fail the test, not kill it with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    auto send = [&](const std::string& text) { return ::write(toChild[1], text.data(), text.size()); };
    // Reads until `expected` has arrived in full or a few seconds have passed.
    std::string output;
    auto awaitOutput = [&](const std::string& expected) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (output.size() < expected.size() && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fromChild[0], POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) {
                char buffer[256];
                const ssize_t n = ::read(fromChild[0], buffer, sizeof buffer);
                if (n <= 0)
                    break;
                output.append(buffer, static_cast<std::size_t>(n));
            }
        }
        return output == expected;
    };

    send("xboard\n");
    EXPECT_TRUE(awaitOutput(Start)) << output;
    ::kill(pid, SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    send("foo\nquit\n");
    EXPECT_TRUE(awaitOutput(Start + "Error (unknown command): foo\n")) << output;
    ::close(toChild[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(fromChild[0]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace vrnchess
