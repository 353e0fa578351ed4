/*
 * Renders a position as printable text from the board's mailbox, castling rights, check state and
 * FEN, without changing the board.
 */
#include "vrnchess/board/board_diagram.h"

namespace vrnchess {

namespace {

// Indexed by the pieceType values, so the order of the letters must follow their numbering.
constexpr const char* PieceLetters = "PNBRQK";

char squareLetter(const Board& board, int square)
{
    // Colour alone tells an empty square: makeMove leaves the old pieceType behind on the square a
    // piece has left.
    if (board.pieceColor[square] == NoColor)
        return '.';
    const char letter = PieceLetters[board.pieceType[square]];
    // Setting bit 0x20 turns an ASCII capital into lower case: 'N' (0x4E) becomes 'n' (0x6E).
    return board.pieceColor[square] == White ? letter : static_cast<char>(letter | 0x20);
}

std::string castlingText(const Board& board)
{
    std::string rights;
    if (board.castlingRights[White] & KingSideRight) rights += 'K';
    if (board.castlingRights[White] & QueenSideRight) rights += 'Q';
    if (board.castlingRights[Black] & KingSideRight) rights += 'k';
    if (board.castlingRights[Black] & QueenSideRight) rights += 'q';
    return rights.empty() ? "none" : rights;
}

} // namespace

std::string boardDiagram(const Board& board)
{
    constexpr const char* Edge = "  +-----------------+\n";
    std::string text = Edge;
    for (int rank = 7; rank >= 0; --rank) {
        text += static_cast<char>('1' + rank);
        text += " |";
        for (int file = 0; file < 8; ++file) {
            text += ' ';
            text += squareLetter(board, makeSquare(file, rank));
        }
        text += " |\n";
    }
    text += Edge;
    text += "    a b c d e f g h\n";
    text += board.sideToMove == White ? "White" : "Black";
    text += board.inCheck() ? " to move, in check" : " to move";
    text += "; castling: " + castlingText(board) + "\n";
    text += "FEN: " + board.toFen() + "\n";
    return text;
}

} // namespace vrnchess
