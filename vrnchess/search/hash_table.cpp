/*
 * Stores search results in either layout, clears them and measures how full the table is. A store
 * first picks a slot, then one writer sets tag and slot together, a pairing that lookups and
 * clearing rely on.
 */
#include "vrnchess/search/hash_table.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>

namespace vrnchess {

HashTable::HashTable(std::uint32_t count)
    : entries(zeroedArray<HashEntry>(count)), tags(zeroedArray<std::uint8_t>(count)), entryCount(count),
      indexMask(count - 1), firstSlotMask(bucketMask(count)), waysPerBucket(bucketSize(count))
{
    // Masking with count - 1 equals a modulo only for a power of two; zero passes too.
    assert((count & (count - 1)) == 0);
}

void HashTable::store(std::uint64_t key, int depth, int score, const Move& move, Bound bound, TableLayout layout)
{
    if (entryCount == 0)
        return;
    if (layout == TableLayout::SlotPerIndex) {
        const HashEntry* held = find(key);
        if (held && held->depth > depth)
            return;
        write(index(key), key, depth, score, move, bound);
        return;
    }
    const std::uint32_t first = index(key) & firstSlotMask;
    const std::uint8_t tag = slotTag(key);
    std::uint32_t victim = first;
    int victimValue = std::numeric_limits<int>::max();
    for (std::uint32_t i = first; i < first + waysPerBucket; ++i) {
        HashEntry& slot = entries[i];
        if (tags[i] == tag && slot.holds(key)) {
            // The deeper result stays, but is marked as used by this think so that it does not
            // age.
            if (slot.depth > depth) {
                slot.setGeneration(generation);
                return;
            }
            // The scan runs past empty slots to reach this match, so a bucket does not hold one
            // position twice.
            victim = i;
            break;
        }
        // An empty slot ranks below any entry. Otherwise depth 12 from two thinks ago is worth 12
        // - 16 = -4 and goes before a depth 1 entry of this think, worth 1.
        const int value = tags[i] == 0 ? std::numeric_limits<int>::min()
                                       : keepingValue(slot.depth, entryAge(generation, slot.generation()));
        if (value < victimValue) {
            victim = i;
            victimValue = value;
        }
    }
    write(victim, key, depth, score, move, bound);
}

void HashTable::write(std::uint32_t i, std::uint64_t key, int depth, int score, const Move& move, Bound bound)
{
    tags[i] = slotTag(key);
    HashEntry& slot = entries[i];
    slot.keyLow = static_cast<std::uint32_t>(key);
    slot.keyHigh = static_cast<std::uint32_t>(key >> 32);
    Move scored = move;
    scored.value = static_cast<std::int16_t>(score);
    slot.setMove(scored);
    // Must follow setMove, which overwrites the generation byte with the move's spare.
    slot.setGeneration(generation);
    slot.depth = static_cast<std::uint8_t>(depth);
    slot.bound = bound;
}

Move HashTable::entryMove(const HashEntry& entry)
{
    Move m = entry.move();
    m.value = 0;
    return m;
}

// Only the slots that hold something are written: a slot is stored to only
// together with its tag, so a zero tag stands for a slot that is all zero
// already. A search seldom fills more than a part of the table, and the tags
// are read eight at a time, a twenty-fourth of what the slots would be.
void HashTable::clear()
{
    constexpr std::uint32_t TagsPerWord = sizeof(std::uint64_t);
    for (std::uint32_t first = 0; first < entryCount; first += TagsPerWord) {
        const std::uint32_t count = entryCount - first < TagsPerWord ? entryCount - first : TagsPerWord;
        std::uint64_t word = 0;
        // Sizes are powers of two, so count is below eight only in a table that small; the word's
        // other bytes stay zero.
        std::memcpy(&word, tags.get() + first, count);
        if (word == 0)
            continue;
        for (std::uint32_t i = first; i < first + count; ++i)
            if (tags[i]) {
                entries[i] = HashEntry{};
                tags[i] = 0;
            }
    }
}

} // namespace vrnchess

namespace vrnchess {

int HashTable::usedPerMille(std::uint32_t sample, TableLayout layout) const
{
    sample = std::min(sample, entryCount);
    if (sample == 0)
        return 0;
    // Without ageing every filled slot counts; in buckets, leftovers of earlier thinks do not. 300
    // counted of 1200 sampled gives 250.
    const bool currentOnly = layout == TableLayout::Buckets;
    std::uint32_t used = 0;
    for (std::uint32_t i = 0; i < sample; ++i)
        used += entries[i].bound != EmptySlot && (!currentOnly || entries[i].generation() == generation);
    return static_cast<int>(used * 1000 / sample);
}

} // namespace vrnchess
