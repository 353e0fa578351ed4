#pragma once

#include "tools/vrnbench/options.h"
#include "vrnchess/eval/evaluation_parameters.h"
#include "vrnchess/tuning/opening_book.h"

#include <string>
#include <vector>

namespace vrnbench {

// The words the game-playing modes share (defined in games_mode.cpp); each
// says what is wrong on standard error and returns false.
bool threadsOption(const ModeOptions& options, int& threads);
bool weightsOption(const ModeOptions& options, const std::string& name, vrnchess::EvaluationParameters& weights);
bool readOpeningsFile(const std::string& path, std::vector<vrnchess::OpeningLine>& openings);

} // namespace vrnbench
