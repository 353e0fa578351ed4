#pragma once

#include "vrnchess/engine/engine.h"
#include "vrnchess/selfplay/population.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace vrnchess {

class StandardRecord;

// Thinking time (milliseconds) and depth (plies) of every move of a game.
struct MoveLimits {
    int timeLimit;
    int depthLimit;
};

inline constexpr MoveLimits TestMoveLimits{2000, 12};
inline constexpr MoveLimits EvolutionMoveLimits{3000, 12};

// A game stops after Black's move of this number (and White's answer to it
// is thought out but not played).
inline constexpr int SelfPlayMoveLimit = 120;

// What differs between a game of the test match and one of the tuner.
struct GameVariant {
    enum Kind { Test, Evolution };

    Kind kind = Test;
    MoveLimits limits = TestMoveLimits;
    bool clearHashTables = true;
    // "Engine 1" and "Engine 2", or "Member 7" and "Member 12": the record's
    // player names and the win lines of the console.
    std::string engine1Label;
    std::string engine2Label;
    // The White and Black players' numbers in the tuner's console header.
    int whiteMember = 0;
    int blackMember = 0;
};

// Self-play: the test match of the average of the saved population against
// the default weights, and the evolutionary tuner of the 35 tunable weights.
// The two Engines of a game share only their line of play (the history and
// the generator); every move is made on both Boards.
class TestAndTune {
public:
    // Plays the two games of a pairing and returns engine 1's wins minus
    // engine 2's. Replaceable, so that the tuner's bookkeeping can be driven
    // by given outcomes.
    using PairingPlayer = std::function<int(TestAndTune&, int i, int j, const EvaluationParameters& first,
                                            const EvaluationParameters& second)>;

    // The games and the tuner's draws are played in `line` (its history and
    // generator), unless they are played at once, each on a line of its own.
    explicit TestAndTune(PlayContext& playLine) : line(playLine) {}

    // n games, the colours alternating, recorded in Testing.pgn with the
    // score after the last record. Less than one game plays none.
    void runTest(int games);

    // n generations of 49 pairings each; resumes an interrupted generation
    // from the population file.
    void runEvolution(int generations);

    // One game from the start position between engine1 and engine2 (both
    // must exist), counted in engine1Wins / engine2Wins and recorded in
    // `record`; `round` is the record's Round tag (a record after the first
    // is preceded by a blank line). A mate or resignation is announced once
    // the losing engine's own think reports it; a draw that a move brings
    // about is played and recorded before "Draw" is shown.
    void playSelfPlayGame(int round, bool engine1White, const GameVariant& variant, std::ostream& record);

    // The tuner's pairing of the members at positions i and j.
    int playPairing(int i, int j, const EvaluationParameters& first, const EvaluationParameters& second);

    // Appends the means and spreads of the 35 weights to the statistics file.
    void writeStatistics(const Members& population);

    // The population file; see population_file.h.
    int loadPopulation(Members& population);
    // False when the file could not be written (the old one, if any, stays).
    bool savePopulation(int resumeIndex, const Members& population);

    // `name` inside `folder`.
    std::string filePath(const char* name) const;

    PlayContext& line;
    std::unique_ptr<Engine> engine1;
    std::unique_ptr<Engine> engine2;
    std::int32_t engine1Wins = 0;
    std::int32_t engine2Wins = 0;
    // Games of this evolution run, shown in each game's console header.
    std::int32_t gameCounter = 0;

    MoveLimits testLimits = TestMoveLimits;
    MoveLimits evolutionLimits = EvolutionMoveLimits;
    int moveLimit = SelfPlayMoveLimit;
    // Where the record, population and statistics files go; empty: the
    // working directory.
    std::string folder;
    std::FILE* console = stdout;
    PairingPlayer pairingPlayer = &TestAndTune::playPairing;
    // Also told of every game that playSelfPlayGame plays; none when null.
    StandardRecord* standardRecord = nullptr;
    // Test games or tuner pairings played at once, each on a thread of its
    // own between two Engines of its own; 1 plays them one after the other
    // on this thread.
    int cores = 1;
    // Where playPairing writes its two records; null: appended to the
    // record file. Pairings played at once each write to a buffer of their own.
    std::ostream* recordStream = nullptr;
    // A seeded tuning run: its generator starts from this number in place
    // of the clock, and so do the games' (each game's number added), so a
    // run of games limited by depth can be played again, on any number of
    // cores, to the same files. Such a run draws its numbers as a run on
    // several cores does (see runEvolution in evolution.cpp).
    std::optional<std::uint32_t> seed;
    // Told once that the tuner's record file cannot be written.
    bool recordFaultReported = false;
    void reportRecordFault(bool failed);
    // The tuner's progress, a line per pairing, beside the console's lines;
    // none when null.
    std::FILE* progress = stderr;
    // A run that could not save its population or statistics tries again this
    // often before it ends, this many times (negative: until it can).
    int saveRetrySeconds = 10;
    int saveRetries = -1;
};

// The most games or pairings the console lets play at once.
inline constexpr int MaxCores = 64;

inline constexpr const char* TestRecordFile = "Testing.pgn";
inline constexpr const char* EvolutionRecordFile = "Evolution.pgn";
inline constexpr const char* PopulationFile = "members.txt";
inline constexpr const char* StatisticsFile = "average_and_desviation.txt";
// The same games in standard PGN, for chess databases and other programs.
inline constexpr const char* TestStandardRecordFile = "Testing.standard.pgn";
inline constexpr const char* EvolutionStandardRecordFile = "Evolution.standard.pgn";

} // namespace vrnchess
