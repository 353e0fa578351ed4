#include "vrnchess/search/hash_table.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace vrnchess {

HashTable::HashTable(std::uint32_t count)
    : entries(zeroedArray<HashEntry>(count)), tags(zeroedArray<std::uint8_t>(count)), entryCount(count), indexMask(count - 1)
{
    assert((count & (count - 1)) == 0);
}

void HashTable::store(std::uint64_t key, int depth, int score, const Move& move, Bound bound)
{
    if (entryCount == 0)
        return;
    const HashEntry* held = find(key);
    if (held && held->depth > depth)
        return;
    const std::uint32_t i = index(key);
    tags[i] = slotTag(key);
    HashEntry& slot = entries[i];
    slot.keyLow = static_cast<std::uint32_t>(key);
    slot.keyHigh = static_cast<std::uint32_t>(key >> 32);
    Move scored = move;
    scored.value = static_cast<std::int16_t>(score);
    slot.setMove(scored);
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

int HashTable::usedPerMille(std::uint32_t sample) const
{
    sample = std::min(sample, entryCount);
    if (sample == 0)
        return 0;
    std::uint32_t used = 0;
    for (std::uint32_t i = 0; i < sample; ++i)
        used += entries[i].bound != EmptySlot;
    return static_cast<int>(used * 1000 / sample);
}

} // namespace vrnchess
