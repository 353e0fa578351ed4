#include "vrnchess/board/board.h"

#include "vrnchess/board/random.h"

#include <ctime>

namespace vrnchess {

std::uint64_t randomKey64()
{
    std::uint64_t key = 0;
    for (int i = 0; i < 5; ++i)
        key = (key << 15) ^ static_cast<std::uint64_t>(nextRandom());
    return key;
}

Board::Board()
{
    // The draw order is part of the design: it decides which key each
    // feature gets from the generator's sequence.
    for (int square = 0; square < 64; ++square)
        for (int type = Pawn; type <= King; ++type) {
            zobristPiece[type][White][square] = randomKey64();
            zobristPiece[type][Black][square] = randomKey64();
        }
    for (auto& k : zobristEnPassant)
        k = randomKey64();
    for (int rights : {3, 1, 2, 0}) {
        zobristCastling[rights][White] = randomKey64();
        zobristCastling[rights][Black] = randomKey64();
    }
    zobristWhiteToMove = randomKey64();
    resetBoard();
}

void Board::resetBoard()
{
    const std::uint32_t clock = pinnedClockSeed ? *pinnedClockSeed : static_cast<std::uint32_t>(std::time(nullptr));
    seedRandom(clock + clockSeedOffset);
    historyCount = 0;
    enPassantFile = NoEnPassant;
    constexpr PieceType backRank[8] = {Rook, Knight, Bishop, Queen, King, Bishop, Knight, Rook};
    for (int s = 0; s < 64; ++s) {
        pieceColor[s] = s < 16 ? White : s < 48 ? NoColor : Black;
        pieceType[s] = s < 8 ? backRank[s] : s >= 56 ? backRank[s - 56] : Pawn;
    }
    castlingRights[White] = castlingRights[Black] = 3;
    kingSquare[White] = 4;
    kingSquare[Black] = 60;
    sideToMove = White;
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

} // namespace vrnchess
