/*
 * Builds the option table and binds each option to a handler that applies a new value and returns
 * a note, empty when there is nothing to tell. Some handlers act on the engine directly, others
 * only store a value in the settings for a later `go`. Those that change a search choice store it
 * and then configure the engine again from all the choices together, so the settings stay the one
 * source of the configuration.
 */
#include "vrnchess/uci/uci_options.h"

#include "vrnchess/engine/engine.h"
#include "vrnchess/engine/hash_size.h"
#include "vrnchess/eval/network_file.h"
#include "vrnchess/uci/weight_options.h"

#include <new>

namespace vrnchess {

namespace {

// Offered whatever the machine: interfaces and bots set their own count
// before they look at the host (more threads than cores only share them).
constexpr std::int64_t MaxThreads = 1024;

// EvalFile's value for the network built into the program.
constexpr char BuiltInNetworkName[] = "<built-in>";

} // namespace

OptionTable uciOptions(Engine& engine, UciSettings& settings)
{
    // Has to come before the first configureEngine(), which works from the settings alone: weights
    // already in the engine count there only once copied.
    if (engine.evaluationParameters() != EvaluationParameters{})
        settings.search.weights = engine.evaluationParameters();
    // Holds references, so each call sees the choices as they stand then. The handlers capture
    // this lambda by copy, since the local one is gone when the table is returned.
    const auto configureEngine = [&engine, &settings] { configure(engine, configurationFor(settings.search)); };
    configureEngine();

    OptionTable table;
    table.spin(
        "Hash", DefaultHashMebibytes, MinHashMebibytes, MaxHashMebibytes,
        [&engine](std::int64_t mebibytes) -> OptionNote {
            // Caught here so that a size the machine cannot provide ends in a note and the command
            // loop goes on.
            try {
                engine.resizeHashTable(hashSlotsFor(mebibytes));
            } catch (const std::bad_alloc&) {
                return "setoption Hash: not enough memory for " + std::to_string(mebibytes)
                       + " MiB; the table keeps its old size, emptied";
            }
            return {};
        },
        "MiB");
    table.button("Clear Hash", [&engine] {
        engine.clearHashTable();
        return OptionNote();
    });
    table.spin("Threads", 1, 1, MaxThreads, [&engine](std::int64_t count) -> OptionNote {
        try {
            engine.setThreads(static_cast<int>(count));
        } catch (const std::exception& error) {
            // Threads may have failed to start part of the way through, so a count of 1 is set
            // explicitly, matching what the note reports.
            engine.setThreads(1);
            return std::string("setoption Threads: could not start the threads (") + error.what()
                   + "); searching on 1 thread";
        }
        return {};
    });
    table.spin(
        "Move Overhead", DefaultMoveOverhead, 0, MaxMoveOverhead,
        [&settings](std::int64_t milliseconds) {
            // Only stored: the next `go` reads it when it works out its time limits.
            settings.moveOverhead = milliseconds;
            return OptionNote();
        },
        "ms");
    table.combo("Search", "scaling", {"scaling", "classic"}, [&settings, configureEngine](const std::string& choice) {
        settings.search.scaling = choice == "scaling";
        configureEngine();
        return OptionNote();
    });
    table.check("Fitted Weights", true, [&settings, configureEngine](bool on) {
        settings.search.fittedWeights = on;
        configureEngine();
        return OptionNote();
    });
    table.check("Extended Evaluation", true, [&settings, configureEngine](bool on) {
        settings.search.extendedEvaluation = on;
        configureEngine();
        return OptionNote();
    });
    table.combo("Evaluation", "network", {"weighted", "network"},
                [&settings, configureEngine](const std::string& choice) {
                    settings.search.network = choice == "network";
                    configureEngine();
                    return OptionNote();
                });
    table.string("EvalFile", BuiltInNetworkName, [&settings, configureEngine](const std::string& value) -> OptionNote {
        // Both spellings return to the built-in network; a null networkFromFile stands for no
        // file.
        if (value.empty() || value == BuiltInNetworkName) {
            settings.search.networkFromFile = nullptr;
        } else {
            NetworkRead read = readNetworkFile(value);
            // Returns before the settings are touched, so a failed read leaves the earlier choice
            // and the configuration alone.
            if (!read.network)
                return "setoption EvalFile: " + read.error + "; the network in use is kept";
            // Stored whichever Evaluation is chosen, as that choice is a flag of its own.
            settings.search.networkFromFile = std::move(read.network);
        }
        configureEngine();
        return {};
    });
    table.spin("MultiPV", 1, 1, MaxMultiPv, [&settings](std::int64_t count) {
        settings.multiPv = static_cast<int>(count);
        return OptionNote();
    });
    table.check("Ponder", false, [&settings](bool on) {
        // Decides only whether `bestmove` names a reply; whether a search ponders comes from its
        // `go`.
        settings.ponder = on;
        return OptionNote();
    });
    // Positions from any Chess960 start, and castling written as the king
    // taking its rook; the game's board keeps it from position to position.
    table.check("UCI_Chess960", false, [&engine](bool on) {
        engine.position().chess960 = on;
        return OptionNote();
    });
    table.check("UCI_ShowWDL", false, [&settings](bool on) {
        // Handed to the printer that each `go` creates, so a change shows from the next search on.
        settings.showWinDrawLoss = on;
        return OptionNote();
    });
    // Analysis asks for nothing the search does not already do.
    table.check("UCI_AnalyseMode", false, [](bool) { return OptionNote(); });
    declareWeightOptions(table, engine, [&settings, configureEngine](const EvaluationParameters& weights) {
        // Keeps the whole set in the settings, so that a later change to another search choice
        // configures the engine with these weights again.
        settings.search.weights = weights;
        configureEngine();
    });
    return table;
}

} // namespace vrnchess
