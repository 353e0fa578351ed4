#pragma once

#include "vrnchess/board/board.h"
#include "vrnchess/board/move.h"
#include "vrnchess/eval/network.h"

#include <cstdint>

namespace vrnchess {

// The first layer's sums for a position, from each side's perspective
// (White's, Black's): the biases plus the columns of the pieces on the board.
// Integer sums wrap alike however they are reached, so one kept up to date
// move by move equals the one computed from scratch exactly.
struct alignas(64) Accumulator {
    std::int16_t values[2][NetworkHidden];

    bool operator==(const Accumulator&) const = default;
};

// From the board's pieces.
void refreshAccumulator(const Network& network, const Board& board, Accumulator& accumulator);

// `child`: `parent` with `move` played, the move generated for the parent's
// position (castling, en passant and promotions included). A few columns
// added and taken away instead of the whole board.
void applyMove(const Network& network, const Accumulator& parent, const Move& move, Accumulator& child);

// The network's score for `sideToMove`, in centipawns (before any clamp):
// the same integer on every build, whichever vector instructions it uses.
int networkOutput(const Network& network, const Accumulator& accumulator, int sideToMove);

// The output layer's sum before its scales: over both perspectives' units
// (the side to move's `us` first), clamp(a, 0, QA)^2 times the unit's
// weight. Each term is at most QA^2 * 127, and a 32-bit lane of the vector
// code (AVX2, AVX-512) sums at most 64 of them: below 2^31, so no lane wraps
// and the vector sum equals the portable one, which builds without those
// instructions use.
std::int64_t activationSum(const Network& network, const std::int16_t* us, const std::int16_t* them);
std::int64_t portableActivationSum(const Network& network, const std::int16_t* us, const std::int16_t* them);

} // namespace vrnchess
