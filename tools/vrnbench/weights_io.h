#pragma once

#include "vrnchess/eval/evaluation_parameters.h"

#include <string>

namespace vrnbench {

// The weights file that the engine loads; false with a reason in `error`.
bool loadWeightsFile(const std::string& path, vrnchess::EvaluationParameters& weights, std::string& error);
bool saveWeightsFile(const std::string& path, const vrnchess::EvaluationParameters& weights, std::string& error);

} // namespace vrnbench
