#pragma once

#include <cstdio>
#include <string_view>

namespace vrnchess {

// The XBoard driver's record of what it was told and what it answered: one
// line per record, flushed at once so that the file is complete even when the
// interface kills the process. A file that cannot be opened makes every
// record a no-op; the driver works the same without its log.
class XboardLog {
public:
    // A log that records nothing.
    XboardLog() = default;
    // Creates or truncates the file at `path`.
    explicit XboardLog(const char* path);
    ~XboardLog();
    XboardLog(const XboardLog&) = delete;
    XboardLog& operator=(const XboardLog&) = delete;

    // Writes `text` and a line end. A text that ends with its own line end
    // (a result line) is therefore followed by an empty line.
    void record(std::string_view text);
    void close();

    bool isOpen() const { return file != nullptr; }

private:
    std::FILE* file = nullptr;
};

} // namespace vrnchess
