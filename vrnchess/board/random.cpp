/*
 * Narrows the system clock to the 32 bits a seed holds.
 */
#include "vrnchess/board/random.h"

#include <ctime>

namespace vrnchess {

std::uint32_t calendarSeconds() { return static_cast<std::uint32_t>(std::time(nullptr)); }

} // namespace vrnchess
