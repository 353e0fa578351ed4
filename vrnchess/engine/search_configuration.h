#pragma once

#include "vrnchess/eval/evaluation_parameters.h"
#include "vrnchess/eval/evaluation_rules.h"
#include "vrnchess/eval/network.h"
#include "vrnchess/search/search_rules.h"

#include <memory>
#include <optional>

namespace vrnchess {

class Engine;

// What a search plays with: its rules, the terms its evaluation adds and the
// weights. They go together, since the weights are fitted beside the terms
// and the rules are tuned on both; every front end, tool and test takes
// them from here so that each plays what the others measure.
struct SearchConfiguration {
    SearchRules rules;
    EvaluationRules evaluation;
    EvaluationParameters weights;
    // The network the static scores come from; none: the weighted
    // evaluation's.
    std::shared_ptr<const Network> network = nullptr;

    // The console's, XBoard's and self-play's: the classic rules, terms and
    // default weights.
    static SearchConfiguration classic();
    // What interfaces analyse and rate with unless their user chooses
    // otherwise: the search that keeps gaining with time, scoring with the
    // network built into the program (the extended terms and the weights
    // fitted beside them stay set for the weighted evaluation).
    static SearchConfiguration scaling();

    bool operator==(const SearchConfiguration&) const = default;
};

// What a user of an interface chose, from which the configuration follows.
struct SearchChoice {
    // The scaling search; otherwise the classic one, which plays as the
    // console does.
    bool scaling = true;
    // The scaling search plays the weights fitted for it; otherwise the
    // defaults.
    bool fittedWeights = true;
    // The scaling search adds the extended terms (and plays the weights
    // fitted beside them); the classic search never does.
    bool extendedEvaluation = true;
    // Weights of the user's own, played by either search in place of the
    // fitted or default ones.
    std::optional<EvaluationParameters> weights;
    // The scaling search takes its static scores from a network: the one
    // read from the user's file, or else the one built into the program;
    // on by default, as it plays stronger than the weighted evaluation.
    // The classic search never does.
    bool network = true;
    std::shared_ptr<const Network> networkFromFile;

    bool operator==(const SearchChoice&) const = default;
};

SearchConfiguration configurationFor(const SearchChoice& choice);

// Puts `configuration` in use for every later think, on every thread. Only
// between thinks. The tables empty when the weights or terms change, as
// their scores were made by the old ones; nothing changes that is already
// in use.
void configure(Engine& engine, const SearchConfiguration& configuration);

// What `engine` plays with now.
SearchConfiguration configurationOf(const Engine& engine);

} // namespace vrnchess
