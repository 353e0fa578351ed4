// Weights a person or an outside tuner chooses, in play: the Engine's
// weights set between thinks, the UCI options for the file and for each
// weight, and the console's loadweights and saveweights.
#include "run_program.h"
#include "tuning_support.h"

#include "vrnchess/board/random.h"
#include "vrnchess/engine/engine.h"
#include "vrnchess/eval/fitted_weights.h"
#include "vrnchess/eval/population_text.h"
#include "vrnchess/eval/weights_file.h"
#include "vrnchess/search/move_ordering.h"
#include "vrnchess/selfplay/population_file.h"
#include "vrnchess/uci/uci_loop.h"
#include "vrnchess/uci/weight_options.h"
#include "tests/vrnchess/test_line.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace vrnchess {
namespace {

using testing_support::makeTemporaryDirectory;
using testing_support::randomizeMembers;
using testing_support::readFile;

// A middle game where pawn structure, rooks and king shelter all count.
constexpr const char* Middlegame = "r1bq1rk1/pp3ppp/2n1p3/3p4/1bPP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 9";

// Weights far from the defaults: every one at the end of its range away from zero.
EvaluationParameters extremeWeights()
{
    // Starting from the defaults matters for fields outside the tunables table: pawnValue, for
    // one, has no option and keeps its 100.
    EvaluationParameters weights;
    // A range that reaches below zero gives its low end, any other its high end: doubledPawn, -100
    // to 0, becomes -100, and passedPawnPerRank, 0 to 200, becomes 200. Looping over the table
    // keeps the result inside the ranges the options and the weights file accept.
    for (const Tunable& tunable : tunables)
        tunable.field(weights) = tunable.low < 0 ? tunable.low : tunable.high;
    return weights;
}

// What one think produced, held by value so that it outlives the engine it came from. Equal node
// counts make the comparison strict: two searches that reach the same move and score through
// different trees still differ.
struct ThinkResult {
    Move move;
    std::int64_t nodes;
    bool operator==(const ThinkResult& other) const
    {
        // The score is compared along with the squares, because different weights can agree on a
        // move and still value it differently.
        return move.from == other.move.from && move.to == other.move.to && move.value == other.move.value &&
               nodes == other.nodes;
    }
};

// Engines whose boards draw the same keys.
std::unique_ptr<Engine> makeEngine(const EvaluationParameters& weights = EvaluationParameters())
{
    // The generator belongs to the test line that the engines share, so it is reset before each
    // construction. Otherwise a second engine would carry on the sequence where the first left it,
    // and its node counts could not be compared with the first one's.
    testLine().random.seed(1);
    return std::make_unique<Engine>(testLine(), weights);
}

// Runs a repeatable search: the same position, random sequence and depth each time, so that two
// results can differ only through the engine itself, its weights and what its table already holds.
ThinkResult thinkOn(Engine& engine)
{
    engine.position().loadFen(Middlegame);
    // Seeded after the position is loaded, so the think starts from the same point of the sequence
    // whatever was drawn before, including while the engine was built.
    testLine().random.seed(99);
    // The history is shared through the test line too, and what an earlier think left there must
    // not influence this one.
    testLine().history.clear();
    // A fixed depth and no clock: a time limit would make the node count depend on the machine.
    ThinkLimits limits;
    limits.depth = 5;
    const Move move = engine.think(limits);
    return {move, engine.thinkNodes()};
}

// The reference is an engine constructed with the extreme weights; engines given the same weights
// later must match its move, score and node count exactly.
TEST(EngineWeightsThreads, SetBetweenThinksTheySearchAsAnEngineBuiltWithThem)
{
    const EvaluationParameters weights = extremeWeights();
    // The engine is a temporary that is gone after this statement; only the copied result is kept.
    const ThinkResult expected = thinkOn(*makeEngine(weights));

    const auto changed = makeEngine();
    changed->setEvaluationParameters(weights);
    EXPECT_EQ(changed->evaluationParameters(), weights);
    EXPECT_EQ(thinkOn(*changed), expected);

    // The table, which holds scores of the old weights, is emptied.
    const auto used = makeEngine();
    // The result is dropped: this think is here only to put entries in the table.
    thinkOn(*used);
    const int filled = used->hashFullPerMille();
    // Without this check an empty table would let the later expectation of 0 pass without showing
    // anything.
    EXPECT_GT(filled, 0);
    // These equal the weights the engine was built with, so the table's scores still hold and the
    // fill must stay the same.
    used->setEvaluationParameters(EvaluationParameters());
    EXPECT_EQ(used->hashFullPerMille(), filled) << "the weights in use again: nothing changes";
    used->setEvaluationParameters(weights);
    EXPECT_EQ(used->hashFullPerMille(), 0) << "scores of the old weights are gone";
    // Guards the comparisons above: if default and extreme weights scored this position alike,
    // equal results would not show that the new weights were used.
    EXPECT_NE(thinkOn(*makeEngine()).move.value, expected.move.value) << "the weights make a difference here";

    // With helper threads every thread evaluates with the new weights.
    const auto threadedEngine = makeEngine();
    Engine& threaded = *threadedEngine;
    threaded.setThreads(2);
    // Set while two threads are configured, so the change has to work with a helper present and
    // must not alter the thread count.
    threaded.setEvaluationParameters(weights);
    EXPECT_EQ(threaded.threads(), 2);
    // Back to one thread before comparing, since the node count of a search shared between threads
    // is not repeatable.
    threaded.setThreads(1);
    EXPECT_EQ(thinkOn(threaded), expected);
}

// The driver over a whole input, on an engine of the test's.
std::string uciSession(Engine& engine, const std::string& input)
{
    // No quit is needed: the driver returns when the stream runs out. The engine is the caller's,
    // so its weights can be inspected afterwards or carried into a further session.
    std::istringstream in(input);
    std::ostringstream out;
    uciLoop(engine, in, out);
    // After the greeting the driver starts with.
    const std::string text = out.str();
    // Six is the length of "uciok" and its newline, so a session whose commands print nothing
    // gives an empty string.
    return text.substr(text.find("uciok\n") + 6);
}

// The same table is listed twice, before and after the engine's weights change, which shows that
// the defaults are read from the engine at listing time and not fixed when the options are
// declared.
TEST(UciWeightOptions, EveryWeightIsASpinWithItsRangeAndTheWeightInUseAsDefault)
{
    Engine engine{testLine()};
    OptionTable table;
    // The callback can be empty because this test only lists the options and never sets one.
    declareWeightOptions(table, engine, [](const EvaluationParameters&) {});
    std::vector<std::string> lines = table.listing();
    // One line for Weights File at index 0, then 35 weights at indexes 1 to 35. It has to be an
    // ASSERT, as the lines are indexed up to 35 below.
    ASSERT_EQ(lines.size(), 36u);
    // No session has run on this engine, so the defaults listed are the built-in ones: doubledPawn
    // shows -10 here, not the fitted -18 a session starts with.
    EXPECT_EQ(lines[0], "option name Weights File type string default <empty>");
    EXPECT_EQ(lines[1], "option name doubledPawn type spin default -10 min -100 max 0");
    EXPECT_EQ(lines[3], "option name passedPawnPerRank type spin default 20 min 0 max 200");
    EXPECT_EQ(lines[20], "option name isolatedPawn[0] type spin default -12 min -100 max 0");
    EXPECT_EQ(lines[35], "option name kingAttacker type spin default -50 min -100 max 0");
    engine.setEvaluationParameters(extremeWeights());
    lines = table.listing();
    EXPECT_EQ(lines[1], "option name doubledPawn type spin default -100 min -100 max 0");
    EXPECT_EQ(lines[3], "option name passedPawnPerRank type spin default 200 min 0 max 200");
}

TEST(UciWeightOptions, SetsAWeightInItsRangeAndRefusesTheRest)
{
    // Each row gives one command, the exact text it must print and the two weights expected
    // afterwards. An accepted value prints nothing; a refused one prints its note and leaves both
    // weights at their fitted values, -18 and -36.
    const struct {
        const char* line;
        std::string note;
        // The bounds belong to the range, so -100 and 0 are accepted while -101 and 1 are refused.
        int doubledPawn;
        int isolatedPawn3;
    } cases[] = {
        // The session starts on the weights fitted with the extended terms: doubledPawn -18, isolatedPawn[3] -36.
        {"setoption name doubledPawn value -55", "", -55, -36},
        {"setoption name DOUBLEDPAWN value 0", "", 0, -36},
        {"setoption name isolatedPawn[3] value -1", "", -18, -1},
        {"setoption name doubledPawn value -100", "", -100, -36},
        {"setoption name doubledPawn value 1",
         "info string setoption doubledPawn: the value must be a whole number from -100 to 0\n", -18, -36},
        {"setoption name doubledPawn value -101",
         "info string setoption doubledPawn: the value must be a whole number from -100 to 0\n", -18, -36},
        {"setoption name doubledPawn value abc",
         "info string setoption doubledPawn: the value must be a whole number from -100 to 0\n", -18, -36},
        {"setoption name doubledPawn value -5.5",
         "info string setoption doubledPawn: the value must be a whole number from -100 to 0\n", -18, -36},
        {"setoption name doubledPawn",
         "info string setoption doubledPawn: the value must be a whole number from -100 to 0\n", -18, -36},
        {"setoption name doubledPawn value -99999999999999999999",
         "info string setoption doubledPawn: the value must be a whole number from -100 to 0\n", -18, -36},
        {"setoption name pawnValue value 90", "info string setoption: unknown option pawnValue; nothing changed\n",
         -18, -36},
    };
    for (const auto& c : cases) {
        // A new engine for each row, so that a weight set by one command cannot hide the failure
        // of the next.
        Engine engine{testLine()};
        EXPECT_EQ(uciSession(engine, std::string(c.line) + "\n"), c.note) << c.line;
        EXPECT_EQ(engine.evaluationParameters().doubledPawn, c.doubledPawn) << c.line;
        // Both weights are checked in every row, so an option that wrote to the wrong field, or to
        // the wrong element of the array, would show.
        EXPECT_EQ(engine.evaluationParameters().isolatedPawn[3], c.isolatedPawn3) << c.line;
        EXPECT_EQ(engine.evaluationParameters().pawnValue, 100) << c.line;
    }
}

// The fitted weights are the ones of the files that say how they were made.
TEST(FittedWeights, AreTheWeightsOfTheFilesThatRecordThem)
{
    // Pairs each set of weights built into the program with the file it must equal; changing one
    // without the other fails here.
    const struct {
        const char* file;
        EvaluationParameters weights;
    } cases[] = {
        {"/docs/texel-weights.txt", fittedWeights()},
        {"/docs/texel-weights-extended.txt", extendedFittedWeights()},
    };
    for (const auto& c : cases) {
        // The path starts at the source directory, so the test does not depend on the directory it
        // is run from.
        const WeightsRead read = readWeightsFile(std::string(VRNCHESS_SOURCE_DIR) + c.file);
        // Stops at a file that cannot be read, since comparing its weights would only add a
        // misleading second failure.
        ASSERT_TRUE(read.ok) << c.file << ": " << read.error;
        EXPECT_EQ(c.weights, read.weights) << c.file;
        EXPECT_NE(c.weights, EvaluationParameters{}) << c.file;
    }
    // The session tests tell the two sets apart by comparing weights, which works only while the
    // sets differ from each other and from the defaults.
    EXPECT_NE(fittedWeights(), extendedFittedWeights());
}

// A session plays the fitted weights with the scaling search (those fitted
// beside the extended terms while they are on) and the defaults with the
// classic one, as the Fitted Weights option says, until the user puts
// weights of their own in use: at the console before "uci", by a weights
// file or by a weight option. Those then stay whatever the search.
TEST(UciWeightOptions, TheScalingSearchPlaysTheFittedWeightsUntilTheUserChoosesWeights)
{
    // A weight option changes one field of the weights in use and counts as the user's choice for
    // the whole set. After doubledPawn -55, turning Extended Evaluation off therefore keeps the
    // other extended fitted weights instead of switching to fittedWeights().
    EvaluationParameters fittedWithOneChange = extendedFittedWeights();
    fittedWithOneChange.doubledPawn = -55;
    // The last row shows that a refused value is not a choice: doubledPawn 5 is out of range, so
    // the switch to the classic search still brings in the defaults.
    const struct {
        const char* input;
        std::string notes;
        EvaluationParameters weights;
    } cases[] = {
        {"", "", extendedFittedWeights()},
        {"setoption name Search value classic\n", "", EvaluationParameters{}},
        {"setoption name Search value classic\nsetoption name Search value scaling\n", "", extendedFittedWeights()},
        {"setoption name Fitted Weights value false\n", "", EvaluationParameters{}},
        {"setoption name fitted weights value FALSE\nsetoption name Fitted Weights value true\n", "",
         extendedFittedWeights()},
        {"setoption name Extended Evaluation value false\n", "", fittedWeights()},
        {"setoption name Extended Evaluation value false\nsetoption name Extended Evaluation value true\n", "",
         extendedFittedWeights()},
        {"setoption name Extended Evaluation value false\nsetoption name Fitted Weights value false\n", "",
         EvaluationParameters{}},
        {"setoption name Extended Evaluation value false\nsetoption name Search value classic\n"
         "setoption name Search value scaling\n",
         "", fittedWeights()},
        {"setoption name doubledPawn value -55\nsetoption name Extended Evaluation value false\n", "",
         fittedWithOneChange},
        {"setoption name Fitted Weights value false\nsetoption name Search value classic\n"
         "setoption name Search value scaling\n",
         "", EvaluationParameters{}},
        {"setoption name Fitted Weights value maybe\n",
         "info string setoption Fitted Weights: the value must be true or false; nothing changed\n",
         extendedFittedWeights()},
        {"setoption name Fitted Weights\n",
         "info string setoption Fitted Weights: the value must be true or false; nothing changed\n",
         extendedFittedWeights()},
        {"setoption name doubledPawn value -55\nsetoption name Search value classic\n"
         "setoption name Fitted Weights value false\n",
         "", fittedWithOneChange},
        {"setoption name doubledPawn value 5\nsetoption name Search value classic\n",
         "info string setoption doubledPawn: the value must be a whole number from -100 to 0\n",
         EvaluationParameters{}},
    };
    for (const auto& c : cases) {
        // The choice of weights lasts as long as the engine, so each row needs one on which
        // nothing has been chosen yet.
        Engine engine{testLine()};
        EXPECT_EQ(uciSession(engine, c.input), c.notes) << c.input;
        EXPECT_EQ(engine.evaluationParameters(), c.weights) << c.input;
    }

    // Weights loaded before the session are kept, by either search.
    Engine loaded{testLine()};
    // Set directly on the engine, before the driver starts, as a console command before "uci"
    // would leave it.
    loaded.setEvaluationParameters(extremeWeights());
    // Goes through both searches, because each switch would put in the defaults or the fitted
    // weights if the session took these for its own.
    EXPECT_EQ(uciSession(loaded, "setoption name Search value classic\nsetoption name Search value scaling\n"), "");
    EXPECT_EQ(loaded.evaluationParameters(), extremeWeights());
}

// The scaling search evaluates with the extended terms unless Extended
// Evaluation is off; the classic search never does, whatever the option,
// and neither does an engine outside a session.
TEST(UciWeightOptionsThreads, TheScalingSearchEvaluatesWithTheExtendedTermsAsTheOptionSays)
{
    const EvaluationRules extended = EvaluationRules::extended();
    const EvaluationRules classic = EvaluationRules::classic();
    // Rows pair commands with the rules in force at the end. An option set under the classic
    // search has no effect there, but its value is remembered: off, then classic, then scaling
    // again ends with the terms still off.
    const struct {
        const char* input;
        std::string notes;
        EvaluationRules rules;
    } cases[] = {
        {"", "", extended},
        {"setoption name Extended Evaluation value false\n", "", classic},
        {"setoption name extended evaluation value FALSE\nsetoption name Extended Evaluation value true\n", "",
         extended},
        {"setoption name Search value classic\n", "", classic},
        {"setoption name Search value classic\nsetoption name Extended Evaluation value true\n", "", classic},
        {"setoption name Search value classic\nsetoption name Search value scaling\n", "", extended},
        {"setoption name Extended Evaluation value false\nsetoption name Search value classic\n"
         "setoption name Search value scaling\n",
         "", classic},
        {"setoption name Extended Evaluation value maybe\n",
         "info string setoption Extended Evaluation: the value must be true or false; nothing changed\n", extended},
        {"setoption name Threads value 2\nsetoption name Extended Evaluation value false\n", "", classic},
    };
    for (const auto& c : cases) {
        Engine engine{testLine()};
        // Checked before the session, so the extended rules seen afterwards must have come from
        // the driver.
        EXPECT_EQ(engine.evaluationRules(), classic);
        EXPECT_EQ(uciSession(engine, c.input), c.notes) << c.input;
        EXPECT_EQ(engine.evaluationRules(), c.rules) << c.input;
        // The scaling search plays the weights fitted with its terms.
        const EvaluationParameters fitted = c.rules == extended ? extendedFittedWeights() : fittedWeights();
        // Compares two yes-or-no answers: the engine has the fitted weights exactly when it runs
        // the scaling search. In the classic rows both sides are false, as the defaults are in
        // use; with the terms off under scaling both are true, against fittedWeights().
        EXPECT_EQ(engine.evaluationParameters() == fitted, engine.searchRules() == SearchRules::scaling())
            << c.input;
    }
}

// The terms follow the engine's searches to every thread and survive a
// change of weights.
TEST(UciWeightOptionsThreads, TheEvaluationRulesReachEveryThreadAndOutliveNewWeights)
{
    // The order is the point: the rules are set before the helpers exist, so new threads must
    // receive them, and the weights are replaced afterwards, which must not reset the rules.
    Engine engine{testLine()};
    engine.setEvaluationRules(EvaluationRules::extended());
    engine.setThreads(3);
    engine.setEvaluationParameters(extremeWeights());
    EXPECT_EQ(engine.evaluationRules(), EvaluationRules::extended());
    EXPECT_EQ(engine.mainSearch().evaluation->parameters, extremeWeights());
    // The loops below go through this pointer, so a missing pool has to end the test here.
    ASSERT_NE(engine.helperPool(), nullptr);
    for (int i = 0; i < engine.helperPool()->count(); ++i)
        EXPECT_EQ(engine.helperPool()->search(i).evaluation->rules, EvaluationRules::extended()) << i;
    // The opposite order to the above: the helpers already exist and must take over the changed
    // rules.
    engine.setEvaluationRules(EvaluationRules::classic());
    for (int i = 0; i < engine.helperPool()->count(); ++i)
        EXPECT_EQ(engine.helperPool()->search(i).evaluation->rules, EvaluationRules::classic()) << i;
}

TEST(UciWeightOptions, WeightsFileTakesAWeightsFileOrAPopulationsAverage)
{
    const std::string folder = makeTemporaryDirectory("uci-weights-file");
    const std::string weightsPath = folder + "/tuned.weights";
    // writeWeightsFile returns the error text, so an empty string means the file was written.
    ASSERT_EQ(writeWeightsFile(weightsPath, extremeWeights()), "");
    auto population = std::make_unique<Members>();
    randomizeMembers(*population, 3);
    const std::string populationPath = folder + "/members.txt";
    ASSERT_TRUE(writePopulationFile(populationPath, 0, *population));
    std::ofstream(folder + "/bad.weights") << "vrnchess weights 1\ndoubledPawn 5\n";

    // One engine serves all the sessions below, so each starts with the weights the last one left.
    Engine engine{testLine()};
    // Under the network, which scores by default, the weights wait for
    // Evaluation weighted, and the note says so.
    EXPECT_EQ(uciSession(engine, "setoption name Weights File value " + weightsPath + "\n"),
              "info string weights of " + weightsPath + " kept for Evaluation weighted; the network scores meanwhile\n");
    EXPECT_EQ(engine.evaluationParameters(), extremeWeights());
    EXPECT_EQ(uciSession(engine, "setoption name Evaluation value weighted\n"
                                 "setoption name weights file value " + populationPath + "\n"),
              "info string weights of " + populationPath + " in use\n");
    // A population file holds many sets of weights; the engine plays their average, not one
    // member.
    EXPECT_EQ(engine.evaluationParameters(), EvaluationParameters::averageOf(population->view()));

    // Taken after the last successful load; two failed loads and three empty settings must all
    // leave exactly these weights.
    const EvaluationParameters before = engine.evaluationParameters();
    EXPECT_EQ(uciSession(engine, "setoption name Weights File value " + folder + "/bad.weights\n"),
              "info string setoption Weights File: " + folder +
                  "/bad.weights: line 2: doubledPawn 5 is outside its range -100..0; the weights stay as they were\n");
    EXPECT_EQ(uciSession(engine, "setoption name Weights File value " + folder + "/none\n"),
              "info string setoption Weights File: " + folder + "/none cannot be opened; the weights stay as they were\n");
    // What interfaces send for the option left at its default.
    EXPECT_EQ(uciSession(engine, "setoption name Weights File value\nsetoption name Weights File value <empty>\n"
                                 "setoption name Weights File\n"),
              "");
    EXPECT_EQ(engine.evaluationParameters(), before);
}

// Checks that option values reach the evaluation: an engine given every extreme weight by
// setoption must show the same score as one constructed with them.
TEST(UciWeightOptions, ASearchScoresAsTheWeightsSay)
{
    // Evaluation weighted comes first because the network scores by default, and the weights would
    // then make no difference to the score.
    const std::string go =
        "setoption name Evaluation value weighted\nposition fen " + std::string(Middlegame) + "\ngo depth 1\n";
    // Despite its name this engine plays the session's fitted weights, because nobody has chosen
    // others for it.
    Engine defaults{testLine()};
    Engine tuned(testLine(), extremeWeights());
    Engine optioned{testLine()};
    std::string options;
    // One command for each tunable, taken from the table itself, so a weight added there is
    // covered without changing this test.
    for (int index = 0; index < TunableCount; ++index)
        options += "setoption name " + std::string(tunables[index].name) + " value " +
                   std::to_string(extremeWeights().getTunable(index)) + "\n";
    // A depth-1 search is over before the input ends.
    const auto scoreOf = [&](Engine& engine, const std::string& input) {
        const std::string out = uciSession(engine, input + "isready\n");
        // The marker is ten characters long, so the search for the closing space starts at the
        // number: "info depth 1 score cp 37 nodes" gives " score cp 37". The result is "none" when
        // no centipawn score was printed.
        const std::size_t at = out.find(" score cp ");
        return at == std::string::npos ? std::string("none") : out.substr(at, out.find(' ', at + 10) - at);
    };
    const std::string defaultScore = scoreOf(defaults, go);
    const std::string tunedScore = scoreOf(tuned, go);
    // Shows that the weights matter in this position, and also fails if neither engine printed a
    // score.
    EXPECT_NE(defaultScore, tunedScore);
    EXPECT_EQ(scoreOf(optioned, options + go), tunedScore);
}

TEST(WeightsCommands, SaveTheAverageOrAMemberAndLoadEitherForPlay)
{
    const std::string dir = makeTemporaryDirectory("weights-commands");
    auto population = std::make_unique<Members>();
    randomizeMembers(*population, 12);
    // Written into the directory the program runs in, where saveweights looks for members.txt and
    // where the relative names in the commands lead.
    ASSERT_TRUE(writePopulationFile(dir + "/members.txt", 4, *population));
    const std::string banner = "vrnchess 1.0\nvrn> ";

    // Two good saves, two refused ones, then loads of a weights file, a population and a missing
    // file. The last loadweights names no file, so it is not taken as the command and is answered
    // as a move.
    const auto result = testing_support::runProgram(VRNCHESS_PROGRAM,
                                                    "saveweights average.txt\nsaveweights third.txt 3\n"
                                                    "saveweights x.txt 51\nsaveweights /no/such/dir/w.txt\n"
                                                    "loadweights average.txt\nloadweights members.txt\n"
                                                    "loadweights nothing.txt\nloadweights\n",
                                                    dir);
    EXPECT_EQ(result.output,
              banner + "Weights of the average of the population in members.txt written to average.txt.\nvrn> "
                       "Weights of member 3 of the population in members.txt written to third.txt.\nvrn> "
                       "a population has members 1 to 50; nothing written.\nvrn> "
                       "/no/such/dir/w.txt cannot be written: No such file or directory.\nvrn> "
                       "Weights of average.txt in use.\nvrn> "
                       "Weights of members.txt in use.\nvrn> "
                       "nothing.txt cannot be opened; the weights stay as they were.\nvrn> "
                       "Illegal move.\nvrn> ");
    const WeightsRead average = readWeightsFile(dir + "/average.txt");
    ASSERT_TRUE(average.ok) << average.error;
    // An exact comparison: writing the weights as text and reading them back must lose nothing.
    EXPECT_EQ(average.weights, EvaluationParameters::averageOf(population->view()));
    const WeightsRead third = readWeightsFile(dir + "/third.txt");
    ASSERT_TRUE(third.ok) << third.error;
    // Members are numbered from 1 at the console and from 0 in the array, so member 3 is sets[2].
    EXPECT_EQ(third.weights, population->sets[2]);
    EXPECT_NE(readFile(dir + "/average.txt").find("\n# the average of the population in members.txt\n"),
              std::string::npos);

    // A console game: the loaded weights are the ones it thinks with, and
    // the default weights loaded change nothing. Compared by the score of
    // the first iteration: every root move's quiescence score, whose best
    // does not depend on the order the clock-seeded ties put the moves in.
    ASSERT_EQ(writeWeightsFile(dir + "/extreme.txt", extremeWeights()), "");
    ASSERT_EQ(writeWeightsFile(dir + "/defaults.txt", EvaluationParameters()), "");
    // The moves lead to the position that is loaded from a FEN further down; the two must be
    // changed together.
    const std::string game = "sd 2\ne2e4\nd7d5\ne4d5\ng8f6\ngo\nquit\n";
    const auto firstScoreOf = [](const std::string& output) {
        // An iteration line may start the output, follow a newline or follow the prompt, since
        // piped input is not echoed. The leading 1 picks the first iteration and the second group
        // is its score: "vrn> 1 -35 4 20 " gives "-35".
        static const std::regex firstLine(R"((^|\n|> )1 (-?\d+) \d+ \d+ )");
        std::smatch match;
        return std::regex_search(output, match, firstLine) ? match[2].str() : std::string("none");
    };
    const auto plain = testing_support::runProgram(VRNCHESS_PROGRAM, game, dir);
    const auto extreme = testing_support::runProgram(VRNCHESS_PROGRAM, "loadweights extreme.txt\n" + game, dir);
    const auto same = testing_support::runProgram(VRNCHESS_PROGRAM, "loadweights defaults.txt\n" + game, dir);
    ASSERT_NE(plain.output.find("Computer's move: "), std::string::npos) << plain.output;
    // Thirty-two is the length of the message with its newline, so the comparison ends just before
    // the next prompt.
    EXPECT_EQ(same.output.substr(0, banner.size() + 32), banner + "Weights of defaults.txt in use.\n");
    // Without this, two outputs lacking an iteration line would both give "none" and pass as
    // equal.
    ASSERT_NE(firstScoreOf(plain.output), "none") << plain.output;
    EXPECT_EQ(firstScoreOf(same.output), firstScoreOf(plain.output));
    Engine tuned(testLine(), extremeWeights());
    // The position after e2e4 d7d5 e4d5 g8f6, with White to move, so this engine searches what the
    // console searched.
    tuned.position().loadFen("rnbqkb1r/ppp1pppp/5n2/3P4/8/8/PPPP1PPP/RNBQKBNR w KQkq - 1 3");
    ThinkLimits oneIteration;
    oneIteration.depth = 1;
    // The console thinks to depth 2, but its first iteration is a complete depth-1 search, so its
    // score must equal this one.
    EXPECT_EQ(firstScoreOf(extreme.output), std::to_string(tuned.think(oneIteration).value));
    EXPECT_NE(firstScoreOf(extreme.output), firstScoreOf(plain.output)) << "the extreme weights think alike";
}

// Only a regular file of a weights file's size is read, and only nothing or
// a regular file is replaced: a device or a pipe is never read to its end,
// and a link, a pipe or a directory at the path stays as it stood.
TEST(WeightsCommands, OnlyRegularFilesAreReadOrReplaced)
{
    namespace fs = std::filesystem;
    const std::string dir = makeTemporaryDirectory("weights-file-kinds");
    auto population = std::make_unique<Members>();
    randomizeMembers(*population, 5);
    // A valid population is in place, so the refused saves below cannot be put down to missing
    // members.
    ASSERT_TRUE(writePopulationFile(dir + "/members.txt", 4, *population));
    // The contents show later whether anything was written through the link.
    std::ofstream(dir + "/target.txt") << "keep\n";
    fs::create_symlink(dir + "/target.txt", dir + "/link.txt");
    fs::create_directory(dir + "/sub");
    // Readable and writable by its owner, so it is the kind of file and not its permissions that
    // gets it refused. No process writes to it, so a plain open for reading would block.
    ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0600), 0);
    // 1048577 bytes, one more than the limit, so the refusal is tested right at its edge.
    std::ofstream(dir + "/big.txt") << std::string((1 << 20) + 1, 'x');

    const auto result = testing_support::runProgram(VRNCHESS_PROGRAM,
                                                    "loadweights /dev/zero\nloadweights pipe\nloadweights big.txt\n"
                                                    "saveweights link.txt\nsaveweights pipe\nsaveweights sub\n"
                                                    "saveweights f.txt abc\nsaveweights f.txt 2 3\n",
                                                    dir, 20);
    // The whole output is compared, so each command must give its one answer, in order, and the
    // console must return to the prompt after every refusal.
    EXPECT_EQ(result.output,
              "vrnchess 1.0\nvrn> "
              "/dev/zero is a character device, not a file to read; the weights stay as they were.\nvrn> "
              "pipe is a pipe, not a file to read; the weights stay as they were.\nvrn> "
              "big.txt holds 1048577 bytes, more than the 1048576 such a file may have; the weights stay as they "
              "were.\nvrn> "
              "link.txt is a symbolic link: nothing written over it.\nvrn> "
              "pipe is a pipe: nothing written over it.\nvrn> "
              "sub is a directory: nothing written over it.\nvrn> "
              "saveweights: what follows the file must be a member's number; nothing written.\nvrn> "
              "saveweights: what follows the file must be a member's number; nothing written.\nvrn> ");
    // Writing through the link would have changed this file, and replacing the link would have
    // failed the next check.
    EXPECT_EQ(readFile(dir + "/target.txt"), "keep\n");
    EXPECT_TRUE(fs::is_symlink(dir + "/link.txt"));
    EXPECT_TRUE(fs::is_fifo(dir + "/pipe"));
    // A malformed member number, or extra words after a good one, is refused before the file is
    // created.
    EXPECT_FALSE(fs::exists(dir + "/f.txt"));

    // Under UCI the refusal comes at once, and the engine answers.
    const auto uci = testing_support::runProgram(
        VRNCHESS_PROGRAM, "uci\nsetoption name Weights File value /dev/zero\nisready\n", dir, 20);
    // The note and readyok are matched as one piece of text: the engine answers isready straight
    // after the refusal, with nothing printed between them.
    EXPECT_NE(uci.output.find("info string setoption Weights File: /dev/zero is a character device, not a file to "
                              "read; the weights stay as they were\nreadyok\n"),
              std::string::npos)
        << uci.output;
}

} // namespace
} // namespace vrnchess
