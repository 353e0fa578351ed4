#pragma once

#include <mutex>
#include <ostream>
#include <string_view>

namespace vrnchess {

// The driver's one way out: whole lines, each flushed at once, from the
// reading thread and the searching thread alike without interleaving.
class UciOutput {
public:
    explicit UciOutput(std::ostream& stream) : out(stream) {}

    void line(std::string_view text)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        out << text << '\n';
        out.flush();
    }

    // An `info string` line: free text for the interface's user.
    void note(std::string_view text)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        out << "info string " << text << '\n';
        out.flush();
    }

private:
    std::ostream& out;
    std::mutex mutex;
};

} // namespace vrnchess
