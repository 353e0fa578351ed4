#include "vrnchess/search/search.h"

#include "vrnchess/movegen/move_generator.h"
#include "vrnchess/movegen/same_move.h"
#include "vrnchess/search/exchange.h"
#include "vrnchess/search/legal_line.h"
#include "vrnchess/search/move_ordering.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <chrono>

namespace vrnchess {

namespace {

// Thrown by the clock test deep in the recursion and caught by searchRoot;
// the move lists live on the stack, so unwinding releases them.
struct OutOfTime {};

// The least remaining depth of a position that a parallel think marks as
// being searched: below it a search ends sooner than waiting pays.
constexpr int BusyDepth = 2;

// The first move and the remaining depth from which late move reductions apply.
constexpr int LateMoveIndex = 3;
constexpr int LateMoveDepth = 3;

// Plies taken off a late move: one, and more the later the move and the
// deeper the node, growing as the product of their logarithms.
int lateMoveReduction(int depth, int index)
{
    static const auto table = [] {
        std::array<std::array<std::uint8_t, 64>, 64> t{};
        for (int d = 1; d < 64; ++d)
            for (int i = 1; i < 64; ++i)
                t[d][i] = static_cast<std::uint8_t>(std::max(1.0, 0.5 + std::log(d) * std::log(i + 1) / 2.25));
        return t;
    }();
    return table[std::min(depth, 63)][std::min(index, 63)];
}

// The remaining depth up to which a position is cut by its static score,
// and the margin per ply of it by which that score must beat beta.
constexpr int ReverseFutilityDepth = 6;
constexpr int ReverseFutilityMargin = 85;

// The remaining depth up to which quiet moves are pruned, and the margin
// above the static score below which alpha lets them be.
constexpr int FrontierDepth = 3;
constexpr int futilityMargin(int depth) { return 50 + 100 * depth; }
// The number of moves after which the quiet ones are no longer searched.
constexpr int lateMoveCount(int depth) { return 4 + depth * depth; }

// What a capture in the quiescence search may win beyond its victim's value.
constexpr int DeltaMargin = 200;

// The remaining depth from which a position without a first move is searched shallower.
constexpr int InternalReductionDepth = 4;

// The history gravity rule's change for a refutation at this depth.
constexpr int historyBonus(int depth) { return std::min(32 * depth * depth, 12800); }

// History worth a ply of reduction less (or, below zero, more).
constexpr int HistoryPerReducedPly = 6000;

// Under the fifty-move rule, whether a table score holds at this count:
// the position may have been stored at a lower one. A mate must be given by
// the rule's last ply; any other score must come from a search whose depth
// ends before that ply.
bool holdsAtCount(int tableScore, int depth, int halfMoveClock)
{
    if (tableScore > MateFound)
        return halfMoveClock + (MateScore - tableScore) <= FiftyMoveRulePlies;
    if (tableScore < -MateFound)
        return halfMoveClock + (MateScore + tableScore) <= FiftyMoveRulePlies;
    return halfMoveClock + depth < FiftyMoveRulePlies;
}

bool sameKiller(const Move& a, const Move& b)
{
    return a.from == b.from && a.to == b.to && a.pieceType == b.pieceType && a.color == b.color;
}

} // namespace

std::int64_t readClock()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

Search::Search(PlayContext& play, const EvaluationParameters& parameters, std::uint32_t tableSlots)
    : context(&play), evaluation(std::make_unique<Evaluation>(parameters)),
      table(tableSlots)
{
    for (int p = 0; p < MaxPly; ++p)
        iteration.pvLength[p] = iteration.pvSearchedLength[p] = p;
}

void Search::updatePV(const Move& move)
{
    Move* row = iteration.principalVariation[ply];
    row[ply] = move;
    if (ply + 1 >= MaxPly) {
        iteration.pvLength[ply] = iteration.pvSearchedLength[ply] = ply + 1;
        return;
    }
    const Move* below = iteration.principalVariation[ply + 1];
    const int end = iteration.pvLength[ply + 1];
    for (int c = ply + 1; c < end; ++c)
        row[c] = below[c];
    iteration.pvLength[ply] = end;
    iteration.pvSearchedLength[ply] = iteration.pvSearchedLength[ply + 1];
}

void Search::countNonPawnMaterial(const Board& board)
{
    for (int color : {White, Black}) {
        iteration.nonPawnMaterial[color] = 0;
        for (int type = Knight; type <= King; ++type)
            iteration.nonPawnMaterial[color] += std::popcount(board.pieces(color, type)) * evaluation->pieceValues[type];
    }
}

void Search::makeChildMove(Board& board, const Move& move)
{
    board.makeMove(move);
    ++ply;
    ++nodes;
    // In every node kind, the quiescence search's too, so within 1024 moves.
    if ((nodes & 1023) == 0)
        testLimits();
    if (ply > iteration.selectiveDepth)
        iteration.selectiveDepth = ply;
}

void Search::testLimits()
{
    publishedNodes.store(totalNodes + nodes, std::memory_order_relaxed);
    if (stopOrNodeLimit()) {
        iteration.aborted = true;
        throw OutOfTime{};
    }
    if (completedDepth && completedDepth->load(std::memory_order_relaxed) >= iterationDepth) {
        iteration.overtaken = true;
        iteration.aborted = true;
        throw OutOfTime{};
    }
    const std::int64_t now = testClock();
    if (progress && now >= nextProgress) {
        nextProgress = now + SearchProgress::ProgressInterval;
        progress->searching(now);
    }
}

std::int64_t Search::testClock()
{
    const std::int64_t now = readClock();
    if (now >= deadline && !deadlineHeld.load(std::memory_order_relaxed)) {
        iteration.aborted = true;
        throw OutOfTime{};
    }
    return now;
}

bool Search::drawnByFiftyMoves(Board& board)
{
    if (!rules.fiftyMoveRule || ply == 0 || board.halfMoveClock < FiftyMoveRulePlies)
        return false;
    if (board.inCheck()) {
        MoveList replies;
        generateMoves(board, replies);
        if (replies.count == 0)
            return false;
    }
    ++fiftyMoveDraws;
    return true;
}

bool Search::extensionAllowed() const
{
    if (rules.boundedExtensions)
        return ply <= 2 * iterationDepth;
    // ply <= 2^iterationDepth; from iteration 7 on no ply reaches the bound.
    return iterationDepth >= 7 || ply <= (1 << iterationDepth);
}

int Search::alphaBeta(Board& board, int depth, int alpha, int beta)
{
    // A node of the principal line, searched with an open window.
    const bool pvNode = beta - alpha > 1;

    // The node's line starts empty; the deepest ply opens no node.
    iteration.pvLength[ply] = iteration.pvSearchedLength[ply] = ply;
    const std::uint64_t key = board.key;
    if (ply >= MainSearchPlyLimit)
        return beta;
    if (ply != 0 && repeatsEarlierPosition(board))
        return 0;

    if (drawnByFiftyMoves(board))
        return 0;
    // A score that such a draw went into holds at this count only.
    const std::uint64_t fiftyMoveDrawsBefore = fiftyMoveDraws;

    // No depth left: the quiescence search.
    if (depth == 0)
        return quiesce(board, alpha, beta);

    // Neither side can do better here than mate at once, nor worse than being mated now.
    if (rules.mateDistancePruning && ply != 0) {
        alpha = std::max(alpha, ply - MateScore);
        beta = std::min(beta, MateScore - ply - 1);
        if (alpha >= beta)
            return alpha;
    }

    // Transposition cut-offs, below the root only: a cut at the root
    // would end the iteration without a move of this position.
    if (ply != 0 && !(pvNode && rules.principalLineSearched)) {
        int score;
        if (tableCutOff(board, key, depth, alpha, beta, score))
            return score;
    }

    Node node = assessNode(board, key, depth, alpha, beta, pvNode);
    node.fiftyMoveDrawsBefore = fiftyMoveDrawsBefore;
    if (failsHighBeforeMoves(board, node))
        return beta;
    return searchMoves(board, node);
}

bool Search::repeatsEarlierPosition(const Board& board) const
{
    // One earlier occurrence since the last irreversible ply is a draw.
    for (int i = board.historyCount - 1; i >= 0 && !board.history[i].isIrreversible; --i)
        if (board.history[i].hash == board.key)
            return true;
    return false;
}

Search::Node Search::assessNode(const Board& board, std::uint64_t key, int depth, int alpha, int beta, bool pvNode)
{
    Node node{key, depth, alpha, beta, pvNode};
    // Material for the null-move test, and whether the side to move is in check.
    countNonPawnMaterial(board);
    node.inCheck = board.isAttacked(board.kingSquare[board.sideToMove], board.sideToMove);

    // The static score, for the pruning near the leaves of a null window.
    node.prunable = !pvNode && !node.inCheck && ply != 0;
    const bool wantsStatic = (rules.reverseFutility && depth <= ReverseFutilityDepth)
                             || (rules.futilityPruning && depth <= FrontierDepth + 1); // IIR may take one off
    // The trend needs the score on the principal line too.
    const bool scored = wantsStatic && !node.inCheck && ply != 0 && (node.prunable || rules.improvingTrend);
    node.staticScore = scored ? staticEvaluation(board) : 0;
    if (rules.improvingTrend) {
        iteration.staticAtPly[ply] = scored ? node.staticScore : NoStaticScore;
        if (scored && ply >= 2 && iteration.staticAtPly[ply - 2] != NoStaticScore)
            node.improving = node.staticScore > iteration.staticAtPly[ply - 2];
    }
    return node;
}

bool Search::failsHighBeforeMoves(Board& board, Node& node)
{
    const int depth = node.depth;
    const int beta = node.beta;
    if (rules.reverseFutility && node.prunable && depth <= ReverseFutilityDepth && beta < MateFound
        && beta > -MateFound && node.staticScore - ReverseFutilityMargin * (depth + !node.improving) >= beta)
        return true;

    // Null move: pass, and if a reduced search still fails high, trust it.
    if (ply >= 2 && !node.inCheck && (board.historyCount == 0 || !board.history[board.historyCount - 1].isNullMove)
        && iteration.nonPawnMaterial[board.sideToMove] > 1000) {
        board.makeNullMove();
        ++ply;
        const int reduced = depth <= 5 ? depth - 3 : depth - 4;
        const int s = reduced >= 1 ? -alphaBeta(board, reduced, -beta, -beta + 1) : -quiesce(board, -beta, -beta + 1);
        board.unmakeMove();
        --ply;
        if (s >= beta)
            return true;
        if (s <= -5000)
            node.mateThreat = true;
    }
    return false;
}

int Search::searchMoves(Board& board, Node& node)
{
    // The moves in order; none is a mate or a stalemate.
    MoveList list;
    generateMoves(board, list);
    // A root searched on some of its moves still extends a single reply as
    // the position has it.
    const int legalMoves = list.count;
    if (ply == 0 && !chosenRootMoves.empty())
        keepChosenMoves(list, chosenRootMoves);
    int pickFrom = list.count; // from here on the loop picks the next move
    const bool hasFirstMove = orderForSearch(list, node.key, pickFrom);
    if (list.count == 0) {
        const int s = node.inCheck ? ply - MateScore : 0;
        storeResult(node.key, 12, s, Move{}, Exact);
        return s;
    }

    // In a parallel think, a move into a position another thread is on
    // waits until the others have been searched.
    const bool deferring = busyPositions && node.depth >= BusyDepth + 1;
    struct Mark {
        BusyPositions* positions;
        std::uint64_t key;
        ~Mark()
        {
            if (positions)
                positions->leave(key);
        }
    } const mark{busyPositions && node.depth >= BusyDepth && busyPositions->enter(node.key) ? busyPositions : nullptr,
                 node.key};
    std::uint8_t deferred[MoveListCapacity];
    int deferredCount = 0;
    // The quiet moves searched so far, which lose history when a later one refutes the position.
    std::uint8_t quietsSearched[MoveListCapacity];
    int quietCount = 0;
    std::uint64_t pickKeys[MoveListCapacity];
    const FollowedMoves followed = followedMoves(board);

    if (rules.internalReduction && !hasFirstMove && node.depth >= InternalReductionDepth)
        --node.depth;
    // Quiet moves near the leaves that cannot be expected to raise alpha.
    const bool frontier = node.prunable && !node.mateThreat && node.depth <= FrontierDepth;
    const bool futile = rules.futilityPruning && frontier && node.staticScore + futilityMargin(node.depth) <= node.alpha;

    // What the node has found so far: nothing, an upper bound.
    Move best{};
    bool foundPV = false;
    for (int k = 0; k < list.count + deferredCount; ++k) {
        if (k == pickFrom)
            rankForPicking(board, list, pickFrom, pickKeys, followed);
        if (k >= pickFrom && k < list.count)
            pickNext(list, k, pickKeys);
        const bool secondLook = k >= list.count;
        const int i = secondLook ? deferred[k - list.count] : k;
        const Move m = list.moves[i];
        if (frontier && k > 0 && !m.isCapture && !m.isPromotion && !m.givesCheck && !isAdvancedPawnMove(m)
            && (futile || (rules.lateMovePruning && k >= lateMoveCount(node.depth) / (node.improving ? 1 : 2))))
            continue;
        if (progress && ply == 0)
            progress->rootMove(m, k + 1, readClock());
        makeChildMove(board, m);
        if (deferring && k > 0 && !secondLook && busyPositions->busy(board.key)) {
            board.unmakeMove();
            --ply;
            --nodes; // counted when it is searched
            deferred[deferredCount++] = static_cast<std::uint8_t>(i);
            continue;
        }
        const int s = searchMove(board, m, k, extensionOf(board, m, node, legalMoves), node, foundPV, followed);
        board.unmakeMove();
        --ply;

        const bool quiet = !m.isCapture && !m.isPromotion;
        if (s > node.alpha) {
            best = m;
            foundPV = true;
            node.alpha = s;
            if (!rules.historyGravity)
                context->history.scores[m.color][m.from][m.to] += node.depth;
            updatePV(m);
            if (s >= node.beta) {
                if (quiet) {
                    if (rules.killerMoves)
                        rememberKiller(m);
                    if (rules.historyGravity)
                        rewardRefutation(list, m, quietsSearched, quietCount, node.depth, followed);
                }
                if (node.fiftyMoveDrawsBefore == fiftyMoveDraws)
                    storeResult(node.key, node.depth, s, m, LowerBound);
                return s;
            }
            if (ply == 0) {
                iteration.rootRaised = true;
                iteration.rootScore = s;
            }
        }
        if (quiet)
            quietsSearched[quietCount++] = static_cast<std::uint8_t>(i);
    }

    // Every move searched: alpha, exact when a move raised it.
    if (node.fiftyMoveDrawsBefore == fiftyMoveDraws)
        storeResult(node.key, node.depth, node.alpha, foundPV ? best : Move{}, foundPV ? Exact : UpperBound);
    return node.alpha;
}

bool Search::orderForSearch(MoveList& list, std::uint64_t key, int& pickFrom)
{
    // Under lazy ordering a first move from the line or the table is tried
    // before the others are ranked, and they are picked best first as the
    // loop reaches them: the first or a few moves often refute the position,
    // and near the leaves the pruning drops most of the rest.
    if (!rules.lazyOrdering)
        return orderMoves(list, ply, key);
    const bool hasFirstMove = list.count == 1 || (list.count > 1 && bringFirstMoveToFront(list, ply, key));
    pickFrom = hasFirstMove ? 1 : 0;
    return hasFirstMove;
}

int Search::extensionOf(const Board& board, const Move& m, const Node& node, int legalMoves) const
{
    if (!extensionAllowed())
        return 0;
    int extension = 0;
    if (node.inCheck || isAdvancedPawnMove(m) || node.mateThreat) {
        extension = 1;
    } else if (board.historyCount > 1) {
        // Recapture after an even trade by value.
        const Move& last = board.history[board.historyCount - 2].move;
        if (last.isCapture && last.to == m.to && last.capturedType != 0
            && evaluation->pieceValues[last.capturedType] == evaluation->pieceValues[last.pieceType])
            extension = 1;
    }
    if (legalMoves == 1)
        ++extension;
    return extension;
}

int Search::searchMove(Board& board, const Move& m, int index, int extension, const Node& node, bool foundPV,
                       const FollowedMoves& followed)
{
    const int childDepth = node.depth + extension - 1;
    const int alpha = node.alpha;
    const int beta = node.beta;
    // A late quiet move seldom beats the moves before it; a shallower
    // null-window search shows it, and only a move that beats alpha there
    // is searched as usual.
    const bool late = rules.lateMoveReductions && index >= LateMoveIndex && node.depth >= LateMoveDepth
                      && extension == 0 && !node.inCheck && !m.isCapture && !m.isPromotion && !m.givesCheck;
    const int reduction = late ? lateMoveReductionOf(m, node.depth, index, node.pvNode, followed) : 0;
    if (reduction > 0) {
        const int s = -alphaBeta(board, std::max(childDepth - reduction, 1), -alpha - 1, -alpha);
        if (s <= alpha)
            return s;
    }
    // The first move with the full window, the others with a null window
    // around alpha and searched again when they beat it.
    if (!foundPV)
        return -alphaBeta(board, childDepth, -beta, -alpha);
    const int s = -alphaBeta(board, childDepth, -alpha - 1, -alpha);
    if (s > alpha && s < beta)
        return -alphaBeta(board, childDepth, -beta, -alpha);
    return s;
}

bool Search::tableCutOff(Board& board, std::uint64_t key, int depth, int alpha, int beta, int& score)
{
    TableEntry entry;
    if (!table.find(key, rules.tableLayout(), entry) || entry.depth < depth)
        return false;
    if (rules.fiftyMoveRule && !holdsAtCount(entry.score, entry.depth, board.halfMoveClock))
        return false;
    entry.score = scoreFromTable(entry.score, ply);
    if (entry.bound == LowerBound && entry.score >= beta) {
        score = beta;
        return true;
    }
    if (entry.bound == UpperBound && entry.score <= alpha) {
        score = alpha;
        return true;
    }
    if (entry.bound != Exact)
        return false;
    if (entry.score < beta) {
        Move tableMove = entry.move;
        if (!tableMove.isNone()) {
            MoveList list;
            generateMoves(board, list);
            const Move* match = sameMoveIn(list, tableMove);
            if (!match)
                return false;
            tableMove = *match;
            tableMove.value = 0;
        }
        updatePV(tableMove);
        // Only the table's move belongs to this position, and not even that
        // when the entry holds none (a mate or stalemate is stored without
        // one).
        iteration.pvSearchedLength[ply] = tableMove.isNone() ? ply : ply + 1;
    }
    score = entry.score;
    return true;
}

int Search::quiesce(Board& board, int alpha, int beta)
{
    iteration.pvLength[ply] = iteration.pvSearchedLength[ply] = ply;
    if (drawnByFiftyMoves(board))
        return 0;
    if (rules.quiescenceTable && !(rules.principalLineSearched && beta - alpha > 1)) {
        int tableScore = 0;
        if (const Bound held = tableBound(board, tableScore);
            held == Exact || (held == LowerBound && tableScore >= beta) || (held == UpperBound && tableScore <= alpha))
            return tableScore;
    } else {
        // The move ordering may look this node up; its tag can load meanwhile.
        // (Not the slot: a slot's page is seldom mapped in the processor's
        // tables, and the prefetch waits for the mapping.)
        table.prefetchTag(board.key);
    }
    const bool evading = rules.quiescenceEvasions && board.inCheck();
    const int standPat = evading ? 0 : staticEvaluation(board);
    if (!evading && standPat > alpha) {
        alpha = standPat;
        if (standPat >= beta)
            return standPat;
    }
    // The line table ends here; a longer capture sequence stands pat.
    if (ply >= MaxPly - 1)
        return evading ? staticEvaluation(board) : alpha;

    const bool inCheck = evading || board.inCheck();
    MoveList list;
    if (inCheck)
        generateMoves(board, list);
    else
        generateCaptures(board, list);
    const std::uint64_t key = board.key;
    orderMoves(list, ply, key);

    for (int i = 0; i < list.count; ++i) {
        const Move m = list.moves[i];
        // A capture of a piece worth no less than the capturer never loses.
        if (rules.losingCapturePruning && !inCheck && !m.isPromotion
            && (m.pieceType == King || evaluation->pieceValues[m.capturedType] < evaluation->pieceValues[m.pieceType])
            && staticExchange(board, m, evaluation->pieceValues) < 0)
            continue;
        if (rules.deltaPruning && !inCheck && !m.isPromotion
            && standPat + evaluation->pieceValues[m.capturedType] + DeltaMargin <= alpha)
            continue;
        makeChildMove(board, m);
        const int s = -quiesce(board, -beta, -alpha);
        board.unmakeMove();
        --ply;
        if (s > alpha) {
            updatePV(m);
            alpha = s;
            if (s >= beta)
                return s;
        }
    }
    // Mated here, as the main search scores it: by the distance from the root.
    if (list.count == 0 && inCheck) {
        storeResult(key, 12, ply - MateScore, Move{}, Exact);
        return ply - MateScore;
    }
    return alpha;
}

Bound Search::tableBound(const Board& board, int& score)
{
    TableEntry entry;
    if (!table.find(board.key, rules.tableLayout(), entry))
        return EmptySlot;
    if (rules.fiftyMoveRule && !holdsAtCount(entry.score, entry.depth, board.halfMoveClock))
        return EmptySlot;
    score = scoreFromTable(entry.score, ply);
    return entry.bound;
}

int Search::searchRoot(Board& board, int depth, int alpha, int beta, std::int64_t rootDeadline)
{
    ply = 0;
    iteration.selectiveDepth = 0;
    nodes = 0;
    iteration.staticAtPly[0] = NoStaticScore;
    iterationDepth = depth;
    iteration.aborted = false;
    iteration.overtaken = false;
    iteration.rootRaised = false;
    iteration.keptCutLine = false;
    deadline = rootDeadline;
    int s = 0;
    try {
        // An iteration begun past the deadline ends before its first move,
        // however few moves it would make.
        testClock();
        s = alphaBeta(board, depth, alpha, beta);
    } catch (const OutOfTime&) {
        while (ply != 0) {
            board.unmakeMove();
            --ply;
        }
        // A root move searched in full inside the window is better than the
        // last iteration's estimate of its best, so it is kept (not when
        // another thread's iteration overtook this one: that one is taken).
        if (rules.keepCutIteration && iteration.rootRaised && !iteration.overtaken) {
            keepRootLine(board, iteration.rootScore);
            iteration.keptCutLine = true;
        }
        totalNodes += nodes;
        publishedNodes.store(totalNodes, std::memory_order_relaxed);
        deadline = NoDeadline;
        return 0;
    }
    // A root where no move raised alpha (every move loses to a mate the
    // quiescence search scores flat) leaves row 0 from an older search:
    // keep the previous line's move, which belongs to this position.
    if (iteration.pvLength[0] > 0)
        keepRootLine(board, s);
    bestLine[0].value = static_cast<std::int16_t>(s);
    totalNodes += nodes;
    publishedNodes.store(totalNodes, std::memory_order_relaxed);
    deadline = NoDeadline;
    return s;
}

void Search::keepRootLine(Board& board, int score)
{
    for (int c = 0; c < MaxPly; ++c)
        bestLine[c] = iteration.principalVariation[0][c];
    bestLineLength = iteration.pvLength[0];
    bestLineShown = legalLineLength(board, bestLine, iteration.pvSearchedLength[0]);
    bestLine[0].value = static_cast<std::int16_t>(score);
}

int Search::lateMoveReductionOf(const Move& m, int depth, int index, bool pvNode, const FollowedMoves& followed) const
{
    int r = lateMoveReduction(depth, index);
    if (!rules.historyReductions)
        return r;
    if (pvNode)
        --r;
    const Move* k = killers[std::min(ply, MaxPly - 1)];
    if (sameKiller(m, k[0]) || sameKiller(m, k[1]))
        --r;
    // 64 bits: a history the classic rule grew may lie near the edge of its type.
    r -= static_cast<int>((std::int64_t{context->history.scores[m.color][m.from][m.to]} + followed.scoreOf(m))
                          / HistoryPerReducedPly);
    return r;
}

void Search::rewardRefutation(const MoveList& list, const Move& refutation, const std::uint8_t* quiets,
                              int quietCount, int depth, const FollowedMoves& followed)
{
    const int bonus = historyBonus(depth);
    HistoryTable& history = context->history;
    const auto add = [&](const Move& m, int change) {
        history.addWithGravity(m.color, m.from, m.to, change);
        for (PieceSquareScores* row : followed.rows)
            if (row)
                addWithGravityTo(row->scores[m.pieceType][m.to], change, HistoryTable::GravityBound);
    };
    add(refutation, bonus);
    for (int q = 0; q < quietCount; ++q)
        add(list.moves[quiets[q]], -bonus);
}

FollowedMoves Search::followedMoves(const Board& board) const
{
    FollowedMoves followed;
    if (!rules.continuationHistory)
        return followed;
    for (int back = 1; back <= 2 && back <= board.historyCount; ++back) {
        const HistoryEntry& entry = board.history[board.historyCount - back];
        if (!entry.isNullMove)
            followed.rows[back - 1] = &context->history.continuation->row(back, entry.move);
    }
    return followed;
}

void Search::rememberKiller(const Move& move)
{
    if (ply >= MaxPly)
        return;
    Move* k = killers[ply];
    if (sameKiller(k[0], move))
        return;
    k[1] = k[0];
    k[0] = move;
}

void Search::promoteKillers(Move* moves, int count, int atPly) const
{
    if (atPly >= MaxPly)
        return;
    int head = 0;
    while (head < count && (moves[head].isCapture || moves[head].isPromotion || moves[head].givesCheck))
        ++head;
    // The newest killer goes in last, to the head.
    for (const Move* candidate : {&killers[atPly][1], &killers[atPly][0]}) {
        if (candidate->isNone())
            continue;
        for (int j = head; j < count; ++j) {
            const Move m = moves[j];
            if (sameKiller(m, *candidate) && !m.isCapture && !m.isPromotion) {
                for (int c = j; c > head; --c)
                    moves[c] = moves[c - 1];
                moves[head] = m;
                break;
            }
        }
    }
}

bool Search::orderMoves(MoveList& list, int atPly, std::uint64_t key)
{
    // Nothing to reorder: the line and hash moves could only replace the one
    // move by an equal copy, whose `value` nothing reads after ordering.
    if (list.count <= 1)
        return list.count == 1;
    sortMoves(list.moves, list.count, *context);
    if (rules.killerMoves)
        promoteKillers(list.moves, list.count, atPly);
    return bringFirstMoveToFront(list, atPly, key);
}

void Search::rankForPicking(const Board& board, const MoveList& list, int first, std::uint64_t* keys) const
{
    rankForPicking(board, list, first, keys, followedMoves(board));
}

void Search::rankForPicking(const Board& board, const MoveList& list, int first, std::uint64_t* keys,
                            const FollowedMoves& followed) const
{
    const Move* k = killers[std::min(ply, MaxPly - 1)];
    for (int j = first; j < list.count; ++j) {
        const Move& m = list.moves[j];
        keys[j] = rules.continuationHistory ? pickKey(m, context->history, followed) : pickKey(m, context->history);
        if (m.isCapture || m.isPromotion || m.givesCheck) {
            // A capture by a piece worth more than its victim ranks below
            // the quiet moves, though its victim is often won for nothing.
            if (rules.exchangeOrdering && m.isCapture && isLosingByType(keys[j])
                && staticExchange(board, m, evaluation->pieceValues) >= 0)
                keys[j] = evenCapturePickKey(m);
            continue;
        }
        const bool newest = sameKiller(m, k[0]);
        if (newest || sameKiller(m, k[1]))
            keys[j] = killerPickKey(newest ? 2 : 1);
    }
}

void Search::pickNext(MoveList& list, int next, std::uint64_t* keys)
{
    int best = next;
    for (int j = next + 1; j < list.count; ++j)
        if (keys[j] > keys[best])
            best = j;
    std::swap(list.moves[next], list.moves[best]);
    std::swap(keys[next], keys[best]);
}

bool Search::bringFirstMoveToFront(MoveList& list, int atPly, std::uint64_t key)
{
    iteration.followingLine = true;
    if (iterationDepth <= 1)
        return false;

    auto bringToFront = [&](int j, Move m) {
        for (int k = j; k > 0; --k)
            list.moves[k] = list.moves[k - 1];
        list.moves[0] = m;
    };

    // Still on the previous iteration's line while row 0 agrees with it.
    for (int i = 0; i < atPly; ++i) {
        const Move& a = bestLine[i];
        const Move& b = iteration.principalVariation[0][i];
        if (a.from != b.from || a.to != b.to || (a.from == 0 && a.to == 0)) {
            iteration.followingLine = false;
            break;
        }
    }
    if (iteration.followingLine) {
        const Move& next = bestLine[atPly];
        for (int j = 0; j < list.count; ++j)
            if (list.moves[j].from == next.from && list.moves[j].to == next.to) {
                bringToFront(j, list.moves[j]);
                return true;
            }
        return false;
    }

    // Only a move of the list goes to the front: the table's copy may be
    // another position's.
    TableEntry entry;
    if (!table.find(key, rules.tableLayout(), entry) || entry.move.isNone())
        return false;
    const Move* match = sameMoveIn(list, entry.move);
    if (!match)
        return false;
    Move first = *match;
    first.value = 0;
    bringToFront(static_cast<int>(match - list.moves), first);
    return true;
}

} // namespace vrnchess
