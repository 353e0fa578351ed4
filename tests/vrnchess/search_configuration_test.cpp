// Which rules, terms and weights go together: the configuration each front
// end, tool and test takes from the engine.
#include "vrnchess/engine/engine.h"
#include "vrnchess/engine/search_configuration.h"
#include "vrnchess/eval/embedded_network.h"
#include "vrnchess/eval/fitted_weights.h"
#include "tests/vrnchess/test_line.h"

#include <gtest/gtest.h>

#include <optional>

namespace vrnchess {
namespace {

EvaluationParameters ownWeights()
{
    EvaluationParameters weights;
    weights.doubledPawn = -77;
    return weights;
}

TEST(SearchConfiguration, EachChoiceOfTheUserPlaysTheWeightsFittedBesideItsTerms)
{
    const SearchConfiguration classic = SearchConfiguration::classic();
    // The scaling search under Evaluation weighted, where the weights score.
    const SearchConfiguration scaling{SearchRules::scaling(), EvaluationRules::extended(), extendedFittedWeights()};
    EXPECT_EQ(classic, (SearchConfiguration{SearchRules::classic(), EvaluationRules::classic(), {}}));

    const struct {
        bool scaling;
        bool fittedWeights;
        bool extendedEvaluation;
        std::optional<EvaluationParameters> weights;
        SearchConfiguration configuration;
    } cases[] = {
        {true, true, true, {}, scaling},
        {true, true, false, {}, {SearchRules::scaling(), EvaluationRules::classic(), fittedWeights()}},
        {true, false, true, {}, {SearchRules::scaling(), EvaluationRules::extended(), {}}},
        {true, false, false, {}, {SearchRules::scaling(), EvaluationRules::classic(), {}}},
        // The classic search plays as the console does, whatever the options of the scaling one.
        {false, true, true, {}, classic},
        {false, false, false, {}, classic},
        // The user's own weights, by either search.
        {true, true, true, ownWeights(), {SearchRules::scaling(), EvaluationRules::extended(), ownWeights()}},
        {false, true, true, ownWeights(), {SearchRules::classic(), EvaluationRules::classic(), ownWeights()}},
    };
    for (const auto& c : cases) {
        SearchChoice choice;
        choice.scaling = c.scaling;
        choice.fittedWeights = c.fittedWeights;
        choice.extendedEvaluation = c.extendedEvaluation;
        choice.weights = c.weights;
        choice.network = false;
        EXPECT_EQ(configurationFor(choice), c.configuration)
            << c.scaling << c.fittedWeights << c.extendedEvaluation << c.weights.has_value();
    }
    // By default the built-in network scores, with the weighted evaluation's
    // terms and weights kept beside it for the pruning's piece values and
    // for a turn to Evaluation weighted.
    SearchConfiguration byDefault = scaling;
    byDefault.network = embeddedNetwork();
    ASSERT_NE(byDefault.network, nullptr);
    EXPECT_EQ(SearchConfiguration::scaling(), byDefault);
    EXPECT_EQ(configurationFor(SearchChoice{}), byDefault) << "what a session plays before any option";
}

TEST(SearchConfiguration, AnEngineStartsOnTheClassicOneAndPlaysWhatIsPutInUse)
{
    Engine engine{testLine()};
    EXPECT_EQ(configurationOf(engine), SearchConfiguration::classic());
    configure(engine, SearchConfiguration::scaling());
    EXPECT_EQ(configurationOf(engine), SearchConfiguration::scaling());
    const SearchConfiguration own{SearchRules::classic(), EvaluationRules::extended(), ownWeights()};
    configure(engine, own);
    EXPECT_EQ(configurationOf(engine), own);
    configure(engine, SearchConfiguration::classic());
    EXPECT_EQ(configurationOf(engine), SearchConfiguration::classic());
}

} // namespace
} // namespace vrnchess
