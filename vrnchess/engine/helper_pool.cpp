/*
 * Runs a fixed set of helper threads that search the main thread's root beside it and share
 * completed iterations. start copies the root and the limits to the helpers, then raises
 * `generation`; each thread parked in run sees the new number, deepens and lowers `busy`, on which
 * start and stop wait. `mutex` guards this hand-over, while `completedMutex` guards the kept
 * iterations, so that offering or taking one during a think does not contend with it.
 */
#include "vrnchess/engine/helper_pool.h"

#include "vrnchess/engine/iterative_deepening.h"

#include <algorithm>

namespace vrnchess {

namespace {

// A multiplier with well-spread bits, so that helpers' seeds differ in every bit.
constexpr std::uint32_t SeedSpread = 0x9E3779B9u;

} // namespace

HelperPool::HelperPool(int count, const EvaluationParameters& parameters, SharedHashTable& table)
    : completedIterations(MainSearchPlyLimit + 1)
{
    for (int i = 0; i < count; ++i) {
        auto helper = std::make_unique<Helper>();
        // Counting from i + 1 keeps the first seed from being zero: helper 0 gets 0x9E3779B9,
        // helper 1 twice that modulo 2^32, 0x3C6EF372.
        helper->line.random.seed(SeedSpread * static_cast<std::uint32_t>(i + 1));
        // The helper stores nothing of its own: all goes to the shared table.
        helper->search = std::make_unique<Search>(helper->line, parameters, 0);
        helper->search->table.share(&table);
        helper->search->busyPositions = &busyMarks;
        helpers.push_back(std::move(helper));
    }
    // Threads start only once `helpers` is full, since run indexes the vector and a later
    // push_back could move its storage.
    try {
        for (int i = 0; i < count; ++i)
            helpers[static_cast<std::size_t>(i)]->thread = std::thread(&HelperPool::run, this, i);
    } catch (...) {
        // The threads already started must end before their object goes.
        quit();
        throw;
    }
}

HelperPool::~HelperPool() { quit(); }

void HelperPool::quit()
{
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

void HelperPool::start(const Board& root, int depthLimit, std::span<const Move> rootMoves)
{
    {
        std::unique_lock<std::mutex> lock(mutex);
        // With every helper idle, the boards and searches can be written here without a race: run
        // touches them only after it has seen the new generation under `mutex`.
        idle.wait(lock, [this] { return busy == 0; });
        {
            const std::lock_guard<std::mutex> kept(completedMutex);
            for (Iteration& iteration : completedIterations)
                iteration.depth = 0;
            deepestDepth.store(0);
        }
        for (auto& helper : helpers) {
            if (helper->board)
                *helper->board = root;
            else
                helper->board = std::make_unique<Board>(root);
            helper->search->chosenRootMoves.assign(rootMoves.begin(), rootMoves.end());
            helper->search->stopRequested.store(false);
            helper->search->publishedNodes.store(0);
        }
        thinkDepthLimit = depthLimit;
        ++generation;
        busy = count();
    }
    wake.notify_all();
}

void HelperPool::stop()
{
    // The flags go up before the wait, as `busy` falls only when a helper's deepen returns; the
    // next start clears them.
    for (auto& helper : helpers)
        helper->search->stopRequested.store(true);
    std::unique_lock<std::mutex> lock(mutex);
    idle.wait(lock, [this] { return busy == 0; });
}

void HelperPool::useTable(SharedHashTable& table)
{
    const std::lock_guard<std::mutex> lock(mutex);
    for (auto& helper : helpers)
        helper->search->table.share(&table);
}

void HelperPool::useRules(const SearchRules& rules)
{
    const std::lock_guard<std::mutex> lock(mutex);
    for (auto& helper : helpers)
        helper->search->rules = rules;
}

void HelperPool::useEvaluationRules(const EvaluationRules& rules)
{
    const std::lock_guard<std::mutex> lock(mutex);
    for (auto& helper : helpers)
        helper->search->evaluation->rules = rules;
}

void HelperPool::useNetwork(const std::shared_ptr<const Network>& network)
{
    const std::lock_guard<std::mutex> lock(mutex);
    for (auto& helper : helpers)
        helper->search->network = network ? std::make_unique<NetworkEvaluation>(network) : nullptr;
}

std::int64_t HelperPool::nodes() const
{
    std::int64_t sum = 0;
    for (const auto& helper : helpers)
        sum += helper->search->publishedNodes.load(std::memory_order_relaxed);
    return sum;
}

void HelperPool::offer(const Search& search)
{
    const int depth = search.iterationDepth;
    const std::lock_guard<std::mutex> lock(completedMutex);
    Iteration& kept = completedIterations[static_cast<std::size_t>(depth)];
    // The first to finish wins: a second thread completing depth 8 changes nothing, so whoever
    // takes depth 8 gets the same line.
    if (kept.depth != 0)
        return;
    kept.depth = depth;
    kept.score = search.bestLine[0].value;
    kept.selectiveDepth = search.selectiveDepth();
    kept.lineLength = search.bestLineLength;
    kept.lineShown = search.bestLineShown;
    std::copy(search.bestLine, search.bestLine + MaxPly, kept.line);
    // Relaxed order is enough, because the iteration itself is read under `completedMutex`.
    if (depth > deepestDepth.load(std::memory_order_relaxed))
        deepestDepth.store(depth, std::memory_order_relaxed);
}

HelperPool::Iteration HelperPool::completed(int depth) const
{
    const std::lock_guard<std::mutex> lock(completedMutex);
    const Iteration& kept = completedIterations[static_cast<std::size_t>(depth)];
    // With nothing kept, `deepestDepth` is 0 and slot 0 comes back with depth 0, which deepen
    // reads as nothing to adopt.
    return kept.depth != 0 ? kept : completedIterations[static_cast<std::size_t>(deepestDepth.load())];
}

void HelperPool::adopt(const Iteration& iteration, Search& search)
{
    std::copy(iteration.line, iteration.line + MaxPly, search.bestLine);
    search.bestLineLength = iteration.lineLength;
    search.bestLineShown = iteration.lineShown;
    search.bestLine[0].value = static_cast<std::int16_t>(iteration.score);
}

void HelperPool::run(int index)
{
    Helper& helper = *helpers[static_cast<std::size_t>(index)];
    // `generation` starts at 0 too, so a helper parks until the first start; a start made before
    // the thread gets here is still noticed, as the numbers already differ.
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
        DeepeningLimits limits;
        limits.depth = depthLimit;
        // Runs without the lock, so that helpers search side by side and stop can take `mutex`
        // meanwhile.
        deepen(*helper.search, *helper.board, this, limits, nullptr);
        {
            const std::lock_guard<std::mutex> lock(mutex);
            --busy;
        }
        idle.notify_all();
    }
}

} // namespace vrnchess
