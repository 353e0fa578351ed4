/*
 * Loads and saves a population of weight sets together with the index to resume at, replacing the
 * saved file only once the new one is completely written.
 */
#include "vrnchess/tuning/population_file.h"

#include <cstdio>
#include <fstream>

namespace vrnchess {

int readPopulationFile(const std::string& path, Members& population, PopulationText* details)
{
    std::ifstream file(path);
    if (!file)
        return -1;
    const PopulationText read = readPopulationText(file, population.sets);
    // Filled before the completeness check, so a caller that gets -1 for an incomplete file can
    // still see what was read.
    if (details != nullptr)
        *details = read;
    if (!read.complete())
        return -1;
    // Only an edited file holds another index; -1 would pass for a short file.
    if (read.resumeIndex < 0 || read.resumeIndex >= PopulationSize)
        return 0;
    return static_cast<int>(read.resumeIndex);
}

bool writePopulationFile(const std::string& path, int resumeIndex, const Members& population)
{
    // The temporary file lies in the target's directory because a rename cannot be relied on
    // across file systems.
    const std::string temporaryPath = path + ".tmp";
    {
        std::ofstream file(temporaryPath, std::ios::trunc);
        if (!file)
            return false;
        file << resumeIndex << "\n\n";
        for (const EvaluationParameters& member : population.sets) {
            for (int index = 0; index < TunableCount; ++index)
                file << member.getTunable(index) << '\n';
            file << '\n';
        }
        // Closing flushes the buffer, so a late error such as a full disk shows here, while the
        // old file is still in place.
        file.close();
        if (!file) {
            std::remove(temporaryPath.c_str());
            return false;
        }
    }
    // Replaces the old file in one step on POSIX systems.
    if (std::rename(temporaryPath.c_str(), path.c_str()) != 0) {
        std::remove(temporaryPath.c_str());
        return false;
    }
    return true;
}

} // namespace vrnchess
