/*
 * Fits the float network to labelled positions by backpropagation and AdamW. For each batch,
 * trainEpoch first lets addGradient sum gradients into one buffer per thread while the parameters
 * are only read, then adds up the buffers and moves the parameters. Both phases go through
 * onThreads, which joins its threads before returning, so they never overlap and need no locks.
 * meanLoss measures the same error against the same targets without changing anything.
 */
#include "tools/vrntrain/trainer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <thread>

namespace vrntrain {

using namespace vrnchess;

namespace {

// For a very negative x the exponential overflows to infinity and the quotient is 0, not NaN.
float sigmoid(float x)
{
    return 1.0f / (1.0f + std::exp(-x));
}

// fn(begin, end, thread) over [0, count) split into `threads` runs of
// consecutive indices, one thread each; the split depends only on the count.
template <class Fn>
void onThreads(int threads, std::size_t count, Fn fn)
{
    std::vector<std::thread> running;
    // Rounded up so the runs cover everything: 10 items on 4 threads give [0,3), [3,6), [6,9) and
    // [9,10). With 2 items the last two runs are empty, but `fn` is still called for them;
    // trainEpoch relies on that to clear every buffer.
    const std::size_t share = (count + threads - 1) / threads;
    for (int t = 0; t < threads; ++t) {
        const std::size_t begin = std::min(count, t * share), end = std::min(count, begin + share);
        // The bounds and `t` are copied because they change or end with each turn of the loop;
        // `fn` can be taken by reference because the joins below keep it alive long enough.
        running.emplace_back([=, &fn] { fn(begin, end, t); });
    }
    for (std::thread& thread : running)
        thread.join();
}

// Adds the loss's gradient for one position to `gradient`; returns its loss.
float addGradient(const FloatNetwork& network, const TrainingPosition& position, double lambda, float* gradient)
{
    float sums[2][Hidden];
    accumulate(network, position, sums[0], sums[1]);
    // The sums are indexed by colour, but the output weights by side to move: their first half
    // goes with the side to move, their second with its opponent.
    const int us = position.blackToMove, them = us ^ 1;
    const float* p = network.parameters.data();
    const float* w = p + FloatNetwork::OutputWeights;
    float out = p[FloatNetwork::OutputBias];
    float activation[2][Hidden];
    for (int j = 0; j < Hidden; ++j) {
        // Each unit's activation is its sum clamped to 0..1 and then squared: 0.5 gives 0.25, 1.7
        // gives 1.
        const float a = std::clamp(sums[us][j], 0.0f, 1.0f);
        const float b = std::clamp(sums[them][j], 0.0f, 1.0f);
        activation[0][j] = a * a;
        activation[1][j] = b * b;
        out += activation[0][j] * w[j] + activation[1][j] * w[Hidden + j];
    }
    const float predicted = sigmoid(out);
    const float error = predicted - targetOf(position, lambda);
    // The derivative of the squared error with respect to `out`, through the sigmoid. Predicting
    // 0.5 for a target of 0.75 gives 2 * -0.25 * 0.5 * 0.5 = -0.125; being negative, it pushes the
    // output up.
    const float g = 2.0f * error * predicted * (1.0f - predicted);

    float* outputGradient = gradient + FloatNetwork::OutputWeights;
    gradient[FloatNetwork::OutputBias] += g;
    float unitGradient[2][Hidden]; // by perspective, White's first
    for (int j = 0; j < Hidden; ++j) {
        outputGradient[j] += g * activation[0][j];
        outputGradient[Hidden + j] += g * activation[1][j];
        const float a = sums[us][j], b = sums[them][j];
        // The squared clamp has slope 2a strictly inside 0..1 and none outside, so a saturated
        // unit passes nothing back to its inputs. Indexing by `us` and `them` returns from
        // side-to-move order to colour order, which the input weights below need.
        unitGradient[us][j] = a > 0.0f && a < 1.0f ? g * w[j] * 2.0f * a : 0.0f;
        unitGradient[them][j] = b > 0.0f && b < 1.0f ? g * w[Hidden + j] * 2.0f * b : 0.0f;
    }
    // Both perspectives share one set of input biases and weights, so their gradients add up in
    // the same arrays.
    float* biasGradient = gradient + FloatNetwork::InputBias;
    for (int j = 0; j < Hidden; ++j)
        biasGradient[j] += unitGradient[0][j] + unitGradient[1][j];
    // Only the rows of pieces on the board get a gradient: one row of Hidden weights for White's
    // view of the piece and another for Black's.
    for (int k = 0; k < position.count; ++k) {
        float* white = gradient + FloatNetwork::InputWeights + std::size_t{position.inputs[k]} * Hidden;
        float* black = gradient + FloatNetwork::InputWeights + std::size_t(blackInputOf(position.inputs[k])) * Hidden;
        for (int j = 0; j < Hidden; ++j) {
            white[j] += unitGradient[0][j];
            black[j] += unitGradient[1][j];
        }
    }
    return error * error;
}

} // namespace

float targetOf(const TrainingPosition& position, double lambda)
{
    // At lambda 0.1 a won game with a level score gives 0.1 * 1 + 0.9 * 0.5 = 0.55.
    const float searched = sigmoid(position.score() / NetworkScoreScale);
    return static_cast<float>(lambda * position.result() + (1.0 - lambda) * searched);
}

void splitHeldOut(std::vector<TrainingPosition>& positions, double fraction, std::vector<TrainingPosition>& heldOut)
{
    // Rounded down: 2 % of 1030 positions is 20, and of 49 it is none.
    const auto count = static_cast<std::size_t>(static_cast<double>(positions.size()) * fraction);
    heldOut.assign(positions.end() - static_cast<std::ptrdiff_t>(count), positions.end());
    positions.resize(positions.size() - count);
}

void addFileMirrors(std::vector<TrainingPosition>& positions)
{
    // Fixed before the loop, since the vector grows inside it and the copies must not be mirrored
    // again.
    const std::size_t count = positions.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (positions[i].castling)
            continue;
        TrainingPosition mirror = positions[i];
        // The low three bits of an input are the square's file, so flipping them keeps rank and
        // piece: e2 (12) becomes d2 (11).
        for (int k = 0; k < mirror.count; ++k)
            mirror.inputs[k] ^= 7;
        positions.push_back(mirror);
    }
}

double meanLoss(const FloatNetwork& network, const std::vector<TrainingPosition>& positions,
                const TrainingSettings& settings)
{
    if (positions.empty())
        return 0.0;
    // One slot per thread, added in thread order afterwards, so the rounding is the same on every
    // run with the same thread count.
    std::vector<double> sums(settings.threads, 0.0);
    onThreads(settings.threads, positions.size(), [&](std::size_t begin, std::size_t end, int t) {
        double sum = 0.0;
        for (std::size_t i = begin; i < end; ++i) {
            const float error = sigmoid(forward(network, positions[i])) - targetOf(positions[i], settings.lambda);
            sum += error * error;
        }
        sums[t] = sum;
    });
    return std::accumulate(sums.begin(), sums.end(), 0.0) / static_cast<double>(positions.size());
}

double trainEpoch(TrainingState& state, const std::vector<TrainingPosition>& positions,
                  const TrainingSettings& settings, const std::function<void(int, int)>& batchDone)
{
    // The order of each epoch comes from the seed and the epoch alone, so a
    // run resumed from a checkpoint takes the same batches.
    std::vector<std::uint32_t> order(positions.size());
    std::iota(order.begin(), order.end(), 0u);
    // The multiplication keeps seed and epoch apart: in a plain sum, seed 1 at epoch 1 would
    // shuffle like seed 2 at epoch 0.
    std::mt19937_64 random(settings.seed * 0x9e3779b97f4a7c15ULL + static_cast<std::uint64_t>(state.epochsDone) + 1);
    std::shuffle(order.begin(), order.end(), random);

    // Rounded up, so the last batch may be short: 5000 positions in batches of 2048 make three,
    // the last of 904.
    const int batches = static_cast<int>((positions.size() + settings.batchSize - 1) / settings.batchSize);
    // The length of the cosine depends on the set, the batch size and the epochs, so resuming with
    // others continues from state.steps on a different curve.
    const std::int64_t totalSteps = std::int64_t{batches} * settings.epochs;
    std::vector<std::vector<float>> gradients(settings.threads, std::vector<float>(FloatNetwork::Size));
    std::vector<double> losses(settings.threads, 0.0);
    double epochLoss = 0.0;
    constexpr float Beta1 = 0.9f, Beta2 = 0.999f, Epsilon = 1e-8f;

    for (int batch = 0; batch < batches; ++batch) {
        const std::size_t first = std::size_t(batch) * settings.batchSize;
        const std::size_t count = std::min<std::size_t>(settings.batchSize, positions.size() - first);
        onThreads(settings.threads, count, [&](std::size_t begin, std::size_t end, int t) {
            std::vector<float>& gradient = gradients[t];
            // Cleared even when this thread's run is empty: the update sums all buffers, and a
            // short last batch would otherwise add an idle thread's old gradient again. `losses`
            // is overwritten for the same reason.
            std::fill(gradient.begin(), gradient.end(), 0.0f);
            double loss = 0.0;
            for (std::size_t i = begin; i < end; ++i)
                loss += addGradient(state.network, positions[order[first + i]], settings.lambda, gradient.data());
            losses[t] = loss;
        });
        for (const double loss : losses)
            epochLoss += loss;

        // Uses the step count before it is raised, so the first step gets the full rate. Halfway
        // the cosine is 0, and the defaults give 0.001 * (0.05 + 0.95 * 0.5) = 0.000525.
        const double progress = std::min(1.0, static_cast<double>(state.steps) / static_cast<double>(totalSteps));
        const double rate = settings.learningRate
                            * (settings.finalLearningRate
                               + (1.0 - settings.finalLearningRate) * 0.5 * (1.0 + std::cos(std::numbers::pi * progress)));
        // Must come before the corrections, which would be 0 at step 0 and divide by zero. At step
        // 1 correction1 is 0.1, which scales the first moment back up to the gradient itself.
        ++state.steps;
        const float correction1 = 1.0f - std::pow(Beta1, static_cast<float>(state.steps));
        const float correction2 = 1.0f - std::pow(Beta2, static_cast<float>(state.steps));
        const float step = static_cast<float>(rate);
        const float decay = static_cast<float>(rate * settings.weightDecay);
        // Divides by the positions really in the batch, so a short last batch still yields a mean
        // gradient.
        const float perPosition = 1.0f / static_cast<float>(count);
        // Here the threads divide the parameters, not the positions; each index belongs to one
        // thread, which alone writes its parameter and moments.
        onThreads(settings.threads, FloatNetwork::Size, [&](std::size_t begin, std::size_t end, int) {
            float* p = state.network.parameters.data();
            float* m = state.firstMoment.data();
            float* v = state.secondMoment.data();
            for (std::size_t i = begin; i < end; ++i) {
                float g = 0.0f;
                for (const std::vector<float>& gradient : gradients)
                    g += gradient[i];
                g *= perPosition;
                m[i] = Beta1 * m[i] + (1.0f - Beta1) * g;
                v[i] = Beta2 * v[i] + (1.0f - Beta2) * g * g;
                const float moved = p[i] - step * (m[i] / correction1 / (std::sqrt(v[i] / correction2) + Epsilon))
                                    - decay * p[i];
                // Every parameter except the output bias is kept within WeightClip after each
                // step.
                p[i] = i == FloatNetwork::OutputBias ? moved : std::clamp(moved, -WeightClip, WeightClip);
            }
        });
        if (batchDone)
            batchDone(batch + 1, batches);
    }
    // Raised only after the last batch, so the shuffle seed and any `batchDone` call see the
    // number of completed epochs.
    ++state.epochsDone;
    return positions.empty() ? 0.0 : epochLoss / static_cast<double>(positions.size());
}

} // namespace vrntrain
