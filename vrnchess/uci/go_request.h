#pragma once

#include "vrnchess/engine/think_limits.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vrnchess {

// The parameters of one `go` command; absent ones are nullopt.
struct GoRequest {
    std::optional<std::int64_t> time[2];      // wtime, btime (ms)
    std::optional<std::int64_t> increment[2]; // winc, binc (ms)
    std::optional<std::int64_t> movesToGo;
    std::optional<std::int64_t> moveTime;
    std::optional<std::int64_t> depth;
    std::optional<std::int64_t> nodes;
    bool infinite = false;
    bool ponder = false;

    bool operator==(const GoRequest&) const = default;
};

// Reads the words after `go`. A word it does not know, a number missing,
// malformed, negative or out of its range: nullopt, the reason in `error`.
std::optional<GoRequest> parseGo(std::span<const std::string_view> words, std::string& error);

// Whether the search runs until `stop` and only then answers: `infinite`,
// `ponder`, or a `go` that limits nothing.
bool waitsForStop(const GoRequest& request, int sideToMove);

// The think's limits for the side to move, `overhead` ms lost per move.
ThinkLimits thinkLimits(const GoRequest& request, int sideToMove, std::int64_t overhead);

} // namespace vrnchess
