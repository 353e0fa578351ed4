#include "vrnchess/engine/engine.h"
#include "vrnchess/engine/iterative_deepening.h"
#include "vrnchess/engine/multi_line_deepening.h"
#include "vrnchess/movegen/move_generator.h"

#include <algorithm>

namespace vrnchess {

namespace {

// The main thread's part of a think: the clock, the reports to the
// listener, and the decision to end.
class EngineDuties final : public MainThreadDuties {
public:
    EngineDuties(Engine& thinking, const Search& mainSearch, const ThinkLimits& thinkLimits, TimeManager& thinkClock)
        : engine(thinking), search(mainSearch), limits(thinkLimits), clock(thinkClock)
    {
    }

    std::int64_t deadline() const override { return clock.deadline(); }

    bool goOn(const IterationOutcome& outcome) override
    {
        const Search& s = search;
        engine.depthReached = outcome.depth;
        engine.selectiveDepth = outcome.selectiveDepth;
        if (engine.listener)
            engine.listener->iterationDone({outcome.depth, outcome.score, readClock() - clock.startTime(),
                                            outcome.adopted ? 0 : s.nodes, engine.thinkNodes(),
                                            outcome.selectiveDepth, s.bestLine,
                                            std::min<int>(s.bestLineShown, MaxPly), outcome.cutOff, outcome.bound,
                                            outcome.lineNumber, outcome.cutOff && s.keptCutLine()});
        // Only a completed depth tells what the move is; of several lines, the best.
        if (!outcome.cutOff && outcome.bound == Exact && outcome.lineNumber <= 1)
            clock.record(s.bestLine[0], outcome.score);
        // The search sees the node count only every 1024 moves, which a
        // search answered from the table may never make.
        return !outcome.cutOff && s.totalNodes < limits.nodes;
    }

    bool beginAnother() const override { return clock.beginAnother(readClock()); }

private:
    Engine& engine;
    const Search& search;
    const ThinkLimits& limits;
    TimeManager& clock;
};

} // namespace

Move Engine::think(int timeLimit, int depthLimit)
{
    ThinkLimits limits;
    limits.moveMilliseconds = timeLimit;
    limits.depth = depthLimit;
    return think(limits);
}

Move Engine::think(const ThinkLimits& limits)
{
    startClock(limits);
    return thinkIn(line, limits);
}

void Engine::startClock(const ThinkLimits& limits)
{
    MoveList rootMoves;
    generateMoves(*board, rootMoves);
    clock.start(limits, search->rules, readClock(), rootMoves.count);
    search->deadlineHeld.store(limits.ponder);
}

void Engine::ponderHit()
{
    const bool goOn = clock.ponderHit(readClock());
    search->deadlineHeld.store(false);
    if (!goOn)
        stopThinking();
}

Move Engine::thinkIn(PlayContext& context, const ThinkLimits& limits)
{
    search->context = &context;
    MoveList rootMoves;
    generateMoves(*board, rootMoves);
    if (rootMoves.count == 0) {
        Move none{};
        none.color = board->sideToMove;
        none.value = static_cast<std::int16_t>(board->inCheck() ? -MateScore : 0);
        depthReached = 0;
        selectiveDepth = 0;
        gameState = classifyResult(none);
        return none;
    }
    // With moves to choose from, at least one iteration runs: a zero limit
    // would otherwise return no move and claim a stalemate.
    DeepeningLimits deepening;
    deepening.depth = std::max(limits.depth, 1);
    EngineDuties duties(*this, *search, limits, clock);
    depthReached = 1;
    search->nodeLimit = limits.nodes;
    search->chosenRootMoves = limits.rootMoves;
    search->progress = listener ? listener->progress() : nullptr;
    search->nextProgress = readClock() + SearchProgress::ProgressInterval;
    // Before the helpers start: they read the think's generation.
    search->table.newSearch();
    if (helpers)
        helpers->start(*board, deepening.depth, limits.rootMoves);
    if (limits.lines > 1)
        deepenLines(*search, *board, limits.lines, deepening, duties);
    else
        deepen(*search, *board, helpers.get(), deepening, &duties);
    if (helpers)
        helpers->stop();
    search->nodeLimit = NoNodeLimit;
    search->progress = nullptr;
    const Move move = search->bestLine[0];
    // Also after the clock: the state must always be that of the move made.
    gameState = classifyResult(move);
    return move;
}

} // namespace vrnchess
