/*
 * Offers the evaluation weights as options, a file for the whole set and a number for each tunable
 * one. Either way a complete set of weights is handed to `use`, and the engine is only read here.
 */
#include "vrnchess/uci/weight_options.h"

#include "vrnchess/eval/weights_file.h"

namespace vrnchess {

void declareWeightOptions(OptionTable& table, const Engine& engine,
                          std::function<void(const EvaluationParameters&)> use)
{
    table.string(std::string(WeightsFileOption), "", [&engine, use](const std::string& file) -> OptionNote {
        if (file.empty())
            return {};
        const WeightsRead read = readWeightsOrPopulation(file);
        if (!read.ok)
            return "setoption " + std::string(WeightsFileOption) + ": " + read.error + "; the weights stay as they were";
        use(read.weights);
        // Kept all the same, so that the user who turns to the weighted
        // evaluation finds them in place.
        if (engine.network())
            return "weights of " + file + " kept for Evaluation weighted; the network scores meanwhile";
        return "weights of " + file + " in use";
    });
    for (int index = 0; index < TunableCount; ++index) {
        const Tunable& tunable = tunables[index];
        // The default is a function reading the engine, not a number fixed at declaration. `index`
        // is captured by value because the loop variable changes and ends before the handlers run.
        table.spin(
            std::string(tunable.name), [&engine, index] { return engine.evaluationParameters().getTunable(index); },
            tunable.low, tunable.high, [&engine, &tunable, use](std::int64_t value) -> OptionNote {
                // Starts from the weights in use, so setting doubledPawn to -20 leaves the others
                // as they are.
                EvaluationParameters weights = engine.evaluationParameters();
                tunable.field(weights) = static_cast<std::int32_t>(value);
                use(weights);
                return {};
            });
    }
}

} // namespace vrnchess
