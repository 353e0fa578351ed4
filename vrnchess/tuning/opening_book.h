#pragma once

#include "vrnchess/engine/engine.h"

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace vrnchess {

// An opening: coordinate moves from the start position ("e2e4 e7e5 g1f3").
using OpeningLine = std::vector<std::string>;

// One opening a line; empty lines and lines starting with '#' are skipped.
// False, with the line's number and the reason in `error`, at the first line
// whose moves are not legal one after the other.
bool readOpenings(std::istream& in, std::vector<OpeningLine>& openings, std::string& error);

// A random opening of `plies` plies drawn with `engine`'s generator:
// each ply picks uniformly among the moves whose quiescence score (by
// `engine`'s weights) is within `window` centipawns of the best one's, so
// that no side simply gives material away. `engine`'s board is used as
// scratch and ends at the opening's position.
OpeningLine randomOpening(Engine& engine, int plies, int window);
// The same plies drawn from the position on `engine`'s board, which ends
// after them; fewer when the game ends first.
OpeningLine randomPlies(Engine& engine, int plies, int window);

// `count` distinct random openings of `plies` plies whose position after the
// last ply an engine of `weights` scores within `balance` centipawns of
// equality at depth `depth`. Distinct: no two reach the same position. Plays
// in `line`: empties its history and seeds its generator with `seed` before
// it builds that engine, so that a seed always gives the same set. Stops
// early (fewer openings) after `count` * 200 draws without enough.
std::vector<OpeningLine> makeOpenings(const EvaluationParameters& weights, int count, int plies, int balance,
                                      int depth, std::uint32_t seed, PlayContext& line);

// The line as "e2e4 e7e5 ...", without a line end.
std::string openingText(const OpeningLine& opening);

} // namespace vrnchess
