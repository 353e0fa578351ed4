/*
 * Carries out the console's two weights commands: files are read and written by the eval
 * functions, and each outcome, failure included, comes back as a line of text for the console to
 * print.
 */
#include "vrnchess/console/weights_commands.h"

#include "vrnchess/eval/population_text.h"
#include "vrnchess/eval/weights_file.h"

namespace vrnchess {

std::string loadWeightsCommand(Engine& engine, const std::string& path)
{
    const WeightsRead read = readWeightsOrPopulation(path);
    if (!read.ok)
        return read.error + "; the weights stay as they were.\n";
    // Reached only after a good read, so a failed one leaves the engine untouched.
    engine.setEvaluationParameters(read.weights);
    return "Weights of " + path + " in use.\n";
}

std::string saveWeightsCommand(const std::string& populationPath, const std::string& path,
                               std::optional<int> member)
{
    // People count members from 1, the reader from 0: member 1 is read as index 0.
    const PopulationAverage read =
        member ? readPopulationMember(populationPath, *member - 1) : readPopulationAverage(populationPath);
    if (!read.ok)
        return read.error + "; nothing written.\n";
    const std::string what = member ? "member " + std::to_string(*member) + " of the population in " + populationPath
                                    : "the average of the population in " + populationPath;
    const std::string error = writeWeightsFile(path, read.weights, what);
    // An empty string is the writer's sign of success.
    if (!error.empty())
        return error + ".\n";
    return "Weights of " + what + " written to " + path + ".\n";
}

} // namespace vrnchess
