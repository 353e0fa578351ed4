/*
 * Writes the contents to a sibling file ending in ".tmp" and renames it into place once it is
 * written and closed. A failure after the sibling was created removes it again, and messages about
 * a failed write name the target.
 */
#include "vrnchess/eval/replace_file.h"

#include "vrnchess/eval/file_kind.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vrnchess {

std::string replaceFile(const std::string& path, std::string_view contents)
{
    const std::string temporaryPath = path + ".tmp";
    for (const std::string& target : {path, temporaryPath})
        if (std::string refusal = refusalToReplace(target); !refusal.empty())
            return refusal;
    // A temporary file left by a write that was cut off goes; opened
    // exclusively, nothing that took its place since is followed.
    std::remove(temporaryPath.c_str());
    std::FILE* file = std::fopen(temporaryPath.c_str(), "wbx");
    if (file == nullptr)
        return path + " cannot be written: " + std::strerror(errno);
    const bool written = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    // Kept because fclose may overwrite errno.
    const int writeError = errno;
    // Closing flushes buffered bytes, so a full disk may show only here; its result counts as much
    // as fwrite's.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        const std::string reason = std::strerror(written ? errno : writeError);
        std::remove(temporaryPath.c_str());
        return path + " cannot be written: " + reason;
    }
    if (std::rename(temporaryPath.c_str(), path.c_str()) != 0) {
        // The reason is taken before std::remove, which may change errno.
        const std::string reason = std::strerror(errno);
        std::remove(temporaryPath.c_str());
        return path + " cannot be written: " + reason;
    }
    return {};
}

} // namespace vrnchess
