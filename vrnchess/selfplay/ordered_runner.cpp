#include "vrnchess/selfplay/ordered_runner.h"

namespace vrnchess {

std::string takeNewText(std::FILE* buffer, long& start)
{
    std::string text;
    std::fflush(buffer);
    if (std::fseek(buffer, start, SEEK_SET) == 0) {
        char chunk[4096];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, buffer)) > 0)
            text.append(chunk, n);
    }
    // Writing after reading needs a seek in between.
    std::fseek(buffer, 0, SEEK_END);
    start = std::ftell(buffer);
    return text;
}

} // namespace vrnchess
