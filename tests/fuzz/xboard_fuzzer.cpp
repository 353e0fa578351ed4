// Fuzz target: any bytes as the lines an interface sends to the XBoard
// driver, run in-process on streams with a shallow search. Every line the
// driver prints is checked the moment it is complete, against the engine's
// board as it then stands:
//   - it is one the driver can print (an empty line, a move, a hint, a
//     thinking line, a result, one of its errors), with no NUL in it;
//   - "move X" and "Hint: X" name a legal move of the position they are
//     played from (the reference generator decides);
//   - every move of a thinking line is legal where it stands, the line
//     replayed from the root;
//   - a result announced with the engine's move is true of the board after
//     that move (mate, stalemate, repetition, fifty moves), and a
//     resignation leaves the move unplayed;
//   - a line whose first four characters name a legal move is not refused
//     as an unknown command;
//   - the running key equals a fresh computation.
// The first byte picks the depth (1 or 2) and whether thinking is posted;
// "st" and "time" become a limit of 0 ms and "sd" a depth of 1 or 2, and
// the input is cut after MaxLines lines, so that no input runs for long.
#include "printed_line_checks.h"
#include "reference_generator.h"

#include "vrnchess/board/board.h"
#include "vrnchess/board/move_text.h"
#include "vrnchess/engine/engine.h"
#include "vrnchess/engine/game_state.h"
#include "vrnchess/search/move_ordering.h"
#include "vrnchess/xboard/xboard_log.h"
#include "vrnchess/xboard/xboard_loop.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace vrnchess {
namespace {

// Enough lines for long games, few enough that one input stays fast.
constexpr int MaxLines = 300;

struct Checker;
[[noreturn]] void finding(const Checker& checker, const std::string& what);

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The input as the driver reads it, which also tells what line it read last.
class InputBuffer final : public std::streambuf {
public:
    explicit InputBuffer(std::string& text)
    {
        setg(text.data(), text.data(), text.data() + text.size());
    }
    std::size_t position() const { return static_cast<std::size_t>(gptr() - eback()); }
    // The line read last, without its line end.
    std::string_view lastLine() const
    {
        std::string_view read(eback(), position());
        if (!read.empty() && read.back() == '\n')
            read.remove_suffix(1);
        const std::size_t start = read.rfind('\n');
        return start == std::string_view::npos ? read : read.substr(start + 1);
    }
};

struct Checker {
    Engine& engine;
    const InputBuffer& input;
    Board& scratch;
    MoveList list;
    std::string current;

    // The engine's last "move X": where it was printed, and the board then.
    struct Shown {
        std::string text;
        std::size_t inputPosition;
        int historyCount;
        std::uint64_t key;
    };
    std::optional<Shown> shown;

    Checker(Engine& e, const InputBuffer& in, Board& spare) : engine(e), input(in), scratch(spare) {}

    const Board& board() const { return engine.position(); }

    std::optional<Move> legalMove(Board& b, std::string_view text) { return fuzz::legalMove(b, list, text); }

    void checkBoard()
    {
        if (board().key != board().positionKey())
            finding(*this, "running key differs from positionKey()");
    }

    void checkMove(std::string_view text, const char* what)
    {
        scratch = board();
        if (!legalMove(scratch, text))
            finding(*this, std::string(what) + " " + std::string(text) + " is not legal");
    }

    bool checkThinkingLine(std::string_view line)
    {
        const fuzz::ThinkingLineCheck check = fuzz::checkThinkingLine(line, board(), scratch, list);
        if (!check.illegalMove.empty())
            finding(*this, "thinking line holds " + std::string(check.illegalMove) + ", not legal where it stands");
        return check.isThinkingLine;
    }

    // A result announced with the engine's move, checked against the board.
    void checkClaim(GameState state)
    {
        if (!shown || shown->inputPosition != input.position())
            return;
        const Shown move = *shown;
        shown.reset();
        if (isResignation(state)) {
            if (board().historyCount != move.historyCount || board().key != move.key)
                finding(*this, "a resignation played its move");
            return;
        }
        if (board().historyCount != move.historyCount + 1
            || board().history[move.historyCount].hash != move.key
            || moveToText(board().history[move.historyCount].move) != move.text)
            finding(*this, "the result " + gameResultText(state) + " came without its move on the board");
        const bool holds = fuzz::endHolds(state, board(), scratch, list);
        if (!holds)
            finding(*this, "false claim " + gameResultText(state));
    }

    void checkRefusal()
    {
        const std::string_view line = input.lastLine();
        if (line.size() < 4)
            return;
        scratch = board();
        reference::generateMoves(scratch, list);
        for (int i = 0; i < list.count; ++i)
            if (moveToText(list.moves[i]).substr(0, 4) == line.substr(0, 4))
                finding(*this, "the legal move " + moveToText(list.moves[i]) + " refused");
    }

    void lineDone()
    {
        checkBoard();
        const std::string_view line = current;
        if (line.find('\0') != std::string_view::npos)
            finding(*this, "a NUL printed in '" + std::string(line) + "'");
        auto startsWith = [&](std::string_view prefix) { return line.substr(0, prefix.size()) == prefix; };
        if (line.empty())
            return;
        if (startsWith("move ")) {
            checkMove(line.substr(5), "the engine's move");
            shown = Shown{std::string(line.substr(5)), input.position(), board().historyCount, board().key};
            return;
        }
        if (startsWith("Hint: ")) {
            checkMove(line.substr(6), "the hint");
            return;
        }
        if (const std::optional<GameState> state = fuzz::announcedResult(line)) {
            checkClaim(*state);
            return;
        }
        if (startsWith("Error (unknown command): ")) {
            checkRefusal();
            return;
        }
        if (startsWith("Error (game too long): ") || startsWith("Error (side not to move is in check): "))
            return;
        if (!checkThinkingLine(line))
            finding(*this, "a line the driver does not print: '" + std::string(line) + "'");
    }
};

[[noreturn]] void finding(const Checker& checker, const std::string& what)
{
    std::fprintf(stderr, "finding at %s after input line '%s': %s\n", checker.board().toFen().c_str(),
                 fuzz::printable(checker.input.lastLine()).c_str(), fuzz::printable(what).c_str());
    std::abort();
}

// The input with every time limit made 0 ms and every depth 1 or 2,
// cut after MaxLines lines.
std::string boundedInput(std::string_view data, int depth)
{
    std::string text = "sd " + std::to_string(depth) + "\n";
    int lines = 0;
    while (!data.empty() && lines++ < MaxLines) {
        const std::size_t end = data.find('\n');
        std::string_view line = data.substr(0, end);
        data.remove_prefix(end == std::string_view::npos ? data.size() : end + 1);
        std::size_t begin = 0;
        while (begin < line.size() && isBlank(line[begin]))
            ++begin;
        std::size_t wordEnd = begin;
        while (wordEnd < line.size() && !isBlank(line[wordEnd]))
            ++wordEnd;
        const std::string_view word = line.substr(begin, wordEnd - begin);
        if (word == "st" || word == "time")
            text += std::string(word) + " 0\n";
        else if (word == "sd")
            text += "sd " + std::to_string(1 + (line.size() - wordEnd) % 2) + "\n";
        else
            text += std::string(line) + "\n";
    }
    return text;
}

struct State {
    PlayContext line;
    Engine engine{line};
    Board scratch;
    // A small table: cheap to clear for every game.
    State() { engine.resizeHashTable(1u << 12); }
};

struct Silent final : ThinkingListener {
    void iterationDone(const IterationReport&) override {}
};

void run(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return;
    static State* state = new State;
    Engine& engine = state->engine;
    static Silent silent;
    engine.listener = (data[0] & 4) ? &silent : nullptr;
    state->line.history.clear();
    std::string text = boundedInput(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1),
                                    1 + data[0] % 2);

    InputBuffer inputBuffer(text);
    std::istream input(&inputBuffer);
    const std::unique_ptr<Checker> checker = std::make_unique<Checker>(engine, inputBuffer, state->scratch);
    fuzz::LineBuffer<Checker> outputBuffer(*checker);
    std::ostream output(&outputBuffer);
    XboardLog log("/dev/null");
    xboardLoop(engine, input, output, log);
    if (!checker->current.empty())
        finding(*checker, "output ends inside a line: '" + checker->current + "'");
    checker->checkBoard();
}

} // namespace
} // namespace vrnchess

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    vrnchess::run(data, size);
    return 0;
}
