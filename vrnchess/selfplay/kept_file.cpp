/*
 * Renames a file to the first free name made from its path and a time stamp.
 */
#include "vrnchess/selfplay/kept_file.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace vrnchess {

std::string keepDamagedFile(const std::string& path, std::time_t when)
{
    char stamp[32];
    std::tm local{};
    localtime_r(&when, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".damaged-" + stamp;
    // rename would silently replace a file kept earlier in the same second.
    for (int copy = 1; copy < 1000; ++copy) {
        const std::string name = copy == 1 ? base : base + "-" + std::to_string(copy);
        std::error_code error;
        // Looks at the name itself without following a link, so a dangling link counts as taken
        // too, as does a name whose status cannot be read.
        if (std::filesystem::symlink_status(name, error).type() != std::filesystem::file_type::not_found)
            continue;
        return std::rename(path.c_str(), name.c_str()) == 0 ? name : std::string();
    }
    // All 999 names were taken; the file stays where it is.
    return {};
}

} // namespace vrnchess
