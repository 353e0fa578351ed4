#pragma once

#include "vrnchess/eval/evaluation_parameters.h"

#include <string>
#include <string_view>

namespace vrnbench {

// A weights file (or a population file's average), as the engine loads it;
// false with the reason in `error`.
bool loadWeightsFile(const std::string& path, vrnchess::EvaluationParameters& weights, std::string& error);
// A weights file with `note` as its comment.
bool saveWeightsFile(const std::string& path, const vrnchess::EvaluationParameters& weights, std::string_view note,
                     std::string& error);

} // namespace vrnbench
