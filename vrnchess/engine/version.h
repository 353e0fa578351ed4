#pragma once

namespace vrnchess {

// How the program names itself to people and to interfaces.
constexpr const char* ProgramName = "vrnchess 1.0";

} // namespace vrnchess
