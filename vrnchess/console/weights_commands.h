#pragma once

#include "vrnchess/engine/engine.h"

#include <optional>
#include <string>

namespace vrnchess {

// The console's words for the weights a person plays with:
//   loadweights FILE        the weights of a weights file, or the average of a
//                           population file (members.txt), for every later
//                           think of the console's engine, in play, XBoard and UCI
//   saveweights FILE [n]    the average of the population in members.txt, or
//                           its member n (1 to 50), written as a weights file
// Each returns the console's answer, one line.

std::string loadWeightsCommand(Engine& engine, const std::string& path);

std::string saveWeightsCommand(const std::string& populationPath, const std::string& path,
                               std::optional<int> member);

} // namespace vrnchess
