#pragma once

#include "vrnchess/engine/engine.h"
#include "vrnchess/uci/option_table.h"

#include <functional>
#include <string_view>

namespace vrnchess {

// The evaluation weights as UCI options, for interfaces and for tuners that
// spread their games over many machines (SPSA runners set each weight as an
// option before a game):
//   option name Weights File type string default <empty>
//   option name doubledPawn type spin default -10 min -100 max 0
//   ... one spin option per tunable weight, named as in a weights file
// "Weights File" takes a weights file or a population file (members.txt,
// whose average it loads). The defaults listed are the weights in use, so
// weights loaded at the console before "uci" show as the defaults.

inline constexpr std::string_view WeightsFileOption = "Weights File";

// Declares the options, in tunable order after the file option, on the
// weights of `engine`; the weights a change makes are handed to `use`. A
// file that cannot be read changes nothing; an empty file name is no file
// and changes nothing either, as interfaces send it for an option left at
// its default.
void declareWeightOptions(OptionTable& table, const Engine& engine,
                          std::function<void(const EvaluationParameters&)> use);

} // namespace vrnchess
