#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace vrnchess {

// The positions that threads of a parallel think are searching right now,
// one per slot by the low key bits. A thread that meets a position another
// thread is on searches its other moves first: by the time it comes back,
// the other thread's result is often in the shared table. A position whose
// slot is taken goes unmarked, and a key that merely shares a slot is not
// taken for the position: the marks only reorder moves, so neither can
// change what a search finds.
class BusyPositions {
public:
    static constexpr std::uint32_t SlotCount = 1u << 14;

    BusyPositions() : slots(std::make_unique<std::atomic<std::uint64_t>[]>(SlotCount)) {}

    // True when the position is now marked as this thread's.
    bool enter(std::uint64_t key)
    {
        std::uint64_t empty = 0;
        return slot(key).compare_exchange_strong(empty, key, std::memory_order_relaxed);
    }
    // Only after an enter that returned true.
    void leave(std::uint64_t key) { slot(key).store(0, std::memory_order_relaxed); }
    bool busy(std::uint64_t key) const { return slot(key).load(std::memory_order_relaxed) == key; }
    // Whether any position is marked: none is once every search has returned.
    bool anyMarked() const
    {
        for (std::uint32_t i = 0; i < SlotCount; ++i)
            if (slots[i].load(std::memory_order_relaxed) != 0)
                return true;
        return false;
    }

private:
    std::atomic<std::uint64_t>& slot(std::uint64_t key) const
    {
        return slots[static_cast<std::uint32_t>(key >> 32) & (SlotCount - 1)];
    }

    std::unique_ptr<std::atomic<std::uint64_t>[]> slots;
};

} // namespace vrnchess
