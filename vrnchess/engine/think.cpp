#include "vrnchess/board/move_text.h"
#include "vrnchess/engine/engine.h"
#include "vrnchess/movegen/move_generator.h"
#include "vrnchess/search/aspiration.h"

#include <cstdio>

namespace vrnchess {

namespace {

void printThinking(const Search& search, int depth, int score, std::int64_t centiseconds)
{
    std::printf("%d %d %lld %lld", depth, score, static_cast<long long>(centiseconds),
                static_cast<long long>(search.nodes));
    for (int i = 0; i < search.bestLineLength && i < MaxPly; ++i)
        std::printf(" %s", moveToText(search.bestLine[i]).c_str());
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace

Move Engine::think(int timeLimit, int depthLimit)
{
    Search& s = *search;
    // The root's moves decide what an interrupted first iteration returns
    // and whether there is anything to search at all.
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
    s.totalNodes = 0;
    s.bestLine[0] = rootMoves.moves[0];
    s.bestLine[0].value = 0;
    s.bestLineLength = 1;

    // With moves to choose from, at least one iteration runs: a zero limit
    // would otherwise return no move and claim a stalemate.
    if (depthLimit < 1)
        depthLimit = 1;
    AspirationWindow window;
    Move move{};
    const std::int64_t start = readClock();
    const std::int64_t deadline = start + timeLimit;
    depthReached = 1;
    while (depthReached <= depthLimit) {
        s.searchRoot(*board, depthReached, window.searchAlpha(), window.searchBeta(), deadline);
        move = s.bestLine[0];
        const int score = move.value;
        selectiveDepth = s.selectiveDepth;
        if (showThinking)
            printThinking(s, depthReached, score, (readClock() - start) / 10);
        if (s.timedOut)
            return move;
        if (score > MateFound || score < -MateFound)
            break;
        if (window.record(score, depthReached))
            ++depthReached;
    }
    if (depthReached > depthLimit)
        --depthReached;
    gameState = classifyResult(move);
    return move;
}

} // namespace vrnchess
