#pragma once

#include "vrnchess/eval/evaluation_parameters.h"

namespace vrnchess {

// The field of EvaluationParameters behind each tunable index, as people
// looking at the tuner's statistics want to read it.
inline constexpr const char* tunableNames[TunableCount] = {
    "doubledPawn",
    "backwardPawn",
    "passedPawnPerRank",
    "passedPawnFreePath",
    "rookHalfOpenFile",
    "rookOpenFile",
    "rookOnSeventh",
    "bishopLineOnHeavyPiece",
    "rookLineOnQueenOrKing",
    "knightNearEnemyOpening",
    "knightNearEnemy",
    "knightOutpost",
    "knightKingDistance",
    "bishopEndgame",
    "bishopKingZone",
    "hangingPiece",
    "hangingPieceEndgame",
    "pinnedPiece",
    "pinnedPieceEndgame",
    "isolatedPawn[a]",
    "isolatedPawn[b]",
    "isolatedPawn[c]",
    "isolatedPawn[d]",
    "isolatedPawn[e]",
    "isolatedPawn[f]",
    "isolatedPawn[g]",
    "isolatedPawn[h]",
    "shieldPawnAdvancedOne",
    "shieldPawnAdvancedMore",
    "shieldPawnMissing",
    "shieldNoEnemyPawn",
    "shieldEnemyPawnNear",
    "shieldEnemyPawnFar",
    "kingOpenFile",
    "kingAttacker",
};

} // namespace vrnchess
