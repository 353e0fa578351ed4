#include "vrnchess/search/move_ordering.h"

#include "vrnchess/board/types.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vrnchess {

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

int randomOrder(RandomGenerator& random) { return random.next() & 1 ? -1 : 1; }

int pieceKey(const Move& m)
{
    if (m.pieceType == Pawn)
        return -1;
    return (m.castling ? 10 : 0) + 5 - m.pieceType;
}

// -1 when exactly `a` has the property, 1 when exactly `b` has it, else 0.
int preferHaving(bool a, bool b) { return a == b ? 0 : a ? -1 : 1; }

} // namespace

int compareMoves(Move& a, Move& b, PlayContext& context)
{
    const int ta = tacticalValue(a);
    const int tb = tacticalValue(b);
    if (ta != tb)
        return ta > tb ? -1 : 1;
    if (ta > 0) {
        const int promotion = preferHaving(a.isPromotion, b.isPromotion);
        return promotion ? promotion : randomOrder(context.random);
    }
    if (ta < 0) {
        a.value = b.value = -1;
        return randomOrder(context.random);
    }
    if (int capture = preferHaving(a.isCapture, b.isCapture))
        return capture;
    if (int advanced = preferHaving(isAdvancedPawnMove(a), isAdvancedPawnMove(b)))
        return advanced;
    const int ha = context.history.scores[a.color][a.from][a.to];
    const int hb = context.history.scores[b.color][b.from][b.to];
    if (ha != hb)
        return ha > hb ? -1 : 1;
    a.value = b.value = -1;
    const int ka = pieceKey(a);
    const int kb = pieceKey(b);
    if (ka != kb)
        return ka > kb ? -1 : 1;
    return randomOrder(context.random);
}

void sortMovesByComparator(Move* moves, int count, PlayContext& context)
{
    // A lambda rather than the function's address, so that the comparator is inlined.
    mergeSortMoves(moves, count, [&context](Move& a, Move& b) { return compareMoves(a, b, context); });
}

namespace {

// The fields of a sort key, highest first: the tactical value, offset so
// that a negative one sorts below zero; one flag (the promotion for a
// positive value, the capture for zero); the advanced pawn; the history in
// the low 32 bits.
constexpr int TacticalShift = 48;
constexpr int TacticalOffset = 0x8000;
constexpr int FlagShift = 47;
constexpr int AdvancedShift = 46;

constexpr std::uint64_t tacticalField(int tactical)
{
    return static_cast<std::uint64_t>(tactical + TacticalOffset) << TacticalShift;
}
constexpr int tacticalOf(std::uint64_t key) { return static_cast<int>(key >> TacticalShift) - TacticalOffset; }

// What compareMoves decides without drawing or marking, as one number that
// is larger for the move that goes first: the tactical value, then for a
// positive one the promotion, for zero the capture, the advanced pawn and
// the history. Two moves with equal keys reach the comparator's ties.
// With `followed`, a quiet move's history adds its continuation scores.
inline std::uint64_t sortKey(const Move& m, const HistoryTable& history, const FollowedMoves* followed = nullptr)
{
    const int tactical = tacticalValue(m);
    std::uint64_t key = tacticalField(tactical);
    if (tactical > 0)
        key |= std::uint64_t{m.isPromotion != 0} << FlagShift;
    if (tactical == 0) {
        key |= std::uint64_t{m.isCapture != 0} << FlagShift | std::uint64_t{isAdvancedPawnMove(m)} << AdvancedShift;
        std::int32_t h = history.scores[m.color][m.from][m.to];
        // A score the classic rule grew may lie near the edge of its type.
        if (followed && !m.isCapture) {
            using Limits = std::numeric_limits<std::int32_t>;
            h = static_cast<std::int32_t>(
                std::clamp<std::int64_t>(std::int64_t{h} + followed->scoreOf(m), Limits::min(), Limits::max()));
        }
        key |= static_cast<std::uint32_t>(h) ^ 0x80000000u;
    }
    return key;
}

// One move of the list under sorting, in eight bytes: the key in the bits
// that KeyBits selects, with where the move stands in the unsorted list and
// its piece key (plus one) in bits the key leaves free. A record moves as
// one register, so a merge step needs no branch on the comparison.
constexpr std::uint64_t KeyBits = 0xFFFFC000FFFFFFFFULL;
constexpr int IndexShift = 32;
constexpr int PieceKeyShift = 40;

inline std::uint64_t sortKeyOf(std::uint64_t record) { return record & KeyBits; }
inline int indexOf(std::uint64_t record) { return static_cast<int>((record >> IndexShift) & 0xFF); }
inline int pieceKeyOf(std::uint64_t record) { return static_cast<int>((record >> PieceKeyShift) & 0x1F) - 1; }
// In a pick key the piece key (plus one) takes the low byte, below the
// history, which the killers' ranks (from bit 40) lie above.
constexpr int PickHistoryShift = 8;

// compareMoves, step for step, on the records: what it answers for two moves
// whose keys are equal. A mark sets the move's value to -1, which an
// undefended capture's tactical value depends on, so it renews the key.
struct RecordTies {
    Move* moves;
    PlayContext* context;

    void mark(std::uint64_t& r) const
    {
        Move& m = moves[indexOf(r)];
        const bool renew = m.value == 1; // the only value the key depends on
        m.value = -1;
        if (renew)
            r = (r & ~KeyBits) | sortKey(m, context->history);
    }

    int operator()(std::uint64_t& a, std::uint64_t& b) const
    {
        const int tactical = tacticalOf(a);
        if (tactical > 0)
            return randomOrder(context->random);
        mark(a);
        mark(b);
        if (tactical < 0)
            return randomOrder(context->random);
        if (pieceKeyOf(a) != pieceKeyOf(b))
            return pieceKeyOf(a) > pieceKeyOf(b) ? -1 : 1;
        return randomOrder(context->random);
    }
};

// mergeSort of move_ordering.h on the records: the same passes and the same
// comparisons in the same order.
void mergeRecords(std::uint64_t* items, std::uint64_t* scratch, int count, RecordTies ties)
{
    std::uint64_t* source = items;
    std::uint64_t* target = scratch;
    for (int width = 1; width < count; width *= 2) {
        for (int low = 0; low < count; low += 2 * width) {
            const int middle = low + width < count ? low + width : count;
            const int high = low + 2 * width < count ? low + 2 * width : count;
            int i = low, j = middle, k = low;
            while (i < middle && j < high) {
                const std::uint64_t ka = sortKeyOf(source[i]), kb = sortKeyOf(source[j]);
                bool first = ka > kb;
                if (ka == kb) [[unlikely]]
                    first = ties(source[i], source[j]) <= 0;
                target[k++] = first ? source[i] : source[j];
                i += first;
                j += !first;
            }
            while (i < middle)
                target[k++] = source[i++];
            while (j < high)
                target[k++] = source[j++];
        }
        std::uint64_t* swap = source;
        source = target;
        target = swap;
    }
    if (source != items)
        for (int i = 0; i < count; ++i)
            items[i] = source[i];
}

} // namespace

namespace {

inline std::uint64_t pickKeyOf(const Move& m, const HistoryTable& history, const FollowedMoves* followed)
{
    // The history's 32 bits move up to make room below for the piece key.
    const std::uint64_t key = sortKey(m, history, followed);
    return (key & ~std::uint64_t{0xFFFFFFFF}) | (key & 0xFFFFFFFF) << PickHistoryShift
           | static_cast<std::uint64_t>(pieceKey(m) + 1);
}

} // namespace

std::uint64_t pickKey(const Move& m, const HistoryTable& history) { return pickKeyOf(m, history, nullptr); }

std::uint64_t pickKey(const Move& m, const HistoryTable& history, const FollowedMoves& followed)
{
    return pickKeyOf(m, history, &followed);
}

bool isLosingByType(std::uint64_t pickKey) { return tacticalOf(pickKey) < 0; }

std::uint64_t evenCapturePickKey(const Move& m)
{
    // Tactical value 0 and a capture, as sortKey gives such a trade; its
    // history bits stay zero and the piece key settles the ties.
    return tacticalField(0) | std::uint64_t{1} << FlagShift | static_cast<std::uint64_t>(pieceKey(m) + 1);
}

std::uint64_t killerPickKey(int rank)
{
    // Tactical value 0, no capture, above every advanced pawn's key.
    return tacticalField(0) | std::uint64_t{1} << AdvancedShift | static_cast<std::uint64_t>(rank) << 40;
}

void sortMoves(Move* moves, int count, PlayContext& context)
{
    std::uint64_t records[MoveListCapacity], scratch[MoveListCapacity];
    for (int i = 0; i < count; ++i)
        records[i] = sortKey(moves[i], context.history) | static_cast<std::uint64_t>(i) << IndexShift
                     | static_cast<std::uint64_t>(pieceKey(moves[i]) + 1) << PieceKeyShift;
    mergeRecords(records, scratch, count, RecordTies{moves, &context});
    MoveList sorted;
    for (int i = 0; i < count; ++i)
        sorted.moves[i] = moves[indexOf(records[i])];
    for (int i = 0; i < count; ++i)
        moves[i] = sorted.moves[i];
}

} // namespace vrnchess
