/*
 * Sets up a board's hash keys and starting position, derives its bitboards and position key, and
 * trims its history. The per-square arrays are the source: refreshBitboards and positionKey
 * compute from them and must run after they change. Both constructors draw the hash keys before
 * setting the position, because its key is built from them.
 */
#include "vrnchess/board/board.h"

#include "vrnchess/board/random.h"

#include <algorithm>

namespace vrnchess {

// Five shifts of 15 bits cover all 64; the first draw moves up by 60, so only its lowest four bits
// remain.
std::uint64_t randomKey64(RandomGenerator& random)
{
    std::uint64_t key = 0;
    for (int i = 0; i < 5; ++i)
        key = (key << 15) ^ static_cast<std::uint64_t>(random.next());
    return key;
}

Board::Board()
{
    // The unseeded generator, as the first Board of the program draws from.
    RandomGenerator own;
    drawKeys(own);
    setStartPosition();
}

Board::Board(RandomGenerator& random)
{
    // Drawn before resetBoard, which reseeds the same generator.
    drawKeys(random);
    resetBoard(random);
}

// The order of the draws decides which key gets which value, so reordering these loops, or the
// castling rights in their list, changes the keys for the same generator state.
void Board::drawKeys(RandomGenerator& random)
{
    for (int square = 0; square < 64; ++square)
        for (int type = Pawn; type <= King; ++type) {
            zobristPiece[type][White][square] = randomKey64(random);
            zobristPiece[type][Black][square] = randomKey64(random);
        }
    for (auto& k : zobristEnPassant)
        k = randomKey64(random);
    for (int rights : {3, 1, 2, 0}) {
        zobristCastling[rights][White] = randomKey64(random);
        zobristCastling[rights][Black] = randomKey64(random);
    }
    zobristWhiteToMove = randomKey64(random);
}

void Board::resetBoard(RandomGenerator& random)
{
    random.seedForNewGame();
    setStartPosition();
}

void Board::setStartPosition()
{
    historyCount = 0;
    halfMoveClock = 0;
    enPassantFile = NoEnPassant;
    constexpr PieceType backRank[8] = {Rook, Knight, Bishop, Queen, King, Bishop, Knight, Rook};
    for (int s = 0; s < 64; ++s) {
        pieceColor[s] = s < 16 ? White : s < 48 ? NoColor : Black;
        // Empty squares are given the type Pawn as well, so the colour must be checked before the
        // type means anything.
        pieceType[s] = s < 8 ? backRank[s] : s >= 56 ? backRank[s - 56] : Pawn;
    }
    castlingRights[White] = castlingRights[Black] = 3;
    // Index 0 holds the rook on the h-file and index 1 the one on the a-file.
    castlingRookSquare[White][0] = 7;
    castlingRookSquare[White][1] = 0;
    castlingRookSquare[Black][0] = 63;
    castlingRookSquare[Black][1] = 56;
    kingSquare[White] = 4;
    kingSquare[Black] = 60;
    sideToMove = White;
    // Comes after all the fields above: the bitboards and the key are computed from them.
    refreshBitboards();
    key = positionKey();
}

void Board::refreshBitboards()
{
    for (auto& b : typeBitboards)
        b = 0;
    colorBitboards[White] = colorBitboards[Black] = 0;
    for (int s = 0; s < 64; ++s)
        if (pieceColor[s] != NoColor) {
            typeBitboards[pieceType[s]] |= squareBit(s);
            colorBitboards[pieceColor[s]] |= squareBit(s);
        }
    occupied = colorBitboards[White] | colorBitboards[Black];
}

// Recomputes the key from scratch by XOR, so the order of the terms does not matter. Black to move
// adds no term, while castling rights of 0 still add theirs.
std::uint64_t Board::positionKey() const
{
    std::uint64_t k = 0;
    for (int s = 0; s < 64; ++s)
        if (pieceColor[s] != NoColor)
            k ^= zobristPiece[pieceType[s]][pieceColor[s]][s];
    if (sideToMove == White)
        k ^= zobristWhiteToMove;
    k ^= zobristCastling[castlingRights[White]][White];
    k ^= zobristCastling[castlingRights[Black]][Black];
    k ^= zobristEnPassant[enPassantKeyIndex(enPassantFile)];
    return k;
}

void Board::forgetOldestPlies(int plies)
{
    // Clamping makes a negative count forget nothing and one that is too large forget everything.
    // With 10 plies stored and 4 to forget, entries 4 to 9 move to 0 to 5 and the count becomes 6.
    plies = std::clamp(plies, 0, static_cast<int>(historyCount));
    std::copy(history + plies, history + historyCount, history);
    historyCount -= plies;
}

} // namespace vrnchess
