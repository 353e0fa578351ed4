#pragma once

#include "vrnchess/board/board.h"
#include "vrnchess/eval/evaluation_parameters.h"
#include "vrnchess/search/search.h"

#include <memory>
#include <string>

namespace vrnchess {

enum GameState : std::int32_t {
    DrawByRepetition = 0,
    Stalemate = 1,
    BlackResigns = 2,
    WhiteMates = 3,
    WhiteResigns = 4,
    BlackMates = 5,
    DrawByFiftyMoveRule = 6,
    InProgress = 7,
};

// "1-0 {White mates}\n" and the like; empty for a game in progress.
std::string gameResultText(int state);

// A resignation is announced with the move the engine would have played,
// which is not made; every other end is decided by the move (or by the lack
// of one) and stands on the board.
constexpr bool isResignation(int state) { return state == BlackResigns || state == WhiteResigns; }

// One complete player: a Board, a Search with its Evaluation and
// transposition table, and the outcome of its last think.
class Engine {
public:
    Engine();
    explicit Engine(const EvaluationParameters& parameters);
    virtual ~Engine() = default;

    // Start position, generator reseeded; optionally an empty table.
    void newGame(bool clearHashTable);

    // Iterative deepening within timeLimit milliseconds and depthLimit plies.
    // The move's `value` holds the score of the last completed iteration.
    // Afterwards gameState tells whether the game goes on: a mate, stalemate
    // or draw is reported only when it stands on the board after the move
    // (the move is then the one that brings it about) or, with no legal move
    // at the root, before it (the move is then the no-move value).
    Move think(int timeLimit, int depthLimit);

    // The state that playing `move` (the no-move value: passing) leads to.
    GameState classifyResult(const Move& move);
    // Occurrences of the current position in the game, the current one included.
    int countRepetitions() const;

    std::unique_ptr<Search> search;
    std::int32_t gameState = InProgress;
    std::int32_t depthReached = 0;
    std::int32_t selectiveDepth = 0;
    std::unique_ptr<Board> board;
    std::int8_t showThinking = 0;
};

} // namespace vrnchess
