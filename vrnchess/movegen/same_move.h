#pragma once

#include "vrnchess/board/move.h"

namespace vrnchess {

// The move of `list` that `move` names: the same squares and, for a
// promotion, the same piece. A move kept elsewhere (a table slot, a line of
// an earlier search) may belong to another position, or lack the capture
// and castling facts that making and unmaking need; only the list's own
// copy is known to be legal and whole. Null when the list has none.
inline const Move* sameMoveIn(const MoveList& list, const Move& move)
{
    for (int i = 0; i < list.count; ++i) {
        const Move& m = list.moves[i];
        if (m.from == move.from && m.to == move.to && m.isPromotion == move.isPromotion
            && (!m.isPromotion || m.promotionType == move.promotionType))
            return &m;
    }
    return nullptr;
}

} // namespace vrnchess
