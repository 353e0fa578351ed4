#pragma once

#include <cstdint>

namespace vrnchess {

// A perspective network: 768 inputs (colour, piece type, square) seen from
// each side, one hidden layer of NetworkHidden units per side with a
// squared clipped activation, one output.
//
// Integer scales, as the trainer quantises the float weights:
//  - first layer (weights and biases) times NetworkActivationScale (QA):
//    an accumulator value of QA is an activation of 1.0;
//  - output weights times NetworkOutputScale (QB), within a signed byte;
//  - output bias times QA * QB;
//  - the output, a win-probability logit, times NetworkScoreScale: the
//    trainer's sigmoid is 1 / (1 + exp(-score / NetworkScoreScale)).
// The activation is clamp(a, 0, QA)^2, so a hidden unit adds
// clamp^2 * w / QA to the output's QA * QB units: one division by QA at the
// end, after the sum, so that no term is rounded on its own.
constexpr int NetworkInputs = 768;
constexpr int NetworkHidden = 256;
constexpr int NetworkActivationScale = 255; // QA
constexpr int NetworkOutputScale = 64;      // QB
constexpr int NetworkScoreScale = 400;
// The output weights stay within a signed byte: an activation (at most QA)
// times a weight then fits 16 bits, and the sum of squares times weights
// fits each 32-bit lane of the vector code exactly (see networkOutput).
constexpr int NetworkOutputWeightLimit = 127;

// The input of a piece of `color` and `type` on `square`, seen from
// `perspective`: the perspective's own pieces come first, and Black sees
// the board flipped by rank, so a position and its colour-mirror give the
// same inputs with the sides swapped.
constexpr int networkInput(int perspective, int color, int type, int square)
{
    const int seen = perspective == 0 ? square : square ^ 56;
    return ((color != perspective ? 6 : 0) + type) * 64 + seen;
}

// The integer weights. Shared read-only by every search thread.
struct alignas(64) Network {
    std::int16_t inputWeights[NetworkInputs][NetworkHidden];
    std::int16_t inputBias[NetworkHidden];
    // [0]: the side to move's hidden units, [1]: the other side's.
    std::int16_t outputWeights[2][NetworkHidden];
    std::int32_t outputBias;

    bool operator==(const Network&) const = default;
};

} // namespace vrnchess
