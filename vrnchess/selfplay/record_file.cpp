/*
 * Appends game records to a file and, before a file is continued, finds where its last whole block
 * of games ends and cuts off the rest. Both work on byte lengths: an append remembers the old size
 * to go back to, and the reader notes the offset at which each game starts.
 */
#include "vrnchess/selfplay/record_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace vrnchess {

std::string appendWhole(const std::string& path, const std::string& text)
{
    std::error_code error;
    const bool existed = std::filesystem::exists(path, error);
    // If the size cannot be read, `error` stays set and the cut below is skipped, as 0 would empty
    // the file.
    const std::uintmax_t oldSize = existed ? std::filesystem::file_size(path, error) : 0;
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (file == nullptr)
        return std::strerror(errno != 0 ? errno : EIO);
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
    const int writeError = errno;
    const bool closed = std::fclose(file) == 0;
    if (written && closed)
        return {};
    // After a good write the failure came from fclose, so errno is current; otherwise the value
    // saved before closing counts.
    const int reason = !written ? writeError : errno;
    // Half a block would spoil every reading of the file after it.
    if (existed && !error)
        std::filesystem::resize_file(path, oldSize, error);
    else if (!existed)
        std::filesystem::remove(path, error);
    return std::strerror(reason != 0 ? reason : EIO);
}

WholeRecords readWholeRecords(const std::string& path, int gamesPerBlock)
{
    // Only a regular file has an end to read to and a length to cut back:
    // a record sent to a device or a pipe is left as it is.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return {};
    std::ifstream file(path, std::ios::binary);
    std::vector<std::uintmax_t> starts; // of every game
    bool lastWhole = false;
    bool inTags = false;
    std::uintmax_t bodyBytes = 0;
    int trailingEnds = 0;
    std::uintmax_t offset = 0;
    for (std::string line; std::getline(file, line);) {
        // getline reaches the end of the file only on a last line without a line end, which then
        // must not be counted as a byte.
        const bool ended = !file.eof();
        if (line.rfind("[Event ", 0) == 0) {
            starts.push_back(offset);
            inTags = true;
            lastWhole = false;
        } else if (!starts.empty()) {
            if (inTags) {
                if (line.empty() && ended) {
                    inTags = false;
                    bodyBytes = 0;
                    trailingEnds = 0;
                }
            } else {
                bodyBytes += line.size() + (ended ? 1 : 0);
                trailingEnds = !ended ? 0 : line.empty() ? trailingEnds + 1 : 1;
                lastWhole = bodyBytes >= 2 && trailingEnds >= 2;
            }
        }
        offset += line.size() + (ended ? 1 : 0);
    }
    WholeRecords records;
    const long found = static_cast<long>(starts.size());
    const long whole = found > 0 && !lastWhole ? found - 1 : found;
    const int block = gamesPerBlock > 0 ? gamesPerBlock : 1;
    // With blocks of two, four games of which the last is torn give 3 whole ones and so 2 kept;
    // the cut falls at the start of the third.
    records.games = whole - whole % block;
    // Without any Event tag the length is the whole file, so nothing is dropped.
    records.length = records.games < found ? starts[static_cast<std::size_t>(records.games)] : offset;
    records.dropped = offset - records.length;
    return records;
}

std::string cutToWholeRecords(const std::string& path, int gamesPerBlock, WholeRecords& records)
{
    records = readWholeRecords(path, gamesPerBlock);
    if (records.dropped == 0)
        return {};
    std::error_code error;
    std::filesystem::resize_file(path, records.length, error);
    return error ? error.message() : std::string();
}

} // namespace vrnchess
