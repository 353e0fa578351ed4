/*
 * Writes a finished game as tags and wrapped move text, replaying it from the start position
 * because standard notation depends on the position before each move.
 */
#include "vrnchess/tuning/pgn_writer.h"

#include "vrnchess/movegen/standard_notation.h"

#include <memory>
#include <string>

namespace vrnchess {

void writeQuickGame(std::ostream& out, const QuickGame& game, long round, std::string_view event,
                    std::string_view white, std::string_view black)
{
    const std::string_view result = resultText(game.result);
    out << "[Event \"" << event << "\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"" << round
        << "\"]\n[White \"" << white << "\"]\n[Black \"" << black << "\"]\n[Result \"" << result
        << "\"]\n[PlyCount \"" << game.moves.size() << "\"]\n\n";
    auto board = std::make_unique<Board>();
    board->loadFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    std::string line;
    const auto add = [&](const std::string& word) {
        // The 1 is the joining space: after 75 characters a word of 3 still fits in 79, one of 4
        // starts a new line.
        if (!line.empty() && line.size() + 1 + word.size() > 79) {
            out << line << '\n';
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    };
    for (std::size_t ply = 0; ply < game.moves.size(); ++ply) {
        // Ply 4 is White's third move, so "3." goes before it.
        if (ply % 2 == 0)
            add(std::to_string(ply / 2 + 1) + ".");
        // The text must be made before the move is played on the board.
        add(standardMoveText(*board, game.moves[ply]));
        board->makeMove(game.moves[ply]);
    }
    // Added as one word, so the comment is never split between lines.
    add("{" + game.reason + "}");
    add(std::string(result));
    out << line << "\n\n";
}

} // namespace vrnchess
