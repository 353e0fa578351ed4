#pragma once

#include "vrnchess/engine/search_configuration.h"
#include "vrnchess/uci/option_table.h"

#include <cstdint>

namespace vrnchess {

class Engine;

constexpr std::int64_t DefaultMoveOverhead = 50;
constexpr std::int64_t MaxMoveOverhead = 5000;
// The most lines MultiPV asks for; no position has as many legal moves.
constexpr std::int64_t MaxMultiPv = 256;

// What the options set that the driver keeps for each `go`, and the
// choices the engine's configuration follows.
struct UciSettings {
    std::int64_t moveOverhead = DefaultMoveOverhead;
    int multiPv = 1;
    // The interface ponders: `bestmove` names the reply expected.
    bool ponder = false;
    // Every score comes with the chances of a win, a draw and a loss.
    bool showWinDrawLoss = false;
    SearchChoice search;
};

// Every option of the driver, in the order `uci` lists them, acting on
// `engine` and `settings`, which outlive the table. Puts the configuration
// `settings` choose in use; weights in use other than the defaults (loaded
// at the console before "uci") count as the user's.
OptionTable uciOptions(Engine& engine, UciSettings& settings);

} // namespace vrnchess
