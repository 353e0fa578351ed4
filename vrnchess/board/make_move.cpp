#include "vrnchess/board/board.h"
#include "vrnchess/board/slider_attacks.h"

#include <cstdlib>

namespace vrnchess {

namespace {

// Rook jump of a castling move, indexed by colour and castling kind - 1.
struct RookJump {
    int from;
    int to;
};
constexpr RookJump castlingRook[2][2] = {{{7, 5}, {0, 3}}, {{63, 61}, {56, 59}}};

// The castling right a rook on this corner stands for, or 0.
constexpr int cornerRight(int square, int color)
{
    int base = color == White ? 0 : 56;
    return square == base + 7 ? KingSideRight : square == base ? QueenSideRight : 0;
}

constexpr std::int16_t nextHalfMoveClock(std::int16_t clock)
{
    return static_cast<std::int16_t>(clock + (clock < Board::HalfMoveClockCap));
}

} // namespace

void Board::makeMove(Move m)
{
    const int color = m.color;
    const int opponent = color ^ 1;
    HistoryEntry& e = history[historyCount];
    e.hash = key;
    e.castlingRights = castlingRights[color];
    e.opponentCastlingRights = castlingRights[opponent];
    e.enPassantFile = enPassantFile;
    e.move = m;
    e.isNullMove = 0;
    e.isIrreversible = 0;
    e.halfMoveClock = halfMoveClock;
    halfMoveClock = m.pieceType == Pawn || m.isCapture ? 0 : nextHalfMoveClock(halfMoveClock);

    // The key loses the features that change and gains them back at the end.
    std::uint64_t k = key ^ zobristWhiteToMove ^ zobristEnPassant[enPassantKeyIndex(enPassantFile)]
                      ^ zobristCastling[castlingRights[White]][White]
                      ^ zobristCastling[castlingRights[Black]][Black];
    enPassantFile = NoEnPassant;

    const int placed = m.isPromotion ? m.promotionType : m.pieceType;
    k ^= zobristPiece[m.pieceType][color][m.from];
    if (m.targetColor == opponent)
        k ^= zobristPiece[m.capturedType][opponent][m.to];
    k ^= zobristPiece[placed][color][m.to];
    pieceColor[m.from] = NoColor;
    pieceColor[m.to] = static_cast<std::int8_t>(color);
    pieceType[m.to] = static_cast<std::int8_t>(placed);
    const Bitboard fromBit = squareBit(m.from), toBit = squareBit(m.to);
    colorBitboards[color] ^= fromBit | toBit;
    typeBitboards[m.pieceType] ^= fromBit;
    typeBitboards[placed] ^= toBit;
    if (m.targetColor == opponent) {
        colorBitboards[opponent] ^= toBit;
        typeBitboards[m.capturedType] ^= toBit;
    }

    if (m.pieceType == King) {
        kingSquare[color] = m.to;
    } else if (m.pieceType == Pawn) {
        e.isIrreversible = 1;
        if (std::abs(m.to - m.from) == 16)
            enPassantFile = static_cast<std::int8_t>(fileOf(m.from));
        if (m.isCapture && m.targetColor == NoColor) {
            int taken = makeSquare(fileOf(m.to), rankOf(m.from));
            pieceColor[taken] = NoColor;
            k ^= zobristPiece[Pawn][opponent][taken];
            colorBitboards[opponent] ^= squareBit(taken);
            typeBitboards[Pawn] ^= squareBit(taken);
        }
    }

    if (m.castling) {
        e.isIrreversible = 1;
        const RookJump jump = castlingRook[color][m.castling - 1];
        pieceColor[jump.from] = NoColor;
        pieceColor[jump.to] = static_cast<std::int8_t>(color);
        pieceType[jump.to] = Rook;
        k ^= zobristPiece[Rook][color][jump.from] ^ zobristPiece[Rook][color][jump.to];
        const Bitboard rookJump = squareBit(jump.from) | squareBit(jump.to);
        colorBitboards[color] ^= rookJump;
        typeBitboards[Rook] ^= rookJump;
        castlingRights[color] = 0;
    } else if (m.pieceType == King) {
        if (m.from == (color == White ? 4 : 60))
            castlingRights[color] = 0;
    } else if (m.pieceType == Rook) {
        castlingRights[color] &= static_cast<std::int8_t>(~cornerRight(m.from, color));
    }
    // A rook taken on its corner takes its side's right with it; otherwise
    // another rook reaching that corner later could castle.
    if (m.isCapture)
        castlingRights[opponent] &= static_cast<std::int8_t>(~cornerRight(m.to, opponent));

    k ^= zobristCastling[castlingRights[White]][White] ^ zobristCastling[castlingRights[Black]][Black]
         ^ zobristEnPassant[enPassantKeyIndex(enPassantFile)];
    occupied = colorBitboards[White] | colorBitboards[Black];
    sideToMove = static_cast<std::int8_t>(opponent);
    ++historyCount;
    key = k;
}

void Board::makeNullMove()
{
    HistoryEntry& e = history[historyCount];
    e.hash = key;
    e.castlingRights = castlingRights[sideToMove];
    e.opponentCastlingRights = castlingRights[sideToMove ^ 1];
    e.enPassantFile = enPassantFile;
    e.move = Move{};
    e.move.color = sideToMove;
    e.isNullMove = 1;
    e.isIrreversible = 1;
    e.halfMoveClock = halfMoveClock;
    halfMoveClock = nextHalfMoveClock(halfMoveClock);
    key ^= zobristWhiteToMove ^ zobristEnPassant[enPassantKeyIndex(enPassantFile)] ^ zobristEnPassant[enPassantKeyIndex(NoEnPassant)];
    enPassantFile = NoEnPassant;
    sideToMove ^= 1;
    ++historyCount;
}

void Board::unmakeMove()
{
    --historyCount;
    const HistoryEntry& e = history[historyCount];
    const Move& m = e.move;
    const int color = m.color;
    const int opponent = color ^ 1;
    key = e.hash;
    enPassantFile = e.enPassantFile;
    castlingRights[color] = e.castlingRights;
    castlingRights[opponent] = e.opponentCastlingRights;
    sideToMove = static_cast<std::int8_t>(color);
    halfMoveClock = e.halfMoveClock;
    if (e.isNullMove)
        return;

    pieceColor[m.from] = static_cast<std::int8_t>(color);
    pieceType[m.from] = m.pieceType;
    pieceColor[m.to] = m.targetColor;
    pieceType[m.to] = m.capturedType;
    const Bitboard fromBit = squareBit(m.from), toBit = squareBit(m.to);
    colorBitboards[color] ^= fromBit | toBit;
    typeBitboards[m.pieceType] ^= fromBit;
    typeBitboards[m.isPromotion ? m.promotionType : m.pieceType] ^= toBit;
    if (m.targetColor == opponent) {
        colorBitboards[opponent] ^= toBit;
        typeBitboards[m.capturedType] ^= toBit;
    }
    if (m.pieceType == King) {
        kingSquare[color] = m.from;
    } else if (m.pieceType == Pawn && m.isCapture && m.targetColor == NoColor) {
        int taken = makeSquare(fileOf(m.to), rankOf(m.from));
        pieceColor[taken] = static_cast<std::int8_t>(opponent);
        pieceType[taken] = Pawn;
        colorBitboards[opponent] ^= squareBit(taken);
        typeBitboards[Pawn] ^= squareBit(taken);
    }
    if (m.castling) {
        const RookJump jump = castlingRook[color][m.castling - 1];
        pieceColor[jump.from] = static_cast<std::int8_t>(color);
        pieceType[jump.from] = Rook;
        pieceColor[jump.to] = NoColor;
        const Bitboard rookJump = squareBit(jump.from) | squareBit(jump.to);
        colorBitboards[color] ^= rookJump;
        typeBitboards[Rook] ^= rookJump;
    }
    occupied = colorBitboards[White] | colorBitboards[Black];
}

bool Board::isAttacked(int square, int color) const
{
    const Bitboard them = colorBitboards[color ^ 1];
    const BitboardTables& t = bitboardTables;
    // Leapers first: no line to trace.
    if ((t.pawnAttacks[color][square] & typeBitboards[Pawn] & them)
        || (t.knightAttacks[square] & typeBitboards[Knight] & them)
        || (t.kingAttacks[square] & typeBitboards[King] & them))
        return true;
    const Bitboard straight = (typeBitboards[Rook] | typeBitboards[Queen]) & them;
    if ((t.rookLines[square] & straight) && (rookAttacks(square, occupied) & straight))
        return true;
    const Bitboard diagonal = (typeBitboards[Bishop] | typeBitboards[Queen]) & them;
    return (t.bishopLines[square] & diagonal) && (bishopAttacks(square, occupied) & diagonal);
}

} // namespace vrnchess
