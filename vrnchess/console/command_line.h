#pragma once

namespace vrnchess {

// The program's entry. Without arguments the interactive console; `bench
// [DEPTH]` searches the bench positions as UCI plays and ends with the line
// "N nodes M nps", which test farms read; `--help` and `--version` answer
// and end. Returns the exit status: 2 for an argument it does not know.
int runProgram(int argc, const char* const* argv);

} // namespace vrnchess
