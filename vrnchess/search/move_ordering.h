#pragma once

#include "vrnchess/board/move.h"
#include "vrnchess/board/types.h"
#include "vrnchess/search/play_context.h"

#include <cstdint>

namespace vrnchess {

// A pawn move to the last two ranks: ordered ahead of the other quiet
// moves, extended, and never pruned.
inline bool isAdvancedPawnMove(const Move& m)
{
    return m.pieceType == Pawn && (m.color == White ? m.to >= 48 : m.to <= 15);
}

// Negative puts `a` first, positive `b`; never 0. Not a consistent order:
// ties are broken at random (drawing from the context's generator) and some
// ties mark both moves with value -1, which changes how they compare
// afterwards. The history read is the context's.
int compareMoves(Move& a, Move& b, PlayContext& context);

// Bottom-up merge sort of `count` items through `scratch` (room for as many):
// every pass moves each element exactly once, so no comparator answer can
// run it out of bounds or keep it from ending. `compare(a, b)` < 0 or == 0
// keeps `a` first.
template <class Item, class Compare>
void mergeSort(Item* items, Item* scratch, int count, Compare compare)
{
    Item* source = items;
    Item* target = scratch;
    for (int width = 1; width < count; width *= 2) {
        for (int low = 0; low < count; low += 2 * width) {
            const int middle = low + width < count ? low + width : count;
            const int high = low + 2 * width < count ? low + 2 * width : count;
            int i = low, j = middle, k = low;
            while (i < middle && j < high)
                target[k++] = compare(source[i], source[j]) <= 0 ? source[i++] : source[j++];
            while (i < middle)
                target[k++] = source[i++];
            while (j < high)
                target[k++] = source[j++];
        }
        Item* swap = source;
        source = target;
        target = swap;
    }
    if (source != items)
        for (int i = 0; i < count; ++i)
            items[i] = source[i];
}

template <class Compare>
void mergeSortMoves(Move* moves, int count, Compare compare)
{
    MoveList scratch;
    mergeSort(moves, scratch.moves, count, compare);
}

// Sorts list entries [0, count) with compareMoves: the same comparisons in
// the same order, so the same result, marks and generator draws, but on
// small records that hold what the comparator reads, not on the moves.
void sortMoves(Move* moves, int count, PlayContext& context);

// The lazy ordering's rank of a move, larger first: sortMoves' keys (the
// tactical value, then for a positive one the promotion, for zero the
// capture, the advanced pawn and the history), with what they leave tied
// settled by the piece key and then the list's order instead of the
// generator, and no move marked.
std::uint64_t pickKey(const Move& m, const HistoryTable& history);
// The same with a quiet move's history raised (or lowered) by its scores in
// the continuation rows of the moves the position follows.
std::uint64_t pickKey(const Move& m, const HistoryTable& history, const FollowedMoves& followed);
// The rank of a quiet move promoted as the newest killer (rank 2) or the
// other (1): after every capture of tactical value 0 and before every other
// quiet move.
std::uint64_t killerPickKey(int rank);

// Whether a pick key ranks its move after the quiet moves: a capture of a
// lower-valued piece than the capturer's, defended, not giving check.
bool isLosingByType(std::uint64_t pickKey);
// The pick key of a capture ranked as a trade of equal pieces.
std::uint64_t evenCapturePickKey(const Move& m);

// The definition that sortMoves follows: the merge sort on the moves themselves.
void sortMovesByComparator(Move* moves, int count, PlayContext& context);

} // namespace vrnchess
