// vrntrain: trains the evaluation network on positions labelled by search.
//
//   vrntrain POSITIONS.txt... --out NET [--epochs N] [--batch N] [--lr X]
//            [--final-lr FRACTION] [--lambda L] [--weight-decay W]
//            [--threads T] [--seed S] [--held-out FRACTION] [--limit N]
//            [--checkpoint FILE] [--resume] [--no-mirrors]
//
// Each line of the position files is "FEN | score | result", the score in
// centipawns and the result (1.0, 0.5, 0.0) from White's side. The last
// --held-out of them are held out; the rest are trained on together with
// their mirror images across the middle file where no side may castle
// (--no-mirrors: without). After every
// epoch the losses go to stdout, and the quantised network to NET and the
// run's state to the checkpoint (NET.checkpoint unless given), which
// --resume goes on from. The same files, seed and thread count train the
// same network.
#include "tools/vrntrain/checkpoint.h"
#include "tools/vrntrain/float_network.h"
#include "tools/vrntrain/trainer.h"
#include "tools/vrntrain/training_set.h"
#include "vrnchess/eval/network_file.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace vrntrain;

namespace {

using Clock = std::chrono::steady_clock;

// Reads the steady clock, which does not jump when the system time is set, so rates and estimates
// of time left stay meaningful.
double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Adding 0.5 before the cast rounds to the nearest second: 3725.6 becomes 3726, shown as 1:02:06.
// Hours are not wrapped into days.
std::string clockText(double seconds)
{
    const long long s = static_cast<long long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

// Returns the exit status 2 for a wrong command line, so that main can end with `return
// usage(...)`; failures while reading or writing files return 1 instead.
int usage(const char* problem)
{
    std::fprintf(stderr, "vrntrain: %s\n", problem);
    std::fprintf(stderr, "usage: vrntrain POSITIONS.txt... --out NET [--epochs N] [--batch N] [--lr X] [--final-lr F]\n"
                         "        [--lambda L] [--weight-decay W] [--threads T] [--seed S] [--held-out F]\n"
                         "        [--limit N] [--checkpoint FILE] [--resume] [--no-mirrors]\n");
    return 2;
}

// Accepts the text only if strtod consumed all of it, so "12x" and an empty word fail. NaN fails
// both comparisons, and a number too large for a double becomes infinite and fails against a
// finite `high`. `value` is written even when the result is false.
bool number(const char* text, double low, double high, double& value)
{
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && value >= low && value <= high;
}

} // namespace

int main(int argc, char** argv)
{
    TrainingSettings settings;
    // hardware_concurrency may return 0 when the count is unknown; the inner max turns that into
    // 1. Since results depend on the thread count, a run to be repeated on another machine needs
    // an explicit --threads.
    settings.threads = static_cast<int>(std::min(6u, std::max(1u, std::thread::hardware_concurrency())));
    std::vector<std::string> files;
    std::string out, checkpoint;
    double heldOutFraction = 0.02, limit = 0;
    bool resume = false, mirrors = true;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        // These two take no value, so they are handled before the next word is consumed. The one
        // assignment picks the flag and its new value together: --resume sets `resume` to true,
        // --no-mirrors sets `mirrors` to false.
        if (word == "--resume" || word == "--no-mirrors") {
            (word == "--resume" ? resume : mirrors) = word == "--resume";
            continue;
        }
        if (word.rfind("--", 0) != 0) {
            files.push_back(word);
            continue;
        }
        if (i + 1 >= argc)
            return usage((word + " needs a value").c_str());
        const char* value = argv[++i];
        double x = 0;
        // Called inside the assignments below, where it cannot return from main, so a bad number
        // ends the process here with the status of a usage error. The integer settings truncate
        // what it returns: --epochs 2.7 gives 2.
        const auto need = [&](double low, double high) {
            if (!number(value, low, high, x)) {
                std::fprintf(stderr, "vrntrain: %s takes a number from %g to %g, not %s\n", word.c_str(), low, high,
                             value);
                std::exit(2);
            }
            return x;
        };
        if (word == "--out")
            out = value;
        else if (word == "--checkpoint")
            checkpoint = value;
        else if (word == "--epochs")
            settings.epochs = static_cast<int>(need(1, 100000));
        else if (word == "--batch")
            settings.batchSize = static_cast<int>(need(1, 1 << 24));
        else if (word == "--lr")
            settings.learningRate = need(1e-8, 1);
        else if (word == "--final-lr")
            settings.finalLearningRate = need(0, 1);
        else if (word == "--lambda")
            settings.lambda = need(0, 1);
        else if (word == "--weight-decay")
            settings.weightDecay = need(0, 1);
        else if (word == "--threads")
            settings.threads = static_cast<int>(need(1, 256));
        else if (word == "--seed")
            settings.seed = static_cast<std::uint64_t>(need(0, 1e18));
        else if (word == "--held-out")
            heldOutFraction = need(0, 0.5);
        else if (word == "--limit")
            limit = need(0, 1e12);
        else
            return usage(("unknown option " + word).c_str());
    }
    // Checked after the loop because files and options may come in any order.
    if (files.empty() || out.empty())
        return usage("needs position files and --out NET");
    if (checkpoint.empty())
        checkpoint = out + ".checkpoint";

    const auto start = Clock::now();
    std::vector<TrainingPosition> positions;
    for (const std::string& file : files) {
        // With a limit of 1000 and 600 positions already read, the next file may give 400. The
        // loop must stop before `left` reaches the call as 0, since readTrainingText takes 0 to
        // mean no limit.
        const std::int64_t left = limit > 0 ? static_cast<std::int64_t>(limit) - static_cast<std::int64_t>(positions.size()) : 0;
        if (limit > 0 && left <= 0)
            break;
        TrainingSet set = readTrainingText(file, left);
        // A file that gives refusals and no position at all ends the run; one with some usable
        // lines only causes a warning.
        if (set.positions.empty() && set.refused > 0) {
            std::fprintf(stderr, "vrntrain: %s\n", set.firstRefusal.c_str());
            return 1;
        }
        if (set.refused > 0)
            std::fprintf(stderr, "vrntrain: %lld lines refused, the first: %s\n", static_cast<long long>(set.refused),
                         set.firstRefusal.c_str());
        positions.insert(positions.end(), set.positions.begin(), set.positions.end());
    }
    std::vector<TrainingPosition> heldOut;
    // The split has to come before the mirroring. addFileMirrors appends its copies at the end, so
    // in the other order the held-out part would consist largely of mirror images of training
    // positions.
    splitHeldOut(positions, heldOutFraction, heldOut);
    // Taken before mirrors are added, so the number of mirrors can be printed as the later total
    // minus this one.
    const std::size_t read = positions.size() + heldOut.size();
    if (mirrors)
        addFileMirrors(positions);
    std::printf("positions %zu: %zu held out (the last), %zu training with %zu mirrored, read in %.1f s\n", read,
                heldOut.size(), positions.size(), positions.size() + heldOut.size() - read, secondsSince(start));
    if (positions.empty())
        return usage("no positions to train on");

    TrainingState state;
    if (resume) {
        std::string error;
        if (!readCheckpoint(checkpoint, state, error)) {
            std::fprintf(stderr, "vrntrain: cannot resume: %s\n", error.c_str());
            return 1;
        }
        std::printf("resumed from %s after epoch %d\n", checkpoint.c_str(), state.epochsDone);
    } else {
        // This generator only draws the starting parameters; trainEpoch makes its own for the
        // shuffling, so skipping this on a resumed run does not change the batches.
        std::mt19937_64 random(settings.seed);
        state.network.initialise(random);
    }
    std::printf("hidden %d threads %d batch %d lr %g final %g lambda %g weight decay %g seed %llu\n", Hidden,
                settings.threads, settings.batchSize, settings.learningRate, settings.finalLearningRate,
                settings.lambda, settings.weightDecay, static_cast<unsigned long long>(settings.seed));
    std::fflush(stdout);

    const auto trainingStart = Clock::now();
    // Epochs finished by an earlier run are left out of the speed and time estimates, as they took
    // none of this run's time.
    const int firstEpoch = state.epochsDone;
    auto lastReport = Clock::now();
    // settings.epochs is the total, not an addition: resuming after epoch 5 with 8 epochs trains
    // three more, and a state already at the total trains none.
    while (state.epochsDone < settings.epochs) {
        const auto epochStart = Clock::now();
        const int epoch = state.epochsDone + 1;
        const double loss = trainEpoch(state, positions, settings, [&](int done, int total) {
            // Reports come at least ten seconds apart, except that the last batch of an epoch is
            // always reported. `lastReport` lives outside the loop so the interval carries over
            // between epochs.
            if (secondsSince(lastReport) < 10 && done != total)
                return;
            lastReport = Clock::now();
            const double elapsed = secondsSince(trainingStart);
            // With 100 batches an epoch, 8 epochs, a start after epoch 5 and batch 20 of epoch 7
            // done, 120 batches are done and 180 are left; 60 s elapsed then predict 90 s more.
            // `done` starts at 1, so the division below never meets zero.
            const double batchesDone = static_cast<double>(epoch - 1 - firstEpoch) * total + done;
            const double batchesLeft = static_cast<double>(settings.epochs - epoch) * total + (total - done);
            std::fprintf(stderr, "epoch %d/%d batch %d/%d  %.0f positions/s  elapsed %s  left about %s\n", epoch,
                         settings.epochs, done, total, batchesDone * settings.batchSize / elapsed,
                         clockText(elapsed).c_str(), clockText(elapsed / batchesDone * batchesLeft).c_str());
        });
        // Measured with the parameters as they stand after the epoch and only printed: it neither
        // stops the training nor selects a network. It is 0 when nothing is held out.
        const double heldOutLoss = meanLoss(state.network, heldOut, settings);
        std::printf("epoch %d training loss %.6f held-out loss %.6f  %.1f s\n", epoch, loss, heldOutLoss,
                    secondsSince(epochStart));
        std::fflush(stdout);
        // The checkpoint goes first, so once it is written the epoch can be resumed even if
        // writing the network then fails. A checkpoint failure is only reported and training
        // continues, whereas a network failure ends the run.
        if (const std::string error = writeCheckpoint(checkpoint, state); !error.empty())
            std::fprintf(stderr, "vrntrain: %s\n", error.c_str());
        if (const std::string error = vrnchess::writeNetworkFile(out, quantise(state.network)); !error.empty()) {
            std::fprintf(stderr, "vrntrain: %s\n", error.c_str());
            return 1;
        }
    }
    std::printf("network %s after %d epochs, %.1f s of training\n", out.c_str(), state.epochsDone,
                secondsSince(trainingStart));
    return 0;
}
