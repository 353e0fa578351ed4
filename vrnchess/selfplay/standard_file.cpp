/*
 * Opens a record file and reports a failed stream on the console once.
 */
#include "vrnchess/selfplay/standard_file.h"

namespace vrnchess {

StandardFile::StandardFile(std::string filePath, std::ios::openmode mode)
    : path(std::move(filePath)), file(path, std::ios::out | mode)
{
}

void StandardFile::reportFault(std::FILE* console)
{
    // Buffered text goes out first, so that a failed write shows in the stream state tested next.
    file.flush();
    if (reported || file.good())
        return;
    reported = true;
    std::fprintf(console, "\nCannot write %s; the games go on without it.\n", path.c_str());
    std::fflush(console);
}

} // namespace vrnchess
