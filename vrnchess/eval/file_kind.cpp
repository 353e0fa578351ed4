/*
 * Asks the filesystem what stands at a path and turns anything unsuitable into a message, with an
 * empty string meaning go ahead. The reading check follows links and the replacing check does not,
 * so a link to a regular file may be read but not written over.
 */
#include "vrnchess/eval/file_kind.h"

#include <filesystem>

namespace vrnchess {

namespace {

namespace fs = std::filesystem;

std::string kindOf(const fs::file_status& status)
{
    switch (status.type()) {
    case fs::file_type::directory: return "a directory";
    case fs::file_type::symlink: return "a symbolic link";
    case fs::file_type::character: return "a character device";
    case fs::file_type::block: return "a block device";
    case fs::file_type::fifo: return "a pipe";
    case fs::file_type::socket: return "a socket";
    default: return "not a regular file";
    }
}

} // namespace

std::string refusalToRead(const std::string& path, std::uintmax_t maxBytes)
{
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // A failed lookup gives a status that does not count as existing, so it ends here too.
    if (!fs::exists(status))
        return path + " cannot be opened";
    if (!fs::is_regular_file(status))
        return path + " is " + kindOf(status) + ", not a file to read";
    const std::uintmax_t size = fs::file_size(path, error);
    // The size is a second lookup, which can fail even though the first succeeded.
    if (error)
        return path + " cannot be opened";
    if (size > maxBytes)
        return path + " holds " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes)
               + " such a file may have";
    return {};
}

std::string refusalToReplace(const std::string& path)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (fs::exists(status) && !fs::is_regular_file(status))
        return path + " is " + kindOf(status) + ": nothing written over it";
    return {};
}

} // namespace vrnchess
