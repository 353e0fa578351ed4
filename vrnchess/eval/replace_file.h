#pragma once

#include <string>
#include <string_view>

namespace vrnchess {

// Writes `contents` next to `path` and renames over it, so an old file is
// replaced only by a complete new one. Returns an empty string, or why the
// file could not be written (the old one, if any, then stays as it was).
// Only nothing or a regular file is replaced: never a device, a link or a
// directory that stands at `path`.
std::string replaceFile(const std::string& path, std::string_view contents);

} // namespace vrnchess
