/*
 * Loads and saves the tuner's weight sets together with the index to resume from. Reading fills
 * the caller's sets directly, so a failed read can leave them partly changed. Writing goes through
 * a temporary file beside the target, and the rename comes only after a successful write, flush
 * and close.
 */
#include "vrnchess/selfplay/population_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace vrnchess {

int readPopulationFile(const std::string& path, Members& population, PopulationText* details)
{
    std::ifstream file(path);
    if (!file)
        return -1;
    const PopulationText read = readPopulationText(file, population.sets);
    if (details != nullptr)
        *details = read;
    if (!read.complete())
        return -1;
    // Only an edited file holds another index; -1 would pass for a short file.
    if (read.resumeIndex < 0 || read.resumeIndex >= PopulationSize)
        return 0;
    return static_cast<int>(read.resumeIndex);
}

bool writePopulationFile(const std::string& path, int resumeIndex, const Members& population, std::string* reason)
{
    const std::string temporaryPath = path + ".tmp";
    // A stdio call can fail without setting errno; EIO then stands in, so that the reason never
    // reads as success.
    const auto fail = [&](int error) {
        if (reason != nullptr)
            *reason = std::strerror(error != 0 ? error : EIO);
        return false;
    };
    std::ostringstream text;
    text << resumeIndex << "\n\n";
    for (const EvaluationParameters& member : population.sets) {
        for (int index = 0; index < TunableCount; ++index)
            text << member.getTunable(index) << '\n';
        text << '\n';
    }
    const std::string content = text.str();
    // Cleared so that an error left by an earlier call is not reported as this one's.
    errno = 0;
    std::FILE* file = std::fopen(temporaryPath.c_str(), "w");
    if (file == nullptr)
        return fail(errno);
    const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size() &&
                         std::fflush(file) == 0;
    // Saved at once, since fclose may overwrite errno.
    const int writeError = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        const int error = !written ? writeError : errno;
        std::remove(temporaryPath.c_str());
        return fail(error);
    }
    // Replaces the old file in one step on POSIX systems.
    if (std::rename(temporaryPath.c_str(), path.c_str()) != 0) {
        // Kept before the removal of the temporary file can change errno.
        const int error = errno;
        std::remove(temporaryPath.c_str());
        return fail(error);
    }
    return true;
}

} // namespace vrnchess
