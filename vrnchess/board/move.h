#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

// The bit of each field within the Move's first and second eight bytes on a
// little-endian machine. The generator writes a move as its two halves,
// built in registers, not as twelve fields stored one by one: a later
// sixteen-byte copy of the move then reads what two stores wrote, not
// twelve, and does not wait for them to reach the cache.
namespace moveBits {
constexpr int To = 0, From = 8, PieceType = 16, Color = 24, PromotionType = 32, Value = 48; // first half
constexpr int Castling = 0, CapturedType = 8, TargetColor = 16, IsCapture = 24, IsPromotion = 32,
              GivesCheck = 40; // second half
} // namespace moveBits

static_assert(offsetof(Move, to) * 8 == moveBits::To && offsetof(Move, from) * 8 == moveBits::From
              && offsetof(Move, pieceType) * 8 == moveBits::PieceType && offsetof(Move, color) * 8 == moveBits::Color
              && offsetof(Move, promotionType) * 8 == moveBits::PromotionType
              && offsetof(Move, value) * 8 == moveBits::Value);
static_assert((offsetof(Move, castling) - 8) * 8 == moveBits::Castling
              && (offsetof(Move, capturedType) - 8) * 8 == moveBits::CapturedType
              && (offsetof(Move, targetColor) - 8) * 8 == moveBits::TargetColor
              && (offsetof(Move, isCapture) - 8) * 8 == moveBits::IsCapture
              && (offsetof(Move, isPromotion) - 8) * 8 == moveBits::IsPromotion
              && (offsetof(Move, givesCheck) - 8) * 8 == moveBits::GivesCheck);

// Writes the move whose halves these are to `target`. Each field must fit
// its width (a byte, `value` 16 bits), and the spare fields' bits are zero.
inline void storeMove(Move* target, std::uint64_t low, std::uint64_t high)
{
    if constexpr (std::endian::native == std::endian::little) {
        const std::uint64_t halves[2] = {low, high};
        std::memcpy(static_cast<void*>(target), halves, sizeof halves);
    } else {
        const auto byte = [](std::uint64_t half, int bit) { return static_cast<std::int8_t>(half >> bit); };
        Move m;
        m.to = byte(low, moveBits::To);
        m.from = byte(low, moveBits::From);
        m.pieceType = byte(low, moveBits::PieceType);
        m.color = byte(low, moveBits::Color);
        m.promotionType = byte(low, moveBits::PromotionType);
        m.value = static_cast<std::int16_t>(low >> moveBits::Value);
        m.castling = byte(high, moveBits::Castling);
        m.capturedType = byte(high, moveBits::CapturedType);
        m.targetColor = byte(high, moveBits::TargetColor);
        m.isCapture = byte(high, moveBits::IsCapture);
        m.isPromotion = byte(high, moveBits::IsPromotion);
        m.givesCheck = byte(high, moveBits::GivesCheck);
        *target = m;
    }
}

// The most moves a side can have with the material the FEN loader lets in
// (and play then keeps to): at most 16 men, no more pieces of a kind beyond
// those it starts with than pawns gone. Each man is counted at the most its
// kind can reach from any square: nine queens (27), two rooks (14), two
// bishops (13), two knights (8) and the king (8; seven at home with both
// castlings); a pawn (12 at most, four promotions on each of three squares)
// counts for less than the queen it could become. Reached positions stay
// far below it (218 is the most known), but composed ones with more than
// 256 legal moves exist. The generator may write one entry beyond the last
// that it keeps.
constexpr int MostMoves = 9 * 27 + 2 * 14 + 2 * 13 + 2 * 8 + 8;
constexpr int MoveListCapacity = MostMoves + 1;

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
