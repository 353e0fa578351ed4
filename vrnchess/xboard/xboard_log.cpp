/*
 * Writes text records through stdio to a file it owns until close.
 */
#include "vrnchess/xboard/xboard_log.h"

namespace vrnchess {

XboardLog::XboardLog(const char* path) : file(std::fopen(path, "w")) {}

XboardLog::~XboardLog() { close(); }

void XboardLog::record(std::string_view text)
{
    if (!file)
        return;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fputc('\n', file);
    std::fflush(file);
}

void XboardLog::close()
{
    if (file)
        std::fclose(file);
    // Makes a later close, such as the destructor's, do nothing.
    file = nullptr;
}

} // namespace vrnchess
