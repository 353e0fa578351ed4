// Fuzz target: any bytes as the console's input, its command loop run
// in-process with a shallow search. Every line it prints is checked the
// moment it is complete, against the engine's board as it then stands:
//   - it is one the console can print (after any prompts: a computer's
//     move, a thinking line, a result, the help text, a refusal, the quit);
//   - the computer's move is legal in the position it is played from (the
//     reference generator decides), and so is every move of a thinking line,
//     replayed from the root;
//   - a result is true of the board: after the move announced with it, or
//     of the position that stood when no move came (a resignation leaves
//     its move unplayed);
//   - "Game too long" comes only with a full game record;
//   - a board diagram shows the board as it stands, square by square, with
//     its side to move, check and castling rights, and its FEN line and the
//     line "fen" prints are the board's FEN;
//   - the running key equals a fresh computation;
// and the loop ends with the prompt that read its last word, or after
// "Program quit".
// The first byte picks the depth (1 or 2); "st" becomes "sd" and the
// positive number after "sd" 1 or 2, so that no input thinks for long;
// "loadweights" and "saveweights" become "fen", so that no input reads or
// writes files where the fuzzer runs.
#include "printed_line_checks.h"
#include "reference_generator.h"

#include "vrnchess/board/board.h"
#include "vrnchess/board/move_text.h"
#include "vrnchess/console/console.h"
#include "vrnchess/console/word_reader.h"
#include "vrnchess/engine/engine.h"
#include "vrnchess/engine/game_state.h"
#include "vrnchess/engine/thinking_line.h"
#include "vrnchess/search/move_ordering.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace vrnchess {
namespace {

constexpr std::string_view Prompt = "vrn> ";

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

struct Checker {
    Engine& engine;
    Board& scratch;
    MoveList list;
    std::string current;
    // The computer's last move of this turn: its text and the board then.
    struct Shown {
        std::string text;
        int historyCount;
        std::uint64_t key;
    };
    std::optional<Shown> shown;
    std::vector<std::string> helpLines;

    Checker(Engine& e, Board& spare) : engine(e), scratch(spare) {}

    const Board& board() const { return engine.position(); }

    [[noreturn]] void finding(const std::string& what) const
    {
        std::fprintf(stderr, "finding at %s: %s\n", board().toFen().c_str(), fuzz::printable(what).c_str());
        std::abort();
    }

    std::optional<Move> legalMove(Board& b, std::string_view text) { return fuzz::legalMove(b, list, text); }

    bool checkThinkingLine(std::string_view line)
    {
        const fuzz::ThinkingLineCheck check = fuzz::checkThinkingLine(line, board(), scratch, list);
        if (!check.illegalMove.empty())
            finding("thinking line '" + std::string(line) + "' holds " + std::string(check.illegalMove)
                    + ", not legal where it stands");
        return check.isThinkingLine;
    }

    void checkClaim(GameState state)
    {
        if (shown) {
            const Shown move = *shown;
            shown.reset();
            const bool unplayed = board().historyCount == move.historyCount && board().key == move.key;
            if (isResignation(state)) {
                if (!unplayed)
                    finding("a resignation played its move");
                return;
            }
            if (board().historyCount != move.historyCount + 1 || board().history[move.historyCount].hash != move.key
                || moveToText(board().history[move.historyCount].move) != move.text)
                finding("the result " + gameResultText(state) + " came without its move on the board");
        } else if (isResignation(state)) {
            finding("a resignation without a move");
        }
        const bool holds = fuzz::endHolds(state, board(), scratch, list);
        if (!holds)
            finding("false claim " + gameResultText(state));
    }

    // A line of the board diagram, checked against the board.
    bool checkDiagramLine(std::string_view line)
    {
        const Board& b = board();
        if (line == "  +-----------------+" || line == "    a b c d e f g h")
            return true;
        if (line.substr(0, 5) == "FEN: ") {
            if (line.substr(5) != b.toFen())
                finding("the diagram's FEN is not the board's: '" + std::string(line) + "'");
            return true;
        }
        if (line.size() == 21 && line[0] >= '1' && line[0] <= '8' && line.substr(1, 2) == " |"
            && line.substr(19) == " |") {
            const int rank = line[0] - '1';
            for (int file = 0; file < 8; ++file) {
                const int square = rank * 8 + file;
                const char printed = line[4 + 2 * file];
                char expected = '.';
                if (b.pieceColor[square] != NoColor) {
                    expected = "PNBRQK"[b.pieceType[square]];
                    if (b.pieceColor[square] == Black)
                        expected = static_cast<char>(std::tolower(static_cast<unsigned char>(expected)));
                }
                if (printed != expected || line[3 + 2 * file] != ' ')
                    finding("the diagram's rank does not show the board: '" + std::string(line) + "'");
            }
            return true;
        }
        const std::string side = b.sideToMove == White ? "White" : "Black";
        if (line.substr(0, 13) == "White to move" || line.substr(0, 13) == "Black to move") {
            std::string rights;
            if (b.castlingRights[White] & KingSideRight) rights += 'K';
            if (b.castlingRights[White] & QueenSideRight) rights += 'Q';
            if (b.castlingRights[Black] & KingSideRight) rights += 'k';
            if (b.castlingRights[Black] & QueenSideRight) rights += 'q';
            const std::string expected = side + (b.inCheck() ? " to move, in check" : " to move") + "; castling: "
                                         + (rights.empty() ? "none" : rights);
            if (line != expected)
                finding("the diagram's turn line is not the board's: '" + std::string(line) + "'");
            return true;
        }
        return false;
    }

    void lineDone()
    {
        if (board().key != board().positionKey())
            finding("running key differs from positionKey()");
        std::string_view line = current;
        if (line.find('\0') != std::string_view::npos)
            finding("a NUL printed in '" + std::string(line) + "'");
        // A prompt ends the computer's turn.
        while (line.substr(0, Prompt.size()) == Prompt) {
            line.remove_prefix(Prompt.size());
            shown.reset();
        }
        constexpr std::string_view Computer = "Computer's move: ";
        if (line.substr(0, Computer.size()) == Computer) {
            const std::string_view rest = line.substr(Computer.size());
            const std::string text(rest.substr(0, rest.find(' ')));
            scratch = board();
            if (!legalMove(scratch, text))
                finding("the computer's move " + text + " is not legal");
            if (rest.substr(text.size(), 8) != " depth: ")
                finding("a move line without its depth: '" + std::string(line) + "'");
            shown = Shown{text, board().historyCount, board().key};
            return;
        }
        if (const std::optional<GameState> state = fuzz::announcedResult(line)) {
            checkClaim(*state);
            return;
        }
        if (line == "Game too long: no further move can be made.") {
            if (board().historyCount < MaxGamePlies)
                finding("game too long after " + std::to_string(board().historyCount) + " plies");
            return;
        }
        if (line == "Illegal move." || line == "Program quit" || line == "showboard takes on or off"
            || line == "Nothing to stop: the computer is not thinking."
            || line.substr(0, 18) == "Position not set: ")
            return;
        if (checkDiagramLine(line))
            return;
        if (line == board().toFen())
            return;
        for (const std::string& help : helpLines)
            if (line == help)
                return;
        if (!checkThinkingLine(line))
            finding("a line the console does not print: '" + std::string(line) + "'");
    }
};

bool isPositiveInteger(std::string_view word)
{
    if (!word.empty() && word[0] == '+')
        word.remove_prefix(1);
    if (word.empty() || word.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    return word.find_first_not_of('0') != std::string_view::npos;
}

// The input with "st" made "sd", every positive number after "sd" 1 or 2,
// and the words for weights files made "fen".
std::string boundedInput(std::string_view data, int depth)
{
    std::string text = "sd " + std::to_string(depth) + " ";
    std::string_view previous;
    std::size_t i = 0;
    while (i < data.size()) {
        const std::size_t begin = i;
        while (i < data.size() && isBlank(data[i]))
            ++i;
        text += data.substr(begin, i - begin);
        const std::size_t wordBegin = i;
        while (i < data.size() && !isBlank(data[i]))
            ++i;
        const std::string_view word = data.substr(wordBegin, i - wordBegin);
        if (word.empty())
            break;
        if (word == "st")
            text += "sd";
        else if (word == "loadweights" || word == "saveweights")
            text += "fen";
        else if (previous == "sd" && isPositiveInteger(word))
            text += word.size() % 2 ? "1" : "2";
        else
            text += word;
        previous = word == "st" ? std::string_view("sd") : word;
    }
    return text;
}

// The lines the console prints for "help".
std::vector<std::string> helpLines(Engine& engine)
{
    char help[] = "help";
    std::FILE* stream = fmemopen(help, 4, "r");
    WordReader reader(stream);
    std::ostringstream out;
    consoleLoop(engine, reader, out);
    std::fclose(stream);
    std::vector<std::string> lines;
    std::istringstream text(out.str());
    for (std::string line; std::getline(text, line);) {
        const std::size_t prompt = line.rfind(Prompt);
        line.erase(0, prompt == std::string::npos ? 0 : prompt + Prompt.size());
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

struct State {
    PlayContext line;
    Engine engine{line};
    Board scratch;
    std::vector<std::string> help;
    // A small table: cheap to clear for every game.
    State() : help(helpLines(engine)) { engine.resizeHashTable(1u << 12); }
};

void run(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return;
    static State* state = new State;
    Engine& engine = state->engine;
    engine.newGame(true);
    state->line.history.clear();
    std::string text = boundedInput(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1),
                                    1 + data[0] % 2);

    const auto checker = std::make_unique<Checker>(engine, state->scratch);
    checker->helpLines = state->help;
    fuzz::LineBuffer<Checker> outputBuffer(*checker);
    std::ostream output(&outputBuffer);
    ThinkingLinePrinter thinking(output);
    engine.listener = &thinking;

    std::FILE* stream = fmemopen(text.data(), text.size(), "r");
    if (!stream)
        checker->finding("cannot open the input as a stream");
    WordReader reader(stream);
    const ConsoleOutcome outcome = consoleLoop(engine, reader, output);
    engine.listener = nullptr;
    std::fclose(stream);

    // Every way out but "quit" leaves the prompt that read the last word.
    std::string_view tail = checker->current;
    bool prompted = false;
    while (tail.substr(0, Prompt.size()) == Prompt) {
        tail.remove_prefix(Prompt.size());
        prompted = true;
    }
    if (!tail.empty())
        checker->finding("output ends inside a line: '" + checker->current + "'");
    if (prompted == (outcome.end == ConsoleEnd::Quit))
        checker->finding(outcome.end == ConsoleEnd::Quit ? "a prompt after quit" : "the loop ended without a prompt");
    if (outcome.cores < 1)
        checker->finding("cores below 1");
    if (engine.position().key != engine.position().positionKey())
        checker->finding("running key differs from positionKey() at the end");
}

} // namespace
} // namespace vrnchess

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    vrnchess::run(data, size);
    return 0;
}
