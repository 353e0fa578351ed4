/*
 * Sets up the starting position and plays or takes back moves directly on the board arrays. Each
 * Move carries the mover and whatever stood on its target square, so no undo stack is kept and
 * moves must be taken back in reverse order. An empty square is marked in pieceColor alone, and
 * its pieceType may be left over from an earlier piece.
 */
#include "vrnlite/engine.h"

#include "vrnlite/geometry.h"

namespace vrnlite {

namespace {

constexpr std::array<std::int32_t, 8> backRank = {Rook, Knight, Bishop, Queen, King, Bishop, Knight, Rook};

// Puts a rook of colour c on x; the square it leaves is the caller's business.
void placeRook(Engine& e, Square x, std::int32_t c) {
    e.pieceColor[x] = c;
    e.pieceType[x] = Rook;
}

}  // namespace

// Reserves 10 + 3 + 6 + 2 = 21 move buffers, one per ply a search can reach.
Engine::Engine() : searchMoves(MaxSearchPly) {
    // The lists are default Moves already; the blank twins stay so for good.
    for (Square s = 0; s < 64; ++s) {
        // Squares run file first from a1 = 0, so 60 gives file 4, rank 7, which is e8.
        fileOf[s] = s % 8;
        rankOf[s] = s / 8;
    }
    // Indexed by piece type. The evaluation subtracts the king's 9800 before its endgame test:
    // rook and two minor pieces make 1180, under the 1200 limit, while queen and one minor piece
    // make 1310.
    pieceValue = {100, 330, 330, 520, 980, 9800};
    isolatedPawnPenalty = {-12, -14, -16, -20, -20, -16, -14, -12};
    // Must stay zero: evaluateTerms copies it over squareControl to start each evaluation.
    blankSquareControl.fill(0);
    squareControl.fill(0);

    rays = geometry.rays;
    kingTargets = geometry.kingTargets;
    knightTargets = geometry.knightTargets;

    pieceColor.fill(Empty);
    pieceType.fill(Pawn);
    for (int file = 0; file < 8; ++file) {
        pieceType[squareAt(file, 0)] = backRank[file];
        pieceColor[squareAt(file, 0)] = White;
        pieceType[squareAt(file, 1)] = Pawn;
        pieceColor[squareAt(file, 1)] = White;
        pieceType[squareAt(file, 6)] = Pawn;
        pieceColor[squareAt(file, 6)] = Black;
        pieceType[squareAt(file, 7)] = backRank[file];
        pieceColor[squareAt(file, 7)] = Black;
    }
    kingSquare = {4, 60};
    sideToMove = White;
    plyCount = 0;
    whiteCastled = false;
    blackCastled = false;
}

void Engine::makeMove(Move m) {
    const std::int32_t c = pieceColor[m.from];
    const std::int32_t t = pieceType[m.from];
    pieceColor[m.from] = Empty;
    pieceColor[m.to] = c;
    pieceType[m.to] = m.isPromotion ? m.promotionType : t;
    // Relies on sideToMove still naming the mover, so it has to come before the switch of sides
    // below.
    if (m.pieceType == King) kingSquare[sideToMove] = m.to;

    // The king has moved two squares already; bring its rook across.
    switch (m.castlingKind) {
    case WhiteKingSide:
        pieceColor[7] = Empty;
        placeRook(*this, 5, White);
        whiteCastled = true;
        break;
    case BlackKingSide:
        pieceColor[63] = Empty;
        placeRook(*this, 61, Black);
        blackCastled = true;
        break;
    case WhiteQueenSide:
        pieceColor[0] = Empty;
        placeRook(*this, 3, White);
        whiteCastled = true;
        break;
    case BlackQueenSide:
        pieceColor[56] = Empty;
        placeRook(*this, 59, Black);
        blackCastled = true;
        break;
    default:
        break;
    }
    ++plyCount;
    sideToMove = 1 - sideToMove;
}

void Engine::unmakeMove(const Move& m) {
    pieceColor[m.from] = m.color;
    // Taken from m rather than from the board, where a promoted piece now stands on m.to.
    pieceType[m.from] = m.pieceType;
    pieceColor[m.to] = m.targetColor;
    pieceType[m.to] = m.capturedType;
    if (m.pieceType == King) kingSquare[m.color] = m.from;
    sideToMove = 1 - sideToMove;
    switch (m.castlingKind) {
    case WhiteKingSide:
        pieceColor[5] = Empty;
        placeRook(*this, 7, White);
        // Clearing the flag restores the earlier state because castling is offered only while it
        // is false.
        whiteCastled = false;
        break;
    case BlackKingSide:
        pieceColor[61] = Empty;
        placeRook(*this, 63, Black);
        blackCastled = false;
        break;
    case WhiteQueenSide:
        pieceColor[3] = Empty;
        placeRook(*this, 0, White);
        whiteCastled = false;
        break;
    case BlackQueenSide:
        pieceColor[59] = Empty;
        placeRook(*this, 56, Black);
        blackCastled = false;
        break;
    default:
        break;
    }
    --plyCount;
}

// Overwrites only the buffer of the given type; a pawn changes none. Bishop and rook share
// lineRays, so finish with one before loading the other.
void Engine::loadTargets(std::int32_t t, Square s) {
    switch (t) {
    case Knight:
        stepTargets = knightTargets[s];
        break;
    case King:
        stepTargets = kingTargets[s];
        break;
    case Bishop:
        lineRays = {rays[NorthEast][s], rays[SouthEast][s], rays[SouthWest][s], rays[NorthWest][s]};
        break;
    case Rook:
        lineRays = {rays[North][s], rays[East][s], rays[South][s], rays[West][s]};
        break;
    case Queen:
        queenRays = {rays[North][s], rays[NorthEast][s], rays[East][s], rays[SouthEast][s],
                     rays[South][s], rays[SouthWest][s], rays[West][s], rays[NorthWest][s]};
        break;
    default:
        break;
    }
}

}  // namespace vrnlite
