/*
 * Builds the moves of the side to move, orders them for the search and answers questions about
 * attacks and legality. The generators walk the board and pass each move to addMove, which files
 * it in one of four lists shared through the Engine; orderedMoves and orderedCaptures sort those
 * lists and copy them into the caller's buffer. Generated moves may leave the mover's own king
 * attacked, so callers use isLegal where that matters. loadTargets fills scratch lists that the
 * generators and isAttacked share, so a loaded list must be used up before the next attack test.
 */
#include <algorithm>

#include "vrnlite/engine.h"

namespace vrnlite {

namespace {

// Appends m to list unless the list is full. Full lists only occur in set-up
// positions with more men than a game can have (see the capacities).
template <std::size_t N>
void append(std::array<Move, N>& list, std::int32_t& count, const Move& m) {
    if (count < static_cast<std::int32_t>(N)) list[count++] = m;
}

// Resets a working list to default Moves. Entries past the old count were
// never written since the last reset, so only the used prefix needs copying.
template <std::size_t N>
void resetList(std::array<Move, N>& list, const std::array<Move, N>& blank, std::int32_t& count) {
    // count still holds the old length here, so the copy has to come before it is zeroed.
    std::copy_n(blank.begin(), count, list.begin());
    count = 0;
}

// Stable insertion sort: the lists are short, it allocates nothing, and moves
// of equal key keep the generation order (a1 to h8, then the piece's own order).
template <std::size_t N>
void sortList(std::array<Move, N>& list, std::int32_t count) {
    for (std::int32_t i = 1; i < count; ++i) {
        // A result of zero or less means the pair is already in order. The inner loop likewise
        // shifts only on a strictly positive result, which is what keeps equal moves in place.
        if (compareMoves(list[i - 1], list[i]) <= 0) continue;
        const Move m = list[i];
        std::int32_t j = i;
        while (j > 0 && compareMoves(list[j - 1], m) > 0) {
            list[j] = list[j - 1];
            --j;
        }
        list[j] = m;
    }
}

// Appends after what out already holds, so the caller must zero out.count before the first call.
// GeneratedCapacity is the sum of the four list capacities, so all the lists fit together.
template <std::size_t N>
void copyOut(const std::array<Move, N>& list, std::int32_t count, GeneratedMoves& out) {
    std::copy_n(list.begin(), count, out.moves.begin() + out.count);
    out.count += count;
}

constexpr Square E1 = 4, F1 = 5, G1 = 6, H1 = 7, D1 = 3, C1 = 2, B1 = 1, A1 = 0;
constexpr Square E8 = 60, F8 = 61, G8 = 62, H8 = 63, D8 = 59, C8 = 58, B8 = 57, A8 = 56;

}  // namespace

// Records the target square's contents from the board as it stands, so it must run before the move
// is made. The caller vouches for the geometry and for isCapture; this method only decides the
// list and expands promotions.
void Engine::addMove(Square from, Square to, std::int32_t type, bool isCapture, std::int32_t castlingKind) {
    Move m;
    m.to = to;
    m.from = from;
    m.color = sideToMove;
    m.capturedType = pieceType[to];
    m.targetColor = pieceColor[to];
    m.isCapture = isCapture ? 1 : 0;
    m.givesCheck = 0;
    m.pieceType = type;
    // No colour test is needed: white pawns only move up and black pawns only down, so either end
    // rank means promotion. One pawn step becomes four moves.
    if (type == Pawn && (rankOf[to] == 0 || rankOf[to] == 7)) {
        m.isPromotion = 1;
        m.castlingKind = NoCastling;
        // Quiet under-promotions put the knight before the bishop, captures the bishop first.
        if (isCapture) {
            for (std::int32_t p : {Queen, Rook, Bishop, Knight}) {
                m.promotionType = p;
                append(promotionCaptureMoves, promotionCaptureCount, m);
            }
        } else {
            for (std::int32_t p : {Queen, Rook, Knight, Bishop}) {
                m.promotionType = p;
                append(promotionMoves, promotionCount, m);
            }
        }
        return;
    }
    if (isCapture) {
        m.castlingKind = NoCastling;
        append(captureMoves, captureCount, m);
    } else {
        m.castlingKind = type == Pawn ? NoCastling : castlingKind;
        append(quietMoves, quietCount, m);
    }
}

// Fills all four lists for sideToMove, scanning from a1 to h8. The lists are overwritten by the
// next call, so a caller that recurses must first take a copy, as orderedMoves does.
void Engine::generateMoves() {
    resetList(quietMoves, blankQuietMoves, quietCount);
    resetList(captureMoves, blankCaptureMoves, captureCount);
    resetList(promotionMoves, blankPromotionMoves, promotionCount);
    resetList(promotionCaptureMoves, blankPromotionCaptureMoves, promotionCaptureCount);

    // This relies on White and Black being 0 and 1 in some order.
    const std::int32_t us = sideToMove, them = 1 - sideToMove;
    for (Square s = 0; s < 64; ++s) {
        if (pieceColor[s] != us) continue;
        const std::int32_t type = pieceType[s];
        switch (type) {
        case Pawn:
            // A pawn on its last rank can only stand in a set-up position; it has no moves.
            if (rankOf[s] == (us == White ? 7 : 0)) break;
            if (us == White) {
                // The double step is nested in the single one so that a pawn cannot jump over a
                // piece. From e2 (12) it needs both 20 and 28 empty.
                if (pieceColor[s + 8] == Empty) {
                    addMove(s, s + 8, Pawn, false, NoCastling);
                    if (s < 16 && pieceColor[s + 16] == Empty) addMove(s, s + 16, Pawn, false, NoCastling);
                }
                // The file tests stop captures from wrapping round the board: from a4 (24), adding
                // 7 gives 31, which is h4. Leaving out the last rank above keeps these indices
                // below 64.
                if (fileOf[s] != 0 && pieceColor[s + 7] == Black) addMove(s, s + 7, Pawn, true, NoCastling);
                if (fileOf[s] != 7 && pieceColor[s + 9] == Black) addMove(s, s + 9, Pawn, true, NoCastling);
            } else {
                // The same steps downwards: squares above 47 are the seventh rank and up, so a
                // pawn on e7 (52) may reach 44 and then 36.
                if (pieceColor[s - 8] == Empty) {
                    addMove(s, s - 8, Pawn, false, NoCastling);
                    if (s > 47 && pieceColor[s - 16] == Empty) addMove(s, s - 16, Pawn, false, NoCastling);
                }
                if (fileOf[s] != 7 && pieceColor[s - 7] == White) addMove(s, s - 7, Pawn, true, NoCastling);
                if (fileOf[s] != 0 && pieceColor[s - 9] == White) addMove(s, s - 9, Pawn, true, NoCastling);
            }
            break;
        case Knight:
        case King:
            loadTargets(type, s);
            for (Square x : stepTargets) {
                if (x == ListEnd) break;
                if (pieceColor[x] == Empty) addMove(s, x, type, false, NoCastling);
                else if (pieceColor[x] == them) addMove(s, x, type, true, NoCastling);
            }
            // Castling must wait until the step loop is done, because isAttacked reloads
            // stepTargets and would replace the king's own targets.
            if (type == King) {
                // Only the castled flag and the pieces on their squares count:
                // earlier king or rook moves are not recorded.
                if (us == White && !whiteCastled && s == E1) {
                    if (pieceType[H1] == Rook && pieceColor[H1] == White && pieceColor[F1] == Empty &&
                        pieceColor[G1] == Empty && !isAttacked(E1, Black) && !isAttacked(F1, Black) &&
                        !isAttacked(G1, Black))
                        addMove(E1, G1, King, false, WhiteKingSide);
                    // b1 has to be empty for the rook to pass but may be attacked, since the king
                    // only crosses d1 and lands on c1.
                    if (pieceType[A1] == Rook && pieceColor[A1] == White && pieceColor[D1] == Empty &&
                        pieceColor[C1] == Empty && pieceColor[B1] == Empty && !isAttacked(E1, Black) &&
                        !isAttacked(D1, Black) && !isAttacked(C1, Black))
                        addMove(E1, C1, King, false, WhiteQueenSide);
                } else if (us == Black && !blackCastled && s == E8) {
                    if (pieceType[H8] == Rook && pieceColor[H8] == Black && pieceColor[F8] == Empty &&
                        pieceColor[G8] == Empty && !isAttacked(E8, White) && !isAttacked(F8, White) &&
                        !isAttacked(G8, White))
                        addMove(E8, G8, King, false, BlackKingSide);
                    if (pieceType[A8] == Rook && pieceColor[A8] == Black && pieceColor[D8] == Empty &&
                        pieceColor[C8] == Empty && pieceColor[B8] == Empty && !isAttacked(E8, White) &&
                        !isAttacked(D8, White) && !isAttacked(C8, White))
                        addMove(E8, C8, King, false, BlackQueenSide);
                }
            }
            break;
        case Bishop:
        case Rook:
        case Queen: {
            loadTargets(type, s);
            const TargetList* first = type == Queen ? queenRays.data() : lineRays.data();
            const int rayCount = type == Queen ? 8 : 4;
            for (int d = 0; d < rayCount; ++d) {
                // A ray ends before a piece of our own and on the first enemy piece, which is
                // captured. It holds at most seven squares, so ListEnd always has room in the
                // eight entries.
                for (Square x : first[d]) {
                    if (x == ListEnd || pieceColor[x] == us) break;
                    if (pieceColor[x] == them) {
                        addMove(s, x, type, true, NoCastling);
                        break;
                    }
                    addMove(s, x, type, false, NoCastling);
                }
            }
            break;
        }
        default:
            break;
        }
    }
}

// Refills only the two capture lists; the quiet and plain promotion lists keep whatever an earlier
// call left there, so they must not be read after this. Captures are found by the same rules as in
// generateMoves.
void Engine::generateCaptures() {
    resetList(captureMoves, blankCaptureMoves, captureCount);
    resetList(promotionCaptureMoves, blankPromotionCaptureMoves, promotionCaptureCount);

    const std::int32_t us = sideToMove, them = 1 - sideToMove;
    for (Square s = 0; s < 64; ++s) {
        if (pieceColor[s] != us) continue;
        const std::int32_t type = pieceType[s];
        switch (type) {
        case Pawn:
            if (rankOf[s] == (us == White ? 7 : 0)) break;
            if (us == White) {
                if (fileOf[s] != 0 && pieceColor[s + 7] == Black) addMove(s, s + 7, Pawn, true, NoCastling);
                if (fileOf[s] != 7 && pieceColor[s + 9] == Black) addMove(s, s + 9, Pawn, true, NoCastling);
            } else {
                if (fileOf[s] != 7 && pieceColor[s - 7] == White) addMove(s, s - 7, Pawn, true, NoCastling);
                if (fileOf[s] != 0 && pieceColor[s - 9] == White) addMove(s, s - 9, Pawn, true, NoCastling);
            }
            break;
        case Knight:
        case King:
            loadTargets(type, s);
            for (Square x : stepTargets) {
                if (x == ListEnd) break;
                if (pieceColor[x] == them) addMove(s, x, type, true, NoCastling);
            }
            break;
        case Bishop:
        case Rook:
        case Queen: {
            loadTargets(type, s);
            const TargetList* first = type == Queen ? queenRays.data() : lineRays.data();
            const int rayCount = type == Queen ? 8 : 4;
            for (int d = 0; d < rayCount; ++d) {
                for (Square x : first[d]) {
                    if (x == ListEnd || pieceColor[x] == us) break;
                    if (pieceColor[x] == them) {
                        addMove(s, x, type, true, NoCastling);
                        break;
                    }
                }
            }
            break;
        }
        default:
            break;
        }
    }
}

// Looks outwards from s as if a queen and then a knight stood there, and asks whether a piece of
// colour by meets that line or jump. What stands on s itself plays no part. It overwrites
// queenRays and stepTargets.
bool Engine::isAttacked(Square s, std::int32_t by) {
    loadTargets(Queen, s);
    // Directions clockwise from north; odd-numbered ones (1 north, 3 east, ...) are the rook lines.
    for (int d = 1; d <= 8; ++d) {
        const TargetList& ray = queenRays[d - 1];
        for (int i = 0; i < 8 && ray[i] != ListEnd; ++i) {
            const Square x = ray[i];
            if (pieceColor[x] == Empty) continue;
            // A piece of the other colour shields s from everything behind it.
            if (pieceColor[x] != by) break;
            switch (pieceType[x]) {
            case King:
                if (i == 0) return true;
                break;
            case Bishop:
                if (d % 2 == 0) return true;
                break;
            case Rook:
                if (d % 2 == 1) return true;
                break;
            case Queen:
                return true;
            case Pawn:
                if (i == 0) {
                    // A white pawn on d4 (27) attacks 34 and 36, that is c5 and e5. The test
                    // starts from the pawn's square, so a pawn straight ahead of s or on the wrong
                    // side of it does not count.
                    if (by == White && ((fileOf[x] != 0 && x + 7 == s) || (fileOf[x] != 7 && x + 9 == s)))
                        return true;
                    if (by == Black && ((fileOf[x] != 7 && x - 7 == s) || (fileOf[x] != 0 && x - 9 == s)))
                        return true;
                }
                break;
            default:
                break;
            }
            // The first piece met closes the line even if it cannot attack along it, such as a
            // bishop on a file.
            break;
        }
    }
    loadTargets(Knight, s);
    for (Square x : stepTargets) {
        if (x == ListEnd) break;
        if (pieceColor[x] == by && pieceType[x] == Knight) return true;
    }
    return false;
}

// Any value other than the two colours gives false, which also guards the index into kingSquare.
// The stored king square must agree with the board.
bool Engine::isInCheck(std::int32_t color) {
    if (color != White && color != Black) return false;
    return isAttacked(kingSquare[color], 1 - color);
}

// A higher key is tried earlier. Captures rank by victim type minus attacker type, so for the same
// victim the attacker with the lower type number goes first; a capturing promotion adds the
// promoted type to that.
int moveOrderKey(const Move& m) {
    if (m.isPromotion) return m.promotionType + (m.isCapture ? m.capturedType - m.pieceType + 6 : 0);
    if (m.isCapture) return m.capturedType - m.pieceType + 6;
    int key = 0;
    // Rewards pawns arriving on the sixth or seventh rank as their side sees it: White's e5-e6
    // lands on 44 and gets 100. Castling gets 10 and other quiet moves 0.
    if (m.pieceType == Pawn && ((m.color == White && m.to >= 40) || (m.color == Black && m.to < 24))) key += 100;
    if (m.castlingKind != NoCastling) key += 10;
    return key;
}

// The sign is reversed on purpose: the larger key compares as smaller, so an ascending sort puts
// it first.
int compareMoves(const Move& a, const Move& b) {
    const int ka = moveOrderKey(a), kb = moveOrderKey(b);
    if (ka > kb) return -1;
    if (ka < kb) return 1;
    return 0;
}

// Keys are compared only within a list, so category outweighs key: even the lowest promotion comes
// before the best plain capture. Copying into out lets the caller go on iterating after deeper
// calls have refilled the shared lists.
void Engine::orderedMoves(GeneratedMoves& out) {
    generateMoves();
    sortList(promotionCaptureMoves, promotionCaptureCount);
    sortList(promotionMoves, promotionCount);
    sortList(captureMoves, captureCount);
    sortList(quietMoves, quietCount);
    out.count = 0;
    copyOut(promotionCaptureMoves, promotionCaptureCount, out);
    copyOut(promotionMoves, promotionCount, out);
    copyOut(captureMoves, captureCount, out);
    copyOut(quietMoves, quietCount, out);
}

// Capturing promotions come first here too, but promotions without a capture are left out.
void Engine::orderedCaptures(GeneratedMoves& out) {
    generateCaptures();
    sortList(promotionCaptureMoves, promotionCaptureCount);
    sortList(captureMoves, captureCount);
    out.count = 0;
    copyOut(promotionCaptureMoves, promotionCaptureCount, out);
    copyOut(captureMoves, captureCount, out);
}

// Plays the move, tests the mover's king and takes the move back. The colour comes from m rather
// than from sideToMove, so the test does not depend on whose turn it is after makeMove.
bool Engine::isLegal(const Move& m) {
    makeMove(m);
    const bool legal = !isInCheck(m.color);
    unmakeMove(m);
    return legal;
}

// Stops at the first legal move. False covers both mate and stalemate; the caller tells them apart
// with isInCheck.
bool Engine::hasLegalMove() {
    GeneratedMoves moves;
    orderedMoves(moves);
    for (std::int32_t i = 0; i < moves.count; ++i)
        if (isLegal(moves.moves[i])) return true;
    return false;
}

}  // namespace vrnlite
