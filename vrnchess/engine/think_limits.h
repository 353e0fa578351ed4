#pragma once

#include "vrnchess/search/search.h"

#include <cstdint>
#include <limits>

namespace vrnchess {

constexpr std::int64_t NoTimeLimit = std::numeric_limits<std::int64_t>::max() / 4;
constexpr std::int64_t NoNodeLimit = std::numeric_limits<std::int64_t>::max();

// What may end a think, all measured from its start. The hard limit is the
// search's deadline and cuts an iteration short; past the soft limit no new
// iteration begins. A stop request (Search::stopRequested) ends it at any time.
struct ThinkLimits {
    std::int64_t hardMilliseconds = NoTimeLimit;
    std::int64_t softMilliseconds = NoTimeLimit;
    int depth = MainSearchPlyLimit;
    std::int64_t nodes = NoNodeLimit;

    bool operator==(const ThinkLimits&) const = default;
};

} // namespace vrnchess
