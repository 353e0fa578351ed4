#pragma once

#include "vrnchess/engine/thinking_listener.h"

#include <ostream>

namespace vrnchess {

// The console's and the XBoard driver's thinking line, one per iteration:
// "depth score centiseconds nodes move...". Flushed at once, so that an
// interface shows it while the engine thinks on.
class ThinkingLinePrinter final : public ThinkingListener {
public:
    explicit ThinkingLinePrinter(std::ostream& stream) : out(stream) {}

    void iterationDone(const IterationReport& report) override;

private:
    std::ostream& out;
};

} // namespace vrnchess
