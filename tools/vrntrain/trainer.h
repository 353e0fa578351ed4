#pragma once

#include "tools/vrntrain/float_network.h"
#include "tools/vrntrain/training_set.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace vrntrain {

struct TrainingSettings {
    // A few million positions of a few thousand games are learnt by heart
    // beyond about eight epochs (the held-out loss rises again); small
    // batches give such a set enough steps.
    int epochs = 8;
    int batchSize = 2048;
    // AdamW's step, falling along a cosine from learningRate to
    // learningRate * finalLearningRate over the whole run.
    double learningRate = 0.001;
    double finalLearningRate = 0.05;
    double weightDecay = 0.0;
    // The target is lambda * the game's result + (1 - lambda) * the
    // search's score through the sigmoid.
    double lambda = 0.1;
    int threads = 6;
    std::uint64_t seed = 1;
};

// Everything a run resumes from: the parameters, AdamW's moments, and how
// far it got.
struct TrainingState {
    FloatNetwork network;
    std::vector<float> firstMoment = std::vector<float>(FloatNetwork::Size);
    std::vector<float> secondMoment = std::vector<float>(FloatNetwork::Size);
    std::int64_t steps = 0;
    int epochsDone = 0;
};

// The target of a position for the side to move, in 0..1.
float targetOf(const TrainingPosition& position, double lambda);

// Moves the last `fraction` of `positions` to `heldOut`. The positions of
// one game lie together in a file, so the held-out ones come from games the
// training saw nothing of: a random pick would hold out neighbours of
// training positions, whose results the network can learn by heart.
void splitHeldOut(std::vector<TrainingPosition>& positions, double fraction, std::vector<TrainingPosition>& heldOut);

// Adds the mirror image across the board's middle file of every position
// without castling rights (which the inputs do not see, so only those
// positions stand for their mirror), with the same labels.
void addFileMirrors(std::vector<TrainingPosition>& positions);

// The mean squared error between the network's sigmoid and the targets.
double meanLoss(const FloatNetwork& network, const std::vector<TrainingPosition>& positions,
                const TrainingSettings& settings);

// One epoch over `positions` in the shuffled order of the seed and the
// epoch's number, in batches; `batchDone(done, total)` hears of each batch.
// Returns the epoch's mean training loss.
double trainEpoch(TrainingState& state, const std::vector<TrainingPosition>& positions,
                  const TrainingSettings& settings, const std::function<void(int, int)>& batchDone = {});

} // namespace vrntrain
