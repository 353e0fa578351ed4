/*
 * Runs the extra threads of a parallel think, each deepening the same root on one shared table.
 * start() copies the root to the helpers, raises generation and wakes the threads; run() notices
 * the new generation, calls think() and counts busy down; stop() sets the stop flags and waits for
 * busy to reach zero. Two locks split the state: mutex guards the hand-over of a think,
 * completedMutex the finished iterations that offer() stores and completed() reads.
 */
#include "vrnchess/engine/search_helpers.h"

#include "vrnchess/board/random.h"
#include "vrnchess/engine/think_limits.h"
#include "vrnchess/movegen/move_generator.h"
#include "vrnchess/search/aspiration.h"

#include <algorithm>

namespace vrnchess {

namespace {

// Aspiration fails at one depth after which a helper searches it with the
// full window, as the UCI think does.
constexpr int HelperResearches = 3;

// A multiplier with well-spread bits, so that helpers' seeds differ in every bit.
constexpr std::uint32_t SeedSpread = 0x9E3779B9u;

} // namespace

SearchHelpers::SearchHelpers(int count, const EvaluationParameters& parameters, SharedHashTable& table)
    : completedIterations(MainSearchPlyLimit + 1)
{
    for (int i = 0; i < count; ++i) {
        auto helper = std::make_unique<Helper>();
        // The helper stores nothing of its own: all goes to the shared table.
        helper->search = std::make_unique<Search>(parameters, 0);
        helper->search->sharedTable = &table;
        helper->search->busyPositions = &busyMarks;
        helpers.push_back(std::move(helper));
    }
    // Threads start only once the vector is full: run() indexes helpers, and a push_back that
    // reallocated would move the storage under a running thread.
    try {
        for (int i = 0; i < count; ++i)
            helpers[static_cast<std::size_t>(i)]->thread = std::thread(&SearchHelpers::run, this, i);
    } catch (...) {
        // The threads already started must end before their object goes.
        quit();
        throw;
    }
}

SearchHelpers::~SearchHelpers() { quit(); }

void SearchHelpers::quit()
{
    // Must come first: run() looks at quitting only between thinks, so a helper in the middle of a
    // search would hold up the join.
    stop();
    {
        const std::lock_guard<std::mutex> lock(mutex);
        quitting = true;
    }
    wake.notify_all();
    for (auto& helper : helpers)
        if (helper->thread.joinable())
            helper->thread.join();
}

void SearchHelpers::start(const Board& root, int depthLimit)
{
    {
        std::unique_lock<std::mutex> lock(mutex);
        // A helper still searching would have its board and flags overwritten under it.
        idle.wait(lock, [this] { return busy == 0; });
        {
            const std::lock_guard<std::mutex> kept(completedMutex);
            // Depth 0 marks an empty slot; offer() fills a slot only while it reads 0.
            for (Iteration& iteration : completedIterations)
                iteration.depth = 0;
            deepestDepth.store(0);
        }
        for (auto& helper : helpers) {
            if (helper->board)
                *helper->board = root;
            else
                helper->board = std::make_unique<Board>(root);
            helper->search->stopRequested.store(false);
            helper->search->publishedNodes.store(0);
        }
        thinkDepthLimit = depthLimit;
        ++generation;
        // Set here and not by the helpers as they wake, so that a stop() right after start() also
        // waits for those still asleep.
        busy = count();
    }
    wake.notify_all();
}

void SearchHelpers::stop()
{
    // The flags are atomic and need no lock. A helper that wakes only after this finds its flag
    // set and leaves think() before its first search.
    for (auto& helper : helpers)
        helper->search->stopRequested.store(true);
    std::unique_lock<std::mutex> lock(mutex);
    idle.wait(lock, [this] { return busy == 0; });
}

void SearchHelpers::useTable(SharedHashTable& table)
{
    const std::lock_guard<std::mutex> lock(mutex);
    for (auto& helper : helpers)
        helper->search->sharedTable = &table;
}

std::int64_t SearchHelpers::nodes() const
{
    std::int64_t sum = 0;
    for (const auto& helper : helpers)
        sum += helper->search->publishedNodes.load(std::memory_order_relaxed);
    return sum;
}

// The first thread to complete a depth supplies its result; later results for that depth are
// dropped.
void SearchHelpers::offer(const Search& search)
{
    const int depth = search.iterationDepth;
    const std::lock_guard<std::mutex> lock(completedMutex);
    Iteration& kept = completedIterations[static_cast<std::size_t>(depth)];
    if (kept.depth != 0)
        return;
    kept.depth = depth;
    kept.score = search.bestLine[0].value;
    kept.selectiveDepth = search.selectiveDepth;
    kept.lineLength = search.bestLineLength;
    kept.lineShown = search.bestLineShown;
    std::copy(search.bestLine, search.bestLine + MaxPly, kept.line);
    // Writers hold completedMutex, so the test and the store cannot interleave with another
    // thread's.
    if (depth > deepestDepth.load(std::memory_order_relaxed))
        deepestDepth.store(depth, std::memory_order_relaxed);
}

// Falls back to the deepest iteration when the depth asked for was skipped: with 8 empty and 10
// the deepest, completed(8) returns 10's. Before anything is completed the result has depth 0.
SearchHelpers::Iteration SearchHelpers::completed(int depth) const
{
    const std::lock_guard<std::mutex> lock(completedMutex);
    const Iteration& kept = completedIterations[static_cast<std::size_t>(depth)];
    return kept.depth != 0 ? kept : completedIterations[static_cast<std::size_t>(deepestDepth.load())];
}

void SearchHelpers::adopt(const Iteration& iteration, Search& search)
{
    std::copy(iteration.line, iteration.line + MaxPly, search.bestLine);
    search.bestLineLength = iteration.lineLength;
    search.bestLineShown = iteration.lineShown;
    search.bestLine[0].value = static_cast<std::int16_t>(iteration.score);
}

void SearchHelpers::run(int index)
{
    // Counting from 1 keeps helper 0 from getting the seed 0.
    seedRandom(SeedSpread * static_cast<std::uint32_t>(index + 1));
    Helper& helper = *helpers[static_cast<std::size_t>(index)];
    // Equals generation before the first start(), so a new thread parks at once.
    std::uint64_t seen = 0;
    for (;;) {
        int depthLimit = 0;
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [&] { return quitting || generation != seen; });
            if (quitting)
                return;
            seen = generation;
            depthLimit = thinkDepthLimit;
        }
        think(*helper.search, *helper.board, depthLimit);
        {
            const std::lock_guard<std::mutex> lock(mutex);
            // Changed under the lock, or a waiter that had just tested busy could miss the
            // notification and sleep on.
            --busy;
        }
        idle.notify_all();
    }
}

void SearchHelpers::think(Search& search, Board& board, int depthLimit)
{
    MoveList rootMoves;
    generateMoves(board, rootMoves);
    search.totalNodes = 0;
    if (rootMoves.count == 0)
        return;
    // A legal move stands in the line before any iteration has completed.
    search.bestLine[0] = rootMoves.moves[0];
    search.bestLine[0].value = 0;
    search.bestLineLength = 1;
    search.bestLineShown = 1;
    AspirationWindow window;
    int failedSearches = 0;
    int depth = 1;
    // NoTimeLimit is a quarter of the type's maximum, which leaves room to add the clock.
    const std::int64_t deadline = readClock() + NoTimeLimit;
    while (depth <= depthLimit && depth < MainSearchPlyLimit && !search.stopRequested.load(std::memory_order_relaxed)) {
        search.searchRoot(board, depth, window.searchAlpha(), window.searchBeta(), deadline);
        // An unfinished iteration is never offered.
        if (search.timedOut)
            return;
        // A score the window rejects leaves depth unchanged, so the same depth is searched again.
        if (!window.record(search.bestLine[0].value, depth)) {
            if (++failedSearches >= HelperResearches) {
                window = AspirationWindow{};
                failedSearches = 0;
            }
            continue;
        }
        offer(search);
        // Beyond what any thread has completed, around its score.
        const Iteration done = deepest();
        failedSearches = 0;
        // A helper that completes depth 6 when another has already completed 8 takes over that
        // line and goes on with 9; if 6 is itself the deepest, it goes on with 7.
        if (done.depth >= depth) {
            adopt(done, search);
            window = AspirationWindow::around(done.score, done.depth);
            depth = done.depth + 1;
        } else {
            ++depth;
        }
    }
}

} // namespace vrnchess
