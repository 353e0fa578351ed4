#include "vrnchess/uci/position_command.h"

#include "vrnchess/uci/uci_move.h"
#include "vrnchess/uci/uci_words.h"

namespace vrnchess {

namespace {

constexpr std::size_t MaxFenFields = 6;

// The plies a game longer than the board's history keeps: more than the
// fifty-move rule looks back, and far more than the evaluation's opening.
constexpr int KeptPlies = 200;

} // namespace

bool setUpPosition(Board& board, RandomGenerator& random, std::span<const std::string_view> words,
                   std::string& error)
{
    std::size_t i = 0;
    if (i < words.size() && words[i] == "startpos") {
        board.resetBoard(random);
        ++i;
    } else if (i < words.size() && words[i] == "fen") {
        ++i;
        std::string fen;
        std::size_t fields = 0;
        for (; i < words.size() && words[i] != "moves"; ++i, ++fields) {
            if (fields == MaxFenFields) {
                error = "FEN: more than 6 fields";
                return false;
            }
            if (!fen.empty())
                fen += ' ';
            fen += words[i];
        }
        if (fields < 4) {
            error = "FEN: needs at least 4 fields (placement, side, castling, en passant)";
            return false;
        }
        if (!board.loadFen(fen, &error))
            return false;
    } else {
        error = "position: expected startpos or fen";
        return false;
    }

    if (i == words.size())
        return true;
    if (words[i] != "moves") {
        error = "position: expected moves, not " + shown(words[i]);
        return false;
    }
    for (++i; i < words.size(); ++i) {
        std::string reason;
        const Move move = uciMoveFromText(board, words[i], reason);
        if (move.isNone()) {
            error = "move " + shown(words[i]) + ": " + reason;
            return false;
        }
        // An interface may hand over a game of any length; the console and
        // XBoard play to the board's limit only.
        if (board.historyCount >= MaxGamePlies)
            board.forgetOldestPlies(board.historyCount - KeptPlies);
        board.makeMove(move);
    }
    return true;
}

} // namespace vrnchess
