#include "vrnchess/search/hash_table.h"

#include <cassert>
#include <cstring>

namespace vrnchess {

HashTable::HashTable(std::uint32_t count)
    : entries(new HashEntry[count]()), tags(new std::uint8_t[count]()), entryCount(count), indexMask(count - 1)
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
    tags[i] = tagOf(key);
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

void HashTable::clear()
{
    if (entryCount) {
        std::memset(static_cast<void*>(entries.get()), 0, sizeof(HashEntry) * entryCount);
        std::memset(tags.get(), 0, entryCount);
    }
}

} // namespace vrnchess
