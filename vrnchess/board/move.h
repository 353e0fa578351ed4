#pragma once

#include <cstdint>

namespace vrnchess {

// One move, copied by value everywhere. Sixteen bytes, not the fourteen its
// fields need: a fourteen-byte copy is two overlapping eight-byte moves, and
// reading such a copy back stalls on the store of the second. The two spare
// fields, always zero, fill what would be padding, which a copy may skip:
// with them the compiler copies all sixteen bytes at once. A Move whose
// `from` equals its `to` is the no-move value; the default Move (all zero)
// is a1a1. En passant has no flag: pieceType Pawn, isCapture 1 and
// targetColor NoColor together.
struct alignas(8) Move {
    std::int8_t to = 0;
    std::int8_t from = 0;
    std::int8_t pieceType = 0;     // mover before promotion
    std::int8_t color = 0;         // side that moves
    std::int8_t promotionType = 0; // 4 queen .. 1 knight, 0 without promotion
    std::int8_t spare = 0;
    std::int16_t value = 0;        // generator: 1 = captures an undefended piece; search: score
    std::int8_t castling = 0;      // 0 none, 1 king side, 2 queen side
    std::int8_t capturedType = 0;  // 0 when nothing (or a pawn en passant) is taken
    std::int8_t targetColor = 0;   // colour on `to` before the move
    std::int8_t isCapture = 0;
    std::int8_t isPromotion = 0;
    std::int8_t givesCheck = 0;
    std::int16_t spareTail = 0;

    bool isNone() const { return from == to; }

    // Every field, never the bytes.
    bool operator==(const Move&) const = default;
};
static_assert(sizeof(Move) == 16);

// Chess positions have at most 218 legal moves; the generator may write one
// entry beyond the last that it keeps.
constexpr int MoveListCapacity = 256;

// Fixed-capacity list filled by the generators. The storage is left
// uninitialised on purpose: a list lives on the stack of every search node
// and only its first `count` entries are ever read.
struct MoveList {
    MoveList() {}

    union {
        Move moves[MoveListCapacity];
    };
    std::int32_t count = 0;
};

} // namespace vrnchess
