#pragma once

#include "vrnchess/board/move.h"
#include "vrnchess/search/hash_table.h"
#include "vrnchess/search/shared_hash_table.h"

#include <cstdint>
#include <memory>

namespace vrnchess {

// The table a search probes and stores into: its own HashTable, or while a
// parallel think shares one, that think's SharedHashTable. The search asks
// one thing of either; which one answers is chosen once per think, so the
// test below is a branch the processor always predicts, cheaper than a
// virtual call and without a second copy of the search for each table.
class TranspositionTable {
public:
    explicit TranspositionTable(std::uint32_t ownSlots) : ownTable(std::make_unique<HashTable>(ownSlots)) {}

    // The entry of `key`, unpacked (its move's `value` 0), if a slot holds
    // that position. In Buckets an entry found counts as used by the
    // current think, which ages it afresh.
    bool find(std::uint64_t key, TableLayout layout, TableEntry& entry)
    {
        if (sharedTable)
            return sharedTable->find(key, entry, layout);
        if (ownTable->entryCount == 0)
            return false;
        const HashEntry* held = ownTable->find(key, layout);
        if (!held)
            return false;
        entry.depth = held->depth;
        entry.bound = static_cast<Bound>(held->bound);
        entry.move = HashTable::entryMove(*held);
        entry.score = held->score();
        entry.generation = held->generation();
        return true;
    }
    // The score goes in as given: the search hands a mate over as its
    // distance from the position (scoreToTable).
    void store(std::uint64_t key, int depth, int score, const Move& move, Bound bound, TableLayout layout)
    {
        if (sharedTable)
            sharedTable->store(key, depth, score, move, bound, layout);
        else
            ownTable->store(key, depth, score, move, bound, layout);
    }
    void prefetchTag(std::uint64_t key) const
    {
        if (sharedTable)
            sharedTable->prefetchTag(key);
        else if (ownTable->entryCount)
            ownTable->prefetchTag(key);
    }

    // Between thinks only. A new think: the entries stored so far age by one.
    void newSearch()
    {
        ownTable->newSearch();
        if (sharedTable)
            sharedTable->newSearch();
    }
    void clear()
    {
        ownTable->clear();
        if (sharedTable)
            sharedTable->clear();
    }
    // Per-mille of the first `sample` slots of the table in use; in Buckets
    // only those the current think has stored or found.
    int usedPerMille(std::uint32_t sample, TableLayout layout) const
    {
        return sharedTable ? sharedTable->usedPerMille(sample, layout) : ownTable->usedPerMille(sample, layout);
    }

    // The search's own table, which holds nothing while a shared one is in
    // use. Not part of the search's state: reachable from a const search,
    // as the table a think left behind is.
    HashTable& own() const { return *ownTable; }
    // A new own table of `slots` slots (a power of two, or 0); the old one
    // goes first, so that the two are never held at once.
    void replaceOwn(std::uint32_t slots)
    {
        ownTable.reset();
        ownTable = std::make_unique<HashTable>(slots);
    }
    // The table of a parallel think, not owned; null: the search's own again.
    void share(SharedHashTable* table) { sharedTable = table; }
    const SharedHashTable* shared() const { return sharedTable; }

private:
    std::unique_ptr<HashTable> ownTable;
    SharedHashTable* sharedTable = nullptr;
};

} // namespace vrnchess
