#include "vrnchess/search/shared_hash_table.h"

#include "vrnchess/board/board.h"
#include "vrnchess/search/mate_score.h"

#include <algorithm>
#include <cassert>

namespace vrnchess {

namespace {

// The largest score a search stores: a bound of the full window, counted
// from the deepest position (scoreToTable).
constexpr int MaxStoredScore = MateScore + MaxSearchPlies;

constexpr std::uint64_t field(std::uint64_t data, int shift, int bits)
{
    return (data >> shift) & ((std::uint64_t{1} << bits) - 1);
}

constexpr std::uint64_t placed(int value, int shift, int bits)
{
    return (static_cast<std::uint64_t>(value) & ((std::uint64_t{1} << bits) - 1)) << shift;
}

} // namespace

SharedHashTable::SharedHashTable(std::uint32_t count)
    : slots(zeroedArray<Slot>(count)), tags(zeroedArray<SharedWord<std::uint8_t>>(count)), entryCount(count)
{
    assert(count > 0 && (count & (count - 1)) == 0);
}

std::uint64_t SharedHashTable::pack(int depth, int score, const Move& move, Bound bound)
{
    return placed(move.to, 0, 6) | placed(move.from, 6, 6) | placed(move.pieceType, 12, 3)
           | placed(move.color, 15, 1) | placed(move.promotionType, 16, 3) | placed(move.castling, 19, 2)
           | placed(move.capturedType, 21, 3) | placed(move.targetColor, 24, 2) | placed(move.isCapture, 26, 1)
           | placed(move.isPromotion, 27, 1) | placed(move.givesCheck, 28, 1) | placed(depth, 32, 8)
           | placed(bound, 40, 2) | placed(score, 48, 16);
}

SharedEntry SharedHashTable::unpack(std::uint64_t data)
{
    SharedEntry e;
    e.move.to = static_cast<std::int8_t>(field(data, 0, 6));
    e.move.from = static_cast<std::int8_t>(field(data, 6, 6));
    e.move.pieceType = static_cast<std::int8_t>(field(data, 12, 3));
    e.move.color = static_cast<std::int8_t>(field(data, 15, 1));
    e.move.promotionType = static_cast<std::int8_t>(field(data, 16, 3));
    e.move.castling = static_cast<std::int8_t>(field(data, 19, 2));
    e.move.capturedType = static_cast<std::int8_t>(field(data, 21, 3));
    e.move.targetColor = static_cast<std::int8_t>(field(data, 24, 2));
    e.move.isCapture = static_cast<std::int8_t>(field(data, 26, 1));
    e.move.isPromotion = static_cast<std::int8_t>(field(data, 27, 1));
    e.move.givesCheck = static_cast<std::int8_t>(field(data, 28, 1));
    e.depth = static_cast<int>(field(data, 32, 8));
    e.bound = static_cast<Bound>(field(data, 40, 2));
    e.score = static_cast<std::int16_t>(field(data, 48, 16));
    return e;
}

bool SharedHashTable::find(std::uint64_t key, SharedEntry& entry) const
{
    const std::uint32_t i = index(key);
    if (tags[i].load(std::memory_order_relaxed) != slotTag(key))
        return false;
    const Slot& slot = slots[i];
    const std::uint64_t data = slot.data.load(std::memory_order_relaxed);
    const std::uint64_t check = slot.check.load(std::memory_order_relaxed);
    if ((check ^ data) != key)
        return false;
    entry = unpack(data);
    return entry.bound != EmptySlot && entry.score >= -MaxStoredScore && entry.score <= MaxStoredScore;
}

void SharedHashTable::store(std::uint64_t key, int depth, int score, const Move& move, Bound bound)
{
    const std::uint32_t i = index(key);
    Slot& slot = slots[i];
    SharedEntry held;
    if (find(key, held) && held.depth > depth)
        return;
    // What the slot already holds is not written again: a write takes the
    // line away from every other thread that reads it.
    const std::uint64_t data = pack(depth, score, move, bound);
    if (slot.data.load(std::memory_order_relaxed) != data || slot.check.load(std::memory_order_relaxed) != (key ^ data)) {
        slot.check.store(key ^ data, std::memory_order_relaxed);
        slot.data.store(data, std::memory_order_relaxed);
    }
    if (tags[i].load(std::memory_order_relaxed) != slotTag(key))
        tags[i].store(slotTag(key), std::memory_order_relaxed);
}

void SharedHashTable::clear()
{
    for (std::uint32_t i = 0; i < entryCount; ++i) {
        if (tags[i].load(std::memory_order_relaxed) == 0)
            continue;
        slots[i].check.store(0, std::memory_order_relaxed);
        slots[i].data.store(0, std::memory_order_relaxed);
        tags[i].store(0, std::memory_order_relaxed);
    }
}

int SharedHashTable::usedPerMille(std::uint32_t sample) const
{
    sample = std::min(sample, entryCount);
    std::uint32_t used = 0;
    for (std::uint32_t i = 0; i < sample; ++i)
        used += field(slots[i].data.load(std::memory_order_relaxed), 40, 2) != EmptySlot;
    return static_cast<int>(used * 1000 / sample);
}

} // namespace vrnchess
