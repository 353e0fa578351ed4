#pragma once

#include <istream>
#include <ostream>

namespace vrnchess {

class Engine;
class XboardLog;

// Drives `engine` from a graphical interface over the XBoard protocol,
// version 1 style: commands from `input`, answers and thinking lines to
// `output`, every event recorded in `log`. Returns at "quit" or end of input,
// the log closed; the caller then ends the program.
void xboardLoop(Engine& engine, std::istream& input, std::ostream& output, XboardLog& log);

} // namespace vrnchess
