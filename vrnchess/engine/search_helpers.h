#pragma once

#include "vrnchess/board/board.h"
#include "vrnchess/eval/evaluation_parameters.h"
#include "vrnchess/search/search.h"
#include "vrnchess/search/shared_hash_table.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vrnchess {

// The helper threads of a parallel think. While the main thread thinks, each
// helper searches the same root by iterative deepening of its own on the
// shared table, so that the main thread finds much of its tree already
// searched. Helpers decide nothing: their moves and scores reach the main
// thread only through the table.
//
// Each helper owns its Search (line tables, node counters, evaluation) and
// lives on one thread for the object's life, so the thread's history table
// and random generator carry from one think to the next as the main
// thread's do. Helper n seeds its generator from n once, so that helpers
// break ties in the move order differently from each other and from the
// main thread; odd helpers also start one ply deeper, so that the helpers
// spread over two depths.
class SearchHelpers {
public:
    SearchHelpers(int count, const EvaluationParameters& parameters, SharedHashTable& table);
    ~SearchHelpers();
    SearchHelpers(const SearchHelpers&) = delete;
    SearchHelpers& operator=(const SearchHelpers&) = delete;

    // Every helper starts on a copy of `root`. Returns at once.
    void start(const Board& root);
    // Ends the helpers' searches and returns when all of them are idle.
    void stop();
    // Moves made by the helpers in the current (or last) think.
    std::int64_t nodes() const;
    int count() const { return static_cast<int>(helpers.size()); }
    // The helpers' table from the next think on. Only between thinks.
    void useTable(SharedHashTable& table);

private:
    struct Helper {
        std::unique_ptr<Search> search;
        std::unique_ptr<Board> board;
        std::thread thread;
    };

    // Ends every started thread for good.
    void quit();
    void run(int index);
    static void think(Search& search, Board& board, int index);

    std::vector<std::unique_ptr<Helper>> helpers;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::uint64_t generation = 0; // one per start
    int busy = 0;                 // helpers that have not finished the current think
    bool quitting = false;
};

} // namespace vrnchess
