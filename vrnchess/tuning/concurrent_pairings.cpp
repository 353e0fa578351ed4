#include "vrnchess/tuning/concurrent_pairings.h"

#include "vrnchess/tuning/population.h"
#include "vrnchess/tuning/replacement_rule.h"
#include "vrnchess/tuning/standard_record.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace vrnchess {

namespace {

// Pairings started in the same second must not draw the same numbers: their
// places in the run are spread by a large odd constant (as the test match's
// games are).
constexpr std::uint32_t SeedSpacing = 2654435761u;

// One pairing: who plays, from which sets, and what it leaves to apply.
struct Pairing {
    int i = 0;
    int j = 0;
    // Earlier pairings of the generation that must be applied first: the
    // last one that shares a member (-1: none).
    int waitsFor = -1;
    // Games of the run before this pairing's, for the console's game numbers.
    int gamesBefore = 0;
    std::uint32_t seedOffset = 0;
    EvaluationParameters first;
    EvaluationParameters second;

    int outcome = 0;
    std::string console;
    std::string record;
    std::string standard;
    bool started = false;
    bool done = false;
    std::thread thread;
};

// Everything written to a console buffer.
std::string textOf(std::FILE* buffer)
{
    std::string text;
    std::fflush(buffer);
    if (std::fseek(buffer, 0, SEEK_SET) == 0) {
        char chunk[4096];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, buffer)) > 0)
            text.append(chunk, n);
    }
    return text;
}

class GenerationPlayer {
public:
    GenerationPlayer(TestAndTune& owner, std::uint32_t seed) : tuner(owner), runSeed(seed) {}

    // Plays pairing `pairing` in `line`; `console` receives its console lines.
    void play(Pairing& pairing, std::FILE* console, PlayContext& line)
    {
        line.random.clockSeedOffset = runSeed + static_cast<std::uint32_t>(pairing.gamesBefore / 2 + 1) * SeedSpacing;
        if (tuner.seed)
            line.random.pinnedClockSeed = *tuner.seed;
        TestAndTune player(line);
        player.console = console;
        player.moveLimit = tuner.moveLimit;
        player.evolutionLimits = tuner.evolutionLimits;
        player.gameCounter = pairing.gamesBefore;
        player.folder = tuner.folder;
        player.progress = nullptr;
        std::ostringstream record;
        player.recordStream = &record;
        StandardRecord standardGames("vrnchess evolution", "", "");
        std::ostringstream standardText;
        standardGames.output = &standardText;
        player.standardRecord = &standardGames;
        pairing.outcome = tuner.pairingPlayer(player, pairing.i, pairing.j, pairing.first, pairing.second);
        player.standardRecord = nullptr;
        pairing.record = record.str();
        pairing.standard = standardText.str();
    }

    // A thread's whole life: one pairing, a line of play of its own.
    void work(Pairing& pairing, std::FILE* buffer)
    {
        PlayContext line;
        play(pairing, buffer, line);
        std::string text = textOf(buffer);
        std::fclose(buffer);
        {
            const std::lock_guard<std::mutex> hold(lock);
            pairing.console = std::move(text);
            pairing.done = true;
        }
        finished.notify_all();
    }

    // On this thread, once nothing else runs, in a line of its own that
    // starts from the tuner's generator and an empty history: the tuner's
    // line is left as it was.
    void playHere(Pairing& pairing)
    {
        PlayContext line;
        line.random = tuner.line.random;
        play(pairing, tuner.console, line);
        pairing.done = true;
    }

    // Starts `pairing` on a thread of its own; false when no thread or
    // console buffer can be had.
    bool start(Pairing& pairing)
    {
        std::FILE* buffer = std::tmpfile();
        if (buffer == nullptr)
            return false;
        try {
            pairing.thread = std::thread([this, &pairing, buffer] { work(pairing, buffer); });
        } catch (const std::system_error&) {
            std::fclose(buffer);
            return false;
        }
        return true;
    }

    void waitForAnyOf(const std::vector<Pairing*>& running)
    {
        std::unique_lock<std::mutex> hold(lock);
        finished.wait(hold, [&] {
            return std::any_of(running.begin(), running.end(), [](const Pairing* p) { return p->done; });
        });
    }

    bool isDone(const Pairing& pairing)
    {
        const std::lock_guard<std::mutex> hold(lock);
        return pairing.done;
    }

private:
    TestAndTune& tuner;
    std::uint32_t runSeed;
    std::mutex lock;
    std::condition_variable finished;
};

// Passes a played pairing on: its console lines, its records, its replacements.
void applyPairing(TestAndTune& tuner, Pairing& pairing, Members& population, StandardFile& standard,
                  bool playedHere)
{
    if (!playedHere) {
        std::fwrite(pairing.console.data(), 1, pairing.console.size(), tuner.console);
        std::fflush(tuner.console);
    }
    if (!pairing.record.empty()) {
        std::ofstream record(tuner.filePath(EvolutionRecordFile), std::ios::app);
        record << pairing.record;
        record.flush();
        tuner.reportRecordFault(record);
    }
    standard.stream() << pairing.standard;
    standard.reportFault(tuner.console);
    applyReplacement(pairing.outcome, pairing.i, pairing.j, population, tuner.line.random);
    tuner.gameCounter += 2;
}

} // namespace

int drawOpponent(int i, RandomGenerator& random)
{
    int r = random.next() % (PopulationSize - i);
    if (r > 0)
        --r;
    return i + 1 + r;
}

void playGenerationsAtOnce(TestAndTune& tuner, Members& population, int& resumeIndex, int generations,
                           std::uint32_t runSeed, EvolutionSaves& saves, StandardFile& standard,
                           EvolutionProgress& progress)
{
    GenerationPlayer player(tuner, runSeed);
    const int cores = std::max(1, tuner.cores);
    bool toldOneAtATime = false;
    for (int generation = 1; generation <= generations; ++generation) {
        const int first = std::min(std::max(resumeIndex, 0), PairingsPerGeneration);
        saves.savePopulation(first, population);
        std::vector<Pairing> pairings(static_cast<std::size_t>(PairingsPerGeneration - first));
        for (std::size_t k = 0; k < pairings.size(); ++k) {
            Pairing& pairing = pairings[k];
            pairing.i = first + static_cast<int>(k);
            pairing.j = drawOpponent(pairing.i, tuner.line.random);
            pairing.gamesBefore = tuner.gameCounter + 2 * static_cast<int>(k);
            for (int m = static_cast<int>(k) - 1; m >= 0 && pairing.waitsFor < 0; --m) {
                const Pairing& earlier = pairings[static_cast<std::size_t>(m)];
                if (earlier.i == pairing.i || earlier.i == pairing.j || earlier.j == pairing.i ||
                    earlier.j == pairing.j)
                    pairing.waitsFor = m;
            }
        }

        std::vector<Pairing*> running;
        std::size_t applied = 0;
        while (applied < pairings.size()) {
            // Every pairing whose members are final, the earliest first.
            for (std::size_t k = applied; k < pairings.size() && static_cast<int>(running.size()) < cores; ++k) {
                Pairing& pairing = pairings[k];
                if (pairing.started || pairing.waitsFor >= static_cast<int>(applied))
                    continue;
                pairing.first = population.sets[pairing.i];
                pairing.second = population.sets[pairing.j];
                pairing.started = true;
                if (player.start(pairing)) {
                    running.push_back(&pairing);
                    continue;
                }
                if (!running.empty() || k != applied) {
                    // Another try once a thread is over.
                    pairing.started = false;
                    break;
                }
                if (!toldOneAtATime) {
                    std::fputs("\nCannot play pairings at once here; they are played one after the other.\n",
                               tuner.console);
                    toldOneAtATime = true;
                }
                player.playHere(pairing);
                applyPairing(tuner, pairing, population, standard, true);
                ++applied;
                saves.savePopulation(pairing.i + 1, population);
                progress.pairingDone(pairing.i, generation);
                k = applied - 1;
            }
            if (running.empty())
                continue;
            player.waitForAnyOf(running);
            for (auto it = running.begin(); it != running.end();) {
                if (player.isDone(**it)) {
                    (*it)->thread.join();
                    it = running.erase(it);
                } else {
                    ++it;
                }
            }
            while (applied < pairings.size() && pairings[applied].started && !pairings[applied].thread.joinable() &&
                   pairings[applied].done) {
                Pairing& pairing = pairings[applied];
                applyPairing(tuner, pairing, population, standard, false);
                ++applied;
                // The file names the first pairing not yet applied.
                saves.savePopulation(pairing.i + 1, population);
                progress.pairingDone(pairing.i, generation);
            }
        }
        std::reverse(population.sets.begin(), population.sets.end());
        resumeIndex = 0;
        saves.savePopulation(0, population);
        saves.writeStatistics(population);
    }
}

} // namespace vrnchess
