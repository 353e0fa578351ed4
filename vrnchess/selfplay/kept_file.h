#pragma once

#include <ctime>
#include <string>

namespace vrnchess {

// Moves the file at `path` aside to `path` + ".damaged-YYYYmmdd-HHMMSS" (the
// local time `when`; "-2", "-3" ... appended when that name is taken), so
// that a file that could not be read is not lost when a new one replaces
// it. Returns the new name, or an empty string when the file could not be
// moved and is still at `path`.
std::string keepDamagedFile(const std::string& path, std::time_t when);

} // namespace vrnchess
