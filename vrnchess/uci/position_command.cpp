#include "vrnchess/uci/position_command.h"

#include "vrnchess/uci/uci_move.h"
#include "vrnchess/uci/uci_words.h"

#include <algorithm>
#include <bit>

namespace vrnchess {

namespace {

constexpr std::size_t MaxFenFields = 6;

// The plies a game longer than the board's history keeps: more than the
// fifty-move rule looks back, and far more than the evaluation's opening.
constexpr int KeptPlies = 200;

// What a game can reach: per side at most 8 pawns and 16 pieces, and no
// more promoted pieces than pawns gone. Beyond that positions can have more
// legal moves than a move list holds.
bool reachableMaterial(const Board& board, std::string& error)
{
    constexpr int StartCount[6] = {8, 2, 2, 2, 1, 1};
    for (int color : {White, Black}) {
        const int pawns = std::popcount(board.pieces(color, Pawn));
        int promoted = 0;
        for (int type = Knight; type <= Queen; ++type)
            promoted += std::max(std::popcount(board.pieces(color, type)) - StartCount[type], 0);
        if (pawns + promoted > 8 || std::popcount(board.colorBitboards[color]) > 16) {
            error = std::string("FEN: more ") + (color == White ? "white" : "black")
                    + " pieces than a game can reach";
            return false;
        }
    }
    return true;
}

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
        if (!reachableMaterial(board, error))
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
