#include "vrnchess/tuning/tuning_positions.h"

#include "vrnchess/board/random.h"

#include <algorithm>

namespace vrnchess {

namespace {

constexpr const char* StartPosition = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr int PlyCap = 255;
constexpr std::uint32_t QuietSeed = 1;

std::uint8_t resultPoints(GameResult result)
{
    return result == GameResult::WhiteWins ? 2 : result == GameResult::BlackWins ? 0 : 1;
}

} // namespace

TuningPosition packPosition(const Board& board, int plies, GameResult result)
{
    TuningPosition position{};
    for (int s = 0; s < 64; ++s) {
        const int code = board.pieceColor[s] == NoColor ? 0 : 1 + board.pieceType[s] + 6 * board.pieceColor[s];
        position.squares[s / 2] |= static_cast<std::uint8_t>(code << (4 * (s & 1)));
    }
    position.sideToMove = static_cast<std::uint8_t>(board.sideToMove);
    position.plies = static_cast<std::uint8_t>(std::min(plies, PlyCap));
    position.result = resultPoints(result);
    return position;
}

void unpackPosition(const TuningPosition& position, Board& board)
{
    for (int s = 0; s < 64; ++s) {
        const int code = (position.squares[s / 2] >> (4 * (s & 1))) & 15;
        if (code == 0) {
            board.pieceType[s] = Pawn;
            board.pieceColor[s] = NoColor;
            continue;
        }
        board.pieceType[s] = static_cast<std::int8_t>((code - 1) % 6);
        board.pieceColor[s] = static_cast<std::int8_t>((code - 1) / 6);
        if (board.pieceType[s] == King)
            board.kingSquare[board.pieceColor[s]] = static_cast<std::int8_t>(s);
    }
    board.sideToMove = static_cast<std::int8_t>(position.sideToMove);
    board.historyCount = position.plies;
    board.refreshBitboards();
}

void extractPositions(const ReadGame& game, const PositionFilter& filter, Search& search, Board& board,
                      std::vector<TuningPosition>& out)
{
    if (!board.loadFen(game.startFen.empty() ? StartPosition : game.startFen))
        return;
    // A game set up from a position counts its plies from there: the
    // opening's terms are for the first plies of a game from the start.
    const int firstPly = game.startFen.empty() ? 0 : PlyCap;
    for (std::size_t ply = 0; ply <= game.moves.size(); ++ply) {
        if (static_cast<int>(ply) >= filter.skipPlies && !board.inCheck()) {
            // The quiescence score can hang on the order of equal moves,
            // which the generator breaks: the same draws for every
            // position make the choice of positions repeatable.
            search.context->random.seed(QuietSeed);
            search.ply = 0;
            const int standPat = search.evaluation->evaluate(board);
            if (search.quiesce(board, -MateScore, MateScore) == standPat)
                out.push_back(packPosition(board, std::min<int>(firstPly + static_cast<int>(ply), PlyCap), game.result));
        }
        if (ply < game.moves.size())
            board.makeMove(game.moves[ply]);
    }
}

} // namespace vrnchess
