// Fuzz target: any bytes as a weights file and as a population text. A
// weights text is either refused with a reason and no weights, or accepted
// with every weight in its range, and its written form reads back to the
// same weights. A population text is a population exactly when it gives no
// fault, and every weight it stores lies in its range.
#include "vrnchess/eval/population_text.h"
#include "vrnchess/eval/weights_file.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

namespace vrnchess {
namespace {

[[noreturn]] void finding(const std::string& what)
{
    std::fprintf(stderr, "finding: %s\n", what.c_str());
    std::abort();
}

void checkWeights(std::string_view text)
{
    const WeightsRead read = parseWeightsText(text);
    if (!read.ok) {
        if (read.error.empty())
            finding("a refused text without a reason");
        if (!(read.weights == EvaluationParameters()))
            finding("a refused text gives weights");
        return;
    }
    if (!read.error.empty())
        finding("an accepted text with an error: " + read.error);
    for (int index = 0; index < TunableCount; ++index) {
        const int value = read.weights.getTunable(index);
        if (value < tunables[index].low || value > tunables[index].high)
            finding(std::string(tunables[index].name) + " = " + std::to_string(value) + " outside its range");
    }
    const WeightsRead again = parseWeightsText(weightsText(read.weights, text.substr(0, 40)));
    if (!again.ok)
        finding("the written form is refused: " + again.error);
    if (!(again.weights == read.weights))
        finding("the written form reads back to other weights");
}

void checkPopulation(std::string_view text)
{
    std::istringstream in{std::string(text)};
    std::array<EvaluationParameters, PopulationSize> members;
    const PopulationText read = readPopulationText(in, members);
    if (read.isPopulation() != read.fault().empty())
        finding("a population with a fault, or a fault-free text that is none: " + read.fault());
    if (read.weightsRead < 0 || read.weightsRead > PopulationSize * TunableCount)
        finding("weights read: " + std::to_string(read.weightsRead));
    for (const EvaluationParameters& member : members)
        for (int index = 0; index < TunableCount; ++index) {
            const int value = member.getTunable(index);
            if (value < tunables[index].low || value > tunables[index].high)
                finding("a member's " + std::string(tunables[index].name) + " outside its range");
        }
}

} // namespace
} // namespace vrnchess

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    vrnchess::checkWeights(text);
    vrnchess::checkPopulation(text);
    return 0;
}
