/*
 * Plays one game between two engines and reports it to the console, the record stream and, when
 * there is one, the standard record. Each engine has its own board, so every move is made on both.
 * The loop holds one reply in advance: it judges the engines' states first, then plays the pending
 * move and asks the other side. Wins are added to counters that this code does not reset.
 */
#include "vrnchess/selfplay/local_time.h"
#include "vrnchess/selfplay/pgn_record.h"
#include "vrnchess/selfplay/self_play_result.h"
#include "vrnchess/selfplay/standard_record.h"
#include "vrnchess/selfplay/test_and_tune.h"

#include <ctime>

namespace vrnchess {

namespace {

void printHeader(std::FILE* console, const GameVariant& variant, int round, int gameCounter,
                 const std::tm& startTime)
{
    if (variant.kind == GameVariant::Test) {
        // No line end here: the progress dots of a test game follow on the same line.
        std::fprintf(console, "\ngame %d started ", round);
    } else {
        char stamp[64];
        std::strftime(stamp, sizeof stamp, "%d/%m/%Y %H:%M:%S", &startTime);
        std::fprintf(console, "\n%s game %d started: Member %d vs. Member %d\n", stamp, gameCounter,
                     variant.whiteMember, variant.blackMember);
    }
    std::fflush(console);
}

void printResultLine(std::FILE* console, const std::string& line)
{
    std::fprintf(console, "\n%s\n", line.c_str());
    std::fflush(console);
}

} // namespace

void TestAndTune::playSelfPlayGame(int round, bool engine1White, const GameVariant& variant,
                                   std::ostream& record)
{
    // Read once, so that the console, the tags and the standard record show the same moment.
    const std::time_t now = std::time(nullptr);
    const std::tm startTime = localTimeOf(now);

    engine1->newGame(variant.clearHashTables);
    engine2->newGame(variant.clearHashTables);
    Engine& white = engine1White ? *engine1 : *engine2;
    Engine& black = engine1White ? *engine2 : *engine1;

    printHeader(console, variant, round, gameCounter, startTime);
    // The move text ends without a line end, so the next game supplies it, plus the empty line
    // that separates the records.
    if (round > 1)
        record << "\n\n";
    writeRecordTags(record, startTime, round, engine1White ? variant.engine1Label : variant.engine2Label,
                    engine1White ? variant.engine2Label : variant.engine1Label);
    if (standardRecord)
        standardRecord->gameStarted(engine1->position(), startTime, round, engine1White);
    // Called on every way out of the loop, so that a started standard record also gets its end;
    // None there means the move limit.
    const auto ended = [&](SelfPlayResult result) {
        if (standardRecord)
            standardRecord->gameEnded(result == SelfPlayResult::None
                                          ? MoveLimitEnd
                                          : gameEndOf(result, engine1->gameState, engine2->gameState));
    };

    RecordMoveText moveText(record);
    bool whiteToMove = true;
    bool stop = false;
    const int timeLimit = variant.limits.timeLimit;
    const int depthLimit = variant.limits.depthLimit;
    Reply pending = white.reply(timeLimit, depthLimit);

    // The pending move on both Boards, into the record, and a dot per full move.
    const auto play = [&](const Move& move) {
        // Told before either board changes, so at this point the position is still the one the
        // move is played from.
        if (standardRecord)
            standardRecord->movePlayed(move);
        engine1->position().makeMove(move);
        engine2->position().makeMove(move);
        if (whiteToMove) {
            std::fputc('.', console);
            std::fflush(console);
        }
        moveText.write(move, whiteToMove);
    };

    for (;;) {
        // The number rises with White's move, so the limit is seen when Black's reply is pending.
        // With a limit of 2, Black's second move is still played and the game then stops; White's
        // next reply is computed but not played.
        if (moveText.moveNumber == moveLimit)
            stop = true;
        const SelfPlayResult result = decideResult(engine1->gameState, engine2->gameState, engine1White);
        switch (result) {
        case SelfPlayResult::Engine2Wins:
            ++engine2Wins;
            printResultLine(console, variant.engine2Label + " wins");
            ended(result);
            return;
        case SelfPlayResult::Engine1Wins:
            ++engine1Wins;
            printResultLine(console, variant.engine1Label + " wins");
            ended(result);
            return;
        case SelfPlayResult::Draw:
            // A draw announced with a move is brought about by that move:
            // it belongs to the game. A stalemated engine has none, nor has
            // one that finds the draw standing on the board.
            if (pending.playsMove())
                play(pending.move);
            printResultLine(console, "Draw");
            ended(result);
            return;
        case SelfPlayResult::None:
            break;
        }
        play(pending.move);
        // `whiteToMove` still names the side that has just moved, as `play` needed it to, so it
        // may be flipped only after both uses.
        Engine& next = whiteToMove ? black : white;
        pending = next.reply(timeLimit, depthLimit);
        whiteToMove = !whiteToMove;
        if (stop) {
            ended(SelfPlayResult::None);
            return;
        }
    }
}

} // namespace vrnchess
