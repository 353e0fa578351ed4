#pragma once

#include "vrnchess/eval/evaluation_parameters.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vrnchess {

// A weights file: the 35 tunable weights by name, for a person to read and
// edit and for every front end to load.
//
//   vrnchess weights 1
//   # anything after '#' is a comment; blank lines do not count
//   doubledPawn          -10   # -100..0, default -10
//   backwardPawn          -8   # -100..0, default -8
//   ...
//   isolatedPawn[0]      -12   # -100..0, default -12
//   ...
//
// The first line that is not blank or a comment is the header
// "vrnchess weights 1". Then each of the 35 names (tunables[i].name) comes
// exactly once, in any order, followed by a whole number (an optional sign
// and digits) inside the weight's range. Anything else is refused with the
// line and the reason; a refused file gives no weights at all. The extended
// terms' weights (extendedTunables) may follow under their names, each at
// most once; those not given keep their defaults.

inline constexpr std::string_view WeightsFileHeader = "vrnchess weights 1";

// A weights file is about 2 kB and a population file about 20 kB: anything
// larger is no such file, and is refused before it is read.
inline constexpr std::uintmax_t MaxWeightsFileBytes = 1 << 20;

struct WeightsRead {
    bool ok = false;
    // The default set carrying the file's 35 weights; the defaults when !ok.
    EvaluationParameters weights;
    // Why the text was refused ("line 4: ..."); empty when ok.
    std::string error;
};

// The text of a weights file for `weights`. Each line of `note` becomes a
// comment below the header (where the weights came from, say).
std::string weightsText(const EvaluationParameters& weights, std::string_view note = {});

WeightsRead parseWeightsText(std::string_view text);

// The file at `path`; an error names the file.
WeightsRead readWeightsFile(const std::string& path);

// Writes next to `path` and renames over it, so an old file is replaced
// only by a complete new one. Returns an empty string, or why the file
// could not be written (the old one, if any, then stays as it was).
std::string writeWeightsFile(const std::string& path, const EvaluationParameters& weights,
                             std::string_view note = {});

// Either kind of file: a weights file, or a population file (members.txt),
// which gives its population's average (population_text.h). Told apart by
// their first number-or-word: a population file starts with its resume index.
WeightsRead readWeightsOrPopulation(const std::string& path);

// The tunable index of a weight's name, -1 for an unknown name.
int tunableIndexOf(std::string_view name);
// The index of any named weight (namedWeight), -1 for an unknown name.
int namedWeightIndexOf(std::string_view name);

} // namespace vrnchess
