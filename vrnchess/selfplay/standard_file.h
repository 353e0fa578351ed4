#pragma once

#include <cstdio>
#include <fstream>
#include <ios>
#include <string>

namespace vrnchess {

// A file of standard records beside a specified record file. Unlike that
// one, a fault is not silent: the first time the file is found unwritable
// the console is told once, and the games go on without it.
class StandardFile {
public:
    // `mode`: std::ios::trunc for a new file, std::ios::app to add to it.
    StandardFile(std::string path, std::ios::openmode mode);
    StandardFile(const StandardFile&) = delete;
    StandardFile& operator=(const StandardFile&) = delete;
    virtual ~StandardFile() = default;

    std::ostream& stream() { return file; }

    // Tells `console` once that the file cannot be written, if it cannot.
    void reportFault(std::FILE* console);

    std::string path;
    bool reported = false;

private:
    std::ofstream file;
};

} // namespace vrnchess
