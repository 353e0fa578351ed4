#include "vrnchess/movegen/move_from_text.h"

#include "vrnchess/movegen/move_generator.h"

namespace vrnchess {

Move moveFromText(Board& board, std::string_view word)
{
    auto at = [&](size_t i) { return i < word.size() ? word[i] : '\0'; };
    auto isFile = [](char c) { return c >= 'a' && c <= 'h'; };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (!isFile(at(0)) || !isDigit(at(1)) || !isFile(at(2)) || !isDigit(at(3)))
        return Move{};
    // Digits 0 and 9 pass the shape test and then match no square.
    const int from = (at(0) - 'a') + 8 * (at(1) - '1');
    const int to = (at(2) - 'a') + 8 * (at(3) - '1');

    // Where the king could be taken no move is legal: the generator, which
    // knows only legal positions, would offer the capture.
    if (board.opponentInCheck())
        return Move{};
    MoveList list;
    generateMoves(board, list);
    for (int i = 0; i < list.count; ++i) {
        const Move& m = list.moves[i];
        if (m.from != from || m.to != to)
            continue;
        if (!m.isPromotion) {
            Move copy = m;
            copy.isPromotion = 0;
            return copy;
        }
        // The four promotions stand together: queen, rook, bishop, knight.
        const char letter = at(4);
        const int offset = letter == 'R' ? 1 : letter == 'B' ? 2 : letter == 'N' ? 3 : 0;
        return list.moves[i + offset];
    }
    return Move{};
}

} // namespace vrnchess
