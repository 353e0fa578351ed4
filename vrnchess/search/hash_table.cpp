#include "vrnchess/search/hash_table.h"

#include <cassert>
#include <cstring>

namespace vrnchess {

HashTable::HashTable(std::uint32_t count)
    : entries(new HashEntry[count]()), entryCount(count), indexMask(count - 1)
{
    assert((count & (count - 1)) == 0);
}

void HashTable::store(std::uint64_t key, int depth, int score, const Move& move, Bound bound)
{
    if (entryCount == 0)
        return;
    HashEntry& slot = probe(key);
    if (slot.depth > depth && slot.holds(key))
        return;
    slot.keyLow = static_cast<std::uint32_t>(key);
    slot.keyHigh = static_cast<std::uint32_t>(key >> 32);
    slot.depth = static_cast<std::uint8_t>(depth);
    slot.bound = bound;
    slot.score = static_cast<std::int16_t>(score);
    slot.to = move.to;
    slot.from = move.from;
    slot.pieceType = move.pieceType;
    slot.color = move.color;
    slot.promotionType = move.promotionType;
    slot.castling = move.castling;
    slot.capturedType = move.capturedType;
    slot.targetColor = move.targetColor;
    slot.isCapture = move.isCapture;
    slot.isPromotion = move.isPromotion;
    slot.givesCheck = move.givesCheck;
}

Move HashTable::entryMove(const HashEntry& entry)
{
    Move m;
    m.to = entry.to;
    m.from = entry.from;
    m.pieceType = entry.pieceType;
    m.color = entry.color;
    m.promotionType = entry.promotionType;
    m.castling = entry.castling;
    m.capturedType = entry.capturedType;
    m.targetColor = entry.targetColor;
    m.isCapture = entry.isCapture;
    m.isPromotion = entry.isPromotion;
    m.givesCheck = entry.givesCheck;
    m.value = 0;
    return m;
}

void HashTable::clear()
{
    if (entryCount)
        std::memset(static_cast<void*>(entries.get()), 0, sizeof(HashEntry) * entryCount);
}

} // namespace vrnchess
