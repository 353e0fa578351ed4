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

void sortMovesByComparator(Move* moves, int count)
{
    // A lambda rather than the function's address, so that the comparator is inlined.
    mergeSortMoves(moves, count, [](Move& a, Move& b) { return compareMoves(a, b); });
}

namespace {

// What compareMoves decides without drawing or marking, as one number that
// is larger for the move that goes first: the tactical value, then for a
// positive one the promotion, for zero the capture, the advanced pawn and
// the history. Two moves with equal keys reach the comparator's ties.
inline std::uint64_t sortKey(const Move& m)
{
    const int tactical = tacticalValue(m);
    std::uint64_t key = static_cast<std::uint64_t>(tactical + 0x8000) << 48;
    if (tactical > 0)
        key |= std::uint64_t{m.isPromotion != 0} << 47;
    if (tactical == 0) {
        key |= std::uint64_t{m.isCapture != 0} << 47 | std::uint64_t{isAdvancedPawnMove(m)} << 46;
        key |= static_cast<std::uint32_t>(historyScore[m.color][m.from][m.to]) ^ 0x80000000u;
    }
    return key;
}

// One move of the list under sorting. A mark sets the move's value to -1,
// which an undefended capture's tactical value depends on, so it renews the key.
struct SortRecord {
    std::uint64_t key;
    std::uint8_t index; // where the move stands in the unsorted list
    std::int8_t pieceKey;
};

// compareMoves, step for step, on the records.
struct RecordComparator {
    Move* moves;

    void mark(SortRecord& r) const
    {
        Move& m = moves[r.index];
        m.value = -1;
        r.key = sortKey(m);
    }

    int operator()(SortRecord& a, SortRecord& b) const
    {
        if (a.key != b.key)
            return a.key > b.key ? -1 : 1;
        const int tactical = static_cast<int>(a.key >> 48) - 0x8000;
        if (tactical > 0)
            return randomOrder();
        mark(a);
        mark(b);
        if (tactical < 0)
            return randomOrder();
        if (a.pieceKey != b.pieceKey)
            return a.pieceKey > b.pieceKey ? -1 : 1;
        return randomOrder();
    }
};

} // namespace

void sortMoves(Move* moves, int count)
{
    SortRecord records[MoveListCapacity], scratch[MoveListCapacity];
    for (int i = 0; i < count; ++i)
        records[i] = SortRecord{sortKey(moves[i]), static_cast<std::uint8_t>(i), static_cast<std::int8_t>(pieceKey(moves[i]))};
    mergeSort(records, scratch, count, RecordComparator{moves});
    MoveList sorted;
    for (int i = 0; i < count; ++i)
        sorted.moves[i] = moves[records[i].index];
    for (int i = 0; i < count; ++i)
        moves[i] = sorted.moves[i];
}

} // namespace vrnchess
