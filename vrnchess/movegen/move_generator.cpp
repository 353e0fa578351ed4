#include "vrnchess/movegen/move_generator.h"

#include "vrnchess/board/slider_attacks.h"
#include "vrnchess/movegen/precalculated_move_generation.h"

namespace vrnchess {

namespace {

constexpr const BitboardTables& tables = bitboardTables;

constexpr Bitboard Everything = ~Bitboard{0};

// Legal moves without trying them on the board. The squares are walked in
// ascending order and each piece's targets in the order of its rows (rays
// nearest first, king and knight rows in table order); the list holds exactly
// what trying every candidate with make, attack test and unmake would keep.
//
// Once per position the generator works out the checkers and the pinned
// pieces of the side to move, and where a move would check the enemy king:
// - a move of a non-king piece is legal unless the piece is pinned and leaves
//   the line of the pin, or the king is in check and the move neither takes
//   the single checker nor steps between it and the king;
// - a king move is legal when its destination is not attacked once the king
//   has left its square (a slider checking along the line would still hit it);
// - a move checks when its piece attacks the enemy king from the destination,
//   or when the piece shielded the enemy king from an own slider and leaves
//   that line.
// En passant, where two pieces leave a line at once, is tried on the board:
// made, the own king tested, taken back.
template <int Us, bool CapturesOnly>
class Generator {
public:
    static constexpr int Them = Us ^ 1;
    static constexpr int Up = Us == White ? 8 : -8;

    Generator(Board& board, MoveList& list) : b(board), out(list.moves) {}

    Move* run();

private:
    void setUp();
    [[gnu::always_inline]] inline bool attacked(int square, Bitboard occupancy) const;
    Bitboard shields(int kingSquare, Bitboard straightSliders, Bitboard diagonalSliders) const;
    Bitboard checkMask(int from, int type) const;

    static Move plain(int from, int to, int type, bool check);
    static Move taking(Move m, int captured, bool undefended);

    static std::uint64_t lowHalf(int from, int to, int type);
    [[gnu::always_inline]] inline void writeQuiet(int from, int to, int type, Bitboard checks);
    [[gnu::always_inline]] inline void writeCapture(int from, int to, int type, Bitboard checks, bool undefended);
    [[gnu::always_inline]] inline void quiet(int from, int to, int type, Bitboard checks);
    [[gnu::always_inline]] inline void capture(int from, int to, int type, Bitboard checks);
    void promotions(int from, int to, bool isCapture);
    void castle(int kingTo, int rookFrom, int rookTo, int kind);
    [[gnu::noinline]] void castleFromAnyStart(int king, int rights);
    void enPassant(int from, int to);

    void pawn(int s);
    [[gnu::always_inline]] inline void steps(int s, int type, const std::int32_t* row, Bitboard targets);
    void king(int s);
    template <Ray R>
    [[gnu::always_inline]] inline void slide(int s, int type, Bitboard reach, Bitboard checks);

    Board& b;
    Move* out;

    // setUp assigns the fields without an initialiser before anything reads
    // them; the generator is built for every node, so they are not cleared first.
    Bitboard occupied, ours, theirs;
    Bitboard theirPawns, theirKnights, theirStraight, theirDiagonal;
    Bitboard pawnsAndKingAttack; // every square an enemy pawn or the enemy king attacks
    Bitboard pinned = 0;         // own pieces shielding the own king from an enemy slider
    Bitboard discoverers;        // own pieces shielding the enemy king from an own slider
    Bitboard checkSquares[6];    // where a piece of the type would attack the enemy king
    Bitboard evasions = Everything; // destinations a non-king move may have
    bool doubleCheck = false;
    int ownKing, enemyKing;
};

template <int Us, bool CapturesOnly>
bool Generator<Us, CapturesOnly>::attacked(int square, Bitboard occupancy) const
{
    if (((pawnsAndKingAttack >> square) & 1) | ((tables.knightAttacks[square] & theirKnights) != 0))
        return true;
    if ((tables.rookLines[square] & theirStraight) && (rookAttacks(square, occupancy) & theirStraight))
        return true;
    return (tables.bishopLines[square] & theirDiagonal) && (bishopAttacks(square, occupancy) & theirDiagonal);
}

// Pieces of the side to move that stand alone between `kingSquare` and one of the sliders.
template <int Us, bool CapturesOnly>
Bitboard Generator<Us, CapturesOnly>::shields(int kingSquare, Bitboard straightSliders,
                                             Bitboard diagonalSliders) const
{
    Bitboard result = 0;
    Bitboard snipers =
        (tables.rookLines[kingSquare] & straightSliders) | (tables.bishopLines[kingSquare] & diagonalSliders);
    for (; snipers; snipers &= snipers - 1) {
        const Bitboard inBetween = tables.between[kingSquare][lowestSquare(snipers)] & occupied;
        if (inBetween && !(inBetween & (inBetween - 1)))
            result |= inBetween & ours;
    }
    return result;
}

template <int Us, bool CapturesOnly>
void Generator<Us, CapturesOnly>::setUp()
{
    occupied = b.occupied;
    ours = b.colorBitboards[Us];
    theirs = b.colorBitboards[Them];
    ownKing = b.kingSquare[Us];
    enemyKing = b.kingSquare[Them];
    const Bitboard* type = b.typeBitboards;
    theirPawns = type[Pawn] & theirs;
    theirKnights = type[Knight] & theirs;
    theirStraight = (type[Rook] | type[Queen]) & theirs;
    theirDiagonal = (type[Bishop] | type[Queen]) & theirs;
    // Shifted all at once: cheaper than a table row per attack test.
    constexpr Bitboard FileA = 0x0101010101010101ULL, FileH = FileA << 7;
    const Bitboard towardsA = Them == White ? theirPawns << 7 : theirPawns >> 9;
    const Bitboard towardsH = Them == White ? theirPawns << 9 : theirPawns >> 7;
    pawnsAndKingAttack = (towardsA & ~FileH) | (towardsH & ~FileA) | tables.kingAttacks[enemyKing];

    // An enemy slider on a line of the own king checks with nothing between,
    // and pins an own piece that stands alone between.
    Bitboard checkers = (tables.pawnAttacks[Us][ownKing] & theirPawns) | (tables.knightAttacks[ownKing] & theirKnights);
    Bitboard snipers = (tables.rookLines[ownKing] & theirStraight) | (tables.bishopLines[ownKing] & theirDiagonal);
    for (; snipers; snipers &= snipers - 1) {
        const int sniper = lowestSquare(snipers);
        const Bitboard inBetween = tables.between[ownKing][sniper] & occupied;
        if (!inBetween)
            checkers |= squareBit(sniper);
        else if (!(inBetween & (inBetween - 1)))
            pinned |= inBetween & ours;
    }
    if (checkers) {
        const int checker = lowestSquare(checkers);
        doubleCheck = (checkers & (checkers - 1)) != 0;
        evasions = doubleCheck ? 0 : tables.between[ownKing][checker] | squareBit(checker);
    }
    discoverers = shields(enemyKing, (type[Rook] | type[Queen]) & ours, (type[Bishop] | type[Queen]) & ours);

    checkSquares[Pawn] = tables.pawnAttacks[Them][enemyKing];
    checkSquares[Knight] = tables.knightAttacks[enemyKing];
    checkSquares[Bishop] = bishopAttacks(enemyKing, occupied);
    checkSquares[Rook] = rookAttacks(enemyKing, occupied);
    checkSquares[Queen] = checkSquares[Bishop] | checkSquares[Rook];
    checkSquares[King] = 0;
}

// Destinations from which a move of this piece checks the enemy king.
template <int Us, bool CapturesOnly>
Bitboard Generator<Us, CapturesOnly>::checkMask(int from, int type) const
{
    const Bitboard uncovering = (discoverers & squareBit(from)) ? ~tables.line[enemyKing][from] : 0;
    return checkSquares[type] | uncovering;
}

// Every generated move starts here: a move of `type` that takes nothing,
// promotes to nothing and is no castling.
template <int Us, bool CapturesOnly>
Move Generator<Us, CapturesOnly>::plain(int from, int to, int type, bool check)
{
    Move m;
    m.to = static_cast<std::int8_t>(to);
    m.from = static_cast<std::int8_t>(from);
    m.pieceType = static_cast<std::int8_t>(type);
    m.color = Us;
    m.targetColor = NoColor;
    m.givesCheck = check;
    return m;
}

// The same move taking the enemy piece on its destination; `undefended`:
// nothing of the opponent's attacks that square before the move.
template <int Us, bool CapturesOnly>
Move Generator<Us, CapturesOnly>::taking(Move m, int captured, bool undefended)
{
    m.value = undefended;
    m.capturedType = static_cast<std::int8_t>(captured);
    m.targetColor = Them;
    m.isCapture = 1;
    return m;
}

// plain(...) and taking(plain(...), ...) as the halves of the move.
template <int Us, bool CapturesOnly>
std::uint64_t Generator<Us, CapturesOnly>::lowHalf(int from, int to, int type)
{
    return static_cast<std::uint64_t>(to) << moveBits::To | static_cast<std::uint64_t>(from) << moveBits::From
           | static_cast<std::uint64_t>(type) << moveBits::PieceType | std::uint64_t{Us} << moveBits::Color;
}

template <int Us, bool CapturesOnly>
void Generator<Us, CapturesOnly>::writeQuiet(int from, int to, int type, Bitboard checks)
{
    storeMove(out, lowHalf(from, to, type),
              std::uint64_t{NoColor} << moveBits::TargetColor | ((checks >> to) & 1) << moveBits::GivesCheck);
}

template <int Us, bool CapturesOnly>
void Generator<Us, CapturesOnly>::quiet(int from, int to, int type, Bitboard checks)
{
    writeQuiet(from, to, type, checks);
    ++out;
}

template <int Us, bool CapturesOnly>
void Generator<Us, CapturesOnly>::writeCapture(int from, int to, int type, Bitboard checks, bool undefended)
{
    storeMove(out, lowHalf(from, to, type) | static_cast<std::uint64_t>(undefended) << moveBits::Value,
              static_cast<std::uint64_t>(b.pieceType[to]) << moveBits::CapturedType
                  | std::uint64_t{Them} << moveBits::TargetColor | std::uint64_t{1} << moveBits::IsCapture
                  | ((checks >> to) & 1) << moveBits::GivesCheck);
}

template <int Us, bool CapturesOnly>
void Generator<Us, CapturesOnly>::capture(int from, int to, int type, Bitboard checks)
{
    writeCapture(from, to, type, checks, !attacked(to, occupied));
    ++out;
}

// Queen, rook, bishop, knight. The new piece's check is traced with the pawn
// already gone from its square.
template <int Us, bool CapturesOnly>
void Generator<Us, CapturesOnly>::promotions(int from, int to, bool isCapture)
{
    const Bitboard after = (occupied ^ squareBit(from)) | squareBit(to);
    const bool uncovers = (discoverers & squareBit(from)) && !(tables.line[enemyKing][from] & squareBit(to));
    const bool straight = rookAttacks(to, after) & squareBit(enemyKing);
    const bool diagonal = bishopAttacks(to, after) & squareBit(enemyKing);
    const bool jump = tables.knightAttacks[to] & squareBit(enemyKing);
    // The destination's attackers are the same for all four.
    Move base = plain(from, to, Pawn, false);
    if (isCapture)
        base = taking(base, b.pieceType[to], !attacked(to, occupied));
    base.isPromotion = 1;
    constexpr int order[4] = {Queen, Rook, Bishop, Knight};
    const bool checks[4] = {straight || diagonal, straight, diagonal, jump};
    for (int i = 0; i < 4; ++i) {
        Move m = base;
        m.promotionType = static_cast<std::int8_t>(order[i]);
        m.givesCheck = checks[i] || uncovers;
        *out++ = m;
    }
}

// Onto the empty square behind the pawn that has just advanced two squares.
template <int Us, bool CapturesOnly>
void Generator<Us, CapturesOnly>::enPassant(int from, int to)
{
    Move m = plain(from, to, Pawn, false);
    m.isCapture = 1;
    m.value = !attacked(to, occupied);
    b.makeMove(m);
    if (!b.isAttacked(b.kingSquare[Us], Us)) {
        m.givesCheck = b.isAttacked(b.kingSquare[Them], Them);
        *out++ = m;
    }
    b.unmakeMove();
}

template <int Us, bool CapturesOnly>
void Generator<Us, CapturesOnly>::pawn(int s)
{
    constexpr int LastRankLow = Us == White ? 56 : 0;
    const auto promotes = [](int to) { return to >= LastRankLow && to < LastRankLow + 8; };
    const int f = fileOf(s);
    const Bitboard allowed = evasions & ((pinned & squareBit(s)) ? tables.line[ownKing][s] : Everything);
    const Bitboard checks = checkMask(s, Pawn);

    if (!CapturesOnly && b.pieceColor[s + Up] == NoColor) {
        const int to = s + Up;
        if (promotes(to)) {
            if (allowed & squareBit(to))
                promotions(s, to, false);
        } else {
            if (allowed & squareBit(to))
                quiet(s, to, Pawn, checks);
            const bool onStartRank = Us == White ? s < 16 : s >= 48;
            if (onStartRank && b.pieceColor[s + 2 * Up] == NoColor && (allowed & squareBit(s + 2 * Up)))
                quiet(s, s + 2 * Up, Pawn, checks);
        }
    }
    // Towards the a-file first for White (s+7 before s+9), towards the h-file
    // first for Black (s-7 before s-9): the lower square first for White.
    for (Bitboard targets = tables.pawnAttacks[Us][s] & theirs & allowed; targets;) {
        const int to = Us == White ? lowestSquare(targets) : highestSquare(targets);
        targets ^= squareBit(to);
        if (promotes(to))
            promotions(s, to, true);
        else
            capture(s, to, Pawn, checks);
    }
    constexpr int enPassantRank = Us == White ? 4 : 3;
    if (rankOf(s) == enPassantRank) {
        // The file towards h is the +9 capture for White and the -7 capture for Black.
        if (b.enPassantFile == f + 1)
            enPassant(s, s + (Us == White ? 9 : -7));
        else if (b.enPassantFile == f - 1)
            enPassant(s, s + (Us == White ? 7 : -9));
    }
}

// Knight jumps in table order; `targets` holds the destinations allowed.
template <int Us, bool CapturesOnly>
void Generator<Us, CapturesOnly>::steps(int s, int type, const std::int32_t* row, Bitboard targets)
{
    const Bitboard checks = checkMask(s, type);
    const Bitboard quiets = targets & ~theirs;
    // A quiet target is written whether allowed or not and kept by moving
    // on: no branch to mispredict. The list has room for the spare writes.
    for (int i = 0; i < 8 && row[i] != ListEnd; ++i) {
        const int to = row[i];
        if (((theirs & targets) >> to) & 1) {
            capture(s, to, type, checks);
            continue;
        }
        writeQuiet(s, to, type, checks);
        out += (quiets >> to) & 1;
    }
}

template <int Us, bool CapturesOnly>
void Generator<Us, CapturesOnly>::king(int s)
{
    Bitboard targets = tables.kingAttacks[s] & ~ours;
    if (CapturesOnly)
        targets &= theirs;
    Bitboard safe = 0; // the king's legal destinations
    if (targets) {
        const Bitboard withoutKing = occupied ^ squareBit(s);
        const Bitboard checks = checkMask(s, King);
        const std::int32_t* row = precalculatedMoves.kingSteps[s];
        for (int i = 0; i < 8 && row[i] != ListEnd; ++i) {
            const int to = row[i];
            if (!((targets >> to) & 1) || attacked(to, withoutKing))
                continue;
            safe |= squareBit(to);
            // A king may only take what nobody defends, so a legal king capture is always marked.
            if ((theirs >> to) & 1)
                writeCapture(s, to, King, checks, true);
            else
                writeQuiet(s, to, King, checks);
            ++out;
        }
    }
    if (CapturesOnly || evasions != Everything)
        return;
    // Castling, king side first; the king may not stand on, cross or reach an attacked square.
    constexpr int home = Us == White ? 4 : 60;
    const std::int8_t* color = b.pieceColor;
    // Any other start castles after every other move is written (see run).
    if (s != home || !b.cornerRooks())
        return;
    // No trial on the board is needed. The squares the move empties lie on
    // the edge rank, so the only lines it opens run along that rank, where
    // the rook now stands beside the king: the king's destination is as safe
    // as it was tested with the king at home, and only the rook can check.
    // The square the king crosses was tested as a step above: out of check,
    // a square beside the king is attacked with the king on its square
    // exactly when it is attacked without it (a slider hitting it through
    // the king's square would be checking).
    const int rights = b.castlingRights[Us];
    if ((rights & KingSideRight) && b.pieceType[home + 3] == Rook && color[home + 3] == Us
        && color[home + 1] == NoColor && color[home + 2] == NoColor && ((safe >> (home + 1)) & 1)
        && !attacked(home + 2, occupied))
        castle(home + 2, home + 3, home + 1, 1);
    if ((rights & QueenSideRight) && b.pieceType[home - 4] == Rook && color[home - 4] == Us
        && color[home - 1] == NoColor && color[home - 2] == NoColor && color[home - 3] == NoColor
        && ((safe >> (home - 1)) & 1) && !attacked(home - 2, occupied))
        castle(home - 2, home - 4, home - 1, 2);
}

template <int Us, bool CapturesOnly>
void Generator<Us, CapturesOnly>::castle(int kingTo, int rookFrom, int rookTo, int kind)
{
    const int home = ownKing;
    const Bitboard after = occupied ^ squareBit(home) ^ squareBit(kingTo) ^ squareBit(rookFrom) ^ squareBit(rookTo);
    Move m = plain(home, kingTo, King, (rookAttacks(rookTo, after) & squareBit(enemyKing)) != 0);
    m.castling = static_cast<std::int8_t>(kind);
    *out++ = m;
}

// Chess960 (on a board set up for it; in chess a right with the king off
// its square or a rook off its corner never castles): the king on any
// square of its back rank and each rook of a right on its side. Every square either piece crosses or lands on must be empty
// but for the two of them; the king's, from its square to its target, must
// be unattacked as the board stands (out of check, no slider reaches them
// through the king's square); and the rook must shield the king from no
// slider, since the line it leaves along the rank would reach the king's
// target (every square between rook and king is on one of the two paths).
// The move is written as the king taking its rook, unless it has the shape
// of chess's castling, which keeps its king's target: either way no other
// move of the position shares its squares.
template <int Us, bool CapturesOnly>
void Generator<Us, CapturesOnly>::castleFromAnyStart(int king, int rights)
{
    for (const int kind : {KingSideRight, QueenSideRight}) {
        if (!(rights & kind))
            continue;
        const int rook = b.castlingRookSquare[Us][kind - 1];
        if (b.pieceColor[rook] != Us || b.pieceType[rook] != Rook)
            continue;
        const int kingTo = castlingKingTarget(Us, kind), rookTo = castlingRookTarget(Us, kind);
        const Bitboard pieces = squareBit(king) | squareBit(rook);
        const Bitboard kingPath = (tables.between[king][kingTo] | squareBit(kingTo)) & ~squareBit(king);
        const Bitboard rookPath = tables.between[rook][rookTo] | squareBit(rookTo);
        if (((kingPath | rookPath) & occupied & ~pieces) || (pinned & squareBit(rook)))
            continue;
        bool safe = true;
        for (Bitboard path = kingPath; path && safe; path &= path - 1)
            safe = !attacked(lowestSquare(path), occupied);
        if (!safe)
            continue;
        const Bitboard after = (occupied & ~pieces) | squareBit(kingTo) | squareBit(rookTo);
        const Bitboard* type = b.typeBitboards;
        const Bitboard straight = (((type[Rook] | type[Queen]) & ours) & ~squareBit(rook)) | squareBit(rookTo);
        const Bitboard diagonal = (type[Bishop] | type[Queen]) & ours;
        const bool check = (rookAttacks(enemyKing, after) & straight) || (bishopAttacks(enemyKing, after) & diagonal);
        const bool chessShape = fileOf(king) == 4 && fileOf(rook) == (kind == KingSideRight ? 7 : 0);
        Move m = plain(king, chessShape ? kingTo : rook, King, check);
        m.castling = static_cast<std::int8_t>(kind);
        *out++ = m;
    }
}

// One ray of a slider's allowed targets, nearest square first.
template <int Us, bool CapturesOnly>
template <Ray R>
void Generator<Us, CapturesOnly>::slide(int s, int type, Bitboard reach, Bitboard checks)
{
    // Only the farthest target of a ray can hold a piece.
    const Bitboard targets = reach & tables.rays[static_cast<int>(R)][s];
    for (Bitboard quiets = targets & ~theirs; quiets;) {
        const int to = runsUpwards(R) ? lowestSquare(quiets) : highestSquare(quiets);
        quiets ^= squareBit(to);
        quiet(s, to, type, checks);
    }
    if (const Bitboard taken = targets & theirs)
        capture(s, runsUpwards(R) ? lowestSquare(taken) : highestSquare(taken), type, checks);
}

template <int Us, bool CapturesOnly>
Move* Generator<Us, CapturesOnly>::run()
{
    setUp();
    for (Bitboard todo = ours; todo; todo &= todo - 1) {
        const int s = lowestSquare(todo);
        const int type = b.pieceType[s];
        if (type == King) {
            king(s);
            continue;
        }
        if (doubleCheck)
            continue;
        if (type == Pawn) {
            pawn(s);
            continue;
        }
        const bool isPinned = pinned & squareBit(s);
        Bitboard allowed = ~ours & evasions & (isPinned ? tables.line[ownKing][s] : Everything);
        if (CapturesOnly)
            allowed &= theirs;
        if (type == Knight) {
            // A pinned knight finds no target on the line of its pin.
            const Bitboard targets = tables.knightAttacks[s] & allowed;
            if (targets)
                steps(s, Knight, precalculatedMoves.knightJumps[s], targets);
            continue;
        }
        // The whole reach at once, then ray by ray in the generation order.
        const Bitboard straight = type != Bishop ? rookAttacks(s, occupied) : 0;
        const Bitboard diagonal = type != Rook ? bishopAttacks(s, occupied) : 0;
        const Bitboard reach = (straight | diagonal) & allowed;
        if (!reach)
            continue;
        const Bitboard checks = checkMask(s, type);
        switch (type) {
        case Bishop:
            slide<Ray::NorthEast>(s, Bishop, reach, checks);
            slide<Ray::SouthEast>(s, Bishop, reach, checks);
            slide<Ray::SouthWest>(s, Bishop, reach, checks);
            slide<Ray::NorthWest>(s, Bishop, reach, checks);
            break;
        case Rook:
            slide<Ray::North>(s, Rook, reach, checks);
            slide<Ray::South>(s, Rook, reach, checks);
            slide<Ray::East>(s, Rook, reach, checks);
            slide<Ray::West>(s, Rook, reach, checks);
            break;
        case Queen:
            slide<Ray::North>(s, Queen, reach, checks);
            slide<Ray::NorthEast>(s, Queen, reach, checks);
            slide<Ray::East>(s, Queen, reach, checks);
            slide<Ray::SouthEast>(s, Queen, reach, checks);
            slide<Ray::South>(s, Queen, reach, checks);
            slide<Ray::SouthWest>(s, Queen, reach, checks);
            slide<Ray::West>(s, Queen, reach, checks);
            slide<Ray::NorthWest>(s, Queen, reach, checks);
            break;
        default: break;
        }
    }
    // Out of the loop: a call inside it, however rare, costs the loop
    // registers in every position.
    constexpr int home = Us == White ? 4 : 60;
    if (!CapturesOnly && b.chess960 && b.castlingRights[Us] && evasions == Everything
        && (ownKing != home || !b.cornerRooks()))
        castleFromAnyStart(ownKing, b.castlingRights[Us]);
    return out;
}

template <bool CapturesOnly>
void generate(Board& board, MoveList& list)
{
    const Move* end = board.sideToMove == White ? Generator<White, CapturesOnly>(board, list).run()
                                                : Generator<Black, CapturesOnly>(board, list).run();
    list.count = static_cast<std::int32_t>(end - list.moves);
}

} // namespace

void generateMoves(Board& board, MoveList& list) { generate<false>(board, list); }

void generateCaptures(Board& board, MoveList& list) { generate<true>(board, list); }

} // namespace vrnchess
