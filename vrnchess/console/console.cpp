#include "vrnchess/console/console.h"

#include "vrnchess/board/move_text.h"
#include "vrnchess/engine/engine.h"
#include "vrnchess/engine/thinking_line.h"
#include "vrnchess/engine/version.h"
#include "vrnchess/board/board_diagram.h"
#include "vrnchess/console/think_interrupt.h"
#include "vrnchess/console/weights_commands.h"
#include "vrnchess/console/word_reader.h"
#include "vrnchess/movegen/move_from_text.h"
#include "vrnchess/selfplay/test_and_tune.h"
#include "vrnchess/uci/uci_loop.h"
#include "vrnchess/xboard/xboard_log.h"
#include "vrnchess/xboard/xboard_loop.h"

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>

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

// The words added since, listed after the original eleven lines.
constexpr const char* MoreHelpText =
    "board - show the board\n"
    "showboard on|off - show the board after every move (off at start)\n"
    "setboard FEN - set up the position of a FEN\n"
    "fen - print the FEN of the position\n"
    "stop - typed while the computer thinks: it plays its best move so far (Ctrl-C does the same)\n"
    "cores n - play the games of a later test, or the pairings of a later evolution, n at a time\n"
    "movetime n - think n milliseconds per move in a later test or evolution\n"
    "loadweights FILE - play with the weights of a weights file, or the average of a members.txt\n"
    "saveweights FILE [n] - write the average of members.txt, or its member n, as a weights file\n"
    "uci - switch to UCI mode\n";

constexpr int Nobody = 2;

// What the rest of a saveweights line names: the average when the line ends
// after the file, a member when it holds one whole number, and nothing it
// understands otherwise. (A nested optional here set off GCC's
// may-be-uninitialised warning in the ThreadSanitizer build.)
struct NamedMember {
    bool understood = false;
    bool average = true;
    int member = 0;
};

NamedMember memberOf(const std::string& rest)
{
    if (rest.empty())
        return {true, true, 0};
    int member = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), member);
    if (error != std::errc() || end != rest.data() + rest.size())
        return {};
    return {true, false, member};
}

// Limits beyond these mean nothing more (a day per move; the main search
// opens no node deeper than its ply limit) and keep the arithmetic in range.
constexpr int MaxSeconds = 24 * 3600;

void printComputerMove(std::ostream& output, const Engine& engine, const Move& move)
{
    output << "Computer's move: " << moveToText(move) << " depth: " << engine.depthReached << '/'
           << engine.selectiveDepth << '\n';
}

// A mate or stalemate made by the user's move is announced at once, and the
// computer stops playing, as after its own. A draw by repetition or the
// fifty-move rule is left to the engine's turn, where it was always found:
// the user may play on after it.
void playUserMove(std::ostream& output, Board& board, const Move& move, bool showBoard, int& computerSide)
{
    board.makeMove(move);
    if (showBoard)
        output << boardDiagram(board);
    const GameState state = standingState(board);
    if (state == Stalemate || state == WhiteMates || state == BlackMates) {
        output << gameResultText(state);
        computerSide = Nobody;
    }
}

} // namespace

ConsoleOutcome consoleLoop(Engine& engine, WordReader& reader, std::ostream& output)
{
    int timeLimit = 5000;
    int depthLimit = 12;
    int computerSide = Nobody;
    // Test games played at once: one, as the match was made, until "cores n".
    int cores = 1;
    // Milliseconds per move of a later "test" or "evolution"; 0: theirs.
    int moveTime = 0;
    bool showBoard = false;
    Board& board = engine.position();

    for (;;) {
        while (board.sideToMove == computerSide) {
            if (board.historyCount >= MaxGamePlies) {
                output << "Game too long: no further move can be made.\n";
                computerSide = Nobody;
                break;
            }
            Reply reply;
            {
                const InterruptibleThink interruptible(engine, reader);
                reply = engine.reply(timeLimit, depthLimit);
            }
            if (reply.showsMove())
                printComputerMove(output, engine, reply.move);
            if (reply.playsMove()) {
                board.makeMove(reply.move);
                if (showBoard)
                    output << boardDiagram(board);
            }
            if (reply.endsGame()) {
                computerSide = Nobody;
                output << gameResultText(reply.state);
            }
        }

        output << "vrn> " << std::flush;
        const std::optional<std::string> word = reader.readWord();
        if (!word)
            return {ConsoleEnd::EndOfInput, 0, cores, moveTime};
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
                depthLimit = std::min(*n, MaxThinkDepth);
                timeLimit = 180000;
            }
        } else if (w == "cores") {
            // Refused like any word the console cannot use: the count stays.
            if (const auto n = reader.readInteger(); n && *n >= 1 && *n <= MaxCores)
                cores = *n;
            else
                output << "Illegal move.\n";
        } else if (w == "movetime") {
            if (const auto n = reader.readInteger(); n && *n >= 1 && *n <= MaxSeconds * 1000)
                moveTime = *n;
            else
                output << "Illegal move.\n";
        } else if (w == "loadweights" || w == "saveweights") {
            const std::optional<std::string> path = reader.readWord();
            if (!path) {
                output << "Illegal move.\n";
            } else if (w == "loadweights") {
                output << loadWeightsCommand(engine, *path);
            } else if (const NamedMember named = memberOf(reader.readRestOfLine()); named.understood) {
                const InterruptAfterWriting writing;
                output << saveWeightsCommand(PopulationFile, *path,
                                             named.average ? std::nullopt : std::optional<int>{named.member});
            } else {
                output << "saveweights: what follows the file must be a member's number; nothing written.\n";
            }
        } else if (w == "evolution" || w == "test") {
            // "test n" and "evolution n" hand the process over for good.
            // Without a number the command is refused and the word after it
            // is read as the next command.
            if (const auto n = reader.readInteger())
                return {w == "test" ? ConsoleEnd::Test : ConsoleEnd::Evolution, *n, cores, moveTime};
            output << "Illegal move.\n";
        } else if (w == "undo") {
            if (board.historyCount != 0) {
                computerSide = Nobody;
                engine.takeBack(1);
                if (showBoard)
                    output << boardDiagram(board);
            }
        } else if (w == "new") {
            engine.newGame(true);
            computerSide = Nobody;
            if (showBoard)
                output << boardDiagram(board);
        } else if (w == "quit") {
            output << "Program quit\n";
            return {ConsoleEnd::Quit, 0, cores, moveTime};
        } else if (w == "xboard") {
            return {ConsoleEnd::Xboard, 0, cores, moveTime};
        } else if (w == "uci") {
            return {ConsoleEnd::Uci, 0, cores, moveTime};
        } else if (w == "help") {
            output << HelpText << MoreHelpText;
        } else if (w == "board") {
            output << boardDiagram(board);
        } else if (w == "showboard") {
            const std::string setting = reader.readRestOfLine();
            if (setting == "on" || setting == "off")
                showBoard = setting == "on";
            else
                output << "showboard takes on or off\n";
        } else if (w == "setboard") {
            const std::string fen = reader.readRestOfLine();
            std::string reason;
            if (fen.empty()) {
                output << "Position not set: a FEN must follow setboard on its line\n";
            } else if (!board.loadFen(fen, &reason)) {
                output << "Position not set: " << reason << '\n';
            } else {
                engine.gameState = InProgress;
                computerSide = Nobody;
                if (showBoard)
                    output << boardDiagram(board);
            }
        } else if (w == "fen") {
            output << board.toFen() << '\n';
        } else if (w == WordReader::StopWord) {
            output << "Nothing to stop: the computer is not thinking.\n";
        } else {
            const Move move = moveFromText(board, w);
            if (move.isNone())
                output << "Illegal move.\n";
            else if (board.historyCount >= MaxGamePlies)
                output << "Game too long: no further move can be made.\n";
            else
                playUserMove(output, board, move, showBoard, computerSide);
        }
    }
}

int runConsole()
{
    std::printf("%s\n", ProgramName);
    // The program's line of play on this thread: the console's thinks, the
    // XBoard driver's and the tools' games all carry its history and draw
    // from its generator.
    const auto line = std::make_unique<PlayContext>();
    // Its games differ from run to run: every new game seeds the generator
    // from the calendar.
    line->random.clock = calendarSeconds;
    auto engine = std::make_unique<Engine>(*line);
    engine->newGame(true);
    ThinkingLinePrinter thinkingLine(std::cout);
    engine->listener = &thinkingLine;
    // Nothing is read ahead past the words that end the console's loop.
    WordReader reader(stdin, WordReader::ReadsDuringThink, {"quit", "xboard", "uci", "test", "evolution"});
    catchInterrupt();
    const ConsoleOutcome outcome = consoleLoop(*engine, reader, std::cout);
    releaseInterrupt();

    switch (outcome.end) {
    case ConsoleEnd::EndOfInput:
    case ConsoleEnd::Quit:
        break;
    case ConsoleEnd::Xboard: {
        // Interfaces interrupt their engines before moves; that must not end us.
        std::signal(SIGINT, SIG_IGN);
        XboardLog log("xboard.txt");
        xboardLoop(*engine, std::cin, std::cout, log);
        break;
    }
    case ConsoleEnd::Uci:
        // An interface that goes away mid-search closes our output first;
        // the end of input then ends the program with status 0.
#ifdef SIGPIPE
        std::signal(SIGPIPE, SIG_IGN);
#endif
        uciLoop(*engine, std::cin, std::cout);
        break;
    case ConsoleEnd::Test:
    case ConsoleEnd::Evolution: {
        // The console's Engine makes room for the tool's own.
        engine.reset();
        auto tuner = std::make_unique<TestAndTune>(*line);
        tuner->cores = outcome.cores;
        if (outcome.moveTime > 0)
            tuner->testLimits.timeLimit = tuner->evolutionLimits.timeLimit = outcome.moveTime;
        if (outcome.end == ConsoleEnd::Test)
            tuner->runTest(outcome.count);
        else
            tuner->runEvolution(outcome.count);
        break;
    }
    }
    return 0;
}

} // namespace vrnchess
