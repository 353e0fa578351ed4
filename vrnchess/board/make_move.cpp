/*
 * Plays moves and passes on the board, takes them back, and tests squares for attack. Making a ply
 * first saves the old state in the next history entry, then changes the board; unmakeMove pops
 * that entry, so plies come back strictly last in, first out. Pieces live both in the mailbox and
 * in the square sets, and a piece change must reach both, because isAttacked reads only the sets.
 * The key is updated by XOR going forward and copied from the entry going back.
 */
#include "vrnchess/board/board.h"
#include "vrnchess/board/slider_attacks.h"

#include <cstdlib>

namespace vrnchess {

namespace {

// The castling right a rook on this square stands for, or 0.
int rookRight(const std::int8_t (&rookSquares)[2], int square)
{
    // Index 0 holds the king-side rook, index 1 the queen-side one. With White's rooks at {7, 0},
    // square 7 gives KingSideRight; a square that matches neither gives 0, whose complement as a
    // mask leaves the rights alone.
    return square == rookSquares[0] ? KingSideRight : square == rookSquares[1] ? QueenSideRight : 0;
}

constexpr std::int16_t nextHalfMoveClock(std::int16_t clock)
{
    // The comparison adds 1 or 0, so the count rests at the cap instead of overflowing 16 bits.
    return static_cast<std::int16_t>(clock + (clock < Board::HalfMoveClockCap));
}

} // namespace

// King and rook are both lifted before either lands: in Chess960 either may
// land where the other stood, or stay where it stands.
std::uint64_t Board::castlingPieces(const Move& m, bool making)
{
    const int color = m.color;
    const int king = m.from, rook = castlingRookSquare[color][m.castling - 1];
    const int kingTo = castlingKingTarget(color, m.castling), rookTo = castlingRookTarget(color, m.castling);
    const int liftedKing = making ? king : kingTo, liftedRook = making ? rook : rookTo;
    const int landedKing = making ? kingTo : king, landedRook = making ? rookTo : rook;
    // Both squares are emptied before either is filled. With the king on f1 and its rook on g1,
    // castling king side swaps them, and clearing afterwards would erase a piece just placed.
    pieceColor[liftedKing] = pieceColor[liftedRook] = NoColor;
    pieceColor[landedKing] = pieceColor[landedRook] = static_cast<std::int8_t>(color);
    pieceType[landedKing] = King;
    pieceType[landedRook] = Rook;
    // XOR serves both directions. A piece that stays put gives an empty jump, and when king and
    // rook swap squares the two jumps cancel in the colour set, which indeed does not change. The
    // callers rebuild `occupied`.
    const Bitboard kingJump = squareBit(king) ^ squareBit(kingTo), rookJump = squareBit(rook) ^ squareBit(rookTo);
    colorBitboards[color] ^= kingJump ^ rookJump;
    typeBitboards[King] ^= kingJump;
    typeBitboards[Rook] ^= rookJump;
    kingSquare[color] = static_cast<std::int8_t>(landedKing);
    return zobristPiece[King][color][king] ^ zobristPiece[King][color][kingTo] ^ zobristPiece[Rook][color][rook]
           ^ zobristPiece[Rook][color][rookTo];
}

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
    // The right to take en passant lasts one ply. Its old file has already left the key above, and
    // a double step below may set a new one.
    enPassantFile = NoEnPassant;

    if (m.castling) {
        e.isIrreversible = 1;
        k ^= castlingPieces(m, true);
        castlingRights[color] = 0;
    } else {
        const int placed = m.isPromotion ? m.promotionType : m.pieceType;
        k ^= zobristPiece[m.pieceType][color][m.from];
        // En passant fails this test, since its target square is empty; the pawn it takes is
        // removed further down.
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
            // Two ranks are 16 squares: e2 (12) to e4 (28). The file is recorded whether or not an
            // enemy pawn can take there.
            if (std::abs(m.to - m.from) == 16)
                enPassantFile = static_cast<std::int8_t>(fileOf(m.from));
            if (m.isCapture && m.targetColor == NoColor) {
                // The captured pawn stands on the file of the target and the rank of the origin:
                // e5 (36) takes d6 (43) and removes d5 (35).
                int taken = makeSquare(fileOf(m.to), rankOf(m.from));
                pieceColor[taken] = NoColor;
                k ^= zobristPiece[Pawn][opponent][taken];
                colorBitboards[opponent] ^= squareBit(taken);
                typeBitboards[Pawn] ^= squareBit(taken);
            }
        }

        if (m.pieceType == King)
            castlingRights[color] = 0;
        else if (m.pieceType == Rook && castlingRights[color])
            castlingRights[color] &= static_cast<std::int8_t>(~rookRight(castlingRookSquare[color], m.from));
        // A rook taken on its square takes its side's right with it; otherwise
        // another rook reaching that square later could castle.
        if (m.isCapture && castlingRights[opponent])
            castlingRights[opponent] &= static_cast<std::int8_t>(~rookRight(castlingRookSquare[opponent], m.to));
    }

    // Must follow the updates of rights and en-passant file. Whatever did not change cancels
    // against the first XOR.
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
    // unmakeMove takes the side to restore, and whose rights are whose, from this colour.
    e.move.color = sideToMove;
    e.isNullMove = 1;
    e.isIrreversible = 1;
    e.halfMoveClock = halfMoveClock;
    halfMoveClock = nextHalfMoveClock(halfMoveClock);
    // "No en passant" has a key of its own, so it is swapped in here; if no file was set, the two
    // terms cancel. No piece or right changes, so nothing else enters.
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
    // A pass moved no piece, so the restored state above is all there is to undo.
    if (e.isNullMove)
        return;
    if (m.castling) {
        castlingPieces(m, false);
        occupied = colorBitboards[White] | colorBitboards[Black];
        return;
    }

    pieceColor[m.from] = static_cast<std::int8_t>(color);
    // The moving type, not the promoted one, goes back, so a promoted piece becomes a pawn again.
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
    occupied = colorBitboards[White] | colorBitboards[Black];
}

// Looks outward from the square: a knight there would reach the same squares from which an enemy
// knight hits it. Pawns are not symmetric, hence the table by the defender's colour.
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
    // The line mask ignores blockers and is a cheap filter; the slider lookup with the real
    // occupancy runs only when an enemy rook or queen shares a line with the square.
    if ((t.rookLines[square] & straight) && (rookAttacks(square, occupied) & straight))
        return true;
    const Bitboard diagonal = (typeBitboards[Bishop] | typeBitboards[Queen]) & them;
    return (t.bishopLines[square] & diagonal) && (bishopAttacks(square, occupied) & diagonal);
}

} // namespace vrnchess
