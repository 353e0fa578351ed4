#pragma once

#include "vrnchess/board/board.h"
#include "vrnchess/eval/evaluation_parameters.h"
#include "vrnchess/eval/evaluation_rules.h"
#include "vrnchess/search/search.h"
#include "vrnchess/search/shared_hash_table.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace vrnchess {

// The helper threads of a parallel think, parked between thinks. While the
// main thread thinks, each helper searches the same root on the shared
// table, by the iterative deepening every thread runs (deepen), so that the main thread finds much of its tree already
// searched. Helpers decide nothing: the main thread reports and decides on
// what they find, through the table and through the iterations they
// complete.
//
// Every thread searches the first depth that no thread has completed yet,
// and the threads on one depth share out its moves: a thread that meets a
// position another is on searches the position's brothers first
// (BusyPositions). Each thread, the main one included, offers every
// iteration it completes inside its window, and the first one of each depth
// is kept. A thread that comes to a depth already kept takes the kept
// iteration as its own and goes on one deeper. The main thread also drops
// its iteration as soon as its depth is kept (its search watches
// `completedDepth`), then reports the kept one and decides on it.
//
// Each helper owns its Search (line tables, node counters, evaluation) and
// its line of play (history table and generator), and lives on one thread
// for the object's life, so its history and generator carry from one think
// to the next as the main thread's do. Helper n's generator is seeded from n
// once, so that helpers break ties in the move order differently from each
// other and from the main thread.
class HelperPool {
public:
    HelperPool(int count, const EvaluationParameters& parameters, SharedHashTable& table);
    ~HelperPool();
    HelperPool(const HelperPool&) = delete;
    HelperPool& operator=(const HelperPool&) = delete;

    // What an iteration completed inside its window found.
    struct Iteration {
        int depth = 0;
        int score = 0;
        int selectiveDepth = 0;
        Move line[MaxPly];
        int lineLength = 0;
        int lineShown = 0;
    };

    // Every helper starts on a copy of `root`, going no deeper than
    // `depthLimit` and searching only `rootMoves` of the root's moves (see
    // keepChosenMoves), and the think has completed no iteration yet.
    // Returns at once.
    void start(const Board& root, int depthLimit = MainSearchPlyLimit, std::span<const Move> rootMoves = {});
    // Ends the helpers' searches and returns when all of them are idle.
    void stop();
    // Moves made by the helpers in the current (or last) think.
    std::int64_t nodes() const;
    int count() const { return static_cast<int>(helpers.size()); }
    // The helpers' table from the next think on. Only between thinks.
    void useTable(SharedHashTable& table);
    // The helpers' search rules from the next think on. Only between thinks.
    void useRules(const SearchRules& rules);
    // The helpers' evaluation terms from the next think on. Only between thinks.
    void useEvaluationRules(const EvaluationRules& rules);
    // Their static scores from `network`, each with accumulators of its own
    // (null: from the weighted evaluation).
    void useNetwork(const std::shared_ptr<const Network>& network);

    // From a thread of the think whose search has just completed an
    // iteration inside its window: kept unless its depth is kept already.
    void offer(const Search& search);
    // The iteration kept for `depth` in this think, else the deepest one
    // (depth 0: none yet).
    Iteration completed(int depth) const;
    Iteration deepest() const { return completed(deepestDepth.load(std::memory_order_relaxed)); }
    // `iteration` as `search`'s own last one: its best line, which the move
    // order of the next iteration follows.
    static void adopt(const Iteration& iteration, Search& search);
    BusyPositions& busyPositions() { return busyMarks; }
    // Its depth, as the searches of the think watch it.
    const std::atomic<int>& completedDepth() const { return deepestDepth; }
    // What the tests look into: the search of helper `index`. Only between thinks.
    const Search& search(int index) const { return *helpers[static_cast<std::size_t>(index)]->search; }

private:
    struct Helper {
        PlayContext line;
        std::unique_ptr<Search> search;
        std::unique_ptr<Board> board;
        std::thread thread;
    };

    // Ends every started thread for good.
    void quit();
    // A helper's thread: parked until a think starts, then deepens as the
    // main thread does, without its duties.
    void run(int index);

    std::vector<std::unique_ptr<Helper>> helpers;
    BusyPositions busyMarks;
    mutable std::mutex completedMutex;
    std::vector<Iteration> completedIterations; // by depth; depth 0 where none is kept
    std::atomic<int> deepestDepth{0};
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::uint64_t generation = 0; // one per start
    int thinkDepthLimit = MainSearchPlyLimit;
    int busy = 0;                 // helpers that have not finished the current think
    bool quitting = false;
};

} // namespace vrnchess
