#include "vrnchess/search/aspiration.h"

namespace vrnchess {

namespace {

// Half-width of the window after an iteration of this depth.
constexpr int aspirationWidth[24] = {100, 100, 100, 66, 50, 50, 33, 20, 20, 20, 20, 20,
                                     20,  20,  20,  20, 20, 20, 20, 20, 20, 20, 20, 20};

} // namespace

bool AspirationWindow::record(int score, int depth)
{
    // Nothing lies beyond the full window: its score is the depth's result
    // even where it falls outside the narrowed bounds kept beside it.
    const bool searchedFull = fullWindow();
    if (!searchedFull && score <= alpha) {
        beta = score + 1;
        alpha = -Full;
        ++failLows;
        ++failsAtDepth;
        return false;
    }
    if (!searchedFull && score >= beta) {
        alpha = score - 1;
        beta = Full;
        ++failHighs;
        ++failsAtDepth;
        return false;
    }
    const int w = aspirationWidth[depth < 24 ? depth : 23];
    failsAtDepth = 0;
    alpha = score - w;
    beta = score + w;
    return true;
}

} // namespace vrnchess
