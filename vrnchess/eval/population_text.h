#pragma once

#include "vrnchess/eval/evaluation_parameters.h"

#include <istream>
#include <span>
#include <string>

namespace vrnchess {

// The text of a population file: the resume index, then the 35 tunable
// weights of each of the 50 members, one whole number a line; blank lines
// anywhere are skipped and whatever follows the last weight is not read.

// What one pass over such a text found.
struct PopulationText {
    // The first number, clamped to the int range; -1 when the text has none.
    long resumeIndex = -1;
    // Weights stored, 0..1750: fewer than all means the text ended early.
    int weightsRead = 0;
    // The first line (counted from 1) up to the last weight that is neither
    // blank nor a whole number ("abc", "NaN", "12.5", "4x", random bytes),
    // and its text shortened for a message; 0 when every line was one.
    int junkLine = 0;
    std::string junkText;

    bool complete() const { return weightsRead == PopulationSize * TunableCount; }
    // A complete text made of whole numbers only.
    bool isPopulation() const { return complete() && junkLine == 0; }
    // Why the text is not a population, in one line; empty when it is one.
    std::string fault() const;
};

// Reads the text into `members` through setTunable (rounded and clamped),
// weights 0..34 of member 0 first. Every line is read as atoi reads it
// (leading blanks, a sign, digits; 0 without a number) and a line that is
// more than a number is noted as junk, so a caller can keep the loose
// reading or refuse the text.
PopulationText readPopulationText(std::istream& in, std::span<EvaluationParameters, PopulationSize> members);

// The mean of every tunable weight over the population in the file at
// `path`, rounded as averageOf does. Only a file that is a population in
// full gives weights; otherwise `error` says why, naming the file.
struct PopulationAverage {
    bool ok = false;
    EvaluationParameters weights;
    std::string error;
};
PopulationAverage readPopulationAverage(const std::string& path);
// Member `member` (0..49) of the same population, as the file holds it.
PopulationAverage readPopulationMember(const std::string& path, int member);

} // namespace vrnchess
