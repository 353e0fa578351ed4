/*
 * Resolves a user's choice into the rules, terms, weights and network of a search, and carries
 * such a set into and out of an engine. The choice is applied in layers: the classic set, then the
 * scaling search's parts, then the user's own weights.
 */
#include "vrnchess/engine/search_configuration.h"

#include "vrnchess/engine/engine.h"
#include "vrnchess/eval/embedded_network.h"
#include "vrnchess/eval/fitted_weights.h"

namespace vrnchess {

SearchConfiguration SearchConfiguration::classic()
{
    return {SearchRules::classic(), EvaluationRules::classic(), EvaluationParameters{}, nullptr};
}

SearchConfiguration SearchConfiguration::scaling() { return configurationFor(SearchChoice{}); }

SearchConfiguration configurationFor(const SearchChoice& choice)
{
    SearchConfiguration configuration = SearchConfiguration::classic();
    // With `scaling` off, the flags inside are ignored, even though they default to true.
    if (choice.scaling) {
        configuration.rules = SearchRules::scaling();
        if (choice.extendedEvaluation)
            configuration.evaluation = EvaluationRules::extended();
        // Each evaluation plays the weights fitted with its own terms.
        if (choice.fittedWeights)
            configuration.weights = choice.extendedEvaluation ? extendedFittedWeights() : fittedWeights();
        // A network read from a file counts only while `network` is on; otherwise the pointer
        // stays null.
        if (choice.network)
            configuration.network = choice.networkFromFile ? choice.networkFromFile : embeddedNetwork();
    }
    if (choice.weights)
        configuration.weights = *choice.weights;
    return configuration;
}

void configure(Engine& engine, const SearchConfiguration& configuration)
{
    engine.setSearchRules(configuration.rules);
    engine.setEvaluationParameters(configuration.weights);
    engine.setEvaluationRules(configuration.evaluation);
    engine.setNetwork(configuration.network);
}

SearchConfiguration configurationOf(const Engine& engine)
{
    // Filled by position, so the order must follow the members of SearchConfiguration.
    return {engine.searchRules(), engine.evaluationRules(), engine.evaluationParameters(), engine.network()};
}

} // namespace vrnchess
