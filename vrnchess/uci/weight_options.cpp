/*
 * Lists the evaluation weights as UCI option lines and applies the settings that come back. Both
 * directions walk the same tunables table, so the names and bounds advertised are the ones
 * enforced. A new value reaches the engine as a complete EvaluationParameters set, and only after
 * it has been read and checked.
 */
#include "vrnchess/uci/weight_options.h"

#include "vrnchess/eval/weights_file.h"

#include <cctype>
#include <charconv>

namespace vrnchess {

namespace {

std::string lowerCase(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// An optional minus and digits, nothing else.
std::optional<long long> wholeNumber(std::string_view text)
{
    long long value = 0;
    const char* end = text.data() + text.size();
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Stopping before the end refuses text such as 12x; the error code covers missing digits and
    // numbers too large for long long.
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

} // namespace

std::vector<std::string> weightOptionLines(const Engine& engine)
{
    std::vector<std::string> lines;
    lines.push_back("option name " + std::string(WeightsFileOption) + " type string default <empty>");
    const EvaluationParameters& weights = engine.evaluationParameters();
    for (int index = 0; index < TunableCount; ++index) {
        const Tunable& tunable = tunables[index];
        lines.push_back("option name " + std::string(tunable.name) + " type spin default " +
                        std::to_string(weights.getTunable(index)) + " min " + std::to_string(tunable.low) +
                        " max " + std::to_string(tunable.high));
    }
    return lines;
}

std::optional<std::string> setWeightOption(Engine& engine, std::string_view lowerName, std::string_view value)
{
    if (lowerName == lowerCase(WeightsFileOption)) {
        // The empty string means handled with nothing to report, unlike nullopt, which means the
        // name matched no option.
        if (value.empty() || value == "<empty>")
            return std::string();
        const WeightsRead read = readWeightsOrPopulation(std::string(value));
        if (!read.ok)
            return "setoption Weights File: " + read.error + "; the weights stay as they were";
        engine.setEvaluationParameters(read.weights);
        return "weights of " + std::string(value) + " in use";
    }
    for (int index = 0; index < TunableCount; ++index) {
        const Tunable& tunable = tunables[index];
        if (lowerName != lowerCase(tunable.name))
            continue;
        const std::optional<long long> number = wholeNumber(value);
        // The range is checked on the long long, before the cast to 32 bits. With bounds -100 to
        // 0, 4294967246 is refused here; cast first, it would become -50 and pass.
        if (!number || *number < tunable.low || *number > tunable.high)
            return "setoption " + std::string(tunable.name) + ": the value must be a whole number from " +
                   std::to_string(tunable.low) + " to " + std::to_string(tunable.high);
        // Changes one field in a copy and hands the whole set back, so the other weights keep
        // their current values.
        EvaluationParameters weights = engine.evaluationParameters();
        tunable.field(weights) = static_cast<std::int32_t>(*number);
        engine.setEvaluationParameters(weights);
        return std::string();
    }
    return std::nullopt;
}

} // namespace vrnchess
