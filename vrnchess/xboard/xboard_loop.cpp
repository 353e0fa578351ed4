#include "vrnchess/xboard/xboard_loop.h"

#include "vrnchess/board/move_text.h"
#include "vrnchess/engine/engine.h"
#include "vrnchess/engine/thinking_line.h"
#include "vrnchess/movegen/move_from_text.h"
#include "vrnchess/xboard/xboard_log.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace vrnchess {

namespace {

constexpr int NoSide = 2;

// Characters kept of one input line (its line end not counted); the rest of
// a longer line is read and dropped, so it never turns into further commands.
constexpr std::size_t MaxLineLength = 255;

// What "st", "sd" and "time" may set: a day of thinking at most, and no
// deeper than the main search can go. A negative time becomes 0, which
// still lets think finish its first iterations and return a legal move.
constexpr std::int64_t MaxTimeLimit = 24LL * 3600 * 1000;
constexpr int MinDepthLimit = 1;
constexpr int MaxDepthLimit = MaxThinkDepth;

// Numbers beyond this are all equally absurd; stopping here keeps the
// arithmetic below far from overflow.
constexpr std::int64_t NumberCap = 1'000'000'000'000LL;

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The next line of `input` without its line end, or nothing at end of input.
std::optional<std::string> readLine(std::istream& input)
{
    using Traits = std::istream::traits_type;
    Traits::int_type c = input.get();
    if (Traits::eq_int_type(c, Traits::eof()))
        return std::nullopt;
    std::string line;
    while (!Traits::eq_int_type(c, Traits::eof()) && c != '\n') {
        if (line.size() < MaxLineLength)
            line += Traits::to_char_type(c);
        c = input.get();
    }
    return line;
}

// The first blank-delimited word of `text`; `rest` gets what follows it.
std::string_view firstWord(std::string_view text, std::string_view& rest)
{
    std::size_t begin = 0;
    while (begin < text.size() && isBlank(text[begin]))
        ++begin;
    std::size_t end = begin;
    while (end < text.size() && !isBlank(text[end]))
        ++end;
    rest = text.substr(end);
    return text.substr(begin, end - begin);
}

// An integer at the start of `text` after blanks, read as "%d" would read it
// (optional sign, then digits; anything after the digits is ignored), or
// nothing when no digit follows. Magnitudes are capped at NumberCap.
std::optional<std::int64_t> readNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = std::min(value * 10 + (text[i] - '0'), NumberCap);
    return negative ? -value : value;
}

int boundedTime(std::int64_t milliseconds)
{
    return static_cast<int>(std::clamp<std::int64_t>(milliseconds, 0, MaxTimeLimit));
}

// "white" and "black" give the move to a colour without a move being made.
// The en-passant right then follows from the last ply: it exists only when
// that ply was a double pawn step of the colour not to move. So a right never
// serves the colour that made the step, and the "black" and "white" pair that
// interfaces send before "go" gives back what its first half took away.
void setSideToMove(Board& board, int color)
{
    if (board.sideToMove == color)
        return;
    int file = NoEnPassant;
    if (board.historyCount > 0) {
        const HistoryEntry& last = board.history[board.historyCount - 1];
        const Move& m = last.move;
        if (!last.isNullMove && m.pieceType == Pawn && m.color != color && std::abs(m.to - m.from) == 16)
            file = fileOf(m.from);
    }
    board.key ^= board.zobristWhiteToMove ^ board.zobristEnPassant[enPassantKeyIndex(board.enPassantFile)]
                 ^ board.zobristEnPassant[enPassantKeyIndex(file)];
    board.enPassantFile = static_cast<std::int8_t>(file);
    board.sideToMove = static_cast<std::int8_t>(color);
}

class XboardDriver {
public:
    XboardDriver(Engine& e, std::istream& in, std::ostream& out, XboardLog& record)
        : engine(e), board(e.position()), input(in), output(out), log(record), thinkingLine(out)
    {
        // Thinking output is on when the caller had it on, now on our stream.
        if (engine.listener)
            engine.listener = &thinkingLine;
    }
    ~XboardDriver() { engine.listener = nullptr; }
    XboardDriver(const XboardDriver&) = delete;
    XboardDriver& operator=(const XboardDriver&) = delete;

    void run();

private:
    void engineMoves();
    // Acts on one non-empty line; false when the driver is to end.
    bool handleLine(const std::string& line);
    void opponentMoves(const std::string& line, std::string_view word);
    void refuse(std::string_view word);
    void refuseTooLong(std::string_view what);
    void refuseIllegalPosition(std::string_view what);

    Engine& engine;
    Board& board;
    std::istream& input;
    std::ostream& output;
    XboardLog& log;
    ThinkingLinePrinter thinkingLine;
    bool forceMode = false;
    int engineSide = NoSide;
    int timeLimit = 180000;
    int depthLimit = 5;
    std::int64_t opponentTime = 0;
};

void XboardDriver::run()
{
    for (;;) {
        output.flush();
        if (!forceMode && board.sideToMove == engineSide) {
            engineMoves();
            continue;
        }
        const std::optional<std::string> line = readLine(input);
        if (!line)
            break;
        if (!handleLine(*line))
            break;
    }
}

void XboardDriver::engineMoves()
{
    // The game record has room for MaxGamePlies plies and no more.
    if (board.historyCount >= MaxGamePlies) {
        engineSide = NoSide;
        refuseTooLong("no move can be made");
        return;
    }
    // "white" or "black" can hand the move to a side that could take the
    // king; nobody can play on from there.
    if (board.opponentInCheck()) {
        engineSide = NoSide;
        refuseIllegalPosition("no move can be made");
        return;
    }
    const Reply reply = engine.reply(timeLimit, depthLimit);
    if (reply.showsMove()) {
        const std::string text = moveToText(reply.move);
        output << "move " << text << '\n';
        if (reply.playsMove())
            board.makeMove(reply.move);
        log.record("engine move " + text);
    }
    if (reply.endsGame()) {
        engineSide = NoSide;
        const std::string result = gameResultText(reply.state);
        output << result;
        log.record(result);
    }
}

bool XboardDriver::handleLine(const std::string& line)
{
    if (line.empty())
        return true;
    std::string_view rest;
    const std::string_view word = firstWord(line, rest);
    // A line of blanks carries no command.
    if (word.empty())
        return true;
    const std::optional<std::int64_t> number = readNumber(rest);

    if (word == "xboard") {
        log.record(word);
    } else if (word == "new") {
        engine.newGame(true);
        forceMode = false;
        engineSide = Black;
        log.record(word);
    } else if (word == "quit") {
        log.record(word);
        return false;
    } else if (word == "force") {
        forceMode = true;
        engineSide = NoSide;
        log.record(word);
    } else if (word == "white") {
        setSideToMove(board, White);
        engineSide = Black;
        log.record(word);
    } else if (word == "black") {
        setSideToMove(board, Black);
        engineSide = White;
        log.record(word);
    } else if (word == "st") {
        // Without a number nothing changes: neither limit.
        if (number) {
            timeLimit = boundedTime(std::clamp<std::int64_t>(*number, 0, MaxTimeLimit / 1000) * 1000);
            depthLimit = 12;
        }
        log.record("st " + std::to_string(timeLimit));
    } else if (word == "sd") {
        if (number) {
            depthLimit = static_cast<int>(std::clamp<std::int64_t>(*number, MinDepthLimit, MaxDepthLimit));
            timeLimit = 180000;
        }
        log.record("sd " + std::to_string(depthLimit));
    } else if (word == "time") {
        // Hundredths of a second left on the engine's clock; a thirtieth of
        // it is spent on this move.
        if (number) {
            timeLimit = boundedTime(*number * 10 / 30);
            depthLimit = 12;
        }
        log.record("time " + std::to_string(timeLimit));
    } else if (word == "otim") {
        if (number)
            opponentTime = *number;
        log.record("otim " + std::to_string(opponentTime));
    } else if (word == "go") {
        forceMode = false;
        engineSide = board.sideToMove;
        log.record(word);
    } else if (word == "hint") {
        if (board.opponentInCheck())
            return true;
        // What the think decides is the verdict on the asking side's
        // position. Kept, it would be repeated after the next move as if the
        // engine claimed that result.
        const GameState state = engine.gameState;
        const Move move = engine.think(timeLimit, depthLimit);
        const bool inProgress = engine.gameState == InProgress;
        engine.gameState = state;
        if (inProgress) {
            const std::string text = moveToText(move);
            output << "Hint: " << text << '\n';
            log.record("Hint " + text);
        }
    } else if (word == "undo") {
        if (board.historyCount != 0) {
            engine.takeBack(1);
            log.record(word);
        }
    } else if (word == "remove") {
        if (board.historyCount >= 2) {
            engine.takeBack(2);
            log.record(word);
        }
    } else if (word == "post") {
        engine.listener = &thinkingLine;
    } else if (word == "nopost") {
        engine.listener = nullptr;
    } else {
        opponentMoves(line, word);
    }
    return true;
}

void XboardDriver::opponentMoves(const std::string& line, std::string_view word)
{
    // The whole line is the move, so a move starts in the first column.
    // Interfaces write the promotion piece in lower case (e7e8n): read it as
    // the upper-case letter, or an underpromotion would turn into a queen
    // here and the two boards would part.
    std::string text = line;
    if (text.size() > 4 && std::islower(static_cast<unsigned char>(text[4])))
        text[4] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[4])));
    if (board.opponentInCheck()) {
        refuseIllegalPosition(word);
        return;
    }
    const Move move = moveFromText(board, text);
    if (move.isNone()) {
        refuse(word);
        return;
    }
    if (board.historyCount >= MaxGamePlies) {
        refuseTooLong(word);
        return;
    }
    board.makeMove(move);
    // The state is the one the last think left: after an announced end,
    // every further move repeats it.
    const std::string result = gameResultText(engine.gameState);
    if (!result.empty()) {
        output << result;
        log.record(result);
    }
    log.record("XBoard move " + moveToText(move));
}

// A NUL would end the line for the interface reading it (and for printf),
// hiding what was sent: it is shown as the two characters \0, the way C
// writes it. Every other byte is shown as it came.
std::string shownWord(std::string_view word)
{
    std::string shown;
    for (const char c : word)
        shown += c == '\0' ? std::string_view("\\0") : std::string_view(&c, 1);
    return shown;
}

void XboardDriver::refuse(std::string_view word)
{
    const std::string text = "Error (unknown command): " + shownWord(word);
    output << text << '\n';
    log.record(text + "\n");
}

void XboardDriver::refuseTooLong(std::string_view what)
{
    const std::string text = "Error (game too long): " + shownWord(what);
    output << text << '\n';
    log.record(text + "\n");
}

void XboardDriver::refuseIllegalPosition(std::string_view what)
{
    const std::string text = "Error (side not to move is in check): " + shownWord(what);
    output << text << '\n';
    log.record(text + "\n");
}

} // namespace

void xboardLoop(Engine& engine, std::istream& input, std::ostream& output, XboardLog& log)
{
    engine.newGame(true);
    output << '\n';
    XboardDriver driver(engine, input, output, log);
    driver.run();
    log.close();
}

} // namespace vrnchess
