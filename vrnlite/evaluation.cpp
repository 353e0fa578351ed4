#include <algorithm>
#include <cstdlib>

#include "vrnlite/engine.h"
#include "vrnlite/evaluation_tables.h"

namespace vrnlite {

namespace {

constexpr Square D2 = 11, E2 = 12, D3 = 19, E3 = 20, D7 = 51, E7 = 52, D6 = 43, E6 = 44;

int distance(Square a, Square b) {
    return std::max(std::abs(a % 8 - b % 8), std::abs(a / 8 - b / 8));
}

// Pawn placement of one call. The maps are padded by two empty files and
// ranks on every side, so neighbours of edge squares read as empty.
struct PawnLayout {
    std::array<std::array<bool, 12 * 12>, 2> present{};
    std::array<std::array<int, 10>, 2> onFile{};  // file f at index f + 1

    bool at(int color, int file, int rank) const { return present[color][(rank + 2) * 12 + file + 2]; }
    int countOnFile(int color, int file) const { return onFile[color][file + 1]; }

    // Any pawn of `color` on files [fileLow, fileHigh] on the ranks strictly
    // ahead of `rank` for `mover` (towards rank 8 for White, rank 1 for Black).
    bool anyAhead(int color, int fileLow, int fileHigh, int rank, int mover) const {
        const int step = mover == White ? 1 : -1;
        for (int r = rank + step; r >= 0 && r < 8; r += step)
            for (int f = fileLow; f <= fileHigh; ++f)
                if (at(color, f, r)) return true;
        return false;
    }
};

// True when a diagonal from `from` reaches `to` across empty squares only.
bool diagonalReaches(const Engine& e, Square from, Square to) {
    const int df = to % 8 - from % 8, dr = to / 8 - from / 8;
    if (df == 0 || std::abs(df) != std::abs(dr)) return false;
    const int step = (dr > 0 ? 8 : -8) + (df > 0 ? 1 : -1);
    for (Square x = from + step; x != to; x += step)
        if (e.pieceColor[x] != Empty) return false;
    return true;
}

}  // namespace

namespace {

// The eight lines clockwise from north, as indices into Engine::rays, and
// whether each is a rook line (the others are bishop lines).
constexpr std::array<int, 8> clockwiseRays = {0, 4, 2, 5, 1, 6, 3, 7};
constexpr std::array<bool, 8> rookLine = {true, false, true, false, true, false, true, false};

// Does the piece on x, first piece met on a line from s, reach s along it?
// `adjacent` tells whether x is the line's first square.
bool reachesAlongLine(const Engine& e, Square x, Square s, bool isRookLine, bool adjacent) {
    switch (e.pieceType[x]) {
    case Queen:
        return true;
    case Bishop:
        return !isRookLine;
    case Rook:
        return isRookLine;
    case King:
        return adjacent;
    case Pawn:
        if (!adjacent) return false;
        if (e.pieceColor[x] == White) return (e.fileOf[x] != 0 && x + 7 == s) || (e.fileOf[x] != 7 && x + 9 == s);
        return (e.fileOf[x] != 7 && x - 7 == s) || (e.fileOf[x] != 0 && x - 9 == s);
    default:
        return false;
    }
}

// Attackers of s by colour, each piece counted once: the first piece of
// every line through s if it reaches s along that line, plus knights. This
// runs for every empty square of every evaluation, so it reads the geometry
// tables directly instead of copying them into the scratch buffers.
std::array<int, 2> attackersOf(const Engine& e, Square s) {
    std::array<int, 3> count{};  // indexed by colour; Empty never counts
    for (int d = 0; d < 8; ++d) {
        const TargetList& ray = e.rays[clockwiseRays[d]][s];
        for (int i = 0; i < 8 && ray[i] != ListEnd; ++i) {
            const Square x = ray[i];
            if (e.pieceColor[x] == Empty) continue;
            if (reachesAlongLine(e, x, s, rookLine[d], i == 0)) ++count[e.pieceColor[x]];
            break;
        }
    }
    for (Square x : e.knightTargets[s]) {
        if (x == ListEnd) break;
        if (e.pieceType[x] == Knight) ++count[e.pieceColor[x]];
    }
    return {count[White], count[Black]};
}

// Adds +1 (White) or -1 (Black) to squareControl of every empty square the
// piece on s reaches. Summed over all pieces this equals computeSquareControl
// on every empty square (a piece reaches a square along a line exactly when
// it is the first piece met looking back from that square), at a fraction of
// the cost: the walks follow the pieces' moves instead of every line of every
// empty square.
void addControlOfPiece(Engine& e, Square s) {
    static constexpr std::array<int, 4> diagonals = {4, 5, 6, 7};  // NE, SE, SW, NW
    static constexpr std::array<int, 4> straights = {0, 1, 2, 3};  // N, S, E, W
    const int sign = e.pieceColor[s] == White ? 1 : -1;
    auto mark = [&](Square x) {
        if (e.pieceColor[x] == Empty) e.squareControl[x] += sign;
    };
    auto slide = [&](const std::array<int, 4>& directions) {
        for (int d : directions) {
            for (Square x : e.rays[d][s]) {
                if (x == ListEnd) break;
                mark(x);
                if (e.pieceColor[x] != Empty) break;
            }
        }
    };
    switch (e.pieceType[s]) {
    case Pawn:
        if (e.pieceColor[s] == White) {
            if (e.rankOf[s] == 7) break;
            if (e.fileOf[s] != 0) mark(s + 7);
            if (e.fileOf[s] != 7) mark(s + 9);
        } else {
            if (e.rankOf[s] == 0) break;
            if (e.fileOf[s] != 7) mark(s - 7);
            if (e.fileOf[s] != 0) mark(s - 9);
        }
        break;
    case Knight:
    case King:
        for (Square x : e.pieceType[s] == Knight ? e.knightTargets[s] : e.kingTargets[s]) {
            if (x == ListEnd) break;
            mark(x);
        }
        break;
    case Bishop:
        slide(diagonals);
        break;
    case Rook:
        slide(straights);
        break;
    case Queen:
        slide(diagonals);
        slide(straights);
        break;
    default:
        break;
    }
}

}  // namespace

int Engine::countAttackers(Square s, std::int32_t by) {
    return attackersOf(*this, s)[by];
}

void Engine::computeSquareControl(Square s) {
    const std::array<int, 2> attackers = attackersOf(*this, s);
    squareControl[s] += attackers[White] - attackers[Black];
}

int Engine::evaluate() {
    EvaluationTerms terms;
    evaluateTerms(terms);
    return terms.total(sideToMove) - terms.total(1 - sideToMove);
}

void Engine::evaluateTerms(EvaluationTerms& t) {
    t = EvaluationTerms{};
    squareControl = blankSquareControl;
    PawnLayout pawns;
    std::array<int, 2> pawnMaterial{};
    std::array<int, 2> pieceMaterial{};

    // First pass: control of empty squares (see addControlOfPiece), material and pawn placement.
    for (Square s = 0; s < 64; ++s) {
        const std::int32_t c = pieceColor[s];
        if (c == Empty) continue;
        addControlOfPiece(*this, s);
        if (pieceType[s] == Pawn) {
            pawnMaterial[c] += 100;
            pawns.present[c][(rankOf[s] + 2) * 12 + fileOf[s] + 2] = true;
            ++pawns.onFile[c][fileOf[s] + 1];
        } else {
            pieceMaterial[c] += pieceValue[pieceType[s]];
        }
    }

    t.opening = plyCount <= 15;
    t.endgame = std::min(pieceMaterial[White], pieceMaterial[Black]) - pieceValue[King] < 1200;

    // Second pass: positional terms, each added to the side owning the piece.
    for (Square s = 0; s < 64; ++s) {
        const std::int32_t own = pieceColor[s];
        if (own == Empty) {
            const int c = squareControl[s];
            // Black gets one more than its net attackers, White exactly its net attackers.
            if (c > 0) t.squareControl[White] += c;
            else if (c < 0) t.squareControl[Black] += 1 - c;
            continue;
        }
        const std::int32_t enemy = 1 - own;
        const int f = fileOf[s], r = rankOf[s];
        const int ahead = own == White ? 1 : -1;
        // Rank counted from the owner's side: 0 on its first rank, 7 on its last.
        const int relativeRank = own == White ? r : 7 - r;
        const Square tableSquare = own == White ? s : s ^ 56;

        switch (pieceType[s]) {
        case Pawn: {
            int score = 0;
            if (pawns.countOnFile(own, f - 1) == 0 && pawns.countOnFile(own, f + 1) == 0) {
                score += isolatedPawnPenalty[f];
            } else if ((pawns.at(own, f - 1, r + ahead) || pawns.at(own, f + 1, r + ahead)) &&
                       !pawns.at(own, f - 1, r) && !pawns.at(own, f + 1, r)) {
                // Backward: a neighbour has gone ahead and none is left beside it to cover it.
                score -= 6 + 4 * countAttackers(s, enemy);
                if (pawns.countOnFile(enemy, f) == 0) score -= 4;
            }
            if (pawns.countOnFile(own, f) > 1) score -= 12;
            score += t.endgame ? pawnSquareBonusEndgame[tableSquare] : pawnSquareBonus[tableSquare];

            // Blocked centre, counted once per own pawn on the board.
            const Square dHome = own == White ? D2 : D7, dFront = own == White ? D3 : D6;
            const Square eHome = own == White ? E2 : E7, eFront = own == White ? E3 : E6;
            if (pieceColor[dHome] == own && pieceType[dHome] == Pawn && pieceColor[dFront] != Empty) score -= 15;
            if (pieceColor[eHome] == own && pieceType[eHome] == Pawn && pieceColor[eFront] != Empty) score -= 15;

            if (!pawns.anyAhead(enemy, f - 1, f + 1, r, own)) {
                score += 40 * relativeRank - 25;
                // Each square of the path that the enemy attacks or that is occupied slows the pawn.
                if (!(own == White && r == 2)) {
                    for (int pathRank = r + ahead; pathRank >= 0 && pathRank < 8; pathRank += ahead) {
                        const Square x = squareAt(f, pathRank);
                        if (pieceColor[x] != Empty || isAttacked(x, enemy)) score -= 10;
                    }
                }
                if (pieceMaterial[own] - pieceValue[King] < 1200) score += 15 * relativeRank;
            }
            if (distance(s, kingSquare[own]) <= 2) score += 10;
            t.pawns[own] += score;
            break;
        }
        case Knight: {
            int score = knightSquareBonus[tableSquare];
            const int near = t.opening ? 2 : 4;
            for (int rr = std::max(0, r - 2); rr <= std::min(7, r + 2); ++rr)
                for (int ff = std::max(0, f - 2); ff <= std::min(7, f + 2); ++ff)
                    if (pieceColor[squareAt(ff, rr)] == enemy) score += near;
            score -= distance(s, kingSquare[own]);
            if (t.endgame && !pawns.anyAhead(enemy, f - 1, f - 1, r, own) &&
                !pawns.anyAhead(enemy, f + 1, f + 1, r, own))
                score += 8;
            t.knights[own] += score;
            break;
        }
        case Bishop: {
            int score = -4;
            loadTargets(Bishop, s);
            for (const TargetList& ray : lineRays) {
                for (Square x : ray) {
                    if (x == ListEnd) break;
                    if (pieceColor[x] == Empty) {
                        score += 2;
                        continue;
                    }
                    if (pieceColor[x] == own || pieceType[x] == Pawn) break;
                    score += (pieceType[x] == Knight || pieceType[x] == Bishop) ? 2 : 10;
                }
            }
            score += bishopSquareBonus[tableSquare];
            // In the endgame a bishop counts a little more material; later
            // passed-pawn terms of the same pass see the increment.
            if (t.endgame) pieceMaterial[own] += 10;
            for (Square k : kingTargets[kingSquare[enemy]]) {
                if (k == ListEnd) break;
                if (diagonalReaches(*this, k, s)) score += 5;
            }
            t.bishops[own] += score;
            break;
        }
        case Rook: {
            int score = 0;
            loadTargets(Rook, s);
            for (const TargetList& ray : lineRays) {
                for (Square x : ray) {
                    if (x == ListEnd) break;
                    if (pieceColor[x] == Empty) {
                        score += 2;
                        continue;
                    }
                    if (pieceColor[x] == own || pieceType[x] == Pawn) break;
                    score += (pieceType[x] == Queen || pieceType[x] == King) ? 10 : 2;
                }
            }
            if (pawns.countOnFile(own, f) == 0) score += pawns.countOnFile(enemy, f) == 0 ? 14 : 10;
            // Rank 7 for White, but rank 3 (not 2) for Black: the rank bonus is deliberately lopsided.
            if ((own == White && r == 6) || (own == Black && r == 2)) score += 10;
            if (!t.opening && distance(s, kingSquare[enemy]) > 4) score -= 2;
            t.rooks[own] += score;
            break;
        }
        case Queen:
            if (!t.opening && distance(s, kingSquare[enemy]) > 4) t.queens[own] -= 2;
            break;
        case King: {
            int score = t.endgame ? kingSquareBonusEndgame[tableSquare] : kingSquareBonus[tableSquare];
            if (pawns.countOnFile(own, f) == 0) score += 23;
            // The neighbouring file looked at: b for a king on a, the left one
            // for b..d, the right one for e..g, none for h.
            const int sideFile = f == 0 ? 1 : (f <= 3 ? f - 1 : (f <= 6 ? f + 1 : -1));
            if (sideFile >= 0 && pawns.countOnFile(own, sideFile) == 0) score += 23;
            bool shelter = false;
            for (Square x : kingTargets[s]) {
                if (x == ListEnd) break;
                if (pieceColor[x] == own && pieceType[x] == Pawn) shelter = true;
            }
            if (!shelter) score -= 8;
            const bool castled = own == White ? whiteCastled : blackCastled;
            if (castled) score += 10;
            else if (s != (own == White ? 4 : 60)) score -= 40;
            t.kings[own] += score;
            break;
        }
        default:
            break;
        }
    }
    t.material[White] = pawnMaterial[White] + pieceMaterial[White];
    t.material[Black] = pawnMaterial[Black] + pieceMaterial[Black];
}

}  // namespace vrnlite
