/*
 * Keeps the first layer's sums for both perspectives and turns them into a score. A position's
 * sums come either from the whole board (refreshAccumulator) or from its parent's by the few
 * columns a move changes (applyMove), which needs the parent's to be complete first. networkOutput
 * then reads both halves, the side to move's first, through activationSum, whose vector or
 * portable form is chosen when the program is compiled.
 */
#include "vrnchess/eval/accumulator.h"

#include "vrnchess/board/bitboards.h"

#include <algorithm>

#if defined(__AVX2__) || defined(__AVX512BW__)
#include <immintrin.h>
#endif

namespace vrnchess {

namespace {

// The columns a move adds and takes away, for one perspective's inputs
// counted from White's (networkInput flips them for Black).
struct ColumnChange {
    // Two of each are enough: castling moves two pieces, a capture removes the moved and the
    // captured one.
    int added[2];
    int removed[2];
    int addedCount = 0;
    int removedCount = 0;

    // Colour 1, type 3, square 10 gives 384 + 192 + 10 = 586.
    void add(int color, int type, int square) { added[addedCount++] = color * 6 * 64 + type * 64 + square; }
    void remove(int color, int type, int square) { removed[removedCount++] = color * 6 * 64 + type * 64 + square; }
};

// A change counted from White's inputs, seen from `perspective`.
int seenFrom(int perspective, int whiteInput)
{
    // Undoes the packing of ColumnChange: 586 / 384 is colour 1, 586 / 64 % 6 is type 3 and 586 %
    // 64 is square 10.
    const int color = whiteInput / (6 * 64);
    const int type = whiteInput / 64 % 6;
    return networkInput(perspective, color, type, whiteInput % 64);
}

// Works from the move alone, so the move must carry its piece, its captured type and its flags.
ColumnChange columnsOf(const Move& m)
{
    ColumnChange change;
    const int color = m.color;
    change.remove(color, m.pieceType, m.from);
    // A promotion takes the pawn off and puts the new piece down.
    change.add(color, m.isPromotion ? m.promotionType : m.pieceType, m.to);
    // Tested before the en passant case, which is a pawn's capture with no enemy on the target
    // square: the pawn taken stands on the target's file and the mover's rank, on d5 for e5 to d6.
    if (m.targetColor == (color ^ 1))
        change.remove(color ^ 1, m.capturedType, m.to);
    else if (m.pieceType == Pawn && m.isCapture)
        change.remove(color ^ 1, Pawn, makeSquare(fileOf(m.to), rankOf(m.from)));
    // The king's own columns are already in from the squares of the move; here the rook goes from
    // h to f, or from a to d.
    if (m.castling) {
        const int base = color == White ? 0 : 56;
        const bool kingSide = m.castling == 1;
        change.remove(color, Rook, base + (kingSide ? 7 : 0));
        change.add(color, Rook, base + (kingSide ? 5 : 3));
    }
    return change;
}

// One loop over the hidden units for each kind of change, so that the
// compiler keeps each unit in a register through all of its columns.
template <int Added, int Removed>
void changeColumns(const Network& network, const std::int16_t* from, std::int16_t* to, const int* added,
                   const int* removed)
{
    const std::int16_t* a0 = network.inputWeights[added[0]];
    // With one column this repeats the first, so the unset second index is never read.
    const std::int16_t* a1 = network.inputWeights[added[Added - 1]];
    const std::int16_t* r0 = network.inputWeights[removed[0]];
    const std::int16_t* r1 = network.inputWeights[removed[Removed - 1]];
    for (int i = 0; i < NetworkHidden; ++i) {
        // The cast wraps modulo 2^16, so a passing overflow between the steps does not change the
        // final sum.
        std::int16_t v = static_cast<std::int16_t>(from[i] + a0[i] - r0[i]);
        if constexpr (Added == 2)
            v = static_cast<std::int16_t>(v + a1[i]);
        if constexpr (Removed == 2)
            v = static_cast<std::int16_t>(v - r1[i]);
        to[i] = v;
    }
}

#if defined(__AVX512BW__)
std::int64_t vectorActivationSum(const Network& network, const std::int16_t* us, const std::int16_t* them)
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i clip = _mm512_set1_epi16(NetworkActivationScale);
    __m512i lanes = _mm512_setzero_si512();
    for (int side = 0; side < 2; ++side) {
        const std::int16_t* values = side == 0 ? us : them;
        // Whole vectors with no remainder loop: NetworkHidden must be a multiple of 32.
        for (int i = 0; i < NetworkHidden; i += 32) {
            const __m512i v = _mm512_min_epi16(_mm512_max_epi16(_mm512_loadu_si512(values + i), zero), clip);
            const __m512i w = _mm512_loadu_si512(network.outputWeights[side] + i);
            // The weight is multiplied in first and only the low 16 bits are kept, so v * w must
            // fit a signed 16-bit value: with weights up to 127, a scale of at most 258. The
            // second factor v then widens to 32 bits as neighbouring pairs are added.
            lanes = _mm512_add_epi32(lanes, _mm512_madd_epi16(v, _mm512_mullo_epi16(v, w)));
        }
    }
    // The aligned store below faults on an address that is not a multiple of 64.
    alignas(64) std::int32_t parts[16];
    _mm512_store_si512(parts, lanes);
    // Each lane fits 32 bits, but their total may not.
    std::int64_t sum = 0;
    for (const std::int32_t part : parts)
        sum += part;
    return sum;
}
#elif defined(__AVX2__)
// The same sum as the AVX-512 form in steps of 16 units, over eight lanes instead of sixteen.
std::int64_t vectorActivationSum(const Network& network, const std::int16_t* us, const std::int16_t* them)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i clip = _mm256_set1_epi16(NetworkActivationScale);
    __m256i lanes = _mm256_setzero_si256();
    for (int side = 0; side < 2; ++side) {
        const std::int16_t* values = side == 0 ? us : them;
        for (int i = 0; i < NetworkHidden; i += 16) {
            const __m256i v = _mm256_min_epi16(
                _mm256_max_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(values + i)), zero), clip);
            const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(network.outputWeights[side] + i));
            lanes = _mm256_add_epi32(lanes, _mm256_madd_epi16(v, _mm256_mullo_epi16(v, w)));
        }
    }
    alignas(32) std::int32_t parts[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(parts), lanes);
    std::int64_t sum = 0;
    for (const std::int32_t part : parts)
        sum += part;
    return sum;
}
#endif

} // namespace

std::int64_t portableActivationSum(const Network& network, const std::int16_t* us, const std::int16_t* them)
{
    std::int64_t sum = 0;
    for (int side = 0; side < 2; ++side) {
        const std::int16_t* values = side == 0 ? us : them;
        for (int i = 0; i < NetworkHidden; ++i) {
            const std::int32_t v = std::clamp<std::int32_t>(values[i], 0, NetworkActivationScale);
            // Each product still fits 32 bits; only the running sum needs 64.
            sum += v * (v * network.outputWeights[side][i]);
        }
    }
    return sum;
}

std::int64_t activationSum(const Network& network, const std::int16_t* us, const std::int16_t* them)
{
#if defined(__AVX512BW__) || defined(__AVX2__)
    // No check of the processor is made at run time, so the program needs the instructions it was
    // built for.
    return vectorActivationSum(network, us, them);
#else
    return portableActivationSum(network, us, them);
#endif
}

void refreshAccumulator(const Network& network, const Board& board, Accumulator& accumulator)
{
    for (int perspective : {White, Black}) {
        std::int16_t* values = accumulator.values[perspective];
        // Starting from the biases overwrites whatever the accumulator held.
        std::copy(std::begin(network.inputBias), std::end(network.inputBias), values);
        // Each step clears the lowest set bit, so each piece is added once.
        for (Bitboard pieces = board.occupied; pieces; pieces &= pieces - 1) {
            const int square = std::countr_zero(pieces);
            const std::int16_t* column
                = network.inputWeights[networkInput(perspective, board.pieceColor[square], board.pieceType[square], square)];
            for (int i = 0; i < NetworkHidden; ++i)
                values[i] = static_cast<std::int16_t>(values[i] + column[i]);
        }
    }
}

void applyMove(const Network& network, const Accumulator& parent, const Move& move, Accumulator& child)
{
    const ColumnChange change = columnsOf(move);
    for (int perspective : {White, Black}) {
        // Only the first addedCount and removedCount entries are set.
        int added[2], removed[2];
        for (int k = 0; k < change.addedCount; ++k)
            added[k] = seenFrom(perspective, change.added[k]);
        for (int k = 0; k < change.removedCount; ++k)
            removed[k] = seenFrom(perspective, change.removed[k]);
        const std::int16_t* from = parent.values[perspective];
        std::int16_t* to = child.values[perspective];
        // Castling alone adds two columns and is tested first, as it removes two as well; then
        // captures, promoting ones included, and last the quiet moves.
        if (change.addedCount == 2)
            changeColumns<2, 2>(network, from, to, added, removed);
        else if (change.removedCount == 2)
            changeColumns<1, 2>(network, from, to, added, removed);
        else
            changeColumns<1, 1>(network, from, to, added, removed);
    }
}

int networkOutput(const Network& network, const Accumulator& accumulator, int sideToMove)
{
    const std::int64_t sum
        = activationSum(network, accumulator.values[sideToMove], accumulator.values[sideToMove ^ 1]);
    // The squared activation carries its scale twice; dividing one out brings the sum to the scale
    // of the bias.
    const std::int64_t output = sum / NetworkActivationScale + network.outputBias;
    // Multiplying before dividing keeps the precision; the division truncates towards zero.
    return static_cast<int>(output * NetworkScoreScale / (NetworkActivationScale * NetworkOutputScale));
}

} // namespace vrnchess
