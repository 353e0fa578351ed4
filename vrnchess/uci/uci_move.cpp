/*
 * Turns moves into protocol text and text back into moves, with the move generator deciding what
 * is legal. Both directions put the rook's square in place of the king's target for Chess960
 * castling, so what one writes the other reads back. Incoming text is checked for its shape,
 * converted to squares and looked up among the generated moves, so callers receive the generator's
 * complete move and not one pieced together from letters.
 */
#include "vrnchess/uci/uci_move.h"

#include "vrnchess/board/move_text.h"
#include "vrnchess/movegen/move_generator.h"
#include "vrnchess/movegen/same_move.h"

#include <cctype>

namespace vrnchess {

namespace {

bool isFile(char c) { return c >= 'a' && c <= 'h'; }
bool isRank(char c) { return c >= '1' && c <= '8'; }

// The promotion type a letter names (the PieceType numbers), or 0.
int promotionFromLetter(char letter)
{
    switch (std::tolower(static_cast<unsigned char>(letter))) {
    case 'q': return Queen;
    case 'r': return Rook;
    case 'b': return Bishop;
    case 'n': return Knight;
    default: return 0;
    }
}

} // namespace

std::string uciMoveText(const Board& board, const Move& move)
{
    if (move.isNone())
        return "0000";
    Move shown = move;
    // `castling` counts from 1, with 0 for no castling, hence the minus 1 in the index.
    if (board.chess960 && move.castling)
        shown.to = board.castlingRookSquare[move.color][move.castling - 1];
    std::string text = moveToText(shown);
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

Move uciMoveFromText(Board& board, std::string_view text, std::string& error)
{
    if ((text.size() != 4 && text.size() != 5) || !isFile(text[0]) || !isRank(text[1]) || !isFile(text[2])
        || !isRank(text[3])) {
        error = "not a move in long algebraic notation (like e2e4 or e7e8q)";
        return Move{};
    }
    // 0 means both no fifth character and a letter that names no piece; the length tells them
    // apart, so e7e8x is refused here while e7e8 goes on.
    const int promotion = text.size() == 5 ? promotionFromLetter(text[4]) : 0;
    if (text.size() == 5 && promotion == 0) {
        error = "the promotion piece must be q, r, b or n";
        return Move{};
    }
    const int from = makeSquare(text[0] - 'a', text[1] - '1');
    const int to = makeSquare(text[2] - 'a', text[3] - '1');
    MoveList list;
    generateMoves(board, list);
    for (int i = 0; i < list.count; ++i) {
        const Move& m = list.moves[i];
        const int shownTo = board.chess960 && m.castling ? board.castlingRookSquare[m.color][m.castling - 1] : m.to;
        if (m.from != from || shownTo != to)
            continue;
        if (!m.isPromotion && promotion != 0) {
            error = "only a pawn reaching the last rank takes a promotion piece";
            return Move{};
        }
        if (m.isPromotion && promotion == 0) {
            error = "a promotion needs its piece letter (q, r, b or n)";
            return Move{};
        }
        // Promotions on the same two squares differ only in their piece, so a mismatch goes on to
        // the next generated move.
        if (!m.isPromotion || m.promotionType == promotion)
            return m;
    }
    error = "not legal in this position";
    return Move{};
}

Move legalMatch(Board& board, const Move& move)
{
    if (move.isNone())
        return Move{};
    MoveList list;
    generateMoves(board, list);
    const Move* match = sameMoveIn(list, move);
    return match ? *match : Move{};
}

} // namespace vrnchess
