#include "vrnchess/eval/evaluation.h"

#include "vrnchess/board/slider_attacks.h"

#include <algorithm>
#include <array>
#include <bit>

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

// The pawn table a rank at a time: for each rank and each set of files, the
// sum of the table over those squares times 64 plus the number of squares,
// so that one sum over the ranks gives both (there are fewer than 64 pawns).
constexpr auto makePawnRows()
{
    std::array<std::array<std::int32_t, 256>, 8> rows{};
    for (int rank = 0; rank < 8; ++rank)
        for (int files = 0; files < 256; ++files)
            for (int file = 0; file < 8; ++file)
                if (files & (1 << file))
                    rows[rank][files] += PawnTable[makeSquare(file, rank)] * 64 + 1;
    return rows;
}
constexpr auto PawnRows = makePawnRows();
constexpr int PawnCountBits = 63;
constexpr int PawnTableShift = 6;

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

#if defined(__POPCNT__)
constexpr bool HasPopulationCount = true;
#else
constexpr bool HasPopulationCount = false;
#endif

// Without the processor's population count instruction (a portable build)
// std::popcount is a library call; this branch-free count is inlined instead.
constexpr int countSquares(Bitboard b)
{
    if constexpr (HasPopulationCount)
        return std::popcount(b);
    b -= (b >> 1) & 0x5555555555555555ULL;
    b = (b & 0x3333333333333333ULL) + ((b >> 2) & 0x3333333333333333ULL);
    b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((b * 0x0101010101010101ULL) >> 56);
}

// For sets that are mostly empty or hold a square or two.
constexpr int countFew(Bitboard b)
{
    if constexpr (HasPopulationCount)
        return std::popcount(b);
    int count = 0;
    for (; b; b &= b - 1)
        ++count;
    return count;
}

// Every square on or north (south) of a square of the set, on its file.
constexpr Bitboard northFill(Bitboard b)
{
    b |= b << 8;
    b |= b << 16;
    return b | b << 32;
}

constexpr Bitboard southFill(Bitboard b)
{
    b |= b >> 8;
    b |= b >> 16;
    return b | b >> 32;
}

// Towards the opponent's side (forward) or the own side, by colour.
constexpr Bitboard forwardFill(int color, Bitboard b) { return color == White ? northFill(b) : southFill(b); }
constexpr Bitboard forwardStep(int color, Bitboard b) { return color == White ? b << 8 : b >> 8; }
constexpr Bitboard backwardFill(int color, Bitboard b) { return color == White ? southFill(b) : northFill(b); }
constexpr Bitboard backwardStep(int color, Bitboard b) { return color == White ? b >> 8 : b << 8; }

// The squares of the neighbouring files level with the set's squares.
constexpr Bitboard sideways(Bitboard b) { return ((b & ~FileH) << 1) | ((b & ~FileA) >> 1); }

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

// The extended terms. The zone of a king of a colour: its square, the
// squares around it and the three two ranks in front of it, where the
// attacks that break a castled king's shelter land.
constexpr std::array<std::array<Bitboard, 64>, 2> makeKingZones()
{
    std::array<std::array<Bitboard, 64>, 2> zones{};
    for (int color : {0, 1})
        for (int s = 0; s < 64; ++s) {
            const int ahead = rankOf(s) + (color == 0 ? 2 : -2);
            for (int file = fileOf(s) - 1; file <= fileOf(s) + 1; ++file) {
                if (file < 0 || file > 7)
                    continue;
                for (int rank = rankOf(s) - 1; rank <= rankOf(s) + 1; ++rank)
                    if (rank >= 0 && rank < 8)
                        zones[color][s] |= squareBit(makeSquare(file, rank));
                if (ahead >= 0 && ahead < 8)
                    zones[color][s] |= squareBit(makeSquare(file, ahead));
            }
        }
    return zones;
}
constexpr auto KingZones = makeKingZones();

// Attack units per zone square a piece attacks, by its kind; the king's
// danger grows with the square of their sum, up to a bound, and counts only
// while two pieces or more take part and the attacker has a queen.
constexpr int KnightUnits = 2;
constexpr int BishopUnits = 2;
constexpr int RookUnits = 3;
constexpr int QueenUnits = 5;
constexpr int MaxKingUnits = 99;
constexpr std::array<std::int16_t, MaxKingUnits + 1> makeKingDanger()
{
    std::array<std::int16_t, MaxKingUnits + 1> danger{};
    for (int units = 0; units <= MaxKingUnits; ++units) {
        const int value = units * units * 3 / 20;
        danger[units] = static_cast<std::int16_t>(value < 500 ? value : 500);
    }
    return danger;
}
constexpr auto KingDanger = makeKingDanger();

// Attack units for each kind of piece that can give a check from a square
// the king's side does not defend.
constexpr int QueenCheckUnits = 6;
constexpr int RookCheckUnits = 5;
constexpr int MinorCheckUnits = 3;


constexpr int mirror(int square) { return square ^ 56; }

constexpr int tableSquare(int square, int color) { return color == White ? square : mirror(square); }

constexpr auto makeDistances()
{
    std::array<std::array<std::int8_t, 64>, 64> distances{};
    for (int a = 0; a < 64; ++a)
        for (int b = 0; b < 64; ++b) {
            const int files = fileOf(a) > fileOf(b) ? fileOf(a) - fileOf(b) : fileOf(b) - fileOf(a);
            const int ranks = rankOf(a) > rankOf(b) ? rankOf(a) - rankOf(b) : rankOf(b) - rankOf(a);
            distances[a][b] = static_cast<std::int8_t>(files > ranks ? files : ranks);
        }
    return distances;
}
// The number of king steps between two squares.
constexpr auto Distance = makeDistances();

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

// The rank of a colour's rearmost pawn on a file: White's lowest, 7 when it
// has none there, Black's highest, 0 when it has none.
int rearmostPawnRank(Bitboard colorPawns, int color, int file)
{
    const Bitboard pawns = colorPawns & (FileA << file);
    return color == White ? rankOf(lowestSquare(pawns | squareBit(makeSquare(file, 7))))
                          : rankOf(highestSquare(pawns | squareBit(makeSquare(file, 0))));
}

std::int64_t codePower(int code, int count)
{
    std::int64_t power = 1;
    for (int i = 0; i < count; ++i)
        power *= code;
    return power;
}

} // namespace

Evaluation::Evaluation(const EvaluationParameters& weights)
    : parameters(weights), pawnEntries(std::size_t{1} << PawnEntryBits, PawnEntry{{squareBit(0), 0}, {}, {}, {}, {}, {}})
{
    pieceValues[Pawn] = parameters.pawnValue;
    pieceValues[Knight] = parameters.knightValue;
    pieceValues[Bishop] = parameters.bishopValue;
    pieceValues[Rook] = parameters.rookValue;
    pieceValues[Queen] = parameters.queenValue;
    pieceValues[King] = parameters.kingValue;
    std::copy(std::begin(parameters.isolatedPawn), std::end(parameters.isolatedPawn), isolatedByFile);

    // The shelter a file gives a castled king, by how far its own pawn has
    // moved (7: none left) and how close the enemy's has come (0: none).
    for (int rank = 0; rank < 8; ++rank) {
        ownShelter[rank] = rank == 7   ? parameters.shieldPawnMissing
                           : rank == 2 ? parameters.shieldPawnAdvancedOne
                           : rank == 1 ? 0
                                       : parameters.shieldPawnAdvancedMore;
        enemyShelter[rank] = rank == 0   ? parameters.shieldNoEnemyPawn
                             : rank == 2 ? parameters.shieldEnemyPawnNear
                             : rank == 3 ? parameters.shieldEnemyPawnFar
                                         : 0;
    }
}

int Evaluation::evaluate(const Board& board)
{
    return rules.extendedTerms ? evaluateBy<true>(board) : evaluateBy<false>(board);
}

template <bool Extended>
int Evaluation::evaluateBy(const Board& board)
{
    // The pieces of each side: their attacks, their counts and the terms that
    // depend neither on the phase nor on the other side's attacks.
    const bool opening = board.historyCount < OpeningPlies;
    const PawnEntry& pawns = pawnEntry(board);
    Side sides[2];
    scorePieces<White, Extended>(board, opening, pawns, sides[White]);
    scorePieces<Black, Extended>(board, opening, pawns, sides[Black]);
    for (int color : {White, Black}) {
        const Side& side = sides[color];
        pawnMaterial[color] = side.pawns * pieceValues[Pawn];
        pieceMaterial[color] = side.knights * pieceValues[Knight] + side.bishops * pieceValues[Bishop]
                               + side.rooks * pieceValues[Rook] + side.queens * pieceValues[Queen]
                               + pieceValues[King];
    }

    // From the side to move's point of view.
    const int white = sideScore<White, Extended>(board, pawns, sides);
    const int black = sideScore<Black, Extended>(board, pawns, sides);
    const int score = board.sideToMove == White ? white - black : black - white;
    if constexpr (Extended)
        return score + parameters.tempo;
    return score;
}

const Evaluation::PawnEntry& Evaluation::pawnEntry(const Board& board)
{
    const Bitboard white = board.pieces(White, Pawn);
    const Bitboard black = board.pieces(Black, Pawn);
    const std::uint64_t mixed = white * 0x9E3779B97F4A7C15ULL ^ black * 0xC2B2AE3D27D4EB4FULL;
    PawnEntry& entry = pawnEntries[mixed >> (64 - PawnEntryBits)];
    if (entry.pawns[White] != white || entry.pawns[Black] != black) {
        entry.pawns[White] = white;
        entry.pawns[Black] = black;
        fillPawnEntry<White>(entry);
        fillPawnEntry<Black>(entry);
    }
    return entry;
}

// Pawn structure for all of a side's pawns at once, by filling along the
// files: which pawns have an own pawn behind them, none on either
// neighbouring file, none level or behind there, or no enemy pawn ahead on
// their own or a neighbouring file. Pawns never stand on the first or last
// rank, so "no pawn on the file" and "the rearmost pawn stands on the last
// rank" never need telling apart.
template <int Color>
void Evaluation::fillPawnEntry(PawnEntry& entry) const
{
    const EvaluationParameters& w = parameters;
    const Bitboard pawns = entry.pawns[Color];
    const Bitboard enemyPawns = entry.pawns[Color ^ 1];

    // Pawns stand on the second to seventh rank only.
    const auto row = [pawns](int rank) {
        return PawnRows[Color == White ? rank : 7 - rank][(pawns >> (8 * rank)) & 0xFF];
    };
    entry.rows[Color] = row(1) + row(2) + row(3) + row(4) + row(5) + row(6);

    const Bitboard beside = sideways(pawns);
    const Bitboard besideAhead = forwardFill(Color, beside); // level with or ahead of a neighbour
    const Bitboard besideFiles = besideAhead | backwardFill(Color, beside);
    const Bitboard doubled = pawns & forwardFill(Color, forwardStep(Color, pawns));
    const Bitboard isolated = pawns & ~besideFiles;
    const Bitboard backward = pawns & besideFiles & ~besideAhead;
    const Bitboard guarded = backwardFill(Color, backwardStep(Color, enemyPawns | sideways(enemyPawns)));
    const Bitboard passed = pawns & ~guarded;
    entry.passed[Color] = passed;

    int value = countFew(doubled) * w.doubledPawn + countFew(backward) * w.backwardPawn;
    for (Bitboard b = isolated; b; b &= b - 1)
        value += isolatedByFile[fileOf(lowestSquare(b))];
    for (Bitboard b = passed; b; b &= b - 1) {
        const int rank = rankOf(lowestSquare(b));
        value += w.passedPawnPerRank * (Color == White ? rank : 7 - rank);
    }
    entry.structure[Color] = value;

    entry.queenSideShelter[Color] = shelter<Color>(pawns, enemyPawns, 0) + shelter<Color>(pawns, enemyPawns, 1)
                                    + shelter<Color>(pawns, enemyPawns, 2) / 2;
    entry.kingSideShelter[Color] = shelter<Color>(pawns, enemyPawns, 7) + shelter<Color>(pawns, enemyPawns, 6)
                                   + shelter<Color>(pawns, enemyPawns, 5) / 2;
}

// Every term is a sum over pieces, so the order of the rest is free. The
// phase: a side plays by its endgame terms when the opponent's piece
// material is small.
template <int Color, bool Extended>
int Evaluation::sideScore(const Board& board, const PawnEntry& pawns, const Side (&sides)[2]) const
{
    const EvaluationParameters& w = parameters;
    const Side& side = sides[Color];
    const Side& enemy = sides[Color ^ 1];
    const bool weak = pieceMaterial[Color ^ 1] <= WeakMaterial;
    int score = pawnMaterial[Color] + pieceMaterial[Color] + side.terms + pawnTerms<Color>(board, pawns)
                + hangingAndPinned<Color>(board, side.attacks, enemy.attacks, weak)
                + kingTerms<Color>(board, pawns, weak, enemy.attacks);
    if (weak)
        score += side.outposts * w.knightOutpost + side.bishops * w.bishopEndgame;
    if constexpr (Extended)
        score += extendedTerms<Color>(board, pawns, sides);
    return score;
}

template <int Color>
int Evaluation::extendedTerms(const Board& board, const PawnEntry& pawns, const Side (&sides)[2]) const
{
    const EvaluationParameters& w = parameters;
    const Side& side = sides[Color];
    const Side& enemy = sides[Color ^ 1];
    int value = side.mobility;
    if (side.bishops >= 2)
        value += w.bishopPair;
    if (enemy.queens > 0 && enemy.kingAttackers >= 2) {
        // Checks the enemy can give from squares this side does not guard.
        const int king = board.kingSquare[Color];
        const Bitboard unguarded = ~(side.attacks.all | board.colorBitboards[Color ^ 1]);
        const Bitboard diagonal = bishopAttacks(king, board.occupied) & unguarded;
        const Bitboard straight = rookAttacks(king, board.occupied) & unguarded;
        int units = enemy.kingAttackUnits;
        if ((diagonal | straight) & enemy.attacks.queens)
            units += QueenCheckUnits;
        if (straight & enemy.attacks.rooks)
            units += RookCheckUnits;
        if ((diagonal & enemy.attacks.bishops)
            || (bitboardTables.knightAttacks[king] & unguarded & enemy.attacks.knights))
            units += MinorCheckUnits;
        value -= KingDanger[std::min(units, MaxKingUnits)] * w.kingDanger / 100;
    }

    // Passed pawns count the more, the less piece material the enemy has
    // left to stop them with.
    const int enemyPieces = pieceMaterial[Color ^ 1] - pieceValues[King];
    if (pawns.passed[Color] && enemyPieces < KingSafetyScale) {
        const int ownKing = board.kingSquare[Color];
        const int enemyKing = board.kingSquare[Color ^ 1];
        int passed = 0;
        for (Bitboard b = pawns.passed[Color]; b; b &= b - 1) {
            const int square = lowestSquare(b);
            const int rank = Color == White ? rankOf(square) : 7 - rankOf(square);
            if (rank < 3)
                continue;
            const int front = Color == White ? square + 8 : square - 8;
            passed += w.passedEndgameRank[rank - 3]
                      + (rank - 2) * (w.passedEnemyKingDistance * Distance[enemyKing][front]
                                      - w.passedOwnKingDistance * Distance[ownKing][front]);
        }
        value += passed * (KingSafetyScale - std::max(enemyPieces, 0)) / KingSafetyScale;
    }
    return value;
}

// One pass over a colour's pieces. A square is attacked by a piece exactly
// when that piece would stand first on one of the square's rays (or a jump or
// a step away) and can move along that line, so the attack sets of the
// pieces, unioned per kind, answer every question of the threat test.
// Mobility: free squares plus enemy pieces looked through, up to an own piece
// or a pawn of either colour; each heavy enemy piece passed adds a line bonus.
// Where a slider sees no enemy piece to look through, its first blockers are
// the pieces it sees, so one formula serves both cases without a branch.
template <int Color, bool Extended>
void Evaluation::scorePieces(const Board& board, bool opening, const PawnEntry& pawns, Side& side) const
{
    const EvaluationParameters& w = parameters;
    const int enemyColor = Color ^ 1;
    const Bitboard occupied = board.occupied;
    const Bitboard enemies = board.colorBitboards[enemyColor];
    const Bitboard blockers = board.colorBitboards[Color] | board.typeBitboards[Pawn];
    const Bitboard enemyQueenOrKing = enemies & (board.typeBitboards[Queen] | board.typeBitboards[King]);
    const Bitboard enemyHeavy = enemyQueenOrKing | (enemies & board.typeBitboards[Rook]);
    const Bitboard ownPawns = board.pieces(Color, Pawn);
    const Bitboard enemyPawns = board.pieces(enemyColor, Pawn);
    AttackMaps& maps = side.attacks;

    const int pawnRows = pawns.rows[Color];
    side.pawns = pawnRows & PawnCountBits;
    int terms = pawnRows >> PawnTableShift;
    maps.pawns = Color == White ? ((ownPawns & ~FileA) << 7) | ((ownPawns & ~FileH) << 9)
                                : ((ownPawns & ~FileA) >> 9) | ((ownPawns & ~FileH) >> 7);

    // The extended terms' king attack and mobility, gathered in the same pass.
    [[maybe_unused]] Bitboard kingZone = 0;
    [[maybe_unused]] Bitboard safe = 0;
    [[maybe_unused]] int attackers = 0;
    [[maybe_unused]] int units = 0;
    [[maybe_unused]] int mobility = 0;
    if constexpr (Extended) {
        kingZone = KingZones[enemyColor][board.kingSquare[enemyColor]];
        const Bitboard enemyPawnAttacks = Color == White
                                              ? ((enemyPawns & ~FileA) >> 9) | ((enemyPawns & ~FileH) >> 7)
                                              : ((enemyPawns & ~FileA) << 7) | ((enemyPawns & ~FileH) << 9);
        safe = ~(board.colorBitboards[Color] | enemyPawnAttacks);
    }
    const auto attack = [&](Bitboard seen, int unitsPerSquare) {
        if constexpr (Extended) {
            if (const Bitboard hits = seen & kingZone) {
                ++attackers;
                units += unitsPerSquare * countFew(hits);
            }
        }
    };

    // Knights: neighbours, distance to the own king, and outposts, the
    // squares no enemy pawn on a neighbouring file can still advance to attack.
    const int king = board.kingSquare[Color];
    const int near = opening ? w.knightNearEnemyOpening : w.knightNearEnemy;
    maps.knights = 0;
    side.knights = 0;
    for (Bitboard knights = board.pieces(Color, Knight); knights; knights &= knights - 1) {
        const int square = lowestSquare(knights);
        maps.knights |= bitboardTables.knightAttacks[square];
        if constexpr (Extended) {
            attack(bitboardTables.knightAttacks[square], KnightUnits);
            mobility += w.knightMobility[countFew(bitboardTables.knightAttacks[square] & safe)];
        }
        terms += KnightTable[tableSquare(square, Color)] + countSquares(NearBoxes[square] & enemies) * near
                 + w.knightKingDistance * Distance[square][king];
        ++side.knights;
    }
    const Bitboard outposts = ~backwardFill(Color, backwardStep(Color, sideways(enemyPawns)));
    side.outposts = countFew(board.pieces(Color, Knight) & outposts);

    // Bishops: each square next to the enemy king that one sees is a bonus.
    const Bitboard zone = bitboardTables.kingAttacks[board.kingSquare[enemyColor]];
    maps.bishops = 0;
    side.bishops = 0;
    for (Bitboard bishops = board.pieces(Color, Bishop); bishops; bishops &= bishops - 1) {
        const int square = lowestSquare(bishops);
        const Bitboard seen = bishopAttacks(square, occupied);
        maps.bishops |= seen;
        attack(seen, BishopUnits);
        if constexpr (Extended)
            mobility += w.bishopMobility[countFew(seen & safe)];
        const Bitboard reach = bishopAttacks(square, blockers) & ~blockers;
        terms += BishopTable[tableSquare(square, Color)] + countFew(seen & zone) * w.bishopKingZone
                 + countSquares(reach) - 4 + countFew(reach & enemyHeavy) * w.bishopLineOnHeavyPiece;
        ++side.bishops;
    }

    // Rooks: files without own pawns, the seventh rank.
    const Bitboard seventh = Color == White ? Bitboard{0xFF} << 48 : Bitboard{0xFF} << 8;
    maps.rooks = 0;
    side.rooks = 0;
    for (Bitboard rooks = board.pieces(Color, Rook); rooks; rooks &= rooks - 1) {
        const int square = lowestSquare(rooks);
        const Bitboard seen = rookAttacks(square, occupied);
        maps.rooks |= seen;
        attack(seen, RookUnits);
        if constexpr (Extended)
            mobility += w.rookMobility[countFew(seen & safe)];
        const Bitboard file = FileA << fileOf(square);
        if (!(ownPawns & file))
            terms += enemyPawns & file ? w.rookHalfOpenFile : w.rookOpenFile;
        const Bitboard reach = rookAttacks(square, blockers) & ~blockers;
        terms += countSquares(reach) + countFew(reach & enemyQueenOrKing) * w.rookLineOnQueenOrKing;
        ++side.rooks;
    }
    terms += countFew(board.pieces(Color, Rook) & seventh) * w.rookOnSeventh;

    maps.queens = 0;
    side.queens = 0;
    for (Bitboard queens = board.pieces(Color, Queen); queens; queens &= queens - 1) {
        const int square = lowestSquare(queens);
        const Bitboard seen = bishopAttacks(square, occupied) | rookAttacks(square, occupied);
        maps.queens |= seen;
        if constexpr (Extended) {
            attack(seen, QueenUnits);
            mobility += w.queenMobility[countSquares(seen & safe)];
        }
        ++side.queens;
    }
    maps.king = bitboardTables.kingAttacks[king];
    maps.all = maps.pawns | maps.knights | maps.bishops | maps.rooks | maps.queens | maps.king;
    side.terms = terms;
    if constexpr (Extended) {
        side.kingAttackers = attackers;
        side.kingAttackUnits = units;
        side.mobility = mobility;
    }
}

// Threatened pieces: attacked, and either undefended or attacked by something
// that may be worth less. For a knight or bishop that is a pawn or a rook (the
// codes divisible by 3); for a rook or queen also a knight or bishop (3, 5, 7;
// a queen's divisor 9 adds nothing that 3 does not catch). Pinned pieces: the
// only piece between the own king and an enemy slider moving along that line.
template <int Color>
int Evaluation::hangingAndPinned(const Board& board, const AttackMaps& own, const AttackMaps& enemy, bool weak) const
{
    const EvaluationParameters& w = parameters;
    const int enemyColor = Color ^ 1;
    const Bitboard minors = board.pieces(Color, Knight) | board.pieces(Color, Bishop);
    const Bitboard majors = board.pieces(Color, Rook) | board.pieces(Color, Queen);

    const Bitboard exposed = ~own.all | enemy.pawns | enemy.rooks;
    const Bitboard hanging = enemy.all & ((minors & exposed) | (majors & (exposed | enemy.knights | enemy.bishops)));

    const int king = board.kingSquare[Color];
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

    return countFew(hanging) * (weak ? w.hangingPieceEndgame : w.hangingPiece)
           + countFew(pinned) * (weak ? w.pinnedPieceEndgame : w.pinnedPiece);
}

// The pawn structure's terms; only the free path of a passed pawn asks
// for the other pieces.
template <int Color>
int Evaluation::pawnTerms(const Board& board, const PawnEntry& pawns) const
{
    const Bitboard freePath = pawns.passed[Color] & ~backwardFill(Color, backwardStep(Color, board.occupied));
    return pawns.structure[Color] + countFew(freePath) * parameters.passedPawnFreePath;
}

template <int Color>
int Evaluation::kingTerms(const Board& board, const PawnEntry& pawns, bool weak, const AttackMaps& enemy) const
{
    const EvaluationParameters& w = parameters;
    const int square = board.kingSquare[Color];
    int value = 0;
    if (enemy.all & squareBit(square)) {
        // The count is defined on the product of the attackers' codes.
        const int enemyColor = Color ^ 1;
        const Bitboard diagonal = bishopAttacks(square, board.occupied);
        const Bitboard straight = rookAttacks(square, board.occupied);
        const auto attackers = [&](Bitboard reach, int type) {
            return countFew(reach & board.pieces(enemyColor, type));
        };
        const std::int64_t product =
            codePower(PawnCode, attackers(bitboardTables.pawnAttacks[Color][square], Pawn))
            * codePower(KnightCode, attackers(bitboardTables.knightAttacks[square], Knight))
            * codePower(BishopCode, attackers(diagonal, Bishop)) * codePower(RookCode, attackers(straight, Rook))
            * codePower(QueenCode, attackers(diagonal | straight, Queen))
            * codePower(KingCode, attackers(bitboardTables.kingAttacks[square], King));
        value = w.kingAttacker * attackerCount(product);
    }
    if (weak)
        return value + KingEndgameTable[tableSquare(square, Color)];

    // Table value and shelter, scaled by the opponent's piece material.
    int bracket = KingTable[tableSquare(square, Color)];
    const int f = fileOf(square);
    if (f <= 2) {
        bracket += pawns.queenSideShelter[Color];
    } else if (f >= 5) {
        bracket += pawns.kingSideShelter[Color];
    } else {
        // A king still in the centre suffers from files without any pawn.
        for (int file = f - 1; file <= f + 1; ++file)
            if (!(board.typeBitboards[Pawn] & (FileA << file)))
                bracket += w.kingOpenFile;
    }
    return value + bracket * pieceMaterial[Color ^ 1] / KingSafetyScale;
}

// The pawns of one file in front of a castled king: how far the own pawn has
// moved and how close the enemy pawn has come.
template <int Color>
int Evaluation::shelter(Bitboard ownPawns, Bitboard enemyPawns, int file) const
{
    // Ranks counted from the king's own side of the board.
    const int own = rearmostPawnRank(ownPawns, Color, file);
    const int enemy = rearmostPawnRank(enemyPawns, Color ^ 1, file);
    return Color == White ? ownShelter[own] + enemyShelter[enemy] : ownShelter[7 - own] + enemyShelter[7 - enemy];
}

} // namespace vrnchess
