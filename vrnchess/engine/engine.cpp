/*
 * Binds one main search to a board, a hash table and optional helper threads, and judges how the
 * game stands after a move. With one thread the table is the search's own; with helpers it is
 * replaced by a shared one. Changes to rules, weights or network go to the main search and then to
 * the helpers if there are any. A change to the evaluation also clears the table. A background
 * think waits for the one before it.
 */
#include "vrnchess/engine/engine.h"

#include "vrnchess/movegen/move_generator.h"

#include <algorithm>

namespace vrnchess {

Engine::Engine(PlayContext& playLine) : Engine(playLine, EvaluationParameters{}) {}

Engine::Engine(PlayContext& playLine, const EvaluationParameters& parameters)
    : search(std::make_unique<Search>(playLine, parameters)), board(std::make_unique<Board>(playLine.random)),
      line(playLine)
{
}

void Engine::newGame(bool clearHashTable)
{
    gameState = InProgress;
    board->resetBoard(line.random);
    if (clearHashTable)
        this->clearHashTable();
}

void Engine::setThreads(int count)
{
    // The helpers go before the table they were given by reference. The two pointers cleared next
    // point into the pool, so they must not outlive it.
    helpers.reset();
    search->busyPositions = nullptr;
    search->completedDepth = nullptr;
    if (count <= 1) {
        // Back to one thread: the shared table goes before the private one
        // comes back, so that the two are never held at once.
        search->table.share(nullptr);
        sharedTable.reset();
        // Sharing shrank the private table to 0 slots, so it is rebuilt here; when already on one
        // thread the sizes agree and the entries stay.
        if (search->table.own().entryCount != tableSlots)
            search->table.replaceOwn(tableSlots);
        return;
    }
    // A failure from here on leaves no helpers; the caller goes back to one thread.
    if (!sharedTable) {
        // Frees the private table before the shared one is allocated. Going from, say, 4 threads
        // to 8 skips this block and keeps the shared table with its entries.
        search->table.replaceOwn(0);
        sharedTable = std::make_unique<SharedHashTable>(std::max<std::uint32_t>(tableSlots, 1));
        search->table.share(sharedTable.get());
    }
    // The main search is one of the threads, so a count of 4 makes 3 helpers. The pool is built
    // from the weights alone; rules and network have to be handed over again each time.
    helpers = std::make_unique<HelperPool>(count - 1, search->evaluation->parameters, *sharedTable);
    helpers->useRules(search->rules);
    helpers->useEvaluationRules(search->evaluation->rules);
    helpers->useNetwork(network());
    search->busyPositions = &helpers->busyPositions();
    search->completedDepth = &helpers->completedDepth();
}

void Engine::setEvaluationParameters(const EvaluationParameters& parameters)
{
    if (parameters == search->evaluation->parameters)
        return;
    // The rules live inside the evaluation object about to be replaced, so they are carried across
    // by hand.
    const EvaluationRules rules = search->evaluation->rules;
    search->evaluation = std::make_unique<Evaluation>(parameters);
    search->evaluation->rules = rules;
    // The helpers' searches are built from the main search's weights.
    if (helpers)
        setThreads(threads());
    // Stored entries come from searches with the old weights and would mix with scores from the
    // new ones.
    clearHashTable();
}

void Engine::setEvaluationRules(const EvaluationRules& rules)
{
    if (rules == search->evaluation->rules)
        return;
    search->evaluation->rules = rules;
    if (helpers)
        helpers->useEvaluationRules(rules);
    clearHashTable();
}

void Engine::setNetwork(std::shared_ptr<const Network> weights)
{
    // Compares the pointers, not the weights behind them; null takes the network away.
    if (weights == network())
        return;
    search->network = weights ? std::make_unique<NetworkEvaluation>(weights) : nullptr;
    if (helpers)
        helpers->useNetwork(weights);
    clearHashTable();
}

void Engine::resizeHashTable(std::uint32_t slots)
{
    // The old table goes first, so that Hash bounds the memory held even
    // while the new one is made.
    const std::uint32_t previous = tableSlots;
    auto make = [this](std::uint32_t size) {
        if (sharedTable) {
            search->table.share(nullptr);
            sharedTable.reset();
            sharedTable = std::make_unique<SharedHashTable>(std::max<std::uint32_t>(size, 1));
            search->table.share(sharedTable.get());
            if (helpers)
                helpers->useTable(*sharedTable);
        } else {
            search->table.replaceOwn(size);
        }
        tableSlots = size;
    };
    try {
        make(slots);
    } catch (const std::bad_alloc&) {
        make(previous);
        throw;
    }
}

void Engine::setSearchRules(const SearchRules& rules)
{
    search->rules = rules;
    if (helpers)
        helpers->useRules(rules);
}

void Engine::clearHashTable()
{
    search->table.clear();
}

int Engine::quiescenceScore()
{
    search->ply = 0;
    // The widest window, so the score comes back as a value rather than as a bound.
    return search->quiesce(*board, -MateScore, MateScore);
}

void Engine::setPosition(const Board& position)
{
    *board = position;
    gameState = InProgress;
}

bool Engine::startThinking(const ThinkLimits& limits, std::function<void(const Move&)> done, std::string& error)
{
    if (!thinkThread)
        thinkThread = std::make_unique<ThinkThread>();
    // The previous think must be over before its stop flag and clock are reset for this one.
    thinkThread->wait();
    // Cleared here, before the think starts, so that a stop that comes
    // between this call and the think's first move still ends it.
    search->stopRequested.store(false);
    startClock(limits);
    // The limits are copied and the callback moved into the task, so the caller's own may go out
    // of scope. The callback runs inside the task, once the think has its move.
    return thinkThread->run([this, limits, done = std::move(done)] { done(thinkIn(thinkThreadLine, limits)); },
                            error);
}

void Engine::waitForThink()
{
    if (thinkThread)
        thinkThread->wait();
}

int Engine::hashFullPerMille() const
{
    constexpr std::uint32_t Sample = 1000;
    return search->table.usedPerMille(Sample, search->rules.tableLayout());
}

Reply Engine::reply(int timeLimit, int depthLimit)
{
    // A game already drawn by either rule is answered without a search, with an empty move that
    // carries only the side to move.
    const GameState standing = standingState(*board);
    if (standing == DrawByRepetition || standing == DrawByFiftyMoveRule) {
        gameState = standing;
        Move none{};
        none.color = board->sideToMove;
        return {none, standing};
    }
    const Move move = think(timeLimit, depthLimit);
    return {move, gameState};
}

void Engine::takeBack(int plies)
{
    // Stops at the start of the history: asking for 5 plies after 3 undoes 3. The state is then
    // worked out afresh, so a finished game can be in progress again.
    for (; plies > 0 && board->historyCount > 0; --plies)
        board->unmakeMove();
    gameState = standingState(*board);
}

// Plays the move on the board, looks at the opponent's replies and takes it back, so the board
// ends as it began. An empty move means the mover has none: mated if in check, otherwise
// stalemate.
GameState Engine::classifyResult(const Move& move)
{
    const int mover = board->sideToMove;
    if (move.isNone()) {
        // No legal move at the root.
        if (board->inCheck())
            return mover == White ? BlackMates : WhiteMates;
        return Stalemate;
    }
    board->makeMove(move);
    MoveList replies;
    generateMoves(*board, replies);
    GameState state = InProgress;
    // Tested before the draws, so a move that mates wins even if it also completes a repetition or
    // reaches the fifty-move limit.
    if (replies.count == 0)
        state = board->inCheck() ? (mover == White ? WhiteMates : BlackMates) : Stalemate;
    else if (countRepetitions() >= 3)
        state = DrawByRepetition;
    else if (pliesSinceProgress(*board) >= FiftyMoveRulePlies)
        state = DrawByFiftyMoveRule;
    board->unmakeMove();
    // Resignation needs a game still in progress: a hopeless score does not override a draw or
    // mate just reached.
    if (state == InProgress && move.value <= -MateFound)
        state = mover == White ? WhiteResigns : BlackResigns;
    return state;
}

} // namespace vrnchess
