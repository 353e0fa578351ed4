/*
 * Splits a position's score into named parts by evaluating it again and again, each time with one
 * weight at 0 or with the extended terms off, and taking the difference from the full score. Each
 * run builds its own Evaluation, so nothing carries over between runs.
 */
#include "vrnchess/eval/evaluation_terms.h"

#include "vrnchess/eval/evaluation.h"

#include <memory>

namespace vrnchess {

namespace {

int scoreWith(const Board& board, const EvaluationParameters& weights, const EvaluationRules& rules)
{
    const auto evaluation = std::make_unique<Evaluation>(weights);
    evaluation->rules = rules;
    return evaluation->evaluate(board);
}

} // namespace

EvaluationBreakdown evaluationTerms(const Board& board, const EvaluationParameters& weights,
                                    const EvaluationRules& rules)
{
    EvaluationBreakdown breakdown;
    const auto evaluation = std::make_unique<Evaluation>(weights);
    evaluation->rules = rules;
    breakdown.total = evaluation->evaluate(board);
    const int us = board.sideToMove;
    const int material = evaluation->pieceMaterial[us] + evaluation->pawnMaterial[us]
                         - evaluation->pieceMaterial[us ^ 1] - evaluation->pawnMaterial[us ^ 1];
    breakdown.terms.push_back({"material", material});
    int explained = material;
    for (int index = 0; index < TunableCount; ++index) {
        EvaluationParameters without = weights;
        // The field is reached in the copy, so the caller's weights stay as they were and only one
        // weight is missing at a time.
        tunables[index].field(without) = 0;
        const int part = breakdown.total - scoreWith(board, without, rules);
        if (part == 0)
            continue;
        breakdown.terms.push_back({std::string(tunables[index].name), part});
        explained += part;
    }
    if (rules.extendedTerms) {
        const int part = breakdown.total - scoreWith(board, weights, EvaluationRules::classic());
        breakdown.terms.push_back({"extended terms", part});
        explained += part;
    }
    // Makes the parts sum exactly to the total: with a total of 50, material 30 and weights giving
    // 15 and 10, the rest is -5.
    breakdown.terms.push_back({"piece-square tables and the rest", breakdown.total - explained});
    return breakdown;
}

} // namespace vrnchess
