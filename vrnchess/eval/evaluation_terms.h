#pragma once

#include "vrnchess/board/board.h"
#include "vrnchess/eval/evaluation_parameters.h"
#include "vrnchess/eval/evaluation_rules.h"

#include <string>
#include <vector>

namespace vrnchess {

// The static score of a position taken apart for a person reading it, each
// part in centipawns for the side to move.
struct EvaluationTerm {
    std::string name;
    int score = 0;

    bool operator==(const EvaluationTerm&) const = default;
};

struct EvaluationBreakdown {
    int total = 0; // what the search's evaluation gives
    // Material first; then each tunable weight that scores here, as what the
    // score loses with that weight at 0; the extended terms, as what the
    // score loses without them; and last the rest, which makes up the total:
    // the piece-square tables and what the terms give together beyond their
    // parts.
    std::vector<EvaluationTerm> terms;
};

// Not for the search: it evaluates the position once per tunable weight.
EvaluationBreakdown evaluationTerms(const Board& board, const EvaluationParameters& weights,
                                    const EvaluationRules& rules);

} // namespace vrnchess
