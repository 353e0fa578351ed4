#pragma once

#include "vrnchess/eval/evaluation_parameters.h"

namespace vrnchess {

// The tunable weights fitted to the results of 20,622 fast self-play games,
// in tunable order: docs/texel-weights.txt, which says how they were made,
// holds the same values. Under UCI on a game clock they beat the defaults,
// so the UCI driver plays them with the scaling search until the user puts
// weights of their own in use.
inline constexpr int FittedTunables[TunableCount] = {
    -19, -8,  18,  25, 21, 20, 13, 16,  29, 3, 7,  0, -10, 6,   14, -21, -17, -26,
    -23, -7,  -7,  -14, -13, -12, -9, 0, -6, 0, -30, -3, -33, 0, -5, -18, -50,
};

// The same weights fitted again to 10,000 newer self-play games with the
// extended evaluation terms on (docs/texel-weights-extended.txt): those terms
// score mobility, king safety and passed pawns beside the weighted ones, and
// the weights fitted without them count those things twice. The UCI driver
// plays these while the extended terms are on.
inline constexpr int ExtendedFittedTunables[TunableCount] = {
    -18, -6,  0,   22, 15, 23, 28,  12, 22, 9,  3, 0,   -3, 21,  3,  -27, -29, -28,
    -5,  -18, -3, -10, -36, -25, -10, -1, -9, 0, -54, -1, -33, -22, 0,  -33, -50,
};

// The default weight set with the fitted tunable weights, and with those
// fitted beside the extended terms.
EvaluationParameters fittedWeights();
EvaluationParameters extendedFittedWeights();

} // namespace vrnchess
