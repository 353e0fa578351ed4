#include "vrnchess/search/aspiration.h"

namespace vrnchess {

namespace {

// Half-width of the window after an iteration of this depth.
constexpr int aspirationWidth[24] = {100, 100, 100, 66, 50, 50, 33, 20, 20, 20, 20, 20,
                                     20,  20,  20,  20, 20, 20, 20, 20, 20, 20, 20, 20};

} // namespace

bool AspirationWindow::record(int score, int depth)
{
    if (score <= alpha) {
        beta = score + 1;
        alpha = -Full;
        ++failLows;
        return false;
    }
    if (score >= beta) {
        alpha = score - 1;
        beta = Full;
        ++failHighs;
        return false;
    }
    const int w = aspirationWidth[depth < 24 ? depth : 23];
    alpha = score - w;
    beta = score + w;
    return true;
}

} // namespace vrnchess
