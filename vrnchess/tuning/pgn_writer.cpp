/*
 * Replays a game on a fresh board to put its moves into standard notation, then hands tags, moves
 * and ending to writeStandardPgn. The moves must begin at the normal start position, since no FEN
 * tag is written. The result goes out both as a tag and as the closing word.
 */
#include "vrnchess/tuning/pgn_writer.h"

#include "vrnchess/movegen/standard_notation.h"
#include "vrnchess/selfplay/standard_pgn.h"

#include <memory>
#include <string>
#include <vector>

namespace vrnchess {

void writeQuickGame(std::ostream& out, const QuickGame& game, long round, std::string_view event,
                    std::string_view white, std::string_view black)
{
    const std::string result(resultText(game.result));
    auto board = std::make_unique<Board>();
    board->loadFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    std::vector<std::string> moves;
    for (const Move& move : game.moves) {
        // The text is made before the move is played, because which piece moves, and whether its
        // square must be named, depends on the position before it.
        moves.push_back(standardMoveText(*board, move));
        board->makeMove(move);
    }
    writeStandardPgn(out,
                     {{"Event", std::string(event)},
                      {"Site", "?"},
                      {"Date", "????.??.??"},
                      {"Round", std::to_string(round)},
                      {"White", std::string(white)},
                      {"Black", std::string(black)},
                      {"Result", result},
                      {"PlyCount", std::to_string(game.moves.size())}},
                     moves, {"{" + game.reason + "}", result});
}

} // namespace vrnchess
