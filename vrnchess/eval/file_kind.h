#pragma once

#include <cstdint>
#include <string>

namespace vrnchess {

// What stands at a path, as the readers and writers of the programs' files
// must know it before they touch it: a device or a pipe never ends, and a
// write over a device, a link or a directory replaces what is not ours.

// Why the file at `path` is not to be read, or empty: it must be a regular
// file (a link to one counts) of at most `maxBytes`.
std::string refusalToRead(const std::string& path, std::uintmax_t maxBytes);

// Why nothing may be written over `path`, or empty: only nothing or a
// regular file of its own (not a link) is replaced.
std::string refusalToReplace(const std::string& path);

} // namespace vrnchess
