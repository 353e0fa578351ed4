#pragma once

#include "vrnchess/search/hash_table.h"

#include <cstdint>

namespace vrnchess {

// The choices in which the engine's two searches differ. The classic rules
// are those the console, the XBoard driver and the self-play tools play
// and tune by; the scaling rules keep a search getting deeper with time, for
// analysis and for play on long clocks.
struct SearchRules {
    // Extensions only while the line is shorter than twice the iteration's
    // depth. The classic bound, 2 to the power of the depth, lies beyond
    // every reachable ply from the seventh iteration on, and a line of
    // checks and mate threats then grows without end.
    bool boundedExtensions = false;
    // Quiet moves late in the order are first searched one ply shallower
    // with a null window, and again at full depth only when that beats alpha.
    bool lateMoveReductions = false;
    // An iteration cut off by the clock still gives its best move, once its
    // first root move has been searched completely; the classic search drops
    // the whole iteration.
    bool keepCutIteration = false;
    // No iteration is begun that the time left is not expected to cover.
    bool iterationForecast = false;
    // The two quiet moves of each ply that last refuted a position there
    // are tried right after the captures that win or trade even.
    bool killerMoves = false;
    // No line longer than a mate already found is searched for a better one.
    bool mateDistancePruning = false;
    // A position whose static score beats beta by a margin that grows with
    // the depth left is taken as failing high (not in a line of the window).
    bool reverseFutility = false;
    // Near the leaves, quiet moves of a position whose static score is well
    // below alpha are not searched.
    bool futilityPruning = false;
    // Near the leaves, quiet moves late in the order are not searched.
    bool lateMovePruning = false;
    // The quiescence search skips captures that lose material on the exchange.
    bool losingCapturePruning = false;
    // A deep position with no move from the table or the last line is
    // searched a ply shallower: its order is poor and its entry to come.
    bool internalReduction = false;
    // The transposition table in buckets with ageing (TableLayout::Buckets),
    // which keeps the deep entries when it is full; the classic table gives
    // any slot to the last position stored there.
    bool bucketedTable = false;
    // The quiescence search skips a capture that even with its victim's
    // whole value leaves the score well below alpha.
    bool deltaPruning = false;
    // The history as a bounded score: a quiet move that refutes a position
    // gains by the square of the depth, the quiet moves tried before it lose
    // as much, and each change shrinks as the score nears its bound, so old
    // successes fade. The classic history only grows, by the depth, for any
    // move that raises alpha.
    bool historyGravity = false;
    // Late moves are reduced less on the principal line, for killers and
    // for quiet moves of good history, and more for those of bad history.
    bool historyReductions = false;
    // The quiescence search takes a score from the table where its bound
    // decides the window, as the main search does.
    bool quiescenceTable = false;
    // The move from the line or the table is searched before the others are
    // ranked, and those are picked best first as the loop reaches them: a
    // refutation by the first moves, or the pruning near the leaves, spares
    // sorting the rest.
    bool lazyOrdering = false;
    // A position whose static score has not risen over the two plies since
    // the same side was last to move has fewer of its late quiet moves
    // searched, and must beat beta by a ply's more margin to be cut by that
    // score: a falling score promises less on either count.
    bool improvingTrend = false;
    // On a game clock, the time a move may take follows how settled its
    // best move is: less once several iterations kept it, more for a new
    // move or a falling score.
    bool stabilityTiming = false;
    // On a game clock, a root with one legal move is answered after the
    // first iteration, which gives it a score.
    bool forcedMoveAtOnce = false;
    // The quiescence search does not stand pat in check: a side in check
    // must find a move, and its static score says nothing of the check.
    bool quiescenceEvasions = false;
    // A capture by a piece worth more than its victim that loses nothing on
    // the static exchange is ranked with the even trades, before the killers,
    // instead of after the quiet moves.
    bool exchangeOrdering = false;
    // With the gravity rule, a quiet move also keeps a score in reply to the
    // opponent's last move and to the side's own move before it (the
    // continuation history), moved as its history is; the lazy ordering and
    // the history's reductions count it with the history. The butterfly
    // history mixes the same move's worth from every position; the reply to
    // a given move is what refutes most of them once it has been played.
    bool continuationHistory = false;
    // A node of the principal line (searched with an open window) takes no
    // cut-off from the table, in the quiescence search neither. Its line is
    // then its own search's, as deep as the search: a cut-off there ends the
    // line at the table's move, and once the table holds the position from
    // an earlier think (analysis restarted, a ponder, a later MultiPV line)
    // every line shown ends a move or two from the root.
    bool principalLineSearched = false;
    // A position a hundred plies after the last capture or pawn move, the
    // FEN's count included, is a draw unless it is a mate; no score that
    // such a draw went into is kept in the table, and a table score counts
    // only where its search cannot have met that ply. The classic search
    // counts no such plies.
    bool fiftyMoveRule = false;

    bool operator==(const SearchRules&) const = default;

    TableLayout tableLayout() const { return bucketedTable ? TableLayout::Buckets : TableLayout::SlotPerIndex; }

    static constexpr SearchRules classic() { return {}; }
    static constexpr SearchRules scaling()
    {
        SearchRules r;
        r.boundedExtensions = r.lateMoveReductions = r.keepCutIteration = r.iterationForecast = true;
        r.killerMoves = r.mateDistancePruning = r.reverseFutility = r.futilityPruning = r.lateMovePruning = true;
        r.losingCapturePruning = r.internalReduction = r.bucketedTable = true;
        r.deltaPruning = r.historyGravity = r.historyReductions = r.quiescenceTable = true;
        r.lazyOrdering = r.improvingTrend = r.stabilityTiming = r.forcedMoveAtOnce = true;
        r.quiescenceEvasions = r.exchangeOrdering = r.continuationHistory = r.principalLineSearched = true;
        r.fiftyMoveRule = true;
        return r;
    }
};

} // namespace vrnchess
