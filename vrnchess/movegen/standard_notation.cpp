/*
 * Builds the text in two stages. The letters and squares, with the origin where like pieces could
 * be confused, come from the position before the move, so they must be finished before the move is
 * made. The move is then played to see whether it gives check and whether a reply exists, and
 * taken back.
 */
#include "vrnchess/movegen/standard_notation.h"

#include "vrnchess/movegen/move_generator.h"

namespace vrnchess {

namespace {

constexpr char PieceLetters[] = "PNBRQK";

void appendSquare(std::string& text, int square)
{
    text += static_cast<char>('a' + fileOf(square));
    text += static_cast<char>('1' + rankOf(square));
}

// The origin a piece move needs so that no other piece of its kind that can
// reach the same square is meant: nothing, the file, the rank, or both.
void appendOrigin(std::string& text, Board& board, const Move& move)
{
    MoveList legal;
    generateMoves(board, legal);
    bool ambiguous = false;
    bool sameFile = false;
    bool sameRank = false;
    for (int i = 0; i < legal.count; ++i) {
        const Move& other = legal.moves[i];
        // The list is legal, so a pinned twin that cannot really go there adds no origin.
        if (other.to != move.to || other.from == move.from || other.pieceType != move.pieceType)
            continue;
        ambiguous = true;
        sameFile |= fileOf(other.from) == fileOf(move.from);
        sameRank |= rankOf(other.from) == rankOf(move.from);
    }
    if (!ambiguous)
        return;
    // The file is preferred whenever it tells the pieces apart. With queens on a1, a3 and c1 all
    // reaching c3, the a1 queen shares its file with one and its rank with another, giving Qa1c3.
    if (!sameFile)
        text += static_cast<char>('a' + fileOf(move.from));
    else if (!sameRank)
        text += static_cast<char>('1' + rankOf(move.from));
    else
        appendSquare(text, move.from);
}

} // namespace

std::string standardMoveText(Board& board, const Move& move)
{
    std::string text;
    if (move.castling != 0) {
        text = move.castling == 1 ? "O-O" : "O-O-O";
    } else if (move.pieceType == Pawn) {
        if (move.isCapture) {
            text += static_cast<char>('a' + fileOf(move.from));
            text += 'x';
        }
        appendSquare(text, move.to);
        if (move.promotionType != 0) {
            text += '=';
            text += PieceLetters[move.promotionType];
        }
    } else {
        text += PieceLetters[move.pieceType];
        appendOrigin(text, board, move);
        if (move.isCapture)
            text += 'x';
        appendSquare(text, move.to);
    }

    board.makeMove(move);
    if (board.inCheck()) {
        // Replies are generated only under check, so stalemate gets no mark.
        MoveList replies;
        generateMoves(board, replies);
        text += replies.count == 0 ? '#' : '+';
    }
    board.unmakeMove();
    return text;
}

} // namespace vrnchess
