#pragma once

#include "vrnchess/board/board.h"
#include "vrnchess/board/move.h"
#include "vrnchess/eval/evaluation.h"
#include "vrnchess/eval/evaluation_parameters.h"
#include "vrnchess/eval/network_evaluation.h"
#include "vrnchess/search/busy_positions.h"
#include "vrnchess/search/hash_table.h"
#include "vrnchess/search/mate_score.h"
#include "vrnchess/search/play_context.h"
#include "vrnchess/search/search_progress.h"
#include "vrnchess/search/search_rules.h"
#include "vrnchess/search/transposition_table.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace vrnchess {

// Rows of the triangular line table; the quiescence search stops one short
// of the last row so that nothing is written outside it.
constexpr int MaxPly = MaxSearchPlies;
// The deepest node the main search opens.
constexpr int MainSearchPlyLimit = 99;

// Milliseconds of a 64-bit monotonic clock: readings are only compared.
std::int64_t readClock();

// Negamax alpha-beta with principal-variation re-searches, null move,
// extensions, repetition test, transposition cut-offs and a quiescence
// search, working on the Board in place.
//
// alignas: starts and ends on cache lines of its own. Each thread of a
// parallel think writes its own Search all the time; two of them sharing a
// line with their neighbours on the heap ran a third slower.
class alignas(64) Search {
public:
    // A table of `tableSlots` slots (a power of two; 0 for a search that
    // keeps nothing of its own, as on a shared table), for the play context
    // `play`.
    Search(PlayContext& play, const EvaluationParameters& parameters,
           std::uint32_t tableSlots = HashTable::DefaultEntryCount);
    int alphaBeta(Board& board, int depth, int alpha, int beta);
    int quiesce(Board& board, int alpha, int beta);
    // One iteration; an iteration cut off (by the deadline, a stop, the node
    // limit or overtaking) returns iterationAborted(), the board back at the
    // root and bestLine untouched (under rules.keepCutIteration: the line of
    // the best root move it has searched in full, if any).
    int searchRoot(Board& board, int depth, int alpha, int beta, std::int64_t deadline);

    // The play context the search belongs to: its history is raised and its
    // generator breaks the move order's ties. Not owned: whoever plays owns
    // it (see PlayContext); an Engine points it at the context of the thread
    // each think runs on.
    PlayContext* context;

    // Sort, then (under rules.killerMoves) bring the ply's killer moves to
    // the head of the quiet moves, then the previous best line's move (or
    // the hash move) to the front. True when a move came to the front.
    bool orderMoves(MoveList& list, int ply, std::uint64_t key);
    void updatePV(const Move& move);
    // Under rules.lazyOrdering: the pick keys of the moves from `first` on,
    // killers ranked after captures and checks (under rules.exchangeOrdering
    // also after the captures that do not lose on the board's exchange);
    // then the best of those from `next` on brought to `next`.
    // Under rules.continuationHistory a quiet move's history counts its
    // continuation scores after the moves that led to the board.
    void rankForPicking(const Board& board, const MoveList& list, int first, std::uint64_t* keys) const;
    static void pickNext(MoveList& list, int next, std::uint64_t* keys);
    // The killers of `atPly` found in the list, moved to the head of its
    // quiet moves that the sort left after the captures and checks.
    void promoteKillers(Move* moves, int count, int atPly) const;

    // The principal variation of the last iteration: row 0 of the triangular
    // table as it completed (see below), the line the next iteration's move
    // order follows and the think reports:
    //  - bestLineLength: the moves the order follows;
    //  - bestLineShown: the moves a thinking line shows, those the search
    //    found itself, cut at the first that is not legal where it stands.
    // Both are kept (and adopted) together with bestLine.
    Move bestLine[MaxPly];
    std::int32_t bestLineLength = 0;
    std::int32_t bestLineShown = 0;

    // What the last iteration left, for its think: whether it ended before
    // its result (at the deadline, a stop request, the node limit or
    // overtaken), whether it was overtaken by another thread's deeper one,
    // whether it kept its root move all the same (keepCutIteration), and
    // its deepest ply.
    bool iterationAborted() const { return iteration.aborted; }
    bool overtaken() const { return iteration.overtaken; }
    bool keptCutLine() const { return iteration.keptCutLine; }
    int selectiveDepth() const { return iteration.selectiveDepth; }
    // Whether a root move of it has raised alpha, and the score it raised
    // it to: what an iteration cut off still found.
    bool rootRaised() const { return iteration.rootRaised; }
    int rootScore() const { return iteration.rootScore; }
    // Whether the last ordering at a ply below the root was still on the
    // previous iteration's line.
    bool followingLine() const { return iteration.followingLine; }
    // The part of row `atPly` of the line table that its node's own search
    // found (see IterationState).
    int searchedLineEnd(int atPly) const { return iteration.pvSearchedLength[atPly]; }

private:
    // What an iteration owns: set up by searchRoot, written by every node.
    //
    // The lines, and their four lengths. Each node at ply p writes its best
    // line into row p of the triangular table, from column p on:
    //  - pvLength[p] ends the row: the node's move and the row below it;
    //  - pvSearchedLength[p] ends the part of the row this node's own search
    //    found. A transposition cut-off puts the table's move in its row and,
    //    through pvLength, whatever the row below still holds from another
    //    node; the move ordering reads those columns as they are, so the
    //    line shown is cut here instead of in the table.
    // Each completed iteration copies row 0 to bestLine, pvLength[0] to
    // bestLineLength and pvSearchedLength[0] to bestLineShown.
    struct IterationState {
        Move principalVariation[MaxPly][MaxPly];
        std::int32_t pvLength[MaxPly];
        std::int32_t pvSearchedLength[MaxPly];
        // Under rules.improvingTrend: per ply of the current line, its
        // position's static score; NoStaticScore where none was taken.
        std::int32_t staticAtPly[MaxPly] = {};
        std::int32_t nonPawnMaterial[2] = {0, 0};
        bool followingLine = false;
        bool aborted = false;
        bool overtaken = false;
        bool rootRaised = false;
        bool keptCutLine = false;
        std::int32_t rootScore = 0;
        std::int32_t selectiveDepth = 0;
    } iteration;
    static constexpr std::int32_t NoStaticScore = -2 * MateScore;

public:
    // Under rules.killerMoves: per ply, the last two quiet moves (newest
    // first) that made a position there fail high; a no-move where none.
    // Kept from one iteration and one think to the next: a killer counts
    // only where it is one of the position's own moves.
    Move killers[MaxPly][2];
    SearchRules rules = SearchRules::classic();
    std::int32_t iterationDepth = 0;
    std::unique_ptr<Evaluation> evaluation;
    // While set, the static scores come from the network instead; the
    // weighted evaluation still gives the piece values the pruning and the
    // exchanges count by.
    std::unique_ptr<NetworkEvaluation> network;
    int staticEvaluation(const Board& board) { return network ? network->evaluate(board) : evaluation->evaluate(board); }
    // Where the iteration is cut off, in readClock() milliseconds; read with
    // the stop request, every 1024 moves. None outside an iteration, so that
    // a quiescence search of its own is never cut off.
    static constexpr std::int64_t NoDeadline = std::numeric_limits<std::int64_t>::max();
    std::int64_t deadline = NoDeadline;
    // Set while the think ponders, from another thread: the deadline counts
    // only once it is cleared (the interface played the move pondered on).
    std::atomic<bool> deadlineHeld{false};
    // Set from another thread to end the think as the deadline would; the
    // search never clears it.
    std::atomic<bool> stopRequested{false};
    // In a parallel think, the deepest iteration that any of its threads has
    // completed. An iteration that is not deeper has nothing left to find:
    // it ends as at a stop, overtaken().
    const std::atomic<int>* completedDepth = nullptr;
    // In a parallel think, the positions its threads are on; not owned.
    BusyPositions* busyPositions = nullptr;
    // Moves made by the think (totalNodes) after which it ends as at the
    // deadline; tested every 1024 moves, so it may be passed by up to 1023.
    std::int64_t nodeLimit = std::numeric_limits<std::int64_t>::max();
    // The root searches only these of its moves (see keepChosenMoves);
    // empty: all of them.
    std::vector<Move> chosenRootMoves;
    // Told of the search's progress while set; not owned. Costs a clock
    // reading per root move.
    SearchProgress* progress = nullptr;
    std::int64_t nextProgress = 0;
    std::int32_t ply = 0;
    // Positions scored as drawn by the fifty-move rule: a node that sees the
    // count rise while it searches keeps its score out of the table.
    std::uint64_t fiftyMoveDraws = 0;
    std::int64_t nodes = 0;
    // Moves made by all iterations of the current think.
    std::int64_t totalNodes = 0;
    // Its own table, or the one a parallel think shares (table.share).
    TranspositionTable table;
    // totalNodes + nodes as other threads may read it: written every 1024
    // moves and after each iteration.
    std::atomic<std::int64_t> publishedNodes{0};

private:
    bool stopOrNodeLimit() const
    {
        return stopRequested.load(std::memory_order_relaxed) || totalNodes + nodes >= nodeLimit;
    }
    // The stop request, the node limit, another thread's deeper iteration
    // and the deadline, each of which cuts the iteration off (by throwing to
    // searchRoot); and the progress report when it is due.
    void testLimits();
    // The deadline's part of it; returns the clock's reading.
    std::int64_t testClock();
    void countNonPawnMaterial(const Board& board);
    // A move of the line: made, counted, and the deepest ply noted.
    void makeChildMove(Board& board, const Move& move);
    bool extensionAllowed() const;

    // What a node of the main search knows of its position before its moves.
    struct Node {
        std::uint64_t key;
        // Less a ply under the internal reduction, once the moves are known.
        int depth;
        int alpha;
        int beta;
        bool pvNode;
        bool inCheck = false;
        // A null window, not in check, below the root: the static pruning applies.
        bool prunable = false;
        // Taken only where a pruning rule will look at it; else 0.
        int staticScore = 0;
        // Unknown counts as improving: it prunes no harder.
        bool improving = true;
        // The null move's reply mates: the node's moves are extended.
        bool mateThreat = false;
        // fiftyMoveDraws as the node began: a score that such a draw went
        // into holds at this count only, and stays out of the table.
        std::uint64_t fiftyMoveDrawsBefore = 0;
    };
    // The steps of alphaBeta below the table's cut-off, in order.
    bool repeatsEarlierPosition(const Board& board) const;
    Node assessNode(const Board& board, std::uint64_t key, int depth, int alpha, int beta, bool pvNode);
    // Reverse futility and the null move: true when the node fails high
    // without a move of its own; a mate threat found is noted in `node`.
    bool failsHighBeforeMoves(Board& board, Node& node);
    // Every move in turn, the result stored; alpha or a fail-high's score.
    int searchMoves(Board& board, Node& node);
    // The node's moves ordered as its rules say; true when a move from the
    // line or the table came first. Under lazy ordering `pickFrom` is where
    // the loop starts to pick the best of the moves left.
    bool orderForSearch(MoveList& list, std::uint64_t key, int& pickFrom);
    // The plies a move (made on `board`) is searched deeper by.
    int extensionOf(const Board& board, const Move& m, const Node& node, int legalMoves) const;
    // The score of the move made on `board`, from its child's search:
    // reduced first when it is late, then with the full or a null window.
    int searchMove(Board& board, const Move& m, int index, int extension, const Node& node, bool foundPV,
                   const FollowedMoves& followed);
    void rememberKiller(const Move& move);
    // The previous best line's move (or the hash move) to the front of the
    // list; false, with the list as it was, where there is none.
    bool bringFirstMoveToFront(MoveList& list, int atPly, std::uint64_t key);
    // The plies a late quiet move is searched shallower by.
    int lateMoveReductionOf(const Move& m, int depth, int index, bool pvNode, const FollowedMoves& followed) const;
    // Under rules.historyGravity: the refutation of a position gains
    // history, the quiet moves searched before it lose as much; in the
    // continuation rows of `followed` too.
    void rewardRefutation(const MoveList& list, const Move& refutation, const std::uint8_t* quiets,
                          int quietCount, int depth, const FollowedMoves& followed);
    // Under rules.continuationHistory the continuation rows of the last two
    // moves that led to the board; none otherwise.
    FollowedMoves followedMoves(const Board& board) const;
    // rankForPicking with the rows its node has already looked up.
    void rankForPicking(const Board& board, const MoveList& list, int first, std::uint64_t* keys,
                        const FollowedMoves& followed) const;
    // bestLine, its shown part and its score from row 0 of the line table.
    void keepRootLine(Board& board, int score);
    // Mates go into the table counted from this position, not from the root.
    void storeResult(std::uint64_t key, int depth, int score, const Move& move, Bound bound)
    {
        table.store(key, depth, scoreToTable(score, ply), move, bound, rules.tableLayout());
    }
    // The transposition cut-off: true with `score` set when the table's
    // entry decides the node. An exact entry counts only when its move is
    // one of the position's legal moves.
    bool tableCutOff(Board& board, std::uint64_t key, int depth, int alpha, int beta, int& score);
    // The bound of the table's entry for the position (EmptySlot without
    // one, or under rules.fiftyMoveRule with one whose score does not hold
    // at the board's count), with its score counted from the root.
    Bound tableBound(const Board& board, int& score);
    // Under rules.fiftyMoveRule, below the root: the board's count has
    // reached the rule's and the side to move is not mated. Counted in
    // fiftyMoveDraws.
    bool drawnByFiftyMoves(Board& board);
};

} // namespace vrnchess
