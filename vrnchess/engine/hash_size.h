#pragma once

#include "vrnchess/search/hash_table.h"

#include <cstdint>

namespace vrnchess {

// The table's size in MiB, as interfaces offer it (UCI's Hash): the size of
// the default table (rounded to whole MiB), and the range offered.
constexpr std::int64_t DefaultHashMebibytes =
    static_cast<std::int64_t>(HashTable::DefaultEntryCount) * sizeof(HashEntry) >> 20;
constexpr std::int64_t MinHashMebibytes = 1;
// As much as the largest servers' interfaces ask for; a size that cannot be
// had is refused when it is set.
constexpr std::int64_t MaxHashMebibytes = 65536;

// The most slots, a power of two, that fit into `mebibytes` MiB.
constexpr std::uint32_t hashSlotsFor(std::int64_t mebibytes)
{
    const std::uint64_t fitting = static_cast<std::uint64_t>(mebibytes) * (1u << 20) / sizeof(HashEntry);
    std::uint64_t slots = 1;
    while (slots * 2 <= fitting && slots * 2 <= (1ull << 31))
        slots *= 2;
    return static_cast<std::uint32_t>(slots);
}

static_assert(hashSlotsFor(DefaultHashMebibytes) == HashTable::DefaultEntryCount);

} // namespace vrnchess
