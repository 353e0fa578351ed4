/*
 * Holds one process-wide lock until the library's shared result is copied to the caller.
 */
#include "vrnchess/selfplay/local_time.h"

#include <mutex>

namespace vrnchess {

std::tm localTimeOf(std::time_t moment)
{
    static std::mutex conversion;
    const std::lock_guard<std::mutex> lock(conversion);
    return *std::localtime(&moment);
}

} // namespace vrnchess
