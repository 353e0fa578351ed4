#pragma once

#include "tools/vrntrain/training_set.h"
#include "vrnchess/eval/network.h"

#include <cstdint>
#include <random>
#include <vector>

namespace vrntrain {

constexpr int Hidden = vrnchess::NetworkHidden;
constexpr int Inputs = vrnchess::NetworkInputs;

// The network's parameters as the trainer moves them, in floats, flat so
// that the optimiser and the checkpoint see one array: the first-layer
// weights [input][unit], their biases, the output weights (side to move's
// units, then the other side's) and the output bias. An accumulator value
// of 1.0 is the activation's clip; the output is a logit, the score in
// centipawns divided by NetworkScoreScale.
struct FloatNetwork {
    static constexpr std::size_t InputWeights = 0;
    static constexpr std::size_t InputBias = InputWeights + std::size_t{Inputs} * Hidden;
    static constexpr std::size_t OutputWeights = InputBias + Hidden;
    static constexpr std::size_t OutputBias = OutputWeights + 2 * Hidden;
    static constexpr std::size_t Size = OutputBias + 1;

    std::vector<float> parameters = std::vector<float>(Size);

    // Weights drawn uniformly within 1/sqrt(fan-in), biases zero.
    void initialise(std::mt19937_64& random);
};

// The largest weight the quantised file can hold, in float units: the output
// weights' byte limit over QB; the first layer is held to the same so that
// 32 pieces' columns and the bias stay far inside 16 bits.
constexpr float WeightClip = static_cast<float>(vrnchess::NetworkOutputWeightLimit) / vrnchess::NetworkOutputScale;

// The first layer's sums of both perspectives for `position` (White's,
// then Black's, each Hidden long).
void accumulate(const FloatNetwork& network, const TrainingPosition& position, float* white, float* black);

// The output logit for the side to move.
float forward(const FloatNetwork& network, const TrainingPosition& position);

// The score in centipawns for the side to move, unrounded.
inline float forwardCentipawns(const FloatNetwork& network, const TrainingPosition& position)
{
    return forward(network, position) * vrnchess::NetworkScoreScale;
}

// The integer network of the file: each float times its scale, rounded to
// the nearest, clamped to what its integer holds.
vrnchess::Network quantise(const FloatNetwork& network);

// The floats an integer network stands for: each integer over its scale.
FloatNetwork dequantise(const vrnchess::Network& network);

} // namespace vrntrain
