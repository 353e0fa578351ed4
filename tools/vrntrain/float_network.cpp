/*
 * Does the arithmetic of the trainer's network: a random start, the evaluation of a position, and
 * the conversion to and from integers. It all works on one flat parameter array addressed by block
 * offsets. forward takes both perspectives' sums from accumulate, orders them by the side to move
 * and reduces them to one logit. quantise and dequantise apply the same scales in opposite
 * directions, so a scale changed in one must change in the other.
 */
#include "tools/vrntrain/float_network.h"

#include <algorithm>
#include <cmath>

namespace vrntrain {

using namespace vrnchess;

void FloatNetwork::initialise(std::mt19937_64& random)
{
    std::fill(parameters.begin(), parameters.end(), 0.0f);
    // About 30 of the 768 inputs are set; the output sees 2 * Hidden units.
    std::uniform_real_distribution<float> first(-1.0f / std::sqrt(32.0f), 1.0f / std::sqrt(32.0f));
    // After the halving, weights lie within about 0.088 of zero. Some 30 of them add up to a
    // standard deviation near 0.28, so the sums start mostly well below the clip at 1.
    for (std::size_t i = InputWeights; i < InputBias; ++i)
        parameters[i] = first(random) * 0.5f;
    std::uniform_real_distribution<float> output(-1.0f / std::sqrt(2.0f * Hidden), 1.0f / std::sqrt(2.0f * Hidden));
    for (std::size_t i = OutputWeights; i < OutputBias; ++i)
        parameters[i] = output(random);
}

void accumulate(const FloatNetwork& network, const TrainingPosition& position, float* white, float* black)
{
    const float* p = network.parameters.data();
    // Both perspectives start from the same biases. The copy overwrites whatever the caller's
    // arrays held, so they need no clearing.
    std::copy(p + FloatNetwork::InputBias, p + FloatNetwork::InputBias + Hidden, white);
    std::copy(p + FloatNetwork::InputBias, p + FloatNetwork::InputBias + Hidden, black);
    for (int k = 0; k < position.count; ++k) {
        const float* w = p + FloatNetwork::InputWeights + std::size_t{position.inputs[k]} * Hidden;
        const float* b = p + FloatNetwork::InputWeights + std::size_t(blackInputOf(position.inputs[k])) * Hidden;
        for (int j = 0; j < Hidden; ++j) {
            white[j] += w[j];
            black[j] += b[j];
        }
    }
}

float forward(const FloatNetwork& network, const TrainingPosition& position)
{
    float sums[2][Hidden];
    accumulate(network, position, sums[0], sums[1]);
    // blackToMove serves as an index and must be 0 or 1: with Black to move, us is sums[1] and
    // them is sums[0].
    const float* us = sums[position.blackToMove];
    const float* them = sums[position.blackToMove ^ 1];
    const float* w = network.parameters.data() + FloatNetwork::OutputWeights;
    float out = network.parameters[FloatNetwork::OutputBias];
    for (int j = 0; j < Hidden; ++j) {
        // The clipped sum is squared: 0.5 contributes a quarter of its weight, 1.3 counts as 1,
        // and a negative sum adds nothing.
        const float a = std::clamp(us[j], 0.0f, 1.0f);
        const float b = std::clamp(them[j], 0.0f, 1.0f);
        out += a * a * w[j] + b * b * w[Hidden + j];
    }
    return out;
}

Network quantise(const FloatNetwork& network)
{
    Network q;
    const float* p = network.parameters.data();
    // Clamping happens before the callers' integer casts, because converting a floating value that
    // does not fit the integer type is undefined.
    const auto scaled = [](float value, double scale, double limit) {
        return std::clamp(std::round(value * scale), -limit, limit);
    };
    for (int f = 0; f < Inputs; ++f)
        for (int j = 0; j < Hidden; ++j)
            q.inputWeights[f][j] = static_cast<std::int16_t>(
                scaled(p[FloatNetwork::InputWeights + std::size_t{static_cast<unsigned>(f)} * Hidden + j],
                       NetworkActivationScale, 32767));
    for (int j = 0; j < Hidden; ++j)
        q.inputBias[j] = static_cast<std::int16_t>(scaled(p[FloatNetwork::InputBias + j], NetworkActivationScale, 32767));
    for (int side = 0; side < 2; ++side)
        for (int j = 0; j < Hidden; ++j)
            q.outputWeights[side][j] = static_cast<std::int16_t>(scaled(
                p[FloatNetwork::OutputWeights + side * Hidden + j], NetworkOutputScale, NetworkOutputWeightLimit));
    // The bias carries the product of both scales, and the limit of 2.0e9 stays below the 32-bit
    // maximum of 2147483647.
    q.outputBias = static_cast<std::int32_t>(scaled(p[FloatNetwork::OutputBias],
                                                    double{NetworkActivationScale} * NetworkOutputScale, 2.0e9));
    return q;
}

FloatNetwork dequantise(const Network& network)
{
    FloatNetwork floats;
    float* p = floats.parameters.data();
    for (int f = 0; f < Inputs; ++f)
        for (int j = 0; j < Hidden; ++j)
            p[FloatNetwork::InputWeights + std::size_t{static_cast<unsigned>(f)} * Hidden + j]
                = static_cast<float>(network.inputWeights[f][j]) / NetworkActivationScale;
    for (int j = 0; j < Hidden; ++j)
        p[FloatNetwork::InputBias + j] = static_cast<float>(network.inputBias[j]) / NetworkActivationScale;
    for (int side = 0; side < 2; ++side)
        for (int j = 0; j < Hidden; ++j)
            p[FloatNetwork::OutputWeights + side * Hidden + j]
                = static_cast<float>(network.outputWeights[side][j]) / NetworkOutputScale;
    // Divided in double because a 32-bit integer can need more digits than a float holds; only the
    // quotient is narrowed.
    p[FloatNetwork::OutputBias]
        = static_cast<float>(static_cast<double>(network.outputBias) / (double{NetworkActivationScale} * NetworkOutputScale));
    return floats;
}

} // namespace vrntrain
