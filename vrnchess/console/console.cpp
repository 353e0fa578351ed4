#include "vrnchess/console/console.h"

#include "vrnchess/board/board.h"
#include "vrnchess/board/move_text.h"
#include "vrnchess/console/word_reader.h"

#include <cstdio>
#include <memory>

namespace vrnchess {

namespace {

constexpr const char* Banner = "vrnchess 1.0\n";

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

} // namespace

int runConsole()
{
    std::fputs(Banner, stdout);
    auto board = std::make_unique<Board>();
    WordReader reader(stdin);
    for (;;) {
        std::fputs("vrn> ", stdout);
        std::fflush(stdout);
        std::optional<std::string> word = reader.readWord();
        if (!word)
            return 0;
        if (*word == "quit") {
            std::fputs("Program quit\n", stdout);
            return 0;
        }
        if (*word == "help") {
            std::fputs(HelpText, stdout);
            continue;
        }
        if (*word == "undo") {
            if (board->historyCount != 0)
                board->unmakeMove();
            continue;
        }
        const Move move = moveFromText(*board, *word);
        if (move.isNone()) {
            std::fputs("Illegal move.\n", stdout);
            continue;
        }
        if (board->historyCount >= MaxGamePlies) {
            std::fputs("Game too long: no further move can be made.\n", stdout);
            continue;
        }
        board->makeMove(move);
    }
}

} // namespace vrnchess
