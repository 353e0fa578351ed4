#pragma once

// What the console and XBoard targets check in the lines the program
// prints, against the tests' reference generator rather than the engine's.

#include "reference_generator.h"

#include "vrnchess/board/board.h"
#include "vrnchess/board/move_text.h"
#include "vrnchess/engine/game_state.h"

#include <cctype>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>

namespace vrnchess::fuzz {

// NUL bytes as \0, so that the report shows the whole text.
inline std::string printable(std::string_view text)
{
    std::string shown;
    for (const char c : text)
        shown += c == '\0' ? std::string_view("\\0") : std::string_view(&c, 1);
    return shown;
}

// The legal move of `b` written `text`.
inline std::optional<Move> legalMove(Board& b, MoveList& list, std::string_view text)
{
    reference::generateMoves(b, list);
    for (int i = 0; i < list.count; ++i)
        if (moveToText(list.moves[i]) == text)
            return list.moves[i];
    return std::nullopt;
}

struct ThinkingLineCheck {
    bool isThinkingLine = false;
    // The first move not legal where it stands, if any.
    std::string_view illegalMove;
};

// "depth score centiseconds nodes move...", the moves replayed from `root`
// on `scratch`.
inline ThinkingLineCheck checkThinkingLine(std::string_view line, const Board& root, Board& scratch, MoveList& list)
{
    std::size_t i = 0;
    for (int field = 0; field < 4; ++field) {
        if (field == 1 && i < line.size() && line[i] == '-')
            ++i;
        const std::size_t digits = i;
        while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])))
            ++i;
        if (i == digits || (i < line.size() && line[i] != ' ') || (field < 3 && i == line.size()))
            return {};
        if (i < line.size())
            ++i;
    }
    scratch = root;
    std::string_view rest = line.substr(std::min(i, line.size()));
    while (!rest.empty()) {
        const std::size_t end = rest.find(' ');
        const std::string_view word = rest.substr(0, end);
        const std::optional<Move> m = legalMove(scratch, list, word);
        if (!m)
            return {true, word};
        scratch.makeMove(*m);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return {true, {}};
}

// Whether the end `state` stands on `b` (copied into `scratch`), told
// by the reference generator and the history alone.
inline bool endHolds(GameState state, const Board& b, Board& scratch, MoveList& list)
{
    scratch = b;
    reference::generateMoves(scratch, list);
    const bool inCheck = reference::isAttacked(scratch, scratch.kingSquare[scratch.sideToMove], scratch.sideToMove);
    int occurrences = 1;
    for (int i = 0; i < scratch.historyCount; ++i)
        occurrences += scratch.history[i].hash == scratch.key;
    int pliesWithoutProgress = 0;
    for (int i = scratch.historyCount - 1; i >= 0; --i, ++pliesWithoutProgress) {
        const Move& m = scratch.history[i].move;
        if (m.pieceType == Pawn || m.isCapture)
            break;
    }
    switch (state) {
    case WhiteMates: return list.count == 0 && inCheck && scratch.sideToMove == Black;
    case BlackMates: return list.count == 0 && inCheck && scratch.sideToMove == White;
    case Stalemate: return list.count == 0 && !inCheck;
    case DrawByRepetition: return occurrences >= 3;
    case DrawByFiftyMoveRule: return pliesWithoutProgress >= 100;
    default: return false;
    }
}

// The game end that a printed line announces, if it is a result line.
inline std::optional<GameState> announcedResult(std::string_view line)
{
    for (const GameState state : {DrawByRepetition, Stalemate, BlackResigns, WhiteMates, WhiteResigns, BlackMates,
                                  DrawByFiftyMoveRule})
        if (std::string(line) + "\n" == gameResultText(state))
            return state;
    return std::nullopt;
}

// The program's output, handed to `Checker::lineDone` line by line as it
// is written, the line so far in `Checker::current`.
template <class Checker>
class LineBuffer final : public std::streambuf {
public:
    explicit LineBuffer(Checker& c) : checker(c) {}

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        if (c == '\n') {
            checker.lineDone();
            checker.current.clear();
        } else {
            checker.current += traits_type::to_char_type(c);
        }
        return c;
    }

private:
    Checker& checker;
};

} // namespace vrnchess::fuzz
