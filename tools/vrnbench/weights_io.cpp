/*
 * Wraps the engine's weights reader and writer for the tools, giving a bool and an error text.
 */
#include "tools/vrnbench/weights_io.h"

#include "vrnchess/eval/weights_file.h"

namespace vrnbench {

using namespace vrnchess;

bool loadWeightsFile(const std::string& path, EvaluationParameters& weights, std::string& error)
{
    const WeightsRead read = readWeightsOrPopulation(path);
    if (!read.ok) {
        error = read.error;
        return false;
    }
    // Assigned only after a good read, so a failure leaves the caller's weights as they were.
    weights = read.weights;
    return true;
}

bool saveWeightsFile(const std::string& path, const EvaluationParameters& weights, std::string_view note,
                     std::string& error)
{
    // An empty text means success.
    error = writeWeightsFile(path, weights, note);
    return error.empty();
}

} // namespace vrnbench
