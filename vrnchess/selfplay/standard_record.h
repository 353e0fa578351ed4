#pragma once

#include "vrnchess/board/board.h"
#include "vrnchess/board/move.h"
#include "vrnchess/selfplay/match_statistics.h"
#include "vrnchess/selfplay/self_play_result.h"

#include <ctime>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace vrnchess {

// How a self-play game ended, as the Termination tag of a standard record
// names it.
enum class Termination { Mate, Resignation, Repetition, FiftyMoves, Stalemate, MoveLimit };

const char* terminationText(Termination termination);

struct GameEnd {
    SelfPlayResult result = SelfPlayResult::Draw;
    Termination termination = Termination::MoveLimit;

    bool operator==(const GameEnd&) const = default;
};

// The end that decideResult found (not None), told apart by the state of
// the engine that reported it: the loser's for a win, the drawing one's for
// a draw.
GameEnd gameEndOf(SelfPlayResult result, GameState engine1State, GameState engine2State);

// A game stopped at the move limit: a draw, as the match scores it, unless
// its last move mated or stalemated (StandardRecord looks at the board).
inline constexpr GameEnd MoveLimitEnd{SelfPlayResult::Draw, Termination::MoveLimit};

// Self-play games in standard PGN, for chess databases and other programs:
// the seven-tag roster with the real result, Time, Termination and PlyCount,
// then the moves in standard algebraic notation wrapped below 80 columns and
// the result. The game is written whole when it ends, since the tags need
// its result; each record is followed by an empty line.
class StandardRecord {
public:
    // `event` names the games; engine 1 and engine 2 are named by what they are.
    StandardRecord(std::string event, std::string engine1Name, std::string engine2Name);
    StandardRecord(const StandardRecord&) = delete;
    StandardRecord& operator=(const StandardRecord&) = delete;
    virtual ~StandardRecord() = default;

    // `start` is the position both engines start from (a copy is kept to
    // name the moves); `startTime` dates the game.
    void gameStarted(const Board& start, const std::tm& startTime, int round, bool engine1White);
    // Each move as it is made on the engines' Boards.
    void movePlayed(const Move& move);
    // Writes the game to `output` (nowhere when it is null) and counts its
    // result in `score`. A mate or stalemate on the board is the game's end
    // even when the move limit stopped it first.
    void gameEnded(const GameEnd& end);

    std::ostream* output = nullptr;
    // Engine 1's results in the games written so far.
    MatchStatistics score;
    std::string event;
    std::string engine1Name;
    std::string engine2Name;

private:
    GameEnd endOnBoard(const GameEnd& reported);

    std::unique_ptr<Board> board;
    std::vector<std::string> moves;
    std::tm startTime{};
    int round = 0;
    bool engine1White = true;
};

// "1-0", "0-1" or "1/2-1/2" for a game's result with engine 1 on the given side.
const char* resultText(SelfPlayResult result, bool engine1White);

} // namespace vrnchess
