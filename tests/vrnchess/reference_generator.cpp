/*
 * Lists the legal moves, or only the legal captures, of the side to move by walking the 64 squares
 * of the mailbox. Each candidate goes through addMove to addMoveIfLegal, which plays it on the
 * board, asks isAttacked about the mover's own king, and takes it back. The board is therefore
 * changed and restored many times during one call, and the walk relies on unmakeMove bringing it
 * back exactly. isAttacked works the other way round, looking outward from the target square along
 * the same precalculated tables.
 */
#include "vrnchess/movegen/move_generator.h"
#include "vrnchess/movegen/precalculated_move_generation.h"
#include "reference_generator.h"

namespace vrnchess::reference {

namespace {

// Tests both back ranks without asking for the colour, since a pawn never moves backwards and can
// only arrive on its far one.
constexpr bool onLastRank(int square) { return square < 8 || square >= 56; }

void addMoveIfLegal(Board& b, MoveList& list, int isCapture, int to, int from, int type, int castling,
                    int isPromotion, int promotionType)
{
    // Written in place and kept only if count is raised below; the next candidate overwrites a
    // rejected one. The array thus needs a free slot beyond the legal moves already stored.
    Move& m = list.moves[list.count];
    const int color = b.sideToMove;
    m.to = static_cast<std::int8_t>(to);
    m.from = static_cast<std::int8_t>(from);
    m.pieceType = static_cast<std::int8_t>(type);
    m.color = static_cast<std::int8_t>(color);
    m.promotionType = static_cast<std::int8_t>(promotionType);
    m.castling = static_cast<std::int8_t>(castling);
    m.targetColor = b.pieceColor[to];
    // En passant lands on an empty square, so its targetColor is not the enemy's and capturedType
    // stays 0 although isCapture is 1.
    m.capturedType = static_cast<std::int8_t>(isCapture && m.targetColor == (color ^ 1) ? b.pieceType[to] : 0);
    m.isCapture = static_cast<std::int8_t>(isCapture);
    m.isPromotion = static_cast<std::int8_t>(isPromotion);
    // 1 for a capture of a piece the enemy does not defend, otherwise 0. Asked before the move is
    // made, so the capturing piece still blocks its own line and a defender behind it is not seen.
    m.value = static_cast<std::int16_t>(isCapture && !isAttacked(b, to, color));
    m.givesCheck = 0;

    // Testing after the move covers pins, evasions and king steps alike: a king retreating along a
    // rook's line no longer shields the square behind it.
    b.makeMove(m);
    if (!isAttacked(b, b.kingSquare[color], color)) {
        // makeMove has passed the turn, so sideToMove is now the opponent and this asks whether
        // his king is attacked.
        m.givesCheck = static_cast<std::int8_t>(isAttacked(b, b.kingSquare[b.sideToMove], b.sideToMove));
        ++list.count;
    }
    b.unmakeMove();
}

// A pawn reaching the last rank becomes four entries, queen first, with each tested for legality
// on its own.
void addMove(Board& b, MoveList& list, int type, int isCapture, int to, int from, int castling)
{
    if (type == Pawn && onLastRank(to)) {
        for (int promotion : {Queen, Rook, Bishop, Knight})
            addMoveIfLegal(b, list, isCapture, to, from, type, castling, 1, promotion);
    } else {
        addMoveIfLegal(b, list, isCapture, to, from, type, castling, 0, 0);
    }
}

// With CapturesOnly, quiet moves, quiet promotions and castling are left out, while en passant and
// capturing promotions stay. The captures come in the same order as in the full list.
template <bool CapturesOnly>
void generate(Board& b, MoveList& list)
{
    list.count = 0;
    const PrecalculatedMoveGeneration& t = precalculatedMoves;
    const int us = b.sideToMove;
    const int them = us ^ 1;
    const std::int8_t* pieceColor = b.pieceColor;

    // A knight or king with eight targets fills the row, so the bound of 8 ends the loop where no
    // ListEnd is met.
    auto steps = [&](const std::int32_t* row, int type, int from) {
        for (int i = 0; i < 8 && row[i] != ListEnd; ++i) {
            const int to = row[i];
            if (pieceColor[to] == them)
                addMove(b, list, type, 1, to, from, 0);
            else if (!CapturesOnly && pieceColor[to] == NoColor)
                addMove(b, list, type, 0, to, from, 0);
        }
    };
    auto slide = [&](const std::int32_t* ray, int type, int from) {
        for (int i = 0; i < 8 && ray[i] != ListEnd; ++i) {
            const int to = ray[i];
            if (pieceColor[to] == NoColor) {
                if (!CapturesOnly)
                    addMove(b, list, type, 0, to, from, 0);
                continue;
            }
            if (pieceColor[to] == them)
                addMove(b, list, type, 1, to, from, 0);
            break;
        }
    };
    auto attacked = [&](int square) { return isAttacked(b, square, us); };

    for (int s = 0; s < 64; ++s) {
        if (pieceColor[s] != us)
            continue;
        const int f = fileOf(s);
        switch (b.pieceType[s]) {
        case Pawn:
            if (us == White) {
                // s + 8 is not range-checked, so no pawn may stand on its last rank.
                if (!CapturesOnly && pieceColor[s + 8] == NoColor) {
                    addMove(b, list, Pawn, 0, s + 8, s, 0);
                    // Nested in the single step, so a piece directly ahead stops the double step
                    // too: from 12, both 20 and 28 must be empty.
                    if (s < 16 && pieceColor[s + 16] == NoColor)
                        addMove(b, list, Pawn, 0, s + 16, s, 0);
                }
                // Without the file test a pawn on 8 would capture on 15, wrapping from the a-file
                // to the h-file.
                if (f != 0 && pieceColor[s + 7] == Black)
                    addMove(b, list, Pawn, 1, s + 7, s, 0);
                if (f != 7 && pieceColor[s + 9] == Black)
                    addMove(b, list, Pawn, 1, s + 9, s, 0);
                // Only a pawn on its fifth rank can take en passant: from 36 (file 4) with
                // enPassantFile 5 it goes to 45. The value meaning no en passant must lie outside
                // -1 to 8, or an edge pawn would match it.
                if (s >= 32 && s < 40) {
                    if (b.enPassantFile == f + 1)
                        addMove(b, list, Pawn, 1, s + 9, s, 0);
                    else if (b.enPassantFile == f - 1)
                        addMove(b, list, Pawn, 1, s + 7, s, 0);
                }
            } else {
                if (!CapturesOnly && pieceColor[s - 8] == NoColor) {
                    addMove(b, list, Pawn, 0, s - 8, s, 0);
                    if (s >= 48 && pieceColor[s - 16] == NoColor)
                        addMove(b, list, Pawn, 0, s - 16, s, 0);
                }
                // Black's steps mirror White's, so -7 leads towards the h-file and is barred
                // there: 55 - 7 would wrap to 48.
                if (f != 7 && pieceColor[s - 7] == White)
                    addMove(b, list, Pawn, 1, s - 7, s, 0);
                if (f != 0 && pieceColor[s - 9] == White)
                    addMove(b, list, Pawn, 1, s - 9, s, 0);
                if (s >= 24 && s < 32) {
                    if (b.enPassantFile == f + 1)
                        addMove(b, list, Pawn, 1, s - 7, s, 0);
                    else if (b.enPassantFile == f - 1)
                        addMove(b, list, Pawn, 1, s - 9, s, 0);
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
                // The legality test only sees the king on its final square, so the start square
                // and the one crossed are checked here. The rook is looked for as well as the
                // right.
                if ((b.castlingRights[White] & KingSideRight) && b.pieceType[7] == Rook && pieceColor[7] == White
                    && pieceColor[5] == NoColor && pieceColor[6] == NoColor && !attacked(4) && !attacked(5)
                    && !attacked(6))
                    addMove(b, list, King, 0, 6, 4, 1);
                // Square 1 must be empty for the rook to pass but may be attacked, as the king
                // never crosses it.
                if ((b.castlingRights[White] & QueenSideRight) && b.pieceType[0] == Rook && pieceColor[0] == White
                    && pieceColor[3] == NoColor && pieceColor[2] == NoColor && pieceColor[1] == NoColor
                    && !attacked(4) && !attacked(3) && !attacked(2))
                    addMove(b, list, King, 0, 2, 4, 2);
            } else if (us == Black && s == 60) {
                if ((b.castlingRights[Black] & KingSideRight) && b.pieceType[63] == Rook && pieceColor[63] == Black
                    && pieceColor[61] == NoColor && pieceColor[62] == NoColor && !attacked(60) && !attacked(61)
                    && !attacked(62))
                    addMove(b, list, King, 0, 62, 60, 1);
                if ((b.castlingRights[Black] & QueenSideRight) && b.pieceType[56] == Rook && pieceColor[56] == Black
                    && pieceColor[59] == NoColor && pieceColor[58] == NoColor && pieceColor[57] == NoColor
                    && !attacked(60) && !attacked(59) && !attacked(58))
                    addMove(b, list, King, 0, 58, 60, 2);
            }
            break;
        default: break;
        }
    }
}

} // namespace

// An empty list means checkmate or stalemate.
void generateMoves(Board& board, MoveList& list) { generate<false>(board, list); }

// An empty list says nothing about mate, as quiet moves may remain.
void generateCaptures(Board& board, MoveList& list) { generate<true>(board, list); }

// color is the side being attacked, whatever stands on the square, which may be empty; the
// attackers are the other side's pieces.
bool isAttacked(const Board& board, int square, int color)
{
    const PrecalculatedMoveGeneration& t = precalculatedMoves;
    // Straight and diagonal rays alternate clockwise from north, so an odd index means a diagonal.
    // Reordering them would break that test.
    const std::int32_t* rays[8] = {t.northRay[square], t.northEastRay[square], t.eastRay[square],
                                   t.southEastRay[square], t.southRay[square], t.southWestRay[square],
                                   t.westRay[square], t.northWestRay[square]};
    for (int d = 0; d < 8; ++d) {
        const bool diagonal = d & 1;
        const std::int32_t* ray = rays[d];
        for (int i = 0; i < 8 && ray[i] != ListEnd; ++i) {
            const int p = ray[i];
            const int c = board.pieceColor[p];
            if (c == NoColor)
                continue;
            if (c == color)
                break;
            switch (board.pieceType[p]) {
            case Queen: return true;
            case Rook:
                if (!diagonal) return true;
                break;
            case Bishop:
                if (diagonal) return true;
                break;
            case King:
                // Index 0 is the adjacent square, the only distance at which a king or a pawn
                // attacks.
                if (i == 0) return true;
                break;
            case Pawn:
                if (i == 0) {
                    // The pawn must look towards the square: a white one on 12 attacks 19 and 21,
                    // but not 20 ahead of it or 3 and 5 behind.
                    if (c == White && ((square == p + 7 && fileOf(p) != 0) || (square == p + 9 && fileOf(p) != 7)))
                        return true;
                    if (c == Black && ((square == p - 7 && fileOf(p) != 7) || (square == p - 9 && fileOf(p) != 0)))
                        return true;
                }
                break;
            default: break;
            }
            // The breaks above only leave the switch. This one ends the ray, because a piece that
            // does not attack along it still blocks whatever stands behind.
            break;
        }
    }
    // Knight jumps are symmetric, so the squares a knight would reach from here are those it could
    // attack from.
    const std::int32_t* jumps = t.knightJumps[square];
    for (int i = 0; i < 8 && jumps[i] != ListEnd; ++i) {
        const int p = jumps[i];
        if (board.pieceColor[p] != NoColor && board.pieceColor[p] != color && board.pieceType[p] == Knight)
            return true;
    }
    return false;
}

} // namespace vrnchess::reference
