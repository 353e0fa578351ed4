#include "vrnchess/movegen/precalculated_move_generation.h"
#include "reference_evaluation.h"

#include <algorithm>
#include <array>

namespace vrnchess::reference {

namespace {

// Piece-square tables from White's side, a1 first, h8 last; Black reads them
// at the mirrored square.
constexpr std::int32_t PawnTable[64] = {
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0, -40, -40,   0,   0,   0,
      1,   2,   3, -10, -10,   3,   2,   1,
      2,   4,   6,   8,   8,   6,   4,   2,
      3,   6,   9,  12,  12,   9,   6,   3,
      4,   8,  12,  16,  16,  12,   8,   4,
      5,  10,  15,  20,  20,  15,  10,   5,
      0,   0,   0,   0,   0,   0,   0,   0,
};

constexpr std::int32_t KnightTable[64] = {
    -10, -30, -10, -10, -10, -10, -30, -10,
    -10,   0,   0,   0,   0,   0,   0, -10,
    -10,   0,   5,   5,   5,   5,   0, -10,
    -10,   0,   5,  10,  10,   5,   0, -10,
    -10,   0,   5,  10,  10,   5,   0, -10,
    -10,   0,   5,   5,   5,   5,   0, -10,
    -10,   0,   0,   0,   0,   0,   0, -10,
    -10, -10, -10, -10, -10, -10, -10, -10,
};

constexpr std::int32_t BishopTable[64] = {
    -10, -10, -20, -10, -10, -20, -10, -10,
    -10,   0,   0,   0,   0,   0,   0, -10,
    -10,   0,   5,   5,   5,   5,   0, -10,
    -10,   0,   5,  10,  10,   5,   0, -10,
    -10,   0,   5,  10,  10,   5,   0, -10,
    -10,   0,   5,   5,   5,   5,   0, -10,
    -10,   0,   0,   0,   0,   0,   0, -10,
    -10, -10, -10, -10, -10, -10, -10, -10,
};

// While the opponent still has more than WeakMaterial of pieces.
constexpr std::int32_t KingTable[64] = {
      0,  20,  40, -20,   0, -20,  40,  20,
    -20, -20, -20, -20, -20, -20, -20, -20,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -40, -40, -40, -40, -40, -40, -40, -40,
};

constexpr std::int32_t KingEndgameTable[64] = {
      0,  10,  20,  30,  30,  20,  10,   0,
     10,  20,  30,  40,  40,  30,  20,  10,
     20,  30,  40,  50,  50,  40,  30,  20,
     30,  40,  50,  60,  60,  50,  40,  30,
     30,  40,  50,  60,  60,  50,  40,  30,
     20,  30,  40,  50,  50,  40,  30,  20,
     10,  20,  30,  40,  40,  30,  20,  10,
      0,  10,  20,  30,  30,  20,  10,   0,
};

// Attacker codes by piece type. They are odd numbers, not all primes: a
// product divisible by 3 may stem from a pawn or from a rook.
constexpr int PawnCode = 3;
constexpr int KnightCode = 5;
constexpr int BishopCode = 7;
constexpr int RookCode = 9;
constexpr int QueenCode = 11;
constexpr int KingCode = 13;

// At most this much of the opponent's piece material makes a side's pieces
// and king play by their endgame terms.
constexpr int WeakMaterial = 1000;
// The king's table value and shelter count in full at this much opposing
// piece material and proportionally less below.
constexpr int KingSafetyScale = 3100;
// The opening lasts while fewer plies than this are recorded.
constexpr int OpeningPlies = 20;

// Ray order of the attacker record and the pin test. Even directions run
// along ranks and files, odd ones along diagonals.
using Rows = PrecalculatedMoveGeneration::Rows;
constexpr Rows PrecalculatedMoveGeneration::* RayOrder[8] = {
    &PrecalculatedMoveGeneration::northRay,     &PrecalculatedMoveGeneration::northEastRay,
    &PrecalculatedMoveGeneration::eastRay,      &PrecalculatedMoveGeneration::southEastRay,
    &PrecalculatedMoveGeneration::southRay,     &PrecalculatedMoveGeneration::southWestRay,
    &PrecalculatedMoveGeneration::westRay,      &PrecalculatedMoveGeneration::northWestRay,
};
constexpr int NorthEast = 1, SouthEast = 3, SouthWest = 5, NorthWest = 7;
constexpr int NoDirection = -1;

constexpr bool isDiagonal(int direction) { return direction & 1; }

// No ray is longer than seven squares, so every ray row holds its ListEnd
// and a walk may run until it meets it.
constexpr bool everyRayEnds()
{
    for (auto rows : RayOrder)
        for (int s = 0; s < 64; ++s)
            if ((precalculatedMoves.*rows)[s][7] != ListEnd)
                return false;
    return true;
}
static_assert(everyRayEnds());

// Codes of ReferenceEvaluation::occupant: a piece is type + 8 * colour, so that
// code >> 3 is its colour. The edge code stands at ListEnd and ends walks.
constexpr int EmptyCode = 7;
constexpr int EdgeCode = 15;
constexpr int CodeCount = 16;
constexpr int pieceCode(int color, int type) { return type + 8 * color; }
constexpr bool isPieceCode(int code) { return (code & 7) <= King; }

using FactorRow = std::array<std::int8_t, CodeCount>;

// The attacker factor of the first piece met on a ray, by the attacking
// colour, the direction, whether the piece stands on the ray's first square,
// and its code (1 for the other colour's pieces, empty squares and the
// edge). A king or a pawn counts only from the first square, a pawn only
// when it captures towards the ray's origin; a piece that cannot move along
// the ray (a knight included) only blocks it.
using FactorTable = std::array<std::array<std::array<FactorRow, 2>, 8>, 2>;

constexpr FactorTable makeRayFactors()
{
    FactorTable factors{};
    for (int attacker = 0; attacker < 2; ++attacker)
        for (int direction = 0; direction < 8; ++direction)
            for (int first = 0; first < 2; ++first)
                for (int code = 0; code < CodeCount; ++code) {
                    int factor = 1;
                    if (isPieceCode(code) && code >> 3 == attacker) {
                        switch (code & 7) {
                        case King: factor = first ? KingCode : 1; break;
                        case Queen: factor = QueenCode; break;
                        case Rook: factor = isDiagonal(direction) ? 1 : RookCode; break;
                        case Bishop: factor = isDiagonal(direction) ? BishopCode : 1; break;
                        case Pawn: {
                            // White pawns capture north, so they stand south of their target.
                            const bool captures = attacker == White
                                ? direction == SouthEast || direction == SouthWest
                                : direction == NorthEast || direction == NorthWest;
                            factor = first && captures ? PawnCode : 1;
                            break;
                        }
                        default: break;
                        }
                    }
                    factors[attacker][direction][first][code] = static_cast<std::int8_t>(factor);
                }
    return factors;
}
constexpr FactorTable RayFactors = makeRayFactors();

constexpr std::array<FactorRow, 2> makeKnightFactors()
{
    std::array<FactorRow, 2> factors{};
    for (int attacker = 0; attacker < 2; ++attacker)
        for (int code = 0; code < CodeCount; ++code)
            factors[attacker][code] = code == pieceCode(attacker, Knight) ? KnightCode : 1;
    return factors;
}
constexpr std::array<FactorRow, 2> KnightFactors = makeKnightFactors();

// What a square does to a slider's mobility walk, by the slider's colour and
// the square's code: pawns and own pieces stop it; it looks through enemy
// pieces, with a bonus for the heavy ones it lines up on.
enum Step : std::int8_t { Free, Stop, Through, ThroughHeavy };
using StepRow = std::array<std::int8_t, CodeCount>;

constexpr std::array<StepRow, 2> makeSteps(bool rookHeavy)
{
    std::array<StepRow, 2> steps{};
    for (int color = 0; color < 2; ++color)
        for (int code = 0; code < CodeCount; ++code) {
            const int type = code & 7;
            Step step = Stop;
            if (code == EmptyCode)
                step = Free;
            else if (isPieceCode(code) && code >> 3 != color && type != Pawn)
                step = type == Queen || type == King || (rookHeavy && type == Rook) ? ThroughHeavy : Through;
            steps[color][code] = static_cast<std::int8_t>(step);
        }
    return steps;
}
constexpr auto BishopSteps = makeSteps(true); // a bishop's heavy pieces: rook, queen, king
constexpr auto RookSteps = makeSteps(false);  // a rook's: queen, king

constexpr int mirror(int square) { return square ^ 56; }

constexpr int tableSquare(int square, int color) { return color == White ? square : mirror(square); }

constexpr int distance(int a, int b)
{
    const int files = fileOf(a) > fileOf(b) ? fileOf(a) - fileOf(b) : fileOf(b) - fileOf(a);
    const int ranks = rankOf(a) > rankOf(b) ? rankOf(a) - rankOf(b) : rankOf(b) - rankOf(a);
    return files > ranks ? files : ranks;
}

// The index in RayOrder of the ray from `from` that passes `to`, or
// NoDirection. Only that ray can meet `to`, so a test that would walk all
// eight rays of `from` looking for `to` walks this one alone.
constexpr int directionBetween(int from, int to)
{
    const int files = fileOf(to) - fileOf(from);
    const int ranks = rankOf(to) - rankOf(from);
    if (files == 0)
        return ranks > 0 ? 0 : ranks < 0 ? 4 : NoDirection;
    if (ranks == 0)
        return files > 0 ? 2 : 6;
    if (files == ranks)
        return files > 0 ? 1 : 5;
    if (files == -ranks)
        return files > 0 ? 3 : 7;
    return NoDirection;
}

// How many pieces a product of attacker codes stands for, as the king term
// counts them: one queen at most, then up to two each of rooks, bishops and
// knights, the rest taken as pawns. Two pawns (3 * 3) read as one rook.
int attackerCount(std::int64_t product)
{
    int count = 0;
    if (product % QueenCode == 0) {
        product /= QueenCode;
        count = 1;
    }
    for (int code : {RookCode, BishopCode, KnightCode}) {
        for (int repeat = 0; repeat < 2 && product % code == 0; ++repeat) {
            product /= code;
            ++count;
        }
    }
    // A king has at most two checkers in a real game; the cap keeps absurd
    // set-up positions from overflowing the score.
    const std::int64_t total = count + product / PawnCode;
    return total < 16 ? static_cast<int>(total) : 16;
}

} // namespace

ReferenceEvaluation::ReferenceEvaluation(const EvaluationParameters& weights) : parameters(weights)
{
    pieceValues[Pawn] = parameters.pawnValue;
    pieceValues[Knight] = parameters.knightValue;
    pieceValues[Bishop] = parameters.bishopValue;
    pieceValues[Rook] = parameters.rookValue;
    pieceValues[Queen] = parameters.queenValue;
    pieceValues[King] = parameters.kingValue;
    std::copy(std::begin(parameters.isolatedPawn), std::end(parameters.isolatedPawn), isolatedByFile);
}

int ReferenceEvaluation::evaluate(const Board& board)
{
    // 1. Reset the work arrays.
    std::fill(std::begin(pawnRank[White]), std::end(pawnRank[White]), 7);
    std::fill(std::begin(pawnRank[Black]), std::end(pawnRank[Black]), 0);
    std::fill(&attackProduct[0][0], &attackProduct[0][0] + 2 * 64, 1);
    pieceMaterial[White] = pieceMaterial[Black] = 0;
    pawnMaterial[White] = pawnMaterial[Black] = 0;
    occupant[64] = occupant[ListEnd] = EdgeCode;

    // 2. Material and the rearmost pawn of every file; the squares' codes
    // for the walks.
    for (int s = 0; s < 64; ++s) {
        const int color = board.pieceColor[s];
        if (color == NoColor) {
            occupant[s] = EmptyCode;
            continue;
        }
        const int type = board.pieceType[s];
        occupant[s] = static_cast<std::int8_t>(pieceCode(color, type));
        if (type == Pawn) {
            pawnMaterial[color] += pieceValues[Pawn];
            std::int32_t& rank = pawnRank[color][fileOf(s) + 1];
            rank = color == White ? std::min(rank, rankOf(s)) : std::max(rank, rankOf(s));
        } else {
            pieceMaterial[color] += pieceValues[type];
        }
    }

    // 3. The phase: opening by plies, endgame per side by the opponent's pieces.
    int score[2] = {pawnMaterial[White] + pieceMaterial[White], pawnMaterial[Black] + pieceMaterial[Black]};
    const bool opening = board.historyCount < OpeningPlies;
    const bool weak[2] = {pieceMaterial[Black] <= WeakMaterial, pieceMaterial[White] <= WeakMaterial};

    // 4. The pieces in square order, each with the attackers of its own
    // square. Pawns use no record and get none.
    const PrecalculatedMoveGeneration& tables = precalculatedMoves;
    for (int s = 0; s < 64; ++s) {
        const int code = occupant[s];
        if (code == EmptyCode)
            continue;
        const int color = code >> 3;
        const int type = code & 7;
        if (type == Pawn) {
            score[color] += pawnTerms(s, color);
            continue;
        }
        recordAttackers(tables, s);
        switch (type) {
        case Knight: score[color] += knightTerms(board, s, color, weak[color], opening); break;
        case Bishop: score[color] += bishopTerms(board, s, color, weak[color]); break;
        case Rook: score[color] += rookTerms(board, s, color, weak[color]); break;
        case Queen: score[color] += threatAndPin(board, s, color, Queen, weak[color]); break;
        default: score[color] += kingTerms(s, color, weak[color]); break;
        }
    }

    // 5. From the side to move's point of view.
    return board.sideToMove == White ? score[White] - score[Black] : score[Black] - score[White];
}

// The first piece on each ray, with its factor for that ray, and every
// knight a jump away. Most factors are 1; the products are split into short
// independent chains (straight and diagonal rays, two halves of the jumps)
// so that the multiplications overlap.
void ReferenceEvaluation::recordAttackers(const PrecalculatedMoveGeneration& tables, int square)
{
    std::int64_t whiteStraight = 1, whiteDiagonal = 1, whiteJumps = 1, whiteJumpsToo = 1;
    std::int64_t blackStraight = 1, blackDiagonal = 1, blackJumps = 1, blackJumpsToo = 1;
    for (int direction = 0; direction < 8; direction += 2) {
        const std::int32_t* ray = (tables.*RayOrder[direction])[square];
        int i = 0;
        while (occupant[ray[i]] == EmptyCode)
            ++i;
        const int code = occupant[ray[i]];
        whiteStraight *= RayFactors[White][direction][i == 0][code];
        blackStraight *= RayFactors[Black][direction][i == 0][code];
    }
    for (int direction = 1; direction < 8; direction += 2) {
        const std::int32_t* ray = (tables.*RayOrder[direction])[square];
        int i = 0;
        while (occupant[ray[i]] == EmptyCode)
            ++i;
        const int code = occupant[ray[i]];
        whiteDiagonal *= RayFactors[White][direction][i == 0][code];
        blackDiagonal *= RayFactors[Black][direction][i == 0][code];
    }
    const std::int32_t* jumps = tables.knightJumps[square];
    for (int i = 0; i < 8; i += 2) {
        const int code = occupant[jumps[i]];
        const int codeToo = occupant[jumps[i + 1]];
        whiteJumps *= KnightFactors[White][code];
        blackJumps *= KnightFactors[Black][code];
        whiteJumpsToo *= KnightFactors[White][codeToo];
        blackJumpsToo *= KnightFactors[Black][codeToo];
    }
    attackProduct[White][square] = whiteStraight * whiteDiagonal * (whiteJumps * whiteJumpsToo);
    attackProduct[Black][square] = blackStraight * blackDiagonal * (blackJumps * blackJumpsToo);
}

// Are the squares strictly between `from` and `to`, along `direction`, empty?
// Precondition: `to` lies on that ray of `from`.
bool ReferenceEvaluation::clearBetween(const PrecalculatedMoveGeneration& tables, int from, int to, int direction) const
{
    const std::int32_t* ray = (tables.*RayOrder[direction])[from];
    for (int i = 0; ray[i] != to; ++i)
        if (occupant[ray[i]] != EmptyCode)
            return false;
    return true;
}

// Pinned against its own king: the piece is the first one on a ray from the
// king and the next one behind it is an enemy slider moving along that ray.
bool ReferenceEvaluation::isPinned(const Board& board, int square, int color) const
{
    const PrecalculatedMoveGeneration& tables = precalculatedMoves;
    const int king = board.kingSquare[color];
    const int direction = directionBetween(king, square);
    if (direction == NoDirection || !clearBetween(tables, king, square, direction))
        return false;
    const std::int32_t* ray = (tables.*RayOrder[direction])[square];
    int i = 0;
    while (occupant[ray[i]] == EmptyCode)
        ++i;
    const int code = occupant[ray[i]];
    if (!isPieceCode(code) || code >> 3 == color)
        return false;
    const int type = code & 7;
    return type == Queen || type == (isDiagonal(direction) ? Bishop : Rook);
}

// A piece is threatened when attacked and either undefended or attacked by
// something that may be worth less: codes divisible by 3 (pawn or rook) for
// minor pieces, by 3, 5 or 7 for a rook, by 3, 5, 7 or 9 for a queen.
int ReferenceEvaluation::threatAndPin(const Board& board, int square, int color, int type, bool weak) const
{
    const std::int64_t attackers = attackProduct[color ^ 1][square];
    const std::int64_t defenders = attackProduct[color][square];
    int value = 0;
    if (attackers > 1) {
        bool threatened = defenders == 1 || attackers % PawnCode == 0;
        if (type >= Rook)
            threatened = threatened || attackers % KnightCode == 0 || attackers % BishopCode == 0;
        if (type == Queen)
            threatened = threatened || attackers % RookCode == 0;
        if (threatened)
            value += weak ? parameters.hangingPieceEndgame : parameters.hangingPiece;
    }
    if (isPinned(board, square, color))
        value += weak ? parameters.pinnedPieceEndgame : parameters.pinnedPiece;
    return value;
}

int ReferenceEvaluation::pawnTerms(int square, int color) const
{
    const std::int32_t* own = pawnRank[color];
    const std::int32_t* enemy = pawnRank[color ^ 1];
    const int f = fileOf(square);
    const int r = rankOf(square);
    const EvaluationParameters& w = parameters;
    int value = PawnTable[tableSquare(square, color)];
    if (color == White) {
        if (own[f + 1] < r)
            value += w.doubledPawn;
        if (own[f] == 7 && own[f + 2] == 7)
            value += isolatedByFile[f];
        else if (own[f] > r && own[f + 2] > r)
            value += w.backwardPawn;
        if (enemy[f] <= r && enemy[f + 1] <= r && enemy[f + 2] <= r) {
            value += w.passedPawnPerRank * r;
            bool pathFree = true;
            for (int t = square + 8; t < 64 && pathFree; t += 8)
                pathFree = occupant[t] == EmptyCode;
            if (pathFree)
                value += w.passedPawnFreePath;
        }
    } else {
        if (own[f + 1] > r)
            value += w.doubledPawn;
        if (own[f] == 0 && own[f + 2] == 0)
            value += isolatedByFile[f];
        else if (own[f] < r && own[f + 2] < r)
            value += w.backwardPawn;
        if (enemy[f] >= r && enemy[f + 1] >= r && enemy[f + 2] >= r) {
            value += w.passedPawnPerRank * (7 - r);
            bool pathFree = true;
            for (int t = square - 8; t >= 0 && pathFree; t -= 8)
                pathFree = occupant[t] == EmptyCode;
            if (pathFree)
                value += w.passedPawnFreePath;
        }
    }
    return value;
}

int ReferenceEvaluation::knightTerms(const Board& board, int square, int color, bool weak, bool opening) const
{
    const EvaluationParameters& w = parameters;
    int value = threatAndPin(board, square, color, Knight, weak);
    value += KnightTable[tableSquare(square, color)];

    // Enemy pieces of any kind within two squares.
    const int f = fileOf(square);
    const int r = rankOf(square);
    const int enemyColor = color ^ 1;
    int near = 0;
    for (int rank = std::max(r - 2, 0); rank <= std::min(r + 2, 7); ++rank)
        for (int file = std::max(f - 2, 0); file <= std::min(f + 2, 7); ++file)
            near += board.pieceColor[makeSquare(file, rank)] == enemyColor;
    value += near * (opening ? w.knightNearEnemyOpening : w.knightNearEnemy);

    value += w.knightKingDistance * distance(square, board.kingSquare[color]);

    // Outpost: no enemy pawn on a neighbouring file stands where it could
    // still advance to attack the knight.
    if (weak) {
        const std::int32_t* enemy = pawnRank[enemyColor];
        const bool outpost = color == White ? enemy[f] <= r && enemy[f + 2] <= r
                                            : enemy[f] >= r && enemy[f + 2] >= r;
        if (outpost)
            value += w.knightOutpost;
    }
    return value;
}

// Free squares plus enemy pieces looked through, each heavy one with `bonus`.
int ReferenceEvaluation::mobility(const PrecalculatedMoveGeneration& tables, int square, int firstDirection,
                         const StepRow& steps, int bonus) const
{
    int count = 0;
    for (int direction = firstDirection; direction < 8; direction += 2) {
        const std::int32_t* ray = (tables.*RayOrder[direction])[square];
        for (int i = 0;; ++i) {
            const int step = steps[occupant[ray[i]]];
            if (step == Stop)
                break;
            ++count;
            if (step == ThroughHeavy)
                count += bonus;
        }
    }
    return count;
}

int ReferenceEvaluation::bishopTerms(const Board& board, int square, int color, bool weak) const
{
    const EvaluationParameters& w = parameters;
    const PrecalculatedMoveGeneration& tables = precalculatedMoves;
    int value = threatAndPin(board, square, color, Bishop, weak);
    value += BishopTable[tableSquare(square, color)];
    if (weak)
        value += w.bishopEndgame;

    // King zone: squares next to the enemy king that the bishop sees, the
    // square it stands on not included.
    const std::int32_t* steps = tables.kingSteps[board.kingSquare[color ^ 1]];
    for (int i = 0; i < 8 && steps[i] != ListEnd; ++i) {
        const int zone = steps[i];
        const int direction = directionBetween(zone, square);
        if (direction != NoDirection && isDiagonal(direction) && clearBetween(tables, zone, square, direction))
            value += w.bishopKingZone;
    }

    return value - 4 + mobility(tables, square, NorthEast, BishopSteps[color], w.bishopLineOnHeavyPiece);
}

int ReferenceEvaluation::rookTerms(const Board& board, int square, int color, bool weak) const
{
    const EvaluationParameters& w = parameters;
    int value = threatAndPin(board, square, color, Rook, weak);

    const int file = fileOf(square) + 1;
    const bool white = color == White;
    if (pawnRank[color][file] == (white ? 7 : 0))
        value += pawnRank[color ^ 1][file] == (white ? 0 : 7) ? w.rookOpenFile : w.rookHalfOpenFile;
    if (rankOf(square) == (white ? 6 : 1))
        value += w.rookOnSeventh;

    return value + mobility(precalculatedMoves, square, 0, RookSteps[color], w.rookLineOnQueenOrKing);
}

int ReferenceEvaluation::kingTerms(int square, int color, bool weak) const
{
    const EvaluationParameters& w = parameters;
    int value = w.kingAttacker * attackerCount(attackProduct[color ^ 1][square]);
    if (weak)
        return value + KingEndgameTable[tableSquare(square, color)];

    // Table value and shelter, scaled by the opponent's piece material.
    int bracket = KingTable[tableSquare(square, color)];
    const int f = fileOf(square);
    if (f <= 2) {
        bracket += shelter(color, 0) + shelter(color, 1) + shelter(color, 2) / 2;
    } else if (f >= 5) {
        bracket += shelter(color, 7) + shelter(color, 6) + shelter(color, 5) / 2;
    } else {
        // A king still in the centre suffers from files without any pawn.
        for (int file = f - 1; file <= f + 1; ++file)
            if (pawnRank[White][file + 1] == 7 && pawnRank[Black][file + 1] == 0)
                bracket += w.kingOpenFile;
    }
    return value + bracket * pieceMaterial[color ^ 1] / KingSafetyScale;
}

// The pawns of one file in front of a castled king: how far the own pawn has
// moved and how close the enemy pawn has come.
int ReferenceEvaluation::shelter(int color, int file) const
{
    const EvaluationParameters& w = parameters;
    const int own = pawnRank[color][file + 1];
    const int enemy = pawnRank[color ^ 1][file + 1];
    // Ranks counted from the king's own side of the board.
    const bool white = color == White;
    const int ownRank = white ? own : 7 - own;
    const int enemyRank = white ? enemy : 7 - enemy;
    int value = 0;
    if (ownRank == 7)
        value += w.shieldPawnMissing;
    else if (ownRank == 2)
        value += w.shieldPawnAdvancedOne;
    else if (ownRank != 1)
        value += w.shieldPawnAdvancedMore;
    if (enemyRank == 0)
        value += w.shieldNoEnemyPawn;
    else if (enemyRank == 2)
        value += w.shieldEnemyPawnNear;
    else if (enemyRank == 3)
        value += w.shieldEnemyPawnFar;
    return value;
}

} // namespace vrnchess::reference
