#pragma once

#include "vrnchess/board/move.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <new>

namespace vrnchess {

enum Bound : std::uint8_t { EmptySlot = 0, LowerBound = 1, Exact = 2, UpperBound = 3 };

// One slot (24 bytes): both key halves, the remaining depth and bound of the
// search that stored it, and the best move, whose `value` holds the slot's
// score from the side to move's point of view. All zero = empty. The move
// is kept as its bytes without the trailing padding, which would make the
// slot a third larger.
struct HashEntry {
    static constexpr std::size_t MoveBytes = offsetof(Move, givesCheck) + sizeof(Move::givesCheck);

    std::uint32_t keyLow;
    std::uint32_t keyHigh;
    std::uint8_t depth;
    std::uint8_t bound;
    unsigned char moveBytes[MoveBytes];

    Move move() const
    {
        Move m;
        std::memcpy(static_cast<void*>(&m), moveBytes, MoveBytes);
        return m;
    }
    void setMove(const Move& m) { std::memcpy(moveBytes, static_cast<const void*>(&m), MoveBytes); }
    int score() const { return move().value; }

    bool holds(std::uint64_t key) const
    {
        return keyLow == static_cast<std::uint32_t>(key) && keyHigh == static_cast<std::uint32_t>(key >> 32);
    }
};
static_assert(sizeof(HashEntry) == 24);

// Zeroed memory from calloc for the tables: a large block comes as fresh
// pages that the system zeroes only when they are first touched, so a new
// table costs no time and no memory until the search fills it.
struct FreeBlock {
    void operator()(void* block) const { std::free(block); }
};
template <class T>
using ZeroedArray = std::unique_ptr<T[], FreeBlock>;
template <class T>
ZeroedArray<T> zeroedArray(std::uint32_t count)
{
    T* block = static_cast<T*>(std::calloc(count ? count : 1, sizeof(T)));
    if (!block)
        throw std::bad_alloc();
    return ZeroedArray<T>(block);
}

// A slot's tag for `key`: its top byte, never 0, which marks an empty slot.
inline std::uint8_t slotTag(std::uint64_t key) { return static_cast<std::uint8_t>(key >> 56) | 1; }

// The transposition table: one slot per index, addressed by the low key
// bits, no buckets and no ageing. Beside the slots a byte per slot, its tag:
// 0 for an empty slot, else taken from the stored key's top byte. Most
// probes miss, and most misses are told by the tag alone, from a table small
// enough to stay in the cache while the slots do not.
class HashTable {
public:
    static constexpr std::uint32_t DefaultEntryCount = 1u << 20;

    // `count` must be a power of two (or 0 for a table that stores nothing):
    // the index is then the low key bits, with no division.
    explicit HashTable(std::uint32_t count = DefaultEntryCount);
    // The slot of `key`, whatever position it holds; all zero when empty.
    const HashEntry& probe(std::uint64_t key) const { return entries[index(key)]; }
    // The slot of `key` if it holds that position, else nothing.
    const HashEntry* find(std::uint64_t key) const
    {
        const std::uint32_t i = index(key);
        if (tags[i] != slotTag(key))
            return nullptr;
        return entries[i].holds(key) ? &entries[i] : nullptr;
    }
    void prefetchTag(std::uint64_t key) const { __builtin_prefetch(&tags[index(key)]); }
    // A shallower result never replaces a deeper one of the same position;
    // any other store overwrites the slot. The score goes in as
    // given: the search hands a mate over as its distance from the position
    // (scoreToTable).
    void store(std::uint64_t key, int depth, int score, const Move& move, Bound bound);
    // The slot's move without the score.
    static Move entryMove(const HashEntry& entry);
    void clear();
    // Per-mille of the first `sample` slots in use.
    int usedPerMille(std::uint32_t sample) const;

    ZeroedArray<HashEntry> entries;
    ZeroedArray<std::uint8_t> tags;
    std::uint32_t entryCount;
    std::uint32_t indexMask; // entryCount - 1: keyLow mod entryCount

private:
    std::uint32_t index(std::uint64_t key) const { return static_cast<std::uint32_t>(key) & indexMask; }
};

} // namespace vrnchess
