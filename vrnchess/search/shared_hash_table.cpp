/*
 * Turns a search result into one 64-bit word and keeps it in a slot that several threads may use
 * at once. A store packs the result, chooses a slot by depth and age, and leaves the writing to
 * write(), which the bucket probe also uses to restamp an old entry. A probe goes the other way:
 * tag, then matches(), then unpack(). Callers decode the copy that matches() loaded and checked,
 * so another thread's store in between cannot mix into the entry returned. The generation ties
 * these together: it is stamped at each store and decides what a bucket gives up.
 */
#include "vrnchess/search/shared_hash_table.h"

#include "vrnchess/board/board.h"
#include "vrnchess/search/mate_score.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace vrnchess {

namespace {

// The largest score a search stores: a bound of the full window, counted
// from the deepest position (scoreToTable).
constexpr int MaxStoredScore = MateScore + MaxSearchPlies;

constexpr std::uint64_t field(std::uint64_t data, int shift, int bits)
{
    return (data >> shift) & ((std::uint64_t{1} << bits) - 1);
}

// The mask cuts a negative value to its two's complement: a score of -20 in 16 bits becomes 65516,
// and reading it back through int16_t gives -20. Without it the sign bits would spill over the
// higher fields.
constexpr std::uint64_t placed(int value, int shift, int bits)
{
    return (static_cast<std::uint64_t>(value) & ((std::uint64_t{1} << bits) - 1)) << shift;
}

// `data` as stored by the think of `generation`.
constexpr std::uint64_t withGeneration(std::uint64_t data, std::uint32_t generation)
{
    // Passing -1 gives a field of six ones, whose complement clears the old generation and leaves
    // the other bits alone.
    return (data & ~placed(-1, 42, 6)) | placed(static_cast<int>(generation), 42, 6);
}

} // namespace

SharedHashTable::SharedHashTable(std::uint32_t count)
    : slots(zeroedArray<Slot>(count)), tags(zeroedArray<SharedWord<std::uint8_t>>(count)), entryCount(count),
      firstSlotMask(bucketMask(count)), waysPerBucket(bucketSize(count))
{
    // index() masks with entryCount - 1, which reaches every slot only for a power of two: 64 & 63
    // is 0, while 96 & 95 is 64 and fails here.
    assert(count > 0 && (count & (count - 1)) == 0);
}

std::uint64_t SharedHashTable::pack(int depth, int score, const Move& move, Bound bound, std::uint32_t generation)
{
    // Positions and widths must agree with unpack() and with the fields read directly elsewhere.
    // Depth is read back unsigned, so it has to lie in 0 to 255.
    return placed(move.to, 0, 6) | placed(move.from, 6, 6) | placed(move.pieceType, 12, 3)
           | placed(move.color, 15, 1) | placed(move.promotionType, 16, 3) | placed(move.castling, 19, 2)
           | placed(move.capturedType, 21, 3) | placed(move.targetColor, 24, 2) | placed(move.isCapture, 26, 1)
           | placed(move.isPromotion, 27, 1) | placed(move.givesCheck, 28, 1) | placed(depth, 32, 8)
           | placed(bound, 40, 2) | placed(static_cast<int>(generation), 42, 6) | placed(score, 48, 16);
}

TableEntry SharedHashTable::unpack(std::uint64_t data)
{
    TableEntry e;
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
    e.generation = static_cast<int>(field(data, 42, 6));
    e.score = static_cast<std::int16_t>(field(data, 48, 16));
    return e;
}

// `data` is filled even when the answer is false; store() relies on that to weigh a slot holding
// another position.
bool SharedHashTable::matches(const Slot& slot, std::uint64_t key, std::uint64_t& data)
{
    data = slot.data.load(std::memory_order_relaxed);
    const std::uint64_t check = slot.check.load(std::memory_order_relaxed);
    if ((check ^ data) != key)
        return false;
    const int score = static_cast<std::int16_t>(field(data, 48, 16));
    return field(data, 40, 2) != EmptySlot && score >= -MaxStoredScore && score <= MaxStoredScore;
}

bool SharedHashTable::find(std::uint64_t key, TableEntry& entry) const
{
    const std::uint32_t i = index(key);
    if (tags[i].load(std::memory_order_relaxed) != slotTag(key))
        return false;
    std::uint64_t data;
    if (!matches(slots[i], key, data))
        return false;
    entry = unpack(data);
    return true;
}

bool SharedHashTable::find(std::uint64_t key, TableEntry& entry, TableLayout layout)
{
    if (layout == TableLayout::SlotPerIndex)
        return find(key, entry);
    const std::uint32_t first = index(key) & firstSlotMask;
    const std::uint8_t tag = slotTag(key);
    for (std::uint32_t i = first; i < first + waysPerBucket; ++i) {
        std::uint64_t data;
        if (tags[i].load(std::memory_order_relaxed) != tag || !matches(slots[i], key, data))
            continue;
        entry = unpack(data);
        // Tested first so that repeated hits within one think write nothing. The restamp goes
        // through write() because the check word depends on the data and must change with it.
        // `entry` keeps the generation it was found with.
        if (static_cast<std::uint32_t>(entry.generation) != generation)
            write(i, key, withGeneration(data, generation));
        return true;
    }
    return false;
}

void SharedHashTable::store(std::uint64_t key, int depth, int score, const Move& move, Bound bound, TableLayout layout)
{
    const std::uint64_t data = pack(depth, score, move, bound, generation);
    if (layout == TableLayout::SlotPerIndex) {
        TableEntry held;
        // Equal depth replaces: with 8 held, a new 8 is written and a 7 dropped. Another position
        // in the slot is not found, so it is overwritten whatever its depth.
        if (find(key, held) && held.depth > depth)
            return;
        write(index(key), key, data);
        return;
    }
    const std::uint32_t first = index(key) & firstSlotMask;
    std::uint32_t victim = first;
    int victimValue = std::numeric_limits<int>::max();
    for (std::uint32_t i = first; i < first + waysPerBucket; ++i) {
        std::uint64_t held;
        // The tag is not asked here, so a position whose tag was left by another store is still
        // recognised and not stored a second time.
        if (matches(slots[i], key, held)) {
            // The deeper result stays, but is stamped as current so that it does not age towards
            // replacement while still in use.
            if (static_cast<int>(field(held, 32, 8)) > depth) {
                if (field(held, 42, 6) != generation)
                    write(i, key, withGeneration(held, generation));
                return;
            }
            victim = i;
            break;
        }
        // An empty slot ranks below every other, yet does not end the loop, since the position
        // itself may sit in a later slot. Among equals the first one wins, as the comparison below
        // is strict.
        const int value = field(held, 40, 2) == EmptySlot
                              ? std::numeric_limits<int>::min()
                              : keepingValue(static_cast<int>(field(held, 32, 8)),
                                             entryAge(generation, static_cast<std::uint32_t>(field(held, 42, 6))));
        if (value < victimValue) {
            victim = i;
            victimValue = value;
        }
    }
    write(victim, key, data);
}

void SharedHashTable::write(std::uint32_t i, std::uint64_t key, std::uint64_t data)
{
    // What the slot already holds is not written again: a write takes the
    // line away from every other thread that reads it.
    Slot& slot = slots[i];
    if (slot.data.load(std::memory_order_relaxed) != data || slot.check.load(std::memory_order_relaxed) != (key ^ data)) {
        slot.check.store(key ^ data, std::memory_order_relaxed);
        slot.data.store(data, std::memory_order_relaxed);
    }
    // Tested apart from the words: they may already be right under a tag from another store, and
    // probes would miss the entry until the tag is put back.
    if (tags[i].load(std::memory_order_relaxed) != slotTag(key))
        tags[i].store(slotTag(key), std::memory_order_relaxed);
}

void SharedHashTable::clear()
{
    for (std::uint32_t i = 0; i < entryCount; ++i) {
        // Reading the tags alone leaves slots never used untouched. This needs slotTag() to be
        // nonzero for every stored key, or a written slot would be passed over.
        if (tags[i].load(std::memory_order_relaxed) == 0)
            continue;
        slots[i].check.store(0, std::memory_order_relaxed);
        slots[i].data.store(0, std::memory_order_relaxed);
        tags[i].store(0, std::memory_order_relaxed);
    }
}

int SharedHashTable::usedPerMille(std::uint32_t sample, TableLayout layout) const
{
    // The sample is also the divisor below, so it must be at least 1. Up to 4,294,967 slots the
    // product with 1000 fits in 32 bits.
    sample = std::min(sample, entryCount);
    const bool currentOnly = layout == TableLayout::Buckets;
    std::uint32_t used = 0;
    for (std::uint32_t i = 0; i < sample; ++i) {
        const std::uint64_t data = slots[i].data.load(std::memory_order_relaxed);
        // Each test adds 0 or 1: 3 slots in use out of 8 give 375. In buckets the figure drops
        // when a new think begins, as older entries stop counting until they are found or stored
        // again.
        used += field(data, 40, 2) != EmptySlot && (!currentOnly || field(data, 42, 6) == generation);
    }
    return static_cast<int>(used * 1000 / sample);
}

} // namespace vrnchess
