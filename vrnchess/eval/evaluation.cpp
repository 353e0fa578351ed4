#include "vrnchess/eval/evaluation.h"

#include <algorithm>
#include <array>

namespace vrnchess {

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
// product divisible by 3 may stem from a pawn or from a rook. The threat test
// and the king's attacker count are defined on the product of the codes of a
// square's attackers; the threat test needs only which kinds attack (below),
// the count is taken from the product itself.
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

constexpr Bitboard FileA = 0x0101010101010101ULL;
constexpr Bitboard FileH = FileA << 7;

// The compiler's popcount is a library call unless the build assumes the
// processor instruction, which it does not; this branch-free count is inlined.
constexpr int countSquares(Bitboard b)
{
    b -= (b >> 1) & 0x5555555555555555ULL;
    b = (b & 0x3333333333333333ULL) + ((b >> 2) & 0x3333333333333333ULL);
    b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((b * 0x0101010101010101ULL) >> 56);
}

// The squares within two of a square, itself included: the reach of the
// knight's near-enemy term.
constexpr std::array<Bitboard, 64> makeNearBoxes()
{
    std::array<Bitboard, 64> boxes{};
    for (int s = 0; s < 64; ++s)
        for (int rank = rankOf(s) - 2; rank <= rankOf(s) + 2; ++rank)
            for (int file = fileOf(s) - 2; file <= fileOf(s) + 2; ++file)
                if (rank >= 0 && rank < 8 && file >= 0 && file < 8)
                    boxes[s] |= squareBit(makeSquare(file, rank));
    return boxes;
}
constexpr std::array<Bitboard, 64> NearBoxes = makeNearBoxes();

constexpr int mirror(int square) { return square ^ 56; }

constexpr int tableSquare(int square, int color) { return color == White ? square : mirror(square); }

constexpr int distance(int a, int b)
{
    const int files = fileOf(a) > fileOf(b) ? fileOf(a) - fileOf(b) : fileOf(b) - fileOf(a);
    const int ranks = rankOf(a) > rankOf(b) ? rankOf(a) - rankOf(b) : rankOf(b) - rankOf(a);
    return files > ranks ? files : ranks;
}

// How many pieces a product of attacker codes stands for, as the king term
// counts them: one queen at most, then up to two each of rooks, bishops and
// knights, the rest taken as pawns. Two pawns (3 * 3) read as one rook, and
// what is left of a crowd (a second queen: 11) is read as pawns too.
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

std::int64_t codePower(int code, int count)
{
    std::int64_t power = 1;
    for (int i = 0; i < count; ++i)
        power *= code;
    return power;
}

} // namespace

Evaluation::Evaluation(const EvaluationParameters& weights) : parameters(weights)
{
    pieceValues[Pawn] = parameters.pawnValue;
    pieceValues[Knight] = parameters.knightValue;
    pieceValues[Bishop] = parameters.bishopValue;
    pieceValues[Rook] = parameters.rookValue;
    pieceValues[Queen] = parameters.queenValue;
    pieceValues[King] = parameters.kingValue;
    std::copy(std::begin(parameters.isolatedPawn), std::end(parameters.isolatedPawn), isolatedByFile);
}

int Evaluation::evaluate(const Board& board)
{
    // Material by counting the square sets.
    for (int color : {White, Black}) {
        pawnMaterial[color] = countSquares(board.pieces(color, Pawn)) * pieceValues[Pawn];
        int material = 0;
        for (int type = Knight; type <= King; ++type)
            material += countSquares(board.pieces(color, type)) * pieceValues[type];
        pieceMaterial[color] = material;
    }
    fillPawnRanks(board);

    // The phase: opening by plies, endgame per side by the opponent's pieces.
    const bool opening = board.historyCount < OpeningPlies;
    const bool weak[2] = {pieceMaterial[Black] <= WeakMaterial, pieceMaterial[White] <= WeakMaterial};

    AttackMaps attacks[2];
    fillAttacks(board, White, attacks[White]);
    fillAttacks(board, Black, attacks[Black]);

    // Every term is a sum over pieces, so each kind of piece is scored in one
    // go, in any order.
    int score[2];
    for (int color : {White, Black}) {
        const AttackMaps& own = attacks[color];
        const AttackMaps& enemy = attacks[color ^ 1];
        score[color] = pawnMaterial[color] + pieceMaterial[color] + pawnTerms(board, color)
                       + hangingAndPinned(board, color, own, enemy, weak[color])
                       + knightTerms(board, color, weak[color], opening) + bishopTerms(board, color, weak[color])
                       + rookTerms(board, color) + kingTerms(board, color, weak[color], enemy);
    }

    // From the side to move's point of view.
    return board.sideToMove == White ? score[White] - score[Black] : score[Black] - score[White];
}

// The rearmost pawn of every file: the square set of the file with a
// sentinel on the rank that stands for "no pawn".
void Evaluation::fillPawnRanks(const Board& board)
{
    const Bitboard white = board.pieces(White, Pawn);
    const Bitboard black = board.pieces(Black, Pawn);
    pawnRank[White][0] = pawnRank[White][9] = 7;
    pawnRank[Black][0] = pawnRank[Black][9] = 0;
    for (int file = 0; file < 8; ++file) {
        const Bitboard mask = FileA << file;
        pawnRank[White][file + 1] = rankOf(lowestSquare((white & mask) | squareBit(makeSquare(file, 7))));
        pawnRank[Black][file + 1] = rankOf(highestSquare((black & mask) | squareBit(makeSquare(file, 0))));
    }
}

// A square is attacked by a colour's piece exactly when that piece would
// stand first on one of the square's rays (or a jump or a step away) and can
// move along that line: the attack sets of the pieces, unioned per kind.
void Evaluation::fillAttacks(const Board& board, int color, AttackMaps& maps) const
{
    const Bitboard occupied = board.occupied;
    const Bitboard pawns = board.pieces(color, Pawn);
    maps.pawns = color == White ? ((pawns & ~FileA) << 7) | ((pawns & ~FileH) << 9)
                                : ((pawns & ~FileA) >> 9) | ((pawns & ~FileH) >> 7);
    maps.knights = 0;
    for (Bitboard b = board.pieces(color, Knight); b; b &= b - 1)
        maps.knights |= bitboardTables.knightAttacks[lowestSquare(b)];
    maps.bishops = 0;
    for (Bitboard b = board.pieces(color, Bishop); b; b &= b - 1)
        maps.bishops |= bishopAttacks(lowestSquare(b), occupied);
    maps.rooks = 0;
    for (Bitboard b = board.pieces(color, Rook); b; b &= b - 1)
        maps.rooks |= rookAttacks(lowestSquare(b), occupied);
    maps.queens = 0;
    for (Bitboard b = board.pieces(color, Queen); b; b &= b - 1)
        maps.queens |= bishopAttacks(lowestSquare(b), occupied) | rookAttacks(lowestSquare(b), occupied);
    maps.king = bitboardTables.kingAttacks[board.kingSquare[color]];
    maps.all = maps.pawns | maps.knights | maps.bishops | maps.rooks | maps.queens | maps.king;
}

// Threatened pieces: attacked, and either undefended or attacked by something
// that may be worth less. For a knight or bishop that is a pawn or a rook (the
// codes divisible by 3); for a rook or queen also a knight or bishop (3, 5, 7;
// a queen's divisor 9 adds nothing that 3 does not catch). Pinned pieces: the
// only piece between the own king and an enemy slider moving along that line.
int Evaluation::hangingAndPinned(const Board& board, int color, const AttackMaps& own, const AttackMaps& enemy,
                                 bool weak) const
{
    const EvaluationParameters& w = parameters;
    const int enemyColor = color ^ 1;
    const Bitboard minors = board.pieces(color, Knight) | board.pieces(color, Bishop);
    const Bitboard majors = board.pieces(color, Rook) | board.pieces(color, Queen);

    const Bitboard exposed = ~own.all | enemy.pawns | enemy.rooks;
    const Bitboard hanging = enemy.all & ((minors & exposed) | (majors & (exposed | enemy.knights | enemy.bishops)));

    const int king = board.kingSquare[color];
    const Bitboard enemyQueens = board.pieces(enemyColor, Queen);
    Bitboard snipers = (bitboardTables.rookLines[king] & (board.pieces(enemyColor, Rook) | enemyQueens))
                       | (bitboardTables.bishopLines[king] & (board.pieces(enemyColor, Bishop) | enemyQueens));
    Bitboard pinned = 0;
    for (; snipers; snipers &= snipers - 1) {
        const Bitboard between = bitboardTables.between[king][lowestSquare(snipers)] & board.occupied;
        if (between && !(between & (between - 1)))
            pinned |= between;
    }
    pinned &= minors | majors;

    return countSquares(hanging) * (weak ? w.hangingPieceEndgame : w.hangingPiece)
           + countSquares(pinned) * (weak ? w.pinnedPieceEndgame : w.pinnedPiece);
}

int Evaluation::pawnTerms(const Board& board, int color) const
{
    const std::int32_t* own = pawnRank[color];
    const std::int32_t* enemy = pawnRank[color ^ 1];
    const EvaluationParameters& w = parameters;
    int value = 0;
    for (Bitboard pawns = board.pieces(color, Pawn); pawns; pawns &= pawns - 1) {
        const int square = lowestSquare(pawns);
        const int f = fileOf(square);
        const int r = rankOf(square);
        value += PawnTable[tableSquare(square, color)];
        if (color == White) {
            if (own[f + 1] < r)
                value += w.doubledPawn;
            if (own[f] == 7 && own[f + 2] == 7)
                value += isolatedByFile[f];
            else if (own[f] > r && own[f + 2] > r)
                value += w.backwardPawn;
            if (enemy[f] <= r && enemy[f + 1] <= r && enemy[f + 2] <= r) {
                value += w.passedPawnPerRank * r;
                if (!(bitboardTables.rays[static_cast<int>(Ray::North)][square] & board.occupied))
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
                if (!(bitboardTables.rays[static_cast<int>(Ray::South)][square] & board.occupied))
                    value += w.passedPawnFreePath;
            }
        }
    }
    return value;
}

int Evaluation::knightTerms(const Board& board, int color, bool weak, bool opening) const
{
    const EvaluationParameters& w = parameters;
    const int enemyColor = color ^ 1;
    const Bitboard enemies = board.colorBitboards[enemyColor];
    const int king = board.kingSquare[color];
    const int near = opening ? w.knightNearEnemyOpening : w.knightNearEnemy;
    const std::int32_t* enemy = pawnRank[enemyColor];
    int value = 0;
    for (Bitboard knights = board.pieces(color, Knight); knights; knights &= knights - 1) {
        const int square = lowestSquare(knights);
        value += KnightTable[tableSquare(square, color)];
        value += countSquares(NearBoxes[square] & enemies) * near;
        value += w.knightKingDistance * distance(square, king);
        // Outpost: no enemy pawn on a neighbouring file stands where it could
        // still advance to attack the knight.
        if (weak) {
            const int f = fileOf(square);
            const int r = rankOf(square);
            const bool outpost = color == White ? enemy[f] <= r && enemy[f + 2] <= r
                                                : enemy[f] >= r && enemy[f + 2] >= r;
            if (outpost)
                value += w.knightOutpost;
        }
    }
    return value;
}

// Mobility of the sliders: free squares plus enemy pieces looked through, up
// to an own piece or a pawn of either colour; each heavy enemy piece passed
// adds the line bonus.
int Evaluation::bishopTerms(const Board& board, int color, bool weak) const
{
    const EvaluationParameters& w = parameters;
    const int enemyColor = color ^ 1;
    const Bitboard blockers = board.colorBitboards[color] | board.typeBitboards[Pawn];
    const Bitboard heavy = board.colorBitboards[enemyColor]
                           & (board.typeBitboards[Rook] | board.typeBitboards[Queen] | board.typeBitboards[King]);
    // Squares next to the enemy king; each one a bishop sees is a bonus.
    const Bitboard zone = bitboardTables.kingAttacks[board.kingSquare[enemyColor]];
    int value = 0;
    for (Bitboard bishops = board.pieces(color, Bishop); bishops; bishops &= bishops - 1) {
        const int square = lowestSquare(bishops);
        value += BishopTable[tableSquare(square, color)];
        if (weak)
            value += w.bishopEndgame;
        value += countSquares(bishopAttacks(square, board.occupied) & zone) * w.bishopKingZone;
        const Bitboard reach = bishopAttacks(square, blockers) & ~blockers;
        value += countSquares(reach) - 4 + countSquares(reach & heavy) * w.bishopLineOnHeavyPiece;
    }
    return value;
}

int Evaluation::rookTerms(const Board& board, int color) const
{
    const EvaluationParameters& w = parameters;
    const int enemyColor = color ^ 1;
    const Bitboard blockers = board.colorBitboards[color] | board.typeBitboards[Pawn];
    const Bitboard heavy = board.colorBitboards[enemyColor] & (board.typeBitboards[Queen] | board.typeBitboards[King]);
    const bool white = color == White;
    int value = 0;
    for (Bitboard rooks = board.pieces(color, Rook); rooks; rooks &= rooks - 1) {
        const int square = lowestSquare(rooks);
        const int file = fileOf(square) + 1;
        if (pawnRank[color][file] == (white ? 7 : 0))
            value += pawnRank[enemyColor][file] == (white ? 0 : 7) ? w.rookOpenFile : w.rookHalfOpenFile;
        if (rankOf(square) == (white ? 6 : 1))
            value += w.rookOnSeventh;
        const Bitboard reach = rookAttacks(square, blockers) & ~blockers;
        value += countSquares(reach) + countSquares(reach & heavy) * w.rookLineOnQueenOrKing;
    }
    return value;
}

int Evaluation::kingTerms(const Board& board, int color, bool weak, const AttackMaps& enemy) const
{
    const EvaluationParameters& w = parameters;
    const int square = board.kingSquare[color];
    int value = 0;
    if (enemy.all & squareBit(square)) {
        // The count is defined on the product of the attackers' codes.
        const int enemyColor = color ^ 1;
        const Bitboard diagonal = bishopAttacks(square, board.occupied);
        const Bitboard straight = rookAttacks(square, board.occupied);
        const auto attackers = [&](Bitboard reach, int type) {
            return countSquares(reach & board.pieces(enemyColor, type));
        };
        const std::int64_t product =
            codePower(PawnCode, attackers(bitboardTables.pawnAttacks[color][square], Pawn))
            * codePower(KnightCode, attackers(bitboardTables.knightAttacks[square], Knight))
            * codePower(BishopCode, attackers(diagonal, Bishop)) * codePower(RookCode, attackers(straight, Rook))
            * codePower(QueenCode, attackers(diagonal | straight, Queen))
            * codePower(KingCode, attackers(bitboardTables.kingAttacks[square], King));
        value = w.kingAttacker * attackerCount(product);
    }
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
int Evaluation::shelter(int color, int file) const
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

} // namespace vrnchess
