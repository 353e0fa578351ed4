#pragma once

#include "vrnchess/board/move.h"
#include "vrnchess/search/hash_table.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace vrnchess {

// A word of the shared table, loaded and stored whole by every thread at
// once. A plain integer underneath, reached through std::atomic_ref, so that
// a table is zeroed memory from calloc that costs nothing until it is used.
template <class T>
struct SharedWord {
    T value;

    T load(std::memory_order order = std::memory_order_seq_cst) const
    {
        return std::atomic_ref<T>(const_cast<T&>(value)).load(order);
    }
    void store(T word, std::memory_order order = std::memory_order_seq_cst)
    {
        std::atomic_ref<T>(value).store(word, order);
    }
};
static_assert(alignof(std::uint64_t) >= std::atomic_ref<std::uint64_t>::required_alignment);
static_assert(std::atomic_ref<std::uint64_t>::is_always_lock_free);

// The transposition table of a parallel think, read and written by every
// thread at once without a lock. Addressed and replaced as HashTable is, in
// either layout: a shallower result never replaces a deeper one of the same
// position; a bucket (BucketSlots slots, one cache line) gives a new
// position its empty slot or the one least worth keeping.
//
// A slot is two 64-bit words, each loaded and stored whole (relaxed atomics):
//
//   check = key ^ data
//   data  = bits  0- 5 to          6-11 from        12-14 pieceType
//                15    color      16-18 promotion  19-20 castling
//                21-23 capturedType                24-25 targetColor
//                26 isCapture  27 isPromotion  28 givesCheck
//                32-39 depth      40-41 bound      42-47 generation
//                48-63 score (two's complement)
//
// Two threads storing into one slot at once can leave the words of
// different stores side by side; the pair then fails the key test, since
// check ^ data gives the key only for words of one store. A slot whose data
// makes no sense (an empty bound, a score beyond a mate) is never found.
// What a found slot says is still only as good as a 64-bit key: its move is
// matched against the legal moves of the position before it is used.
//
// As in HashTable, a tag byte per slot tells most misses without touching
// the slots. It is written after the words; a tag of another store only
// makes a probe miss, and the words decide every hit. Two threads may put
// one position into two slots of a bucket at once; a probe takes the first,
// and the other goes as any entry does.
class SharedHashTable {
public:
    struct Slot {
        SharedWord<std::uint64_t> check;
        SharedWord<std::uint64_t> data;
    };

    // `count` must be a power of two, at least 1.
    explicit SharedHashTable(std::uint32_t count);

    // The slot of `key`, unpacked into `entry`, if it holds that position.
    bool find(std::uint64_t key, TableEntry& entry) const;
    // The same in `layout`; in Buckets an entry found counts as used by the
    // current think, which ages it afresh.
    bool find(std::uint64_t key, TableEntry& entry, TableLayout layout);
    void store(std::uint64_t key, int depth, int score, const Move& move, Bound bound,
               TableLayout layout = TableLayout::SlotPerIndex);
    void prefetchTag(std::uint64_t key) const { __builtin_prefetch(&tags[index(key)]); }
    // Not while a search uses the table. Only slots with a tag are written:
    // every store ends with its tag, so between searches a slot without one
    // is all zero already.
    void clear();
    // A new think, only while no search uses the table: the entries stored
    // so far age by one.
    void newSearch() { generation = (generation + 1) & GenerationMask; }
    // Per-mille of the first `sample` slots in use; in Buckets only those
    // the current think has stored or found.
    int usedPerMille(std::uint32_t sample, TableLayout layout = TableLayout::SlotPerIndex) const;

    static std::uint64_t pack(int depth, int score, const Move& move, Bound bound, std::uint32_t generation = 0);
    static TableEntry unpack(std::uint64_t data);

    ZeroedArray<Slot> slots;
    ZeroedArray<SharedWord<std::uint8_t>> tags;
    std::uint32_t entryCount;
    std::uint32_t firstSlotMask; // bucketMask(entryCount)
    std::uint32_t waysPerBucket; // bucketSize(entryCount)
    // Written between thinks only, read by every thread during one.
    std::uint32_t generation = 0;

private:
    std::uint32_t index(std::uint64_t key) const { return static_cast<std::uint32_t>(key) & (entryCount - 1); }
    // The words of `slot`, if they hold `key`'s entry and make sense.
    static bool matches(const Slot& slot, std::uint64_t key, std::uint64_t& data);
    void write(std::uint32_t i, std::uint64_t key, std::uint64_t data);
};

} // namespace vrnchess
