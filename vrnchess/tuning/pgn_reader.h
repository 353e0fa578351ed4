#pragma once

#include "vrnchess/board/move.h"
#include "vrnchess/tuning/quick_game.h"

#include <istream>
#include <string>
#include <vector>

namespace vrnchess {

// A game as read from PGN: where it starts, its moves (checked to be legal)
// and its result.
struct ReadGame {
    std::string startFen; // the FEN tag, or empty for the start position
    std::vector<Move> moves;
    GameResult result = GameResult::Draw;
};

// Reads standard PGN, as databases and other programs write it, one game at
// a time: tag pairs, move numbers, moves in standard algebraic notation (or
// coordinate notation), comments in braces or after ';', variations, NAGs
// and the game termination. Games with the result "*" (unfinished) and games
// with a move that is not legal where it stands are skipped and counted.
class PgnReader {
public:
    explicit PgnReader(std::istream& in) : input(in) {}

    // The next game with a result; false at the end of the input.
    bool next(ReadGame& game);

    int skippedUnfinished = 0;
    int skippedIllegal = 0;
    // The first illegal move met, for the message: "game 12: \"Nf9\" ...".
    std::string firstProblem;

private:
    // The next token of the movetext or a tag line, comments and variations
    // skipped; empty at the end of the input.
    std::string token();

    std::istream& input;
    std::string pending; // a tag line that ended the last game's movetext
    int gamesSeen = 0;
};

} // namespace vrnchess
