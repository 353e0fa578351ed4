#pragma once

#include "vrnchess/board/move.h"

#include <cstdint>

namespace vrnchess {

// Told how a search is getting on while it runs, on the searching thread,
// for interfaces that show a long search moving.
class SearchProgress {
public:
    // About once every ProgressInterval ms; `now` is readClock's reading.
    virtual void searching(std::int64_t now) = 0;
    // The root move the search now begins, numbered from 1 in its order.
    virtual void rootMove(const Move& move, int number, std::int64_t now) = 0;

    static constexpr std::int64_t ProgressInterval = 1000;

protected:
    ~SearchProgress() = default;
};

} // namespace vrnchess
