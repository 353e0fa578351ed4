#include "vrnchess/tuning/population_file.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace vrnchess {

namespace {

// The leading integer of a line as atoi reads it (blanks, an optional sign,
// digits; 0 without a number), but clamped instead of overflowing.
long leadingInteger(const std::string& line)
{
    const long value = std::strtol(line.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return value;
}

// A line of blanks only (a file edited elsewhere may carry "\r") is empty too.
bool isBlank(const std::string& line)
{
    return line.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
}

} // namespace

int readPopulationFile(const std::string& path, Members& population)
{
    std::ifstream file(path);
    if (!file)
        return -1;
    constexpr int WeightCount = PopulationSize * TunableCount;
    long resumeIndex = -1;
    bool haveIndex = false;
    int weightsRead = 0;
    std::string line;
    while (weightsRead < WeightCount && std::getline(file, line)) {
        if (isBlank(line))
            continue;
        const long value = leadingInteger(line);
        if (!haveIndex) {
            resumeIndex = value;
            haveIndex = true;
            continue;
        }
        population.sets[weightsRead / TunableCount].setTunable(weightsRead % TunableCount,
                                                                static_cast<double>(value));
        ++weightsRead;
    }
    if (weightsRead < WeightCount)
        return -1;
    // Only an edited file holds another index; -1 would pass for a short file.
    if (resumeIndex < 0 || resumeIndex >= PopulationSize)
        return 0;
    return static_cast<int>(resumeIndex);
}

bool writePopulationFile(const std::string& path, int resumeIndex, const Members& population)
{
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
