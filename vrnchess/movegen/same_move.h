#pragma once

#include "vrnchess/board/move.h"

#include <algorithm>
#include <span>

namespace vrnchess {

// The move of `list` that `move` names: the same squares and, for a
// promotion, the same piece. A move kept elsewhere (a table slot, a line of
// an earlier search) may belong to another position, or lack the capture
// and castling facts that making and unmaking need; only the list's own
// copy is known to be legal and whole. Null when the list has none.
inline bool sameMove(const Move& a, const Move& b)
{
    return a.from == b.from && a.to == b.to && a.isPromotion == b.isPromotion
           && (!a.isPromotion || a.promotionType == b.promotionType);
}

inline const Move* sameMoveIn(const MoveList& list, const Move& move)
{
    for (int i = 0; i < list.count; ++i)
        if (sameMove(list.moves[i], move))
            return &list.moves[i];
    return nullptr;
}

// Keeps the moves of `list` that `chosen` names, in the list's order. When
// it names none of them the list stays whole: there is always something to
// search while the position has a move.
inline void keepChosenMoves(MoveList& list, std::span<const Move> chosen)
{
    int kept = 0;
    for (int i = 0; i < list.count; ++i)
        if (std::any_of(chosen.begin(), chosen.end(), [&](const Move& m) { return sameMove(m, list.moves[i]); }))
            list.moves[kept++] = list.moves[i];
    if (kept > 0)
        list.count = kept;
}

} // namespace vrnchess
