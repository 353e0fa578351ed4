#pragma once

#include "vrnchess/board/board.h"
#include "vrnchess/engine/game_state.h"
#include "vrnchess/engine/reply.h"
#include "vrnchess/engine/helper_pool.h"
#include "vrnchess/engine/think_thread.h"
#include "vrnchess/engine/think_limits.h"
#include "vrnchess/engine/thinking_listener.h"
#include "vrnchess/engine/time_manager.h"
#include "vrnchess/eval/evaluation_parameters.h"
#include "vrnchess/eval/evaluation_rules.h"
#include "vrnchess/search/search.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace vrnchess {

// One complete player: a Board, a Search with its Evaluation and
// transposition table, and the outcome of its last think. It plays in the
// line of play `playLine` (see PlayContext), which its Board draws its keys from
// and a new game reseeds, and which every think on the caller's thread
// searches with; a think on the engine's own think thread searches with
// that thread's line instead, which the engine owns.
//
// The front ends' one way into the search: they set a position (or play
// moves on the engine's Board between thinks), think with limits, stop,
// resize or clear the table and set threads, and read what a think found
// through the operations below, never the Search or its tables.
class Engine {
public:
    explicit Engine(PlayContext& playLine);
    Engine(PlayContext& playLine, const EvaluationParameters& parameters);

    // Start position, generator reseeded; optionally an empty table.
    void newGame(bool clearHashTable);

    // The engine's turn in the game: a draw that already stands on the board
    // is announced without a move; otherwise a think decides. gameState
    // holds the reply's state afterwards.
    Reply reply(int timeLimit, int depthLimit);

    // Iterative deepening within timeLimit milliseconds and depthLimit plies.
    // The move's `value` holds the score of the last completed iteration.
    // Afterwards gameState tells whether the game goes on, however the think
    // ended: a mate, stalemate or draw is reported only when it stands on the
    // board after the move (the move is then the one that brings it about)
    // or, with no legal move at the root, before it (the move is then the
    // no-move value).
    Move think(int timeLimit, int depthLimit);
    // The same think under any of ThinkLimits' limits.
    Move think(const ThinkLimits& limits);

    // The line of play the engine plays in on the caller's thread.
    PlayContext& playContext() const { return line; }

    // The position of the next think, a game in progress.
    void setPosition(const Board& position);
    const Board& position() const { return *board; }
    // The same position, for a front end to play the game's moves on (and
    // take them back, or load a FEN) between thinks.
    Board& position() { return *board; }
    // The quiescence search's score of the position for the side to move,
    // by the engine's weights. Between thinks.
    int quiescenceScore();

    // Thinks under `limits` on the engine's think thread (started on first
    // use, then parked between thinks) and hands the move to `done` there;
    // returns at once. False, with the reason in `error`, when that thread
    // cannot be started: nothing runs then.
    bool startThinking(const ThinkLimits& limits, std::function<void(const Move&)> done, std::string& error);
    // Ends the running think, from any thread, as its hard limit would.
    void stopThinking() { search->stopRequested.store(true); }
    // The interface played the move a `ponder` think pondered on: from any
    // thread, the think goes on on its clock, counted from its start, or
    // ends at once where its clock says so.
    void ponderHit();
    // What stopThinking sets, for a signal handler, which may only store to
    // an atomic. startThinking clears it; whoever thinks on its own thread
    // (the console) clears it before the think.
    std::atomic<bool>& stopFlag() { return search->stopRequested; }
    // Returns once the think started last and its `done` have returned.
    void waitForThink();

    // Takes back up to `plies` plies; the game state becomes that of the
    // position reached.
    void takeBack(int plies);

    // The state that playing `move` (the no-move value: passing) leads to.
    GameState classifyResult(const Move& move);
    // Occurrences of the current position in the game, the current one included.
    int countRepetitions() const { return vrnchess::countRepetitions(*board); }

    // Threads of every later think, the main one included: from 2 on, the
    // search runs with helpers on a shared table (see HelperPool); 1 is
    // the single-threaded search, with its own table. Only between thinks.
    void setThreads(int count);
    // Every later think evaluates with `parameters`, on every thread; the
    // tables, which hold scores of the old weights, start empty. Nothing
    // changes when they are the weights in use. Only between thinks.
    void setEvaluationParameters(const EvaluationParameters& parameters);
    const EvaluationParameters& evaluationParameters() const { return search->evaluation->parameters; }
    // Every later think evaluates with the terms `rules` choose, on every
    // thread; the tables, which hold scores of the old terms, start empty.
    // Nothing changes when they are the rules in use. Only between thinks.
    void setEvaluationRules(const EvaluationRules& rules);
    const EvaluationRules& evaluationRules() const { return search->evaluation->rules; }
    // Every later think takes its static scores from `network` (null: from
    // the weighted evaluation), on every thread; the tables start empty.
    // Nothing changes when it is the network in use. Only between thinks.
    void setNetwork(std::shared_ptr<const Network> network);
    std::shared_ptr<const Network> network() const
    {
        return search->network ? search->network->network() : nullptr;
    }
    int threads() const { return helpers ? helpers->count() + 1 : 1; }
    // The table of `slots` entries (a power of two), empty: the private one
    // of the single-threaded search, or with helpers the shared one. Only one
    // of them is ever held. Without the memory for it, the table keeps its
    // old size, emptied, and std::bad_alloc leaves.
    void resizeHashTable(std::uint32_t slots);
    // Empties the table in use (the single-threaded and the shared one).
    void clearHashTable();
    // The rules of every later think, on every thread. Only between thinks.
    void setSearchRules(const SearchRules& rules);
    const SearchRules& searchRules() const { return search->rules; }
    // Per-mille of the table in use that holds positions, from a sample.
    int hashFullPerMille() const;
    // Moves made by the last think (or the one running), on every thread.
    std::int64_t thinkNodes() const { return search->totalNodes + (helpers ? helpers->nodes() : 0); }
    // The same during a think, on the think's own thread, with the main
    // thread's iteration under way counted too.
    std::int64_t thinkNodesSoFar() const { return thinkNodes() + search->nodes; }
    // The line of the last completed iteration as a thinking line shows it,
    // the move played first; what a ponder move is taken from.
    std::span<const Move> shownLine() const
    {
        return {search->bestLine, static_cast<std::size_t>(std::min<int>(search->bestLineShown, MaxPly))};
    }

    // What the tests look into: the main thread's search, the shared table
    // and the helper pool (both null on one thread).
    const Search& mainSearch() const { return *search; }
    const SharedHashTable* sharedHashTable() const { return sharedTable.get(); }
    HelperPool* helperPool() { return helpers.get(); }

    GameState gameState = InProgress;
    std::int32_t depthReached = 0;
    std::int32_t selectiveDepth = 0;
    // Told of every iteration while set; the engine does not own it.
    ThinkingListener* listener = nullptr;

private:
    // A think with the history and generator of `context`, on the clock
    // started for it.
    Move thinkIn(PlayContext& context, const ThinkLimits& limits);
    // The clock of a think about to start, on the thread that starts it.
    void startClock(const ThinkLimits& limits);

    std::unique_ptr<Search> search;
    // Declared before the helpers, which search on it, so that it outlives them.
    std::unique_ptr<SharedHashTable> sharedTable;
    std::unique_ptr<HelperPool> helpers;
    // Slots of the table in use, whichever it is.
    std::uint32_t tableSlots = HashTable::DefaultEntryCount;
    std::unique_ptr<Board> board;
    TimeManager clock;

    PlayContext& line;
    // The think thread's line of play: its searches carry their history and
    // generator from one think to the next, as the console's do.
    PlayContext thinkThreadLine;
    // Last: it ends, waiting for its think, before what the think uses goes.
    std::unique_ptr<ThinkThread> thinkThread;
};

} // namespace vrnchess
