#include "vrnchess/search/move_ordering.h"

#include "vrnchess/board/random.h"
#include "vrnchess/board/types.h"

#include <cstring>

namespace vrnchess {

void clearHistoryScores() { std::memset(historyScore, 0, sizeof historyScore); }

namespace {

// Tactical value in piece-type numbers: promotions, then captures by the
// type difference (or the victim alone when it is undefended), checks at 1.
int tacticalValue(const Move& m)
{
    int t = m.isPromotion ? (m.promotionType + 10) * 10 : 0;
    if (m.isCapture)
        t += m.value == 1 ? m.capturedType : m.capturedType - m.pieceType;
    if (m.givesCheck && (!m.isCapture || t < 0))
        t = 1;
    return t;
}

int randomOrder() { return nextRandom() & 1 ? -1 : 1; }

bool isAdvancedPawnMove(const Move& m)
{
    return m.pieceType == Pawn && (m.color == White ? m.to >= 48 : m.to <= 15);
}

int pieceKey(const Move& m)
{
    if (m.pieceType == Pawn)
        return -1;
    return (m.castling ? 10 : 0) + 5 - m.pieceType;
}

// -1 when exactly `a` has the property, 1 when exactly `b` has it, else 0.
int preferHaving(bool a, bool b) { return a == b ? 0 : a ? -1 : 1; }

} // namespace

int compareMoves(Move& a, Move& b)
{
    const int ta = tacticalValue(a);
    const int tb = tacticalValue(b);
    if (ta != tb)
        return ta > tb ? -1 : 1;
    if (ta > 0) {
        const int promotion = preferHaving(a.isPromotion, b.isPromotion);
        return promotion ? promotion : randomOrder();
    }
    if (ta < 0) {
        a.value = b.value = -1;
        return randomOrder();
    }
    if (int capture = preferHaving(a.isCapture, b.isCapture))
        return capture;
    if (int advanced = preferHaving(isAdvancedPawnMove(a), isAdvancedPawnMove(b)))
        return advanced;
    const int ha = historyScore[a.color][a.from][a.to];
    const int hb = historyScore[b.color][b.from][b.to];
    if (ha != hb)
        return ha > hb ? -1 : 1;
    a.value = b.value = -1;
    const int ka = pieceKey(a);
    const int kb = pieceKey(b);
    if (ka != kb)
        return ka > kb ? -1 : 1;
    return randomOrder();
}

void sortMoves(Move* moves, int count)
{
    // A lambda rather than the function's address, so that the comparator is inlined.
    mergeSortMoves(moves, count, [](Move& a, Move& b) { return compareMoves(a, b); });
}

} // namespace vrnchess
