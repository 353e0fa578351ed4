#pragma once

#include <array>
#include <cstdint>

#include "vrnlite/types.h"

namespace vrnlite {

// One move as the generator builds it. It carries what stood on `to` so that
// unmakeMove can restore the position without an undo stack.
class Move {
public:
    Square to = 0;
    Square from = 0;
    std::int32_t pieceType = 0;      // a promoting pawn is still Pawn here
    std::int32_t color = 0;          // the side that moves
    std::int32_t capturedType = 0;   // pieceType[to] at generation (stale when to is empty)
    std::int32_t targetColor = 0;    // pieceColor[to] at generation
    std::int32_t promotionType = 0;  // Knight..Queen for promotions, else 0
    std::int32_t reserved = 0;
    std::int32_t castlingKind = NoCastling;
    std::uint8_t isCapture = 0;
    std::uint8_t isPromotion = 0;
    std::uint8_t givesCheck = 0;  // never set: nothing in vrnlite needs it

    bool operator==(const Move&) const = default;
};

// Capacities of the generator's four lists. Each is the most moves of its kind
// that one side can have with at most sixteen men (eight pawns, any of them
// promoted), so no position reachable in a game can fill a list; addMove still
// refuses to write past the end for positions set up by hand beyond that.
//   quiet: nine queens x 27 + two rooks x 14 + two bishops x 13 + two knights x 8 + king 8 + 2 castlings
//   captures: nine queens x 8 + two rooks x 4 + two bishops x 4 + two knights x 8 + king 8
//   promotions: eight pawns x 4; capturing promotions: eight pawns x 2 targets x 4
inline constexpr int QuietCapacity = 9 * 27 + 2 * 14 + 2 * 13 + 2 * 8 + 8 + 2;
inline constexpr int CaptureCapacity = 9 * 8 + 2 * 4 + 2 * 4 + 2 * 8 + 8;
inline constexpr int PromotionCapacity = 8 * 4;
inline constexpr int PromotionCaptureCapacity = 8 * 2 * 4;
inline constexpr int GeneratedCapacity =
    QuietCapacity + CaptureCapacity + PromotionCapacity + PromotionCaptureCapacity;

// All moves of one position, best categories first, as handed out by
// orderedMoves. Each search node keeps its own on the stack because every
// child regenerates into the Engine's shared lists.
class GeneratedMoves {
public:
    std::array<Move, GeneratedCapacity> moves;
    std::int32_t count = 0;
};

}  // namespace vrnlite
