#include "vrnchess/board/random.h"
#include "vrnchess/selfplay/ordered_runner.h"
#include "vrnchess/selfplay/evolution_progress.h"
#include "vrnchess/selfplay/evolution_saves.h"
#include "vrnchess/selfplay/population_file.h"
#include "vrnchess/selfplay/kept_file.h"
#include "vrnchess/selfplay/population.h"
#include "vrnchess/selfplay/replacement_rule.h"
#include "vrnchess/selfplay/record_file.h"
#include "vrnchess/selfplay/standard_record.h"
#include "vrnchess/selfplay/statistics_file.h"
#include "vrnchess/selfplay/test_and_tune.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <random>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace vrnchess {

namespace {

// A run on several cores must not repeat another started in the same
// second: the clock is mixed with whatever the system offers as entropy.
std::uint32_t freshRunSeed()
{
    std::uint32_t entropy = 0;
    try {
        std::random_device device;
        entropy = device();
    } catch (const std::exception&) {
    }
    const auto ticks = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return static_cast<std::uint32_t>(std::time(nullptr)) ^ entropy ^ static_cast<std::uint32_t>(ticks) ^
           static_cast<std::uint32_t>(ticks >> 32) ^ (static_cast<std::uint32_t>(::getpid()) * SeedSpacing);
}

} // namespace

int TestAndTune::playPairing(int i, int j, const EvaluationParameters& first, const EvaluationParameters& second)
{
    engine1 = std::make_unique<Engine>(line, first);
    engine2 = std::make_unique<Engine>(line, second);
    engine1Wins = engine2Wins = 0;

    std::ofstream recordFile;
    if (recordStream == nullptr)
        recordFile.open(filePath(EvolutionRecordFile), std::ios::app);
    std::ostream& record = recordStream != nullptr ? *recordStream : recordFile;
    GameVariant variant;
    variant.kind = GameVariant::Evolution;
    variant.limits = evolutionLimits;
    variant.clearHashTables = false;
    variant.engine1Label = "Member " + std::to_string(i + 1);
    variant.engine2Label = "Member " + std::to_string(j + 1);
    if (standardRecord) {
        standardRecord->engine1Name = variant.engine1Label;
        standardRecord->engine2Name = variant.engine2Label;
    }
    for (int round = 1; round <= 2; ++round) {
        const bool engine1White = round == 1;
        variant.whiteMember = engine1White ? i + 1 : j + 1;
        variant.blackMember = engine1White ? j + 1 : i + 1;
        ++gameCounter;
        playSelfPlayGame(round, engine1White, variant, record);
        // A run stopped in the middle of a pairing keeps its finished games.
        record.flush();
    }
    record << "\n\n";
    record.flush();
    if (recordStream == nullptr) {
        reportRecordFault(!recordFile.good());
        recordFile.close();
    }

    engine1.reset();
    engine2.reset();
    // A game stopped at the move limit counts as a draw.
    return engine1Wins - engine2Wins;
}

void TestAndTune::writeStatistics(const Members& population)
{
    std::ofstream file(filePath(StatisticsFile), std::ios::app);
    writeStatisticsBlock(file, population);
}

void TestAndTune::reportRecordFault(bool failed)
{
    if (recordFaultReported || !failed)
        return;
    recordFaultReported = true;
    std::fprintf(console, "\nCannot write %s; the games go on without it.\n", filePath(EvolutionRecordFile).c_str());
    std::fflush(console);
}

namespace {

// A position from i + 1 to 49; i + 1 is twice as likely as each other one.
int drawOpponent(int i, RandomGenerator& random)
{
    int r = random.next() % (PopulationSize - i);
    if (r > 0)
        --r;
    return i + 1 + r;
}

// One pairing of a generation: who plays, from which sets, and what it
// leaves to apply.
struct Pairing {
    int i = 0;
    int j = 0;
    // The last earlier pairing of the generation that shares a member, which
    // must be applied first (-1: none).
    int waitsFor = -1;
    EvaluationParameters first;
    EvaluationParameters second;
};

struct PlayedPairing {
    int outcome = 0;
    std::string record;
    std::string standard;
};

} // namespace

void TestAndTune::runEvolution(int generations)
{
    gameCounter = 0;
    // Unseeded on one core, the games and the tuner share one generator, the
    // games reseeding it as a new game does: a pairing's opponent is drawn
    // only when the pairing starts, from what the one before left.
    const bool atOnce = cores > 1 || seed.has_value();
    // Unseeded, the run starts where the line's new games do: the console's
    // from the calendar, a test's or tool's from the seed it was given.
    const std::uint32_t runSeed = seed                ? *seed
                                  : !line.random.clock ? line.random.gameSeed
                                  : cores > 1          ? freshRunSeed()
                                                       : line.random.newGameSeed();
    line.random.seed(runSeed);
    // Both records grow by whole pairings, each written whole or not at all
    // as it is applied; what a kill in a write, or a disk that filled up
    // under an older run, left of a pairing at a record's end is dropped, so
    // the records hold the games of the pairings applied and no other.
    const std::string recordPath = filePath(EvolutionRecordFile);
    const std::string standardPath = filePath(EvolutionStandardRecordFile);
    for (const std::string& path : {recordPath, standardPath}) {
        WholeRecords kept;
        const std::string reason = cutToWholeRecords(path, 2, kept);
        if (kept.dropped == 0)
            continue;
        if (reason.empty())
            std::fprintf(console, "\n%s ended in part of a pairing: the %ju bytes after its %ld whole games are "
                                  "dropped.\n",
                         path.c_str(), kept.dropped, kept.games);
        else
            std::fprintf(console, "\n%s ends in part of a pairing, %ju bytes after its %ld whole games, which "
                                  "cannot be dropped: %s.\n",
                         path.c_str(), kept.dropped, kept.games, reason.c_str());
        std::fflush(console);
    }
    bool standardFaultReported = false;
    const auto reportStandardFault = [&](const std::string& reason) {
        if (standardFaultReported || reason.empty())
            return;
        standardFaultReported = true;
        std::fprintf(console, "\nCannot write %s; the games go on without it.\n", standardPath.c_str());
        std::fflush(console);
    };
    reportStandardFault(appendWhole(standardPath, ""));
    EvolutionSaves saves(*this);

    const auto population = std::make_unique<Members>();
    PopulationText read;
    int resumeIndex = readPopulationFile(filePath(PopulationFile), *population, &read);
    const bool notAPopulation = resumeIndex != -1 && !read.isPopulation();
    if (resumeIndex == -1 || notAPopulation) {
        // A file is there but could not be read whole (no read permission,
        // cut short, not a population at all): it may hold days of tuning,
        // so it is moved aside before the fresh population takes its name.
        const std::string path = filePath(PopulationFile);
        std::error_code error;
        const bool existed =
            std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
        if (existed) {
            const std::string kept = keepDamagedFile(path, std::time(nullptr));
            const std::string why = notAPopulation ? " is not a population (" + read.fault() + ")" : " could not be read whole";
            if (kept.empty()) {
                std::fprintf(console, "%s%s, nor moved aside: the tuner stops rather than replace it\n", path.c_str(),
                             why.c_str());
                std::fflush(console);
                return;
            }
            std::fprintf(console, "%s%s: kept as %s, a fresh population replaces it\n", path.c_str(), why.c_str(),
                         kept.c_str());
            std::fflush(console);
        }
        // No complete population file: a fresh population, whatever a short
        // file held. The last member keeps the default weights.
        population->sets[PopulationSize - 1] = EvaluationParameters();
        for (int k = 0; k < PopulationSize - 1; ++k)
            population->sets[k].randomize(line.random);
        saves.savePopulation(0, *population);
        saves.writeStatistics(*population);
        resumeIndex = 0;
    }

    EvolutionProgress shown(progress, generations, resumeIndex);
    bool toldOneAtATime = false;
    for (int generation = 1; generation <= generations; ++generation) {
        // A pairing of positions i and j reads members i and j, and the
        // mutants it leaves read the spreads of the whole population. So, when
        // pairings may run at once (or a seed asks for such a run), the
        // opponents are drawn at the generation's start, in pairing order; a
        // pairing starts only once every earlier one sharing a member is
        // applied; and the pairings are applied in order, each mutant drawn
        // from the tuner's generator then. Every mutant sees the population
        // of one pairing after the other, on any number of cores.
        const int first = std::min(std::max(resumeIndex, 0), PairingsPerGeneration);
        saves.savePopulation(first, *population);
        std::vector<Pairing> pairings(static_cast<std::size_t>(PairingsPerGeneration - first));
        for (std::size_t k = 0; k < pairings.size(); ++k) {
            Pairing& pairing = pairings[k];
            pairing.i = first + static_cast<int>(k);
            if (!atOnce)
                continue;
            pairing.j = drawOpponent(pairing.i, line.random);
            for (int m = static_cast<int>(k) - 1; m >= 0 && pairing.waitsFor < 0; --m) {
                const Pairing& earlier = pairings[static_cast<std::size_t>(m)];
                if (earlier.i == pairing.i || earlier.i == pairing.j || earlier.j == pairing.i ||
                    earlier.j == pairing.j)
                    pairing.waitsFor = m;
            }
        }
        const int gamesBefore = gameCounter;

        OrderedRun<PlayedPairing> run;
        run.jobs = static_cast<int>(pairings.size());
        run.threads = std::max(1, cores);
        run.console = console;
        if (!atOnce)
            run.line = &line;
        run.noThreads = [&] {
            if (!toldOneAtATime)
                std::fputs("\nCannot play pairings at once here; they are played one after the other.\n", console);
            toldOneAtATime = true;
        };
        run.ready = [&](int job, int applied) { return pairings[static_cast<std::size_t>(job)].waitsFor < applied; };
        run.starting = [&](int job) {
            Pairing& pairing = pairings[static_cast<std::size_t>(job)];
            if (!atOnce)
                pairing.j = drawOpponent(pairing.i, line.random);
            pairing.first = population->sets[pairing.i];
            pairing.second = population->sets[pairing.j];
        };
        run.play = [&](int job, RunnerSlot& slot) {
            const Pairing& pairing = pairings[static_cast<std::size_t>(job)];
            const int before = gamesBefore + 2 * job;
            // At once, each pairing is a line of play of its own, its history
            // starting empty and its games drawing from generators seeded as
            // the tuner's line seeds them (or from the seed), the run's number
            // and the pairing's place: they disturb neither the tuner's
            // numbers nor each other's. Otherwise the pairing plays on in the
            // tuner's line.
            if (atOnce) {
                slot.line.history.clear();
                slot.line.random = RandomGenerator();
                slot.line.random.seedGamesAs(line.random);
                slot.line.random.gameSeedOffset = runSeed + static_cast<std::uint32_t>(before / 2 + 1) * SeedSpacing;
                // A seeded run plays the same games however its pairings are
                // spread over threads.
                if (seed) {
                    slot.line.random.clock = nullptr;
                    slot.line.random.gameSeed = *seed;
                }
            }
            TestAndTune player(slot.line);
            player.console = slot.console;
            player.moveLimit = moveLimit;
            player.evolutionLimits = evolutionLimits;
            player.gameCounter = before;
            player.folder = folder;
            player.progress = nullptr;
            std::ostringstream record;
            player.recordStream = &record;
            StandardRecord standardGames("vrnchess evolution", "", "");
            std::ostringstream standardText;
            standardGames.output = &standardText;
            player.standardRecord = &standardGames;
            PlayedPairing played;
            played.outcome = pairingPlayer(player, pairing.i, pairing.j, pairing.first, pairing.second);
            player.standardRecord = nullptr;
            played.record = record.str();
            played.standard = standardText.str();
            return played;
        };
        run.commit = [&](int job, PlayedPairing& played) {
            const Pairing& pairing = pairings[static_cast<std::size_t>(job)];
            if (!played.record.empty())
                reportRecordFault(!appendWhole(recordPath, played.record).empty());
            reportStandardFault(appendWhole(standardPath, played.standard));
            applyReplacement(played.outcome, pairing.i, pairing.j, *population, line.random);
            gameCounter += 2;
            // The file names the first pairing not yet applied.
            saves.savePopulation(pairing.i + 1, *population);
            shown.pairingDone(pairing.i, generation);
            return true;
        };
        runInOrder(run);

        std::reverse(population->sets.begin(), population->sets.end());
        resumeIndex = 0;
        saves.savePopulation(0, *population);
        saves.writeStatistics(*population);
    }
    // Nothing that can still be saved is left behind.
    saves.finish(resumeIndex, *population);
}

} // namespace vrnchess
