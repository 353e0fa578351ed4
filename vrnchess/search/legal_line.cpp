#include "vrnchess/search/legal_line.h"

#include "vrnchess/movegen/move_generator.h"

namespace vrnchess {

int legalLineLength(Board& board, const Move* line, int length)
{
    int legal = 0;
    while (legal < length && board.historyCount < HistoryCapacity) {
        const Move& wanted = line[legal];
        MoveList list;
        generateMoves(board, list);
        const Move* match = nullptr;
        for (int i = 0; i < list.count && !match; ++i) {
            const Move& m = list.moves[i];
            if (m.from == wanted.from && m.to == wanted.to && m.isPromotion == wanted.isPromotion
                && (!m.isPromotion || m.promotionType == wanted.promotionType))
                match = &m;
        }
        if (!match)
            break;
        // The generated move, not the line's copy: only it is known to carry
        // the capture and castling facts that unmaking needs.
        board.makeMove(*match);
        ++legal;
    }
    for (int i = 0; i < legal; ++i)
        board.unmakeMove();
    return legal;
}

} // namespace vrnchess
