#pragma once

#include <ctime>

namespace vrnchess {

// The local time of `moment`. The standard conversion hands out one shared
// result; this copies it out under a lock, so games played at once on
// several threads can each date themselves.
std::tm localTimeOf(std::time_t moment);

} // namespace vrnchess
