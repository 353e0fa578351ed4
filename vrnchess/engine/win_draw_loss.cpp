#include "vrnchess/engine/win_draw_loss.h"

#include "vrnchess/search/mate_score.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace vrnchess {

namespace {

// Fitted by tools/wdl/wdl_fit.py to 282751 positions of about 3500 games of the
// UCI search against itself at 8000 nodes a move (see the README):
// a = 244.0 - 191.6 m / 78, b = 133.7 + 37.1 m / 78.
constexpr double WinScoreBare = 244.0;
constexpr double WinScorePerMaterial = -191.6 / 78.0;
constexpr double SpreadBare = 133.7;
constexpr double SpreadPerMaterial = 37.1 / 78.0;

constexpr int MaterialValue[6] = {1, 3, 3, 5, 9, 0};

} // namespace

int winDrawLossMaterial(const Board& board)
{
    int material = 0;
    for (int type = Pawn; type <= Queen; ++type)
        material += MaterialValue[type] * std::popcount(board.typeBitboards[type]);
    return material;
}

WinDrawLoss winDrawLoss(int score, int material)
{
    if (score > MateFound)
        return {1000, 0, 0};
    if (score < -MateFound)
        return {0, 0, 1000};
    const double m = std::clamp(material, 0, 78);
    const double a = WinScoreBare + WinScorePerMaterial * m;
    const double b = SpreadBare + SpreadPerMaterial * m;
    const auto chance = [&](double s) { return 1.0 / (1.0 + std::exp((a - s) / b)); };
    WinDrawLoss result;
    result.win = static_cast<int>(std::lround(1000.0 * chance(score)));
    result.loss = static_cast<int>(std::lround(1000.0 * chance(-score)));
    // Rounding both up can pass 1000 by one where the draw chance is nil.
    result.draw = std::max(1000 - result.win - result.loss, 0);
    result.loss = 1000 - result.win - result.draw;
    return result;
}

} // namespace vrnchess
