/*
 * Follows a self-play game on a board of its own, turns its moves into standard notation and
 * writes the finished game as PGN. gameStarted must come first, since it creates the board that
 * movePlayed and gameEnded use; movePlayed then has to see the moves in playing order. gameEnded
 * settles the final result, adds it to the score and writes the record if there is an output. The
 * free functions translate engine states and results into the ends and texts that a record needs.
 */
#include "vrnchess/selfplay/standard_record.h"

#include "vrnchess/engine/engine.h"
#include "vrnchess/movegen/move_generator.h"
#include "vrnchess/movegen/standard_notation.h"
#include "vrnchess/selfplay/standard_pgn.h"

namespace vrnchess {

namespace {

Termination terminationOfState(GameState state)
{
    switch (state) {
    case WhiteMates:
    case BlackMates:
        return Termination::Mate;
    case WhiteResigns:
    case BlackResigns:
        return Termination::Resignation;
    case DrawByRepetition:
        return Termination::Repetition;
    case DrawByFiftyMoveRule:
        return Termination::FiftyMoves;
    case Stalemate:
        return Termination::Stalemate;
    case InProgress:
        break;
    }
    // A game still in progress counts as stopped by the move limit, the one end that endOnBoard
    // checks against the board.
    return Termination::MoveLimit;
}

std::string formatTime(const char* format, const std::tm& time)
{
    char buffer[64];
    // strftime returns the number of characters written, or 0 if they do not fit, so an overlong
    // text becomes an empty string.
    return std::string(buffer, std::strftime(buffer, sizeof buffer, format, &time));
}

} // namespace

const char* terminationText(Termination termination)
{
    switch (termination) {
    case Termination::Mate:
        return "mate";
    case Termination::Resignation:
        return "resignation";
    case Termination::Repetition:
        return "repetition";
    case Termination::FiftyMoves:
        return "fifty moves";
    case Termination::Stalemate:
        return "stalemate";
    case Termination::MoveLimit:
        break;
    }
    return "move limit";
}

GameEnd gameEndOf(SelfPlayResult result, GameState engine1State, GameState engine2State)
{
    switch (result) {
    case SelfPlayResult::Engine2Wins:
        return {result, terminationOfState(engine1State)};
    case SelfPlayResult::Engine1Wins:
        return {result, terminationOfState(engine2State)};
    case SelfPlayResult::Draw:
        // If both engines report a draw, the reason given by engine 1 is the one recorded.
        return {result, terminationOfState(isDrawState(engine1State) ? engine1State : engine2State)};
    case SelfPlayResult::None:
        break;
    }
    return MoveLimitEnd;
}

const char* resultText(SelfPlayResult result, bool engine1White)
{
    switch (result) {
    case SelfPlayResult::Engine1Wins:
        return engine1White ? "1-0" : "0-1";
    case SelfPlayResult::Engine2Wins:
        return engine1White ? "0-1" : "1-0";
    case SelfPlayResult::Draw:
        return "1/2-1/2";
    case SelfPlayResult::None:
        break;
    }
    return "*";
}

StandardRecord::StandardRecord(std::string eventName, std::string name1, std::string name2)
    : event(std::move(eventName)), engine1Name(std::move(name1)), engine2Name(std::move(name2))
{
}

void StandardRecord::gameStarted(const Board& start, const std::tm& time, int gameRound, bool engine1IsWhite)
{
    // A copy draws no Zobrist keys: the game's random numbers stay as they are.
    board = std::make_unique<Board>(start);
    // The moves of the game before are dropped, so one object can record many games in turn.
    moves.clear();
    startTime = time;
    round = gameRound;
    engine1White = engine1IsWhite;
}

void StandardRecord::movePlayed(const Move& move)
{
    // Notation depends on the position before the move, so the text is made before the board
    // advances.
    moves.push_back(standardMoveText(*board, move));
    board->makeMove(move);
}

GameEnd StandardRecord::endOnBoard(const GameEnd& reported)
{
    if (reported.termination != Termination::MoveLimit)
        return reported;
    MoveList legal;
    generateMoves(*board, legal);
    // With a move left to play, the limit really did cut the game short.
    if (legal.count != 0)
        return reported;
    if (!board->inCheck())
        return {SelfPlayResult::Draw, Termination::Stalemate};
    // The side to move is in check without a reply, so it is the mated one. With Black to move and
    // engine 1 playing White, false == true gives false: engine 2 is mated and engine 1 wins.
    const bool engine1Mated = (board->sideToMove == White) == engine1White;
    return {engine1Mated ? SelfPlayResult::Engine2Wins : SelfPlayResult::Engine1Wins, Termination::Mate};
}

void StandardRecord::gameEnded(const GameEnd& reported)
{
    const GameEnd end = endOnBoard(reported);
    // The score follows the end found on the board, not the reported one, and is counted before
    // the output is tested.
    if (end.result == SelfPlayResult::Engine1Wins)
        ++score.wins;
    else if (end.result == SelfPlayResult::Engine2Wins)
        ++score.losses;
    else
        ++score.draws;
    if (output == nullptr)
        return;
    std::ostream& out = *output;
    const char* result = resultText(end.result, engine1White);
    writeStandardPgn(out,
                     {{"Event", event},
                      {"Site", "?"},
                      {"Date", formatTime("%Y.%m.%d", startTime)},
                      {"Round", std::to_string(round)},
                      {"White", engine1White ? engine1Name : engine2Name},
                      {"Black", engine1White ? engine2Name : engine1Name},
                      {"Result", result},
                      {"Time", formatTime("%H:%M:%S", startTime)},
                      {"Termination", terminationText(end.termination)},
                      {"PlyCount", std::to_string(moves.size())}},
                     moves, {result});
    out.flush();
}

} // namespace vrnchess
