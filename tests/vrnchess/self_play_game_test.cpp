// The self-play game and the test match: the result read from the two
// engines' states, both Boards kept in step, the record byte for byte (read
// back with an independent PGN reader and replayed through the legal move
// list), the console lines and the move limit.
#include "pgn_reader.h"
#include "run_program.h"
#include "tuning_support.h"

#include "vrnchess/board/move_text.h"
#include "vrnchess/movegen/move_generator.h"
#include "vrnchess/selfplay/self_play_result.h"
#include "vrnchess/selfplay/test_and_tune.h"
#include "tests/vrnchess/test_line.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <sstream>

namespace vrnchess {
namespace {

using testing_support::CapturedConsole;
using testing_support::makeTemporaryDirectory;
using testing_support::PgnGame;
using testing_support::readFile;
using testing_support::readPgn;

// Quick games: the depth limit ends every think long before the clock.
constexpr MoveLimits ShortGame{1000, 1};
constexpr MoveLimits LongerGame{1000, 2};

// Drives decideResult with one row per case. A mate or resignation state counts as a loss only
// when it comes from the engine playing the losing colour: BlackMates from engine 1 is a win for
// engine 2 if engine 1 has White, while the same state from engine 2 playing Black decides
// nothing.
TEST(SelfPlayResult, DecidedFromBothStatesEngineOneFirst)
{
    const struct {
        GameState engine1State;
        GameState engine2State;
        bool engine1White;
        SelfPlayResult result;
    } cases[] = {
        {InProgress, InProgress, true, SelfPlayResult::None},
        // Mated engines report the opponent's mate.
        {BlackMates, InProgress, true, SelfPlayResult::Engine2Wins},
        {WhiteMates, InProgress, false, SelfPlayResult::Engine2Wins},
        {InProgress, WhiteMates, true, SelfPlayResult::Engine1Wins},
        {InProgress, BlackMates, false, SelfPlayResult::Engine1Wins},
        // Announcing one's own mate ends nothing; the mated engine's report does.
        {WhiteMates, InProgress, true, SelfPlayResult::None},
        {InProgress, BlackMates, true, SelfPlayResult::None},
        {WhiteMates, WhiteMates, true, SelfPlayResult::Engine1Wins},
        {BlackMates, BlackMates, false, SelfPlayResult::Engine1Wins},
        // Resignations name the loser.
        {WhiteResigns, InProgress, true, SelfPlayResult::Engine2Wins},
        {BlackResigns, InProgress, false, SelfPlayResult::Engine2Wins},
        {InProgress, BlackResigns, true, SelfPlayResult::Engine1Wins},
        {InProgress, WhiteResigns, false, SelfPlayResult::Engine1Wins},
        {BlackResigns, InProgress, true, SelfPlayResult::None},
        // Draws from either engine.
        {Stalemate, InProgress, true, SelfPlayResult::Draw},
        {InProgress, Stalemate, false, SelfPlayResult::Draw},
        {DrawByRepetition, InProgress, false, SelfPlayResult::Draw},
        {InProgress, DrawByFiftyMoveRule, true, SelfPlayResult::Draw},
        // Engine 1's loss is looked at before engine 2's and before a draw.
        {BlackMates, WhiteMates, true, SelfPlayResult::Engine2Wins},
        {WhiteResigns, Stalemate, true, SelfPlayResult::Engine2Wins},
        {Stalemate, BlackMates, false, SelfPlayResult::Engine1Wins},
    };
    // All rows run even after a mismatch; the streamed states and colour tell which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(decideResult(c.engine1State, c.engine2State, c.engine1White), c.result)
            << c.engine1State << " " << c.engine2State << " engine 1 white " << c.engine1White;
}

// The game keeps both Boards in step only if a think leaves its Board as it
// found it and answers with a move of the position (or the no-move value).
// Here every black move walks into a mate that the quiescence search finds,
// after an earlier think left another line in the tables.
TEST(SelfPlayContract, ThinkLeavesTheBoardAndAnswersWithALegalMove)
{
    Engine engine{testLine()};
    engine.newGame(true);
    // This search from the start of the game leaves a best line and table entries that do not fit
    // the position loaded next, so a stale move leaking into the answer would show up below.
    engine.think(1000, 3);
    // Black's king on c8 has one square. The rook on f7 holds b7, c7 and d7, the queen on d4 holds
    // d8 down the open file, and b8 is left. After c8b8 the queen mates on d8.
    ASSERT_TRUE(engine.position().loadFen("2k5/5R2/8/8/3Q4/3P2P1/2P4P/6K1 b - - 0 1"));
    // Taken after loadFen and before the think, so the comparison covers just what the search does
    // and undoes on the Board.
    const std::string before = engine.position().toFen();
    const Move move = engine.think(1000, 12);
    EXPECT_EQ(engine.position().toFen(), before);
    EXPECT_EQ(moveToText(move), "c8b8") << "the only legal move";
    EXPECT_NE(engine.gameState, Stalemate);
}

// The record text the format demands for these tags and moves.
std::string expectedRecord(const PgnGame& game)
{
    std::string text;
    for (const auto& [name, value] : game.tags)
        text += "[" + name + " \"" + value + "\"]\n";
    text += "\n";
    // Even plies are White's and carry the move number: ply 0 gives "1. ", ply 2 gives "2. ".
    // Black's moves follow without one.
    for (size_t ply = 0; ply < game.moves.size(); ++ply) {
        if (ply % 2 == 0) {
            // Eight plies make four full moves per line, so ply 8 opens a new line with "5. ". Ply
            // 0 is left out because the blank line after the tags has already been written.
            if (ply > 0 && ply % 8 == 0)
                text += "\n";
            text += std::to_string(ply / 2 + 1) + ". ";
        }
        // The space follows every move, also the last one on a line and in the game, because the
        // comparison is byte for byte.
        text += game.moves[ply] + " ";
    }
    return text;
}

// Formats in local time. The buffer suits the short date and time formats used here; a format
// whose result needs 64 characters or more would leave its contents unspecified.
std::string formatTime(std::time_t t, const char* format)
{
    char buffer[64];
    std::strftime(buffer, sizeof buffer, format, std::localtime(&t));
    return buffer;
}

// The tag lines in order, the date and time of a moment between `from` and `to`.
void expectTags(const PgnGame& game, int round, const std::string& white, const std::string& black,
                std::time_t from, std::time_t to)
{
    // Guards the fixed indexes below. A failed ASSERT leaves only this helper, so the calling test
    // goes on with its own checks.
    ASSERT_EQ(game.tags.size(), 8u);
    const char* names[] = {"Event", "Site", "Date", "Round", "White", "Black", "Result", "Time"};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(game.tags[k].first, names[k]);
    EXPECT_EQ(game.tags[0].second, "VRNC Test");
    EXPECT_EQ(game.tags[1].second, "Home");
    EXPECT_EQ(game.tags[3].second, std::to_string(round));
    EXPECT_EQ(game.tags[4].second, white);
    EXPECT_EQ(game.tags[5].second, black);
    // The tag stays "*" even for a decided game; the outcome is checked through the console line
    // instead.
    EXPECT_EQ(game.tags[6].second, "*");
    EXPECT_TRUE(testing_support::matchesShape(game.tags[2].second, "####.##.##")) << game.tags[2].second;
    EXPECT_TRUE(testing_support::matchesShape(game.tags[7].second, "##:##:##")) << game.tags[7].second;
    bool matched = false;
    // Tries each second of the window, since the game may have begun at any of them. Date and time
    // must match for the same t, so a run across midnight cannot pass with the date of one day and
    // the time of another.
    for (std::time_t t = from; t <= to && !matched; ++t)
        matched = game.tags[2].second == formatTime(t, "%Y.%m.%d") && game.tags[7].second == formatTime(t, "%X");
    EXPECT_TRUE(matched) << game.tags[2].second << " " << game.tags[7].second;
}

// How the final position of a replayed game ends it, if it does.
struct FinalPosition {
    // When this is false the other fields still hold their defaults and say nothing about the
    // game, so callers have to check it first.
    bool legalReplay = true;
    int sideToMove = White;
    bool noLegalMove = false;
    bool inCheck = false;
    bool drawOnBoard = false; // stalemate, threefold repetition or fifty moves
};

// Plays the moves on a fresh Board, apart from both engines, and judges the last position by the
// move generator, the position keys and its own count of quiet plies.
FinalPosition replay(const std::vector<std::string>& moves)
{
    Board board;
    FinalPosition end;
    int pliesSinceProgress = 0;
    for (const std::string& word : moves) {
        MoveList legal;
        generateMoves(board, legal);
        const Move* found = nullptr;
        // Compares texts, so a recorded word is accepted only if it spells a move generated for
        // this very position. The pointer refers into the list of this pass and must be used
        // before the pass ends.
        for (int k = 0; k < legal.count; ++k)
            if (moveToText(legal.moves[k]) == word)
                found = &legal.moves[k];
        // ADD_FAILURE records the failure but does not stop, hence the explicit return: there is
        // no move to make, and the later words would be tried in the wrong position.
        if (!found) {
            ADD_FAILURE() << "illegal move " << word << " in " << board.toFen();
            end.legalReplay = false;
            return end;
        }
        // A capture or a pawn move sets the count back to 0, any other move adds one. It counts
        // plies, so fifty moves by each side are 100.
        pliesSinceProgress = found->isCapture || found->pieceType == Pawn ? 0 : pliesSinceProgress + 1;
        board.makeMove(*found);
    }
    MoveList legal;
    generateMoves(board, legal);
    // The 1 stands for the position now on the board. Two earlier entries with the same key bring
    // it to 3, a threefold repetition.
    int occurrences = 1;
    for (int k = 0; k < board.historyCount; ++k)
        occurrences += board.history[k].hash == board.key;
    end.sideToMove = board.sideToMove;
    end.noLegalMove = legal.count == 0;
    end.inCheck = board.inCheck();
    // No legal move while in check is mate and does not count as a draw here; without check it is
    // stalemate.
    end.drawOnBoard = (end.noLegalMove && !end.inCheck) || occurrences >= 3 || pliesSinceProgress >= 100;
    return end;
}

// Checks one game's record against its console line: a win is announced
// when the loser, who is to move, is mated or has resigned; a draw stands on
// the board; a game without a line ran to the move limit.
void expectConsistentEnd(const PgnGame& game, const std::string& resultLine, const std::string& whiteLabel,
                         const std::string& blackLabel, int moveLimit)
{
    const FinalPosition end = replay(game.moves);
    ASSERT_TRUE(end.legalReplay);
    if (resultLine.empty()) {
        // With a limit of 5, a game without a line must hold exactly 10 plies; a shorter one
        // stopped without its end being announced.
        EXPECT_EQ(game.moves.size(), static_cast<size_t>(2 * moveLimit));
    } else if (resultLine == "Draw") {
        EXPECT_TRUE(end.drawOnBoard) << "draw announced after " << game.moves.size() << " plies";
    } else {
        // The player who made the last move wins, so after a mate by White it is Black's turn and
        // Black's label is the loser's.
        const std::string loser = end.sideToMove == White ? whiteLabel : blackLabel;
        const std::string winner = end.sideToMove == White ? blackLabel : whiteLabel;
        EXPECT_EQ(resultLine, winner + " wins") << "the side to move, " << loser << ", lost";
        // If the loser still has legal moves, the win is taken as a resignation and there is
        // nothing more to check on the board.
        if (end.noLegalMove) {
            EXPECT_TRUE(end.inCheck) << "a stalemate announced as a win";
        }
    }
    // Holds for every kind of ending: an announced result may fall on the last permitted ply but
    // not after it.
    EXPECT_LT(game.moves.size(), static_cast<size_t>(2 * moveLimit + 1));
}

// Gives each test its own folder and captured console. The tests create the engines themselves,
// except where runTest does it.
class SelfPlayGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name goes into the folder name, which keeps the files of different tests
        // apart.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        tools.folder = makeTemporaryDirectory("self-play-" + name);
        tools.console = console.stream;
    }

    // Declared before tools, so it is destroyed after it and the stream outlives the object that
    // writes to it.
    CapturedConsole console;
    TestAndTune tools{testLine()};
};

// Console lines of a test game: "\ngame g started " and a dot per White
// move, then "\n<line>\n" unless the move limit stopped it.
std::string testConsole(int round, const PgnGame& game, const std::string& resultLine)
{
    // Rounding up counts White's moves also when White moved last: 9 plies and 10 plies both give
    // 5 dots.
    std::string text = "\ngame " + std::to_string(round) + " started " + std::string((game.moves.size() + 1) / 2, '.');
    if (!resultLine.empty())
        text += "\n" + resultLine + "\n";
    return text;
}

// Plays four games with the same two engines into one record, colours swapped each round and the
// last two searched deeper. What each game leaves in the Boards, the console and the win counters
// is saved at once; the record is read and compared only after all games.
TEST_F(SelfPlayGame, RecordAndConsoleFollowTheMovesOfBothBoards)
{
    const EvaluationParameters defaults;
    tools.engine1 = std::make_unique<Engine>(testLine(), defaults);
    tools.engine2 = std::make_unique<Engine>(testLine(), defaults);
    std::ostringstream record;
    std::vector<std::vector<std::string>> histories;
    std::vector<std::string> consoleTexts;
    std::vector<std::pair<int, int>> winsAfter;
    const std::time_t start = std::time(nullptr);
    for (int round = 1; round <= 4; ++round) {
        GameVariant variant;
        variant.limits = round <= 2 ? ShortGame : LongerGame;
        variant.engine1Label = "Engine 1";
        variant.engine2Label = "Engine 2";
        // The console text keeps growing over the rounds, so the old length marks where this
        // game's output begins.
        const std::size_t consoleBefore = console.text().size();
        tools.playSelfPlayGame(round, round % 2 == 1, variant, record);
        consoleTexts.push_back(console.text().substr(consoleBefore));
        // The counters run on from game to game, so a copy after each round is needed to check
        // them one game at a time.
        winsAfter.emplace_back(tools.engine1Wins, tools.engine2Wins);

        // Every move went onto both Boards.
        const Board& b1 = tools.engine1->position();
        const Board& b2 = tools.engine2->position();
        // Must stop the test on a mismatch, because the loop below indexes both histories with one
        // count.
        ASSERT_EQ(b1.historyCount, b2.historyCount);
        EXPECT_EQ(b1.toFen(), b2.toFen());
        std::vector<std::string> moves;
        // Copied now because the next round uses the same engines again. The later comparison with
        // the record also shows that the history holds this game's moves alone.
        for (int k = 0; k < b1.historyCount; ++k) {
            moves.push_back(moveToText(b1.history[k].move));
            EXPECT_EQ(moves.back(), moveToText(b2.history[k].move));
        }
        histories.push_back(moves);
    }
    const std::time_t finish = std::time(nullptr);

    std::vector<PgnGame> games;
    std::string error;
    ASSERT_TRUE(readPgn(record.str(), games, error)) << error;
    ASSERT_EQ(games.size(), 4u);
    std::string expected;
    int engine1Wins = 0, engine2Wins = 0;
    for (int round = 1; round <= 4; ++round) {
        const PgnGame& game = games[round - 1];
        SCOPED_TRACE("round " + std::to_string(round));
        const bool engine1White = round % 2 == 1;
        const std::string white = engine1White ? "Engine 1" : "Engine 2";
        const std::string black = engine1White ? "Engine 2" : "Engine 1";
        expectTags(game, round, white, black, start, finish);
        EXPECT_EQ(game.moves, histories[round - 1]) << "the record holds exactly the moves played";
        // The move text ends without a result mark, in keeping with the "*" tag.
        EXPECT_EQ(game.termination, "");

        const std::string& text = consoleTexts[round - 1];
        // The text itself begins with a newline, so the search starts at 1. The next newline, if
        // there is one, comes after the dots and opens the result line.
        const size_t lineStart = text.find('\n', 1);
        const std::string resultLine =
            lineStart == std::string::npos ? "" : text.substr(lineStart + 1, text.size() - lineStart - 2);
        // The result line was cut out of this same text, so this checks the heading, the number of
        // dots and the newlines. Whether the result is right is checked by the next call.
        EXPECT_EQ(text, testConsole(round, game, resultLine));
        expectConsistentEnd(game, resultLine, white, black, SelfPlayMoveLimit);
        engine1Wins += resultLine == "Engine 1 wins";
        engine2Wins += resultLine == "Engine 2 wins";
        // A draw or a game stopped by the limit must leave both totals as they were.
        EXPECT_EQ(winsAfter[round - 1], std::make_pair(engine1Wins, engine2Wins));

        // The last move leaves its line open, so the first newline ends that line and the second
        // makes the blank line before the next game's tags.
        expected += (round > 1 ? "\n\n" : "") + expectedRecord(game);
    }
    EXPECT_EQ(record.str(), expected);
}

TEST_F(SelfPlayGame, GamesOnTheClockEndWhereTheBoardEnds)
{
    // Thinks of 0 to 3 milliseconds are nearly all cut off by the clock; each
    // must still see the mate, stalemate or draw its move brings about, so
    // that no game plays on past its end and every end is announced.
    const EvaluationParameters defaults;
    tools.engine1 = std::make_unique<Engine>(testLine(), defaults);
    tools.engine2 = std::make_unique<Engine>(testLine(), defaults);
    tools.moveLimit = 100;
    for (int round = 1; round <= 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::ostringstream record;
        GameVariant variant;
        // The clock runs through 1, 2, 3 and 0 milliseconds, twice. The depth of 12 is set high so
        // that time, not depth, is what normally ends the think.
        variant.limits = MoveLimits{round % 4, 12};
        variant.engine1Label = "Engine 1";
        variant.engine2Label = "Engine 2";
        const std::size_t consoleBefore = console.text().size();
        // The game number stays 1 because each game has its own record; the loop's round only
        // picks the colours and the clock.
        tools.playSelfPlayGame(1, round % 2 == 1, variant, record);
        const std::string text = console.text().substr(consoleBefore);

        std::vector<PgnGame> games;
        std::string error;
        ASSERT_TRUE(readPgn(record.str(), games, error)) << error;
        ASSERT_EQ(games.size(), 1u);
        const std::vector<std::string>& moves = games[0].moves;
        // Replays every proper prefix from the start, and none may already be mate, stalemate or a
        // draw. The full game is left out here, as its last position may be an end;
        // expectConsistentEnd judges that one.
        for (size_t plies = 1; plies < moves.size(); ++plies) {
            const FinalPosition end = replay({moves.begin(), moves.begin() + plies});
            ASSERT_FALSE(end.noLegalMove || end.drawOnBoard) << "the game went on after ply " << plies;
        }
        const size_t lineStart = text.find('\n', 1);
        const std::string resultLine =
            lineStart == std::string::npos ? "" : text.substr(lineStart + 1, text.size() - lineStart - 2);
        const bool engine1White = round % 2 == 1;
        expectConsistentEnd(games[0], resultLine, engine1White ? "Engine 1" : "Engine 2",
                            engine1White ? "Engine 2" : "Engine 1", tools.moveLimit);
    }
}

TEST_F(SelfPlayGame, MoveLimitStopsAfterBlacksMoveWithoutALine)
{
    const EvaluationParameters defaults;
    tools.engine1 = std::make_unique<Engine>(testLine(), defaults);
    tools.engine2 = std::make_unique<Engine>(testLine(), defaults);
    // Five moves by each side give the 10 plies and five dots expected below, too few at depth 1
    // for the game to end on its own.
    tools.moveLimit = 5;
    for (bool engine1White : {true, false}) {
        std::ostringstream record;
        GameVariant variant;
        variant.limits = ShortGame;
        variant.engine1Label = "Engine 1";
        variant.engine2Label = "Engine 2";
        const std::size_t consoleBefore = console.text().size();
        tools.playSelfPlayGame(1, engine1White, variant, record);

        EXPECT_EQ(tools.engine1->position().historyCount, 10);
        EXPECT_EQ(tools.engine2->position().historyCount, 10);
        // With no result line, not even a newline follows the dots.
        EXPECT_EQ(console.text().substr(consoleBefore), "\ngame 1 started .....");
        std::vector<PgnGame> games;
        std::string error;
        ASSERT_TRUE(readPgn(record.str(), games, error)) << error;
        ASSERT_EQ(games.size(), 1u);
        EXPECT_EQ(games[0].moves.size(), 10u);
        // The first empty line ends the tags, so two characters further on the move text must
        // begin.
        EXPECT_EQ(record.str().substr(record.str().find("\n\n") + 2, 3), "1. ");
        EXPECT_EQ(record.str().back(), ' ') << "the last line is left open";
        // White's answer to Black's 5th move was thought out, not played.
        const Engine& white = engine1White ? *tools.engine1 : *tools.engine2;
        EXPECT_EQ(white.mainSearch().bestLine[0].color, White);
    }
    // Checked after both games, since the counters add up: a game cut off by the limit is a win
    // for neither engine.
    EXPECT_EQ(tools.engine1Wins + tools.engine2Wins, 0);
}

TEST_F(SelfPlayGame, TestMatchAlternatesColoursAndEndsWithTheScore)
{
    tools.testLimits = LongerGame;
    const std::time_t start = std::time(nullptr);
    tools.runTest(2);
    const std::time_t finish = std::time(nullptr);
    // runTest creates its own engines and must have released them by the time it returns.
    EXPECT_EQ(tools.engine1, nullptr);
    EXPECT_EQ(tools.engine2, nullptr);

    const std::string text = readFile(tools.filePath(TestRecordFile));
    const std::string output = console.text();
    // The score is searched for from the end and cut off before parsing, because it is not PGN.
    // Its two leading newlines go with it.
    const size_t summary = text.rfind("\n\nEngine 1 wins: ");
    ASSERT_NE(summary, std::string::npos) << text;
    std::vector<PgnGame> games;
    std::string error;
    ASSERT_TRUE(readPgn(text.substr(0, summary), games, error)) << error;
    ASSERT_EQ(games.size(), 2u);

    std::string expected, expectedOutput;
    int wins[2] = {0, 0};
    size_t outputPos = 0;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const PgnGame& game = games[round - 1];
        const std::string white = round == 1 ? "Engine 1" : "Engine 2";
        const std::string black = round == 1 ? "Engine 2" : "Engine 1";
        expectTags(game, round, white, black, start, finish);
        // The console line of this game, if any.
        const std::string header = testConsole(round, game, "");
        ASSERT_EQ(output.compare(outputPos, header.size(), header), 0) << output;
        outputPos += header.size();
        std::string resultLine;
        // At most one line is taken. If none fits, resultLine stays empty, the position does not
        // move, and the game must have run to the limit.
        for (const char* line : {"Draw", "Engine 1 wins", "Engine 2 wins"}) {
            const std::string shown = std::string("\n") + line + "\n";
            if (output.compare(outputPos, shown.size(), shown) == 0) {
                resultLine = line;
                outputPos += shown.size();
                break;
            }
        }
        expectConsistentEnd(game, resultLine, white, black, SelfPlayMoveLimit);
        wins[0] += resultLine == "Engine 1 wins";
        wins[1] += resultLine == "Engine 2 wins";
        expected += (round > 1 ? "\n\n" : "") + expectedRecord(game);
    }
    // Every matched piece moved the position forward, so reaching the end proves that the output
    // holds the expected pieces and no others.
    EXPECT_EQ(outputPos, output.size()) << "nothing after the last game's lines";
    // Draws are what remains after the wins, so a game stopped by the move limit counts as a draw
    // in the score though the console announced nothing.
    expected += "\n\nEngine 1 wins: " + std::to_string(wins[0]) + "\nEngine 2 wins: " + std::to_string(wins[1])
                + "\nDraws: " + std::to_string(2 - wins[0] - wins[1]) + "\n";
    EXPECT_EQ(text, expected);
}

// Runs the real program. A count of zero or below plays nothing but still writes the score file,
// and the program ends without another prompt, so the "help" after "test 0" gets no answer.
// Without a number the command is refused and no file appears; "test x" draws two refusals before
// "quit" is obeyed.
TEST(TestCommand, NoGamesLeaveTheEmptyScoreAndAMissingNumberIsRefused)
{
    using testing_support::runProgram;
    const std::string dir = makeTemporaryDirectory("test-command");
    const std::string banner = "vrnchess 1.0\nvrn> ";
    const struct {
        const char* input;
        const char* output;
        // The draw count expected in the score file, or null when no file may exist.
        const char* draws;
    } cases[] = {
        {"test 0\nhelp\n", "", "0"},
        {"test -3\n", "", "0"},
        {"test\n", "Illegal move.\nvrn> ", nullptr},
        {"test x\nquit\n", "Illegal move.\nvrn> Illegal move.\nvrn> Program quit\n", nullptr},
    };
    for (const auto& c : cases) {
        // All cases share one folder, so a file left by an earlier case would hide a missing one
        // or break the check that none was written.
        std::remove((dir + "/Testing.pgn").c_str());
        const auto result = runProgram(VRNCHESS_PROGRAM, c.input, dir);
        EXPECT_EQ(result.exitStatus, 0) << c.input;
        EXPECT_EQ(result.output, banner + c.output) << c.input;
        if (c.draws)
            EXPECT_EQ(readFile(dir + "/Testing.pgn"),
                      std::string("\n\nEngine 1 wins: 0\nEngine 2 wins: 0\nDraws: ") + c.draws + "\n")
                << c.input;
        else
            EXPECT_FALSE(testing_support::fileExists(dir + "/Testing.pgn")) << c.input;
    }
}

} // namespace
} // namespace vrnchess
