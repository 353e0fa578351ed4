#pragma once

#include "vrnchess/eval/evaluation_rules.h"
#include "vrnchess/tuning/tuning_positions.h"

#include <cstddef>
#include <string>
#include <vector>

namespace vrnbench {

// Every tenth game is kept out of the fit: its error shows whether the
// weights learn the games or only the positions fitted.
constexpr std::size_t CheckShare = 10;

// The quiet positions of the games in the PGN files at `paths` (see
// extractPositions), chosen by the evaluation of `rules`, every tenth
// game's into `check`, the others' into `fit`, in the order of the files.
// False, with a message on stderr, when a file cannot be read or holds no
// finished game.
bool readQuietPositions(const std::vector<std::string>& paths, int skipPlies, const vrnchess::EvaluationRules& rules,
                        int threads, std::vector<vrnchess::TuningPosition>& fit,
                        std::vector<vrnchess::TuningPosition>& check);

} // namespace vrnbench
