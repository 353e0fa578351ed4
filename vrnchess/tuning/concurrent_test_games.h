#pragma once

#include "vrnchess/eval/evaluation_parameters.h"
#include "vrnchess/tuning/standard_file.h"
#include "vrnchess/tuning/standard_record.h"
#include "vrnchess/tuning/test_and_tune.h"

#include <ostream>

namespace vrnchess {

// Games 1..n of a test match, match.cores at a time: each game on a thread
// of its own, between two Engines of its own built from `average` (engine 1,
// White in the odd games) and `defaults`, played exactly as a game of the
// match. Their console lines, records and standard records are passed on
// whole and in game order as soon as a game and all before it are over; the
// wins are added to match's counters. `standardGames` gives the standard
// records' event and players and adds up their score; `standard` receives
// them. Returns false, having played
// nothing, when no thread or console buffer can be had: the caller then
// plays the games one after the other.
bool playTestGamesAtOnce(TestAndTune& match, int games, const EvaluationParameters& average,
                         const EvaluationParameters& defaults, const GameVariant& variant,
                         std::ostream& record, StandardFile& standard, StandardRecord& standardGames);

// The most test games the console lets play at once.
inline constexpr int MaxCores = 64;

} // namespace vrnchess
