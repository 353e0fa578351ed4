#include "vrnchess/board/board.h"

namespace vrnchess {

namespace {

constexpr bool onLastRank(int square) { return square < 8 || square >= 56; }

} // namespace

void Board::addMoveIfLegal(MoveList& list, int isCapture, int to, int from, int type, int castling,
                           int isPromotion, int promotionType)
{
    Move& m = list.moves[list.count];
    const int color = sideToMove;
    m.to = static_cast<std::int8_t>(to);
    m.from = static_cast<std::int8_t>(from);
    m.pieceType = static_cast<std::int8_t>(type);
    m.color = static_cast<std::int8_t>(color);
    m.promotionType = static_cast<std::int8_t>(promotionType);
    m.castling = static_cast<std::int8_t>(castling);
    m.targetColor = pieceColor[to];
    m.capturedType = static_cast<std::int8_t>(isCapture && m.targetColor == (color ^ 1) ? pieceType[to] : 0);
    m.isCapture = static_cast<std::int8_t>(isCapture);
    m.isPromotion = static_cast<std::int8_t>(isPromotion);
    // Undefended: nobody of the opponent's attacks the destination before the move.
    m.value = static_cast<std::int16_t>(isCapture && !isAttacked(to, color));
    m.givesCheck = 0;

    makeMove(m);
    if (!isAttacked(kingSquare[color], color)) {
        m.givesCheck = static_cast<std::int8_t>(isAttacked(kingSquare[sideToMove], sideToMove));
        ++list.count;
    }
    unmakeMove();
}

void Board::addMove(MoveList& list, int type, int isCapture, int to, int from, int castling)
{
    if (type == Pawn && onLastRank(to)) {
        for (int promotion : {Queen, Rook, Bishop, Knight})
            addMoveIfLegal(list, isCapture, to, from, type, castling, 1, promotion);
    } else {
        addMoveIfLegal(list, isCapture, to, from, type, castling, 0, 0);
    }
}

template <bool CapturesOnly>
void Board::generate(MoveList& list)
{
    list.count = 0;
    const PrecalculatedMoveGeneration& t = *moveTables;
    const int us = sideToMove;
    const int them = us ^ 1;

    // Steps of a king or knight: quiet onto empty squares, captures onto the opponent's.
    auto steps = [&](const std::int32_t* row, int type, int from) {
        for (int i = 0; i < 8 && row[i] != ListEnd; ++i) {
            const int to = row[i];
            if (pieceColor[to] == them)
                addMove(list, type, 1, to, from, 0);
            else if (!CapturesOnly && pieceColor[to] == NoColor)
                addMove(list, type, 0, to, from, 0);
        }
    };
    auto slide = [&](const std::int32_t* ray, int type, int from) {
        for (int i = 0; i < 8 && ray[i] != ListEnd; ++i) {
            const int to = ray[i];
            if (pieceColor[to] == NoColor) {
                if (!CapturesOnly)
                    addMove(list, type, 0, to, from, 0);
                continue;
            }
            if (pieceColor[to] == them)
                addMove(list, type, 1, to, from, 0);
            break;
        }
    };

    for (int s = 0; s < 64; ++s) {
        if (pieceColor[s] != us)
            continue;
        const int f = fileOf(s);
        switch (pieceType[s]) {
        case Pawn:
            if (us == White) {
                if (!CapturesOnly && pieceColor[s + 8] == NoColor) {
                    addMove(list, Pawn, 0, s + 8, s, 0);
                    if (s < 16 && pieceColor[s + 16] == NoColor)
                        addMove(list, Pawn, 0, s + 16, s, 0);
                }
                if (f != 0 && pieceColor[s + 7] == Black)
                    addMove(list, Pawn, 1, s + 7, s, 0);
                if (f != 7 && pieceColor[s + 9] == Black)
                    addMove(list, Pawn, 1, s + 9, s, 0);
                if (s >= 32 && s < 40) {
                    if (enPassantFile == f + 1)
                        addMove(list, Pawn, 1, s + 9, s, 0);
                    else if (enPassantFile == f - 1)
                        addMove(list, Pawn, 1, s + 7, s, 0);
                }
            } else {
                if (!CapturesOnly && pieceColor[s - 8] == NoColor) {
                    addMove(list, Pawn, 0, s - 8, s, 0);
                    if (s >= 48 && pieceColor[s - 16] == NoColor)
                        addMove(list, Pawn, 0, s - 16, s, 0);
                }
                if (f != 7 && pieceColor[s - 7] == White)
                    addMove(list, Pawn, 1, s - 7, s, 0);
                if (f != 0 && pieceColor[s - 9] == White)
                    addMove(list, Pawn, 1, s - 9, s, 0);
                if (s >= 24 && s < 32) {
                    if (enPassantFile == f + 1)
                        addMove(list, Pawn, 1, s - 7, s, 0);
                    else if (enPassantFile == f - 1)
                        addMove(list, Pawn, 1, s - 9, s, 0);
                }
            }
            break;
        case Knight: steps(t.knightJumps[s], Knight, s); break;
        case Bishop:
            for (auto* ray : {t.northEastRay[s], t.southEastRay[s], t.southWestRay[s], t.northWestRay[s]})
                slide(ray, Bishop, s);
            break;
        case Rook:
            for (auto* ray : {t.northRay[s], t.southRay[s], t.eastRay[s], t.westRay[s]})
                slide(ray, Rook, s);
            break;
        case Queen:
            for (auto* ray : {t.northRay[s], t.northEastRay[s], t.eastRay[s], t.southEastRay[s], t.southRay[s],
                              t.southWestRay[s], t.westRay[s], t.northWestRay[s]})
                slide(ray, Queen, s);
            break;
        case King:
            steps(t.kingSteps[s], King, s);
            if (CapturesOnly)
                break;
            if (us == White && s == 4) {
                if ((castlingRights[White] & KingSideRight) && pieceType[7] == Rook && pieceColor[7] == White
                    && pieceColor[5] == NoColor && pieceColor[6] == NoColor && !isAttacked(4, us)
                    && !isAttacked(5, us) && !isAttacked(6, us))
                    addMove(list, King, 0, 6, 4, 1);
                if ((castlingRights[White] & QueenSideRight) && pieceType[0] == Rook && pieceColor[0] == White
                    && pieceColor[3] == NoColor && pieceColor[2] == NoColor && pieceColor[1] == NoColor
                    && !isAttacked(4, us) && !isAttacked(3, us) && !isAttacked(2, us))
                    addMove(list, King, 0, 2, 4, 2);
            } else if (us == Black && s == 60) {
                if ((castlingRights[Black] & KingSideRight) && pieceType[63] == Rook && pieceColor[63] == Black
                    && pieceColor[61] == NoColor && pieceColor[62] == NoColor && !isAttacked(60, us)
                    && !isAttacked(61, us) && !isAttacked(62, us))
                    addMove(list, King, 0, 62, 60, 1);
                if ((castlingRights[Black] & QueenSideRight) && pieceType[56] == Rook && pieceColor[56] == Black
                    && pieceColor[59] == NoColor && pieceColor[58] == NoColor && pieceColor[57] == NoColor
                    && !isAttacked(60, us) && !isAttacked(59, us) && !isAttacked(58, us))
                    addMove(list, King, 0, 58, 60, 2);
            }
            break;
        default: break;
        }
    }
}

void Board::generateMoves(MoveList& list) { generate<false>(list); }

void Board::generateCaptures(MoveList& list) { generate<true>(list); }

} // namespace vrnchess
