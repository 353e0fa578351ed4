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

// How a table places and replaces its entries. SlotPerIndex: one slot per
// index, replaced by any other position. Buckets: the slots in groups of
// BucketSlots that a position may take any of; a store replaces the least
// valuable of the group, by depth and age, so that the deep entries near the
// root outlive the many shallow ones when the table is full.
enum class TableLayout : std::uint8_t { SlotPerIndex, Buckets };

// Slots of a bucket: four slots of the shared table are one cache line, and
// a bucket's four tags always lie in one line of theirs.
constexpr std::uint32_t BucketSlots = 4;

// Thinks are counted modulo 64 (six bits, what a slot of the shared table
// has to spare); an entry's age is the number of thinks since it was stored
// or last found.
constexpr std::uint32_t GenerationMask = 63;
constexpr int entryAge(std::uint32_t generation, std::uint32_t stored)
{
    return static_cast<int>((generation - stored) & GenerationMask);
}

// What a bucket's entry is worth keeping: its depth, less the depth a think
// or so explores below a position, per think since it was used. An entry of
// the last think is kept over the shallow ones of this think, one of the
// think before that rarely.
constexpr int AgePenalty = 8;
constexpr int keepingValue(int depth, int age) { return depth - AgePenalty * age; }

// One slot (24 bytes): both key halves, the remaining depth and bound of the
// search that stored it, and the best move, whose `value` holds the slot's
// score from the side to move's point of view and whose `spare` byte, zero
// in every move, the think that stored it (generation). All zero = empty.
// The move is kept as its bytes without the trailing padding, which would
// make the slot a third larger.
struct HashEntry {
    static constexpr std::size_t MoveBytes = offsetof(Move, givesCheck) + sizeof(Move::givesCheck);
    static constexpr std::size_t GenerationByte = offsetof(Move, spare);

    std::uint32_t keyLow;
    std::uint32_t keyHigh;
    std::uint8_t depth;
    std::uint8_t bound;
    unsigned char moveBytes[MoveBytes];

    Move move() const
    {
        Move m;
        std::memcpy(static_cast<void*>(&m), moveBytes, MoveBytes);
        m.spare = 0;
        return m;
    }
    void setMove(const Move& m) { std::memcpy(moveBytes, static_cast<const void*>(&m), MoveBytes); }
    int score() const { return move().value; }
    std::uint8_t generation() const { return moveBytes[GenerationByte]; }
    void setGeneration(std::uint8_t g) { moveBytes[GenerationByte] = g; }

    bool holds(std::uint64_t key) const
    {
        return keyLow == static_cast<std::uint32_t>(key) && keyHigh == static_cast<std::uint32_t>(key >> 32);
    }
};
static_assert(sizeof(HashEntry) == 24);

// What a slot of either table holds, unpacked.
struct TableEntry {
    int depth = 0;
    Bound bound = EmptySlot;
    int score = 0;
    Move move{}; // `value` 0; a legal move only once matched against the position's moves
    int generation = 0;

    bool operator==(const TableEntry&) const = default;
};

// Zeroed memory from calloc for the tables, its start on a cache line (so
// that a bucket of the shared table is one line): a large block comes as
// fresh pages that the system zeroes only when they are first touched, so a
// new table costs no time and no memory until the search fills it.
constexpr std::size_t CacheLine = 64;
struct FreeBlock {
    void* block = nullptr;
    void operator()(void*) const { std::free(block); }
};
template <class T>
using ZeroedArray = std::unique_ptr<T[], FreeBlock>;
template <class T>
ZeroedArray<T> zeroedArray(std::uint32_t count)
{
    void* block = std::calloc(1, std::size_t{count ? count : 1u} * sizeof(T) + CacheLine);
    if (!block)
        throw std::bad_alloc();
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(block) + CacheLine - 1) & ~(CacheLine - 1);
    return ZeroedArray<T>(reinterpret_cast<T*>(start), FreeBlock{block});
}

// A slot's tag for `key`: its top byte, never 0, which marks an empty slot.
inline std::uint8_t slotTag(std::uint64_t key) { return static_cast<std::uint8_t>(key >> 56) | 1; }

// The first slot of `key`'s bucket in a table of `count` slots (a power of
// two): the index with its low bits cleared; a table smaller than a bucket
// is one bucket.
constexpr std::uint32_t bucketSize(std::uint32_t count) { return count < BucketSlots ? count : BucketSlots; }
constexpr std::uint32_t bucketMask(std::uint32_t count) { return (count - 1) & ~(bucketSize(count) - 1); }

// The transposition table of the single-threaded search, in either layout
// (TableLayout); the specified search uses SlotPerIndex, addressed by the
// low key bits, with no ageing. Beside the slots a byte per slot, its tag:
// 0 for an empty slot, else taken from the stored key's top byte. Most
// probes miss, and most misses are told by the tag alone, from a table small
// enough to stay in the cache while the slots do not (a bucket's four tags
// lie side by side in it).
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
    // The same in `layout`; in Buckets an entry found counts as used by the
    // current think, which ages it afresh.
    const HashEntry* find(std::uint64_t key, TableLayout layout)
    {
        if (layout == TableLayout::SlotPerIndex)
            return find(key);
        const std::uint32_t first = index(key) & firstSlotMask;
        const std::uint8_t tag = slotTag(key);
        for (std::uint32_t i = first; i < first + waysPerBucket; ++i)
            if (tags[i] == tag && entries[i].holds(key)) {
                if (entries[i].generation() != generation)
                    entries[i].setGeneration(generation);
                return &entries[i];
            }
        return nullptr;
    }
    void prefetchTag(std::uint64_t key) const { __builtin_prefetch(&tags[index(key)]); }
    // A shallower result never replaces a deeper one of the same position.
    // SlotPerIndex: any other store overwrites the slot. Buckets: a new
    // position takes an empty slot of its bucket, else the one least worth
    // keeping (keepingValue). The score goes in as given: the search hands a
    // mate over as its distance from the position (scoreToTable).
    void store(std::uint64_t key, int depth, int score, const Move& move, Bound bound,
               TableLayout layout = TableLayout::SlotPerIndex);
    // The slot's move without the score.
    static Move entryMove(const HashEntry& entry);
    void clear();
    // A new think: the entries stored so far age by one.
    void newSearch() { generation = static_cast<std::uint8_t>((generation + 1) & GenerationMask); }
    // Per-mille of the first `sample` slots in use; in Buckets only those
    // the current think has stored or found.
    int usedPerMille(std::uint32_t sample, TableLayout layout = TableLayout::SlotPerIndex) const;

    ZeroedArray<HashEntry> entries;
    ZeroedArray<std::uint8_t> tags;
    std::uint32_t entryCount;
    std::uint32_t indexMask; // entryCount - 1: keyLow mod entryCount
    std::uint32_t firstSlotMask; // bucketMask(entryCount)
    std::uint32_t waysPerBucket; // bucketSize(entryCount)
    std::uint8_t generation = 0;

private:
    std::uint32_t index(std::uint64_t key) const { return static_cast<std::uint32_t>(key) & indexMask; }
    void write(std::uint32_t i, std::uint64_t key, int depth, int score, const Move& move, Bound bound);
};

} // namespace vrnchess
