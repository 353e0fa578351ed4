// The tables in buckets: which entry a full bucket gives up, by depth and
// by age, the same in the single-threaded and the shared table, and the
// share of the table the current think holds.
#include "vrnchess/search/hash_table.h"
#include "vrnchess/search/shared_hash_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace vrnchess {
namespace {

constexpr std::uint32_t SlotCount = 16;

// Position p of bucket `bucket` in a table of SlotCount slots: well-spread
// keys whose index bits pick that bucket and any of its slots.
std::uint64_t keyOf(int p, int bucket = 0)
{
    const std::uint64_t spread = 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(p + 1);
    return (spread & ~std::uint64_t{SlotCount - 1}) | (static_cast<std::uint64_t>(bucket) * BucketSlots)
           | (spread >> 62);
}

// One interface over both tables, so that every case runs on each. `depthHeld`
// looks at the slots without a probe, which would renew the entry's age.
struct OneThreadTable {
    HashTable table{SlotCount};
    static constexpr const char* name = "one-thread table";
    void store(std::uint64_t key, int depth) { table.store(key, depth, depth, Move{}, LowerBound, TableLayout::Buckets); }
    bool find(std::uint64_t key) { return table.find(key, TableLayout::Buckets) != nullptr; }
    void newSearch() { table.newSearch(); }
    int used(TableLayout layout) const { return table.usedPerMille(SlotCount, layout); }
    int depthHeld(std::uint64_t key) const
    {
        for (std::uint32_t i = 0; i < SlotCount; ++i)
            if (table.tags[i] && table.entries[i].holds(key))
                return table.entries[i].depth;
        return -1;
    }
};

struct SharedTable {
    SharedHashTable table{SlotCount};
    static constexpr const char* name = "shared table";
    void store(std::uint64_t key, int depth) { table.store(key, depth, depth, Move{}, LowerBound, TableLayout::Buckets); }
    bool find(std::uint64_t key)
    {
        TableEntry entry;
        return table.find(key, entry, TableLayout::Buckets);
    }
    void newSearch() { table.newSearch(); }
    int used(TableLayout layout) const { return table.usedPerMille(SlotCount, layout); }
    int depthHeld(std::uint64_t key) const
    {
        for (std::uint32_t i = 0; i < SlotCount; ++i) {
            const std::uint64_t data = table.slots[i].data.load();
            if ((table.slots[i].check.load() ^ data) == key && SharedHashTable::unpack(data).bound != EmptySlot)
                return SharedHashTable::unpack(data).depth;
        }
        return -1;
    }
};

enum class Op { Store, Find, NewThink };
struct Step {
    Op op;
    int position = 0;
    int depth = 0;
};
Step store(int position, int depth) { return {Op::Store, position, depth}; }
Step find(int position) { return {Op::Find, position, 0}; }
const Step newThink{Op::NewThink};

struct Held {
    int position;
    int depth; // -1: not in the table
};

struct ReplacementCase {
    const char* what;
    std::vector<Step> steps;
    std::vector<Held> afterwards;
};

std::vector<ReplacementCase> replacementCases()
{
    std::vector<Step> flood = {store(0, 12)};
    for (int p = 1; p <= 40; ++p)
        flood.push_back(store(p, 1 + p % 3));
    return {
        {"empty slots first", {store(0, 9), store(1, 1), store(2, 1), store(3, 1)}, {{0, 9}, {1, 1}, {2, 1}, {3, 1}}},
        {"the shallowest entry goes",
         {store(0, 9), store(1, 2), store(2, 5), store(3, 3), store(4, 1)},
         {{0, 9}, {1, -1}, {2, 5}, {3, 3}, {4, 1}}},
        {"a deep entry outlives a flood of shallow ones", flood, {{0, 12}, {40, 2}}},
        {"an entry of the last think goes before this think's deeper ones",
         {store(0, 9), newThink, store(1, 2), store(2, 3), store(3, 4), store(4, 1)},
         {{0, -1}, {1, 2}, {2, 3}, {3, 4}, {4, 1}}},
        {"a deep entry of the last think is kept over this think's shallow ones",
         {store(0, 12), newThink, store(1, 2), store(2, 3), store(3, 5), store(4, 1)},
         {{0, 12}, {1, -1}, {2, 3}, {3, 5}, {4, 1}}},
        {"an entry two thinks old goes first, however deep",
         {store(0, 15), newThink, newThink, store(1, 1), store(2, 1), store(3, 1), store(4, 1)},
         {{0, -1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {"an entry found in this think counts as this think's",
         {store(0, 9), newThink, store(1, 2), store(2, 3), store(3, 4), find(0), store(4, 1)},
         {{0, 9}, {1, -1}, {2, 3}, {3, 4}, {4, 1}}},
        {"a shallower result of a held position is refused but renews it",
         {store(0, 9), newThink, store(1, 2), store(2, 3), store(3, 4), store(0, 1), store(4, 1)},
         {{0, 9}, {1, -1}, {2, 3}, {3, 4}, {4, 1}}},
        {"a result as deep or deeper replaces the position's own slot",
         {store(0, 3), store(1, 2), store(2, 2), store(3, 2), store(0, 3), store(0, 7)},
         {{0, 7}, {1, 2}, {2, 2}, {3, 2}}},
    };
}

template <class Table>
void runReplacementCases()
{
    for (const ReplacementCase& c : replacementCases()) {
        SCOPED_TRACE(std::string(Table::name) + ": " + c.what);
        Table t;
        // A position of another bucket, which no store here may touch.
        t.store(keyOf(99, 1), 1);
        for (const Step& step : c.steps) {
            if (step.op == Op::Store)
                t.store(keyOf(step.position), step.depth);
            else if (step.op == Op::Find)
                EXPECT_TRUE(t.find(keyOf(step.position))) << step.position;
            else
                t.newSearch();
        }
        for (const Held& held : c.afterwards) {
            EXPECT_EQ(t.depthHeld(keyOf(held.position)), held.depth) << "position " << held.position;
            EXPECT_EQ(t.find(keyOf(held.position)), held.depth >= 0) << "position " << held.position;
        }
        EXPECT_EQ(t.depthHeld(keyOf(99, 1)), 1);
    }
}

TEST(BucketedTable, AFullBucketGivesUpItsLeastValuableEntryByDepthAndAge)
{
    runReplacementCases<OneThreadTable>();
    runReplacementCases<SharedTable>();
}

// The same stores in the classic layout lose the deep entry: what the
// buckets are for.
TEST(BucketedTable, TheClassicLayoutLosesTheDeepEntryToTheFlood)
{
    HashTable table(SlotCount);
    table.store(keyOf(0), 12, 0, Move{}, Exact);
    for (int p = 1; p <= 40; ++p)
        table.store(keyOf(p), 1 + p % 3, 0, Move{}, Exact);
    EXPECT_EQ(table.find(keyOf(0)), nullptr);
}

template <class Table>
void runHashfullByAge()
{
    SCOPED_TRACE(Table::name);
    Table t;
    for (int b = 0; b < 4; ++b)
        for (int p = 0; p < 2; ++p)
            t.store(keyOf(p, b), 3);
    EXPECT_EQ(t.used(TableLayout::Buckets), 500);
    EXPECT_EQ(t.used(TableLayout::SlotPerIndex), 500);
    // A new think: the entries stay, but none is this think's.
    t.newSearch();
    EXPECT_EQ(t.used(TableLayout::Buckets), 0);
    EXPECT_EQ(t.used(TableLayout::SlotPerIndex), 500);
    // Found, or stored again, an entry is this think's once more.
    EXPECT_TRUE(t.find(keyOf(0, 0)));
    t.store(keyOf(1, 2), 3);
    EXPECT_EQ(t.used(TableLayout::Buckets), 125);
    for (int b = 0; b < 4; ++b)
        t.store(keyOf(5, b), 2);
    EXPECT_EQ(t.used(TableLayout::Buckets), 375);
    EXPECT_EQ(t.used(TableLayout::SlotPerIndex), 750);
}

TEST(BucketedTable, HashfullCountsOnlyTheCurrentThinksEntries)
{
    runHashfullByAge<OneThreadTable>();
    runHashfullByAge<SharedTable>();
}

// Tables smaller than a bucket are one bucket; a table of no slots stores nothing.
TEST(BucketedTable, TablesSmallerThanABucket)
{
    for (std::uint32_t count : {1u, 2u}) {
        HashTable one(count);
        SharedHashTable shared(count);
        for (int p = 0; p < 3; ++p) {
            one.store(keyOf(p), p + 1, 0, Move{}, Exact, TableLayout::Buckets);
            shared.store(keyOf(p), p + 1, 0, Move{}, Exact, TableLayout::Buckets);
        }
        TableEntry entry;
        for (int p = 0; p < 3; ++p) {
            const bool kept = p >= 3 - static_cast<int>(count); // the deepest `count`
            EXPECT_EQ(one.find(keyOf(p), TableLayout::Buckets) != nullptr, kept) << count << " " << p;
            EXPECT_EQ(shared.find(keyOf(p), entry, TableLayout::Buckets), kept) << count << " " << p;
        }
    }
    HashTable none(0);
    none.store(keyOf(0), 1, 0, Move{}, Exact, TableLayout::Buckets);
}

// Threads storing and probing the positions of two buckets at once, each
// key always with the same data, across thinks (the probes renew entries
// with writes of their own): every entry found is the one stored with its
// key, never the words of two stores side by side.
TEST(SharedHashTableThreads, ConcurrentStoresAndRenewalsInOneBucketNeverMixTwoEntries)
{
    SharedHashTable table(2 * BucketSlots);
    constexpr int Keys = 24;
    constexpr int Rounds = 100000;
    auto keyOfI = [](int i) { return 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(i + 1); };
    auto expected = [](int i) {
        Move m;
        m.from = static_cast<std::int8_t>(i % 64);
        m.to = static_cast<std::int8_t>((i * 7 + 1) % 64);
        return TableEntry{i % 20 + 1, static_cast<Bound>(1 + i % 3), (i * 131) % 9000 - 4500, m};
    };
    std::atomic<int> mixed{0};
    std::atomic<int> found{0};
    auto work = [&](int seed) {
        std::mt19937 pick(static_cast<std::uint32_t>(seed));
        for (int round = 0; round < Rounds; ++round) {
            const int i = static_cast<int>(pick() % Keys);
            if (seed % 2 == 0) {
                const TableEntry e = expected(i);
                table.store(keyOfI(i), e.depth, e.score, e.move, e.bound, TableLayout::Buckets);
            }
            TableEntry entry;
            if (table.find(keyOfI(i), entry, TableLayout::Buckets)) {
                found.fetch_add(1, std::memory_order_relaxed);
                // Found in an earlier think, the entry is renewed after it is read.
                TableEntry want = expected(i);
                want.generation = entry.generation;
                if (!(entry == want))
                    mixed.fetch_add(1, std::memory_order_relaxed);
            }
        }
    };
    for (int think = 0; think < 3; ++think) {
        table.newSearch();
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back(work, 4 * think + t);
        for (auto& thread : threads)
            thread.join();
    }
    EXPECT_EQ(mixed.load(), 0);
    EXPECT_GT(found.load(), 0);
}

} // namespace
} // namespace vrnchess
