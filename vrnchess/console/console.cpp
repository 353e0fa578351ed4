#include "vrnchess/console/console.h"

#include "vrnchess/board/move_text.h"
#include "vrnchess/engine/engine.h"
#include "vrnchess/engine/thinking_line.h"
#include "vrnchess/engine/version.h"
#include "vrnchess/console/word_reader.h"
#include "vrnchess/movegen/move_from_text.h"
#include "vrnchess/tuning/concurrent_test_games.h"
#include "vrnchess/tuning/test_and_tune.h"
#include "vrnchess/uci/uci_loop.h"
#include "vrnchess/xboard/xboard_log.h"
#include "vrnchess/xboard/xboard_loop.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>

namespace vrnchess {

namespace {

constexpr const char* HelpText =
    "go - computer plays for the side to move\n"
    "off - computer stops playing\n"
    "st n - search for n seconds per move\n"
    "sd n - search whit n depth per move\n"
    "undo - takes back a move\n"
    "new - starts a new game\n"
    "test n - test n games with the testAndTune tool\n"
    "quit - quit the program\n"
    "evolution n - learn from sefl-play during n generations of a 50 members population\n"
    "xboard - switch to XBoard mode\n"
    "Enter moves in coordinate notation, e.g., e2e4, e7e8Q\n";

constexpr int Nobody = 2;

// Limits beyond these mean nothing more (a day per move; the main search
// opens no node deeper than its ply limit) and keep the arithmetic in range.
constexpr int MaxSeconds = 24 * 3600;

void printComputerMove(const Engine& engine, const Move& move)
{
    std::printf("Computer's move: %s depth: %d/%d\n", moveToText(move).c_str(), engine.depthReached,
                engine.selectiveDepth);
}

// "test n" and "evolution n" hand the process over for good; the console's
// Engine makes room for the tool's own. Without a number the command is
// refused (false) and the word after it is read as the next command.
// `cores` is how many test games may be played at once.
bool runSelfPlayTool(WordReader& reader, std::unique_ptr<Engine>& engine, void (TestAndTune::*tool)(int),
                     int cores)
{
    const std::optional<int> n = reader.readInteger();
    if (!n)
        return false;
    engine.reset();
    auto tuner = std::make_unique<TestAndTune>();
    tuner->cores = cores;
    ((*tuner).*tool)(*n);
    return true;
}

} // namespace

int runConsole()
{
    std::printf("%s\n", ProgramName);
    auto engine = std::make_unique<Engine>();
    engine->newGame(true);
    ThinkingLinePrinter thinkingLine(std::cout);
    engine->listener = &thinkingLine;
    int timeLimit = 5000;
    int depthLimit = 12;
    int computerSide = Nobody;
    // Test games played at once: one, as the match was made, until "cores n".
    int cores = 1;
    Board& board = *engine->board;
    WordReader reader(stdin);

    for (;;) {
        while (board.sideToMove == computerSide) {
            if (board.historyCount >= MaxGamePlies) {
                std::fputs("Game too long: no further move can be made.\n", stdout);
                computerSide = Nobody;
                break;
            }
            const Reply reply = engine->reply(timeLimit, depthLimit);
            if (reply.showsMove())
                printComputerMove(*engine, reply.move);
            if (reply.playsMove())
                board.makeMove(reply.move);
            if (reply.endsGame()) {
                computerSide = Nobody;
                std::fputs(gameResultText(reply.state).c_str(), stdout);
            }
        }

        std::fputs("vrn> ", stdout);
        std::fflush(stdout);
        const std::optional<std::string> word = reader.readWord();
        if (!word)
            return 0;
        const std::string& w = *word;
        if (w == "go") {
            computerSide = board.sideToMove;
        } else if (w == "off") {
            computerSide = Nobody;
        } else if (w == "st") {
            if (const auto n = reader.readInteger(); n && *n > 0) {
                timeLimit = std::min(*n, MaxSeconds) * 1000;
                depthLimit = 12;
            }
        } else if (w == "sd") {
            if (const auto n = reader.readInteger(); n && *n > 0) {
                depthLimit = std::min(*n, MainSearchPlyLimit);
                timeLimit = 180000;
            }
        } else if (w == "cores") {
            // Refused like any word the console cannot use: the count stays.
            if (const auto n = reader.readInteger(); n && *n >= 1 && *n <= MaxCores)
                cores = *n;
            else
                std::fputs("Illegal move.\n", stdout);
        } else if (w == "evolution") {
            if (runSelfPlayTool(reader, engine, &TestAndTune::runEvolution, cores))
                return 0;
            std::fputs("Illegal move.\n", stdout);
        } else if (w == "undo") {
            if (board.historyCount != 0) {
                computerSide = Nobody;
                engine->takeBack(1);
            }
        } else if (w == "new") {
            engine->newGame(true);
            computerSide = Nobody;
        } else if (w == "test") {
            if (runSelfPlayTool(reader, engine, &TestAndTune::runTest, cores))
                return 0;
            std::fputs("Illegal move.\n", stdout);
        } else if (w == "quit") {
            std::fputs("Program quit\n", stdout);
            return 0;
        } else if (w == "xboard") {
            // Interfaces interrupt their engines before moves; that must not end us.
            std::signal(SIGINT, SIG_IGN);
            XboardLog log("xboard.txt");
            xboardLoop(*engine, std::cin, std::cout, log);
            return 0;
        } else if (w == "uci") {
            // An interface that goes away mid-search closes our output first;
            // the end of input then ends the program with status 0.
#ifdef SIGPIPE
            std::signal(SIGPIPE, SIG_IGN);
#endif
            uciLoop(*engine, std::cin, std::cout);
            return 0;
        } else if (w == "help") {
            std::fputs(HelpText, stdout);
        } else {
            const Move move = moveFromText(board, w);
            if (move.isNone())
                std::fputs("Illegal move.\n", stdout);
            else if (board.historyCount >= MaxGamePlies)
                std::fputs("Game too long: no further move can be made.\n", stdout);
            else
                board.makeMove(move);
        }
    }
}

} // namespace vrnchess
