#include <algorithm>
#include <memory>

#include "vrnlite/engine.h"

namespace vrnlite {

GeneratedMoves& Engine::nodeBuffer(std::unique_ptr<GeneratedMoves>& spare) {
    const int ply = plyCount - searchRootPly;
    if (ply >= 0 && ply < MaxSearchPly) return searchMoves[ply];
    spare = std::make_unique<GeneratedMoves>();
    return *spare;
}

int Engine::search(bool isRoot, int depth, int alpha, int beta, Move& bestMove) {
    ++nodeCount;
    if (depth == 0) return quiesce(QuiescenceDepth, alpha, beta);
    if (isRoot) searchRootPly = plyCount;

    // 1. A side in check searches one ply deeper, near enough to the root.
    const bool inCheck = isInCheck(sideToMove);
    const int d = inCheck && plyCount - searchRootPly < MaxExtensionPly ? depth + 1 : depth;

    // 2. The node keeps its own copy: every child regenerates into the Engine's lists.
    std::unique_ptr<GeneratedMoves> spare;
    GeneratedMoves& moves = nodeBuffer(spare);
    orderedMoves(moves);

    int best = -MateScore;
    bool raised = false;
    bool legalFound = false;
    for (std::int32_t i = 0; i < moves.count; ++i) {
        const Move& m = moves.moves[i];
        // 3. Legality by making the move and looking at the mover's king.
        makeMove(m);
        if (isInCheck(m.color)) {
            unmakeMove(m);
            continue;
        }
        // 4. Once a move has raised alpha, the others only need to prove they are no better.
        int score;
        if (raised) {
            score = -search(false, d - 1, -alpha - 1, -alpha, bestMove);
            if (score > alpha && score < beta) score = -search(false, d - 1, -beta, -alpha, bestMove);
        } else {
            score = -search(false, d - 1, -beta, -alpha, bestMove);
        }
        unmakeMove(m);

        // 5. The root keeps its first legal move even when every move loses,
        //    so that it answers with a move whenever one exists.
        if (score > best) {
            best = score;
            if (isRoot) bestMove = m;
        } else if (isRoot && !legalFound) {
            bestMove = m;
        }
        if (best > alpha) {
            raised = true;
            alpha = best;
        }
        if (alpha >= beta) return alpha;
        legalFound = true;
    }
    if (legalFound) return best;
    return inCheck ? -MateScore : 0;
}

int Engine::quiesce(int depth, int alpha, int beta) {
    ++nodeCount;
    if (depth == 0) return evaluate();
    const int standPat = evaluate();
    if (standPat >= beta) return beta;
    alpha = std::max(alpha, standPat);

    std::unique_ptr<GeneratedMoves> spare;
    GeneratedMoves& captures = nodeBuffer(spare);
    orderedCaptures(captures);
    for (std::int32_t i = 0; i < captures.count; ++i) {
        const Move& m = captures.moves[i];
        // No legality test here: a king left en prise is simply taken, and
        // its missing value tells the score.
        makeMove(m);
        const int score = -quiesce(depth - 1, -beta, -alpha);
        unmakeMove(m);
        if (score >= beta) return beta;
        alpha = std::max(alpha, score);
    }
    return alpha;
}

}  // namespace vrnlite
