#pragma once

#include "vrnchess/engine/engine.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vrnchess {

// The evaluation weights as UCI options, for interfaces and for tuners that
// spread their games over many machines (SPSA runners set each weight as an
// option before a game):
//   option name Weights File type string default <empty>
//   option name doubledPawn type spin default -10 min -100 max 0
//   ... one spin option per tunable weight, named as in a weights file
// "Weights File" takes a weights file or a population file (members.txt,
// whose average it loads). The defaults shown are the weights in use, so
// weights loaded at the console before "uci" show as the defaults.

inline constexpr std::string_view WeightsFileOption = "Weights File";

// The option lines, in tunable order after the file option.
std::vector<std::string> weightOptionLines(const Engine& engine);

// Sets the option named `lowerName` (lower case, as the driver compares
// names) to `value`. Nothing when the name is no weight option; otherwise
// the note for the interface (empty when there is nothing to say). A
// refused value changes nothing; an empty file name is no file and changes
// nothing either, as interfaces send it for an option left at its default.
std::optional<std::string> setWeightOption(Engine& engine, std::string_view lowerName, std::string_view value);

} // namespace vrnchess
