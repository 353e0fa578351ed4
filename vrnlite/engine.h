#pragma once

// The one object of vrnlite: position, geometry, scratch buffers, the
// generator's lists and the evaluation constants. Its operations are spread
// over one file per concern: engine.cpp (construction, make and unmake),
// move_generation.cpp, evaluation.cpp and search.cpp.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "vrnlite/move.h"
#include "vrnlite/types.h"

namespace vrnlite {

using TargetList = std::array<Square, 8>;

// Score sums of one evaluation, per side (index White, Black). evaluate()
// only needs the totals; the groups exist so that each term can be checked.
struct EvaluationTerms {
    bool opening = false;
    bool endgame = false;
    std::array<int, 2> material{};       // pawns and pieces, king included, bishop endgame increments included
    std::array<int, 2> squareControl{};  // control of empty squares
    std::array<int, 2> pawns{};
    std::array<int, 2> knights{};
    std::array<int, 2> bishops{};
    std::array<int, 2> rooks{};
    std::array<int, 2> queens{};
    std::array<int, 2> kings{};

    int total(int color) const {
        return material[color] + squareControl[color] + pawns[color] + knights[color] + bishops[color] +
               rooks[color] + queens[color] + kings[color];
    }
};

inline constexpr int MateScore = 90000;
inline constexpr int SearchDepth = 3;
inline constexpr int QuiescenceDepth = 6;
// A side in check gets one more ply, but only this close to the root: a line of
// checks answered by checks would otherwise never lose depth.
inline constexpr int MaxExtensionPly = 10;
// Plies from the root that a search node can be at: the extension ends at
// MaxExtensionPly, the remaining depth then falls by one per ply, and the
// quiescence search adds its own plies.
inline constexpr int MaxSearchPly = MaxExtensionPly + SearchDepth + QuiescenceDepth + 2;

class Engine {
public:
    Engine();

    // Position. pieceType of an empty square is stale; emptiness is told by pieceColor.
    std::array<std::int32_t, 64> pieceType{};
    std::array<std::int32_t, 64> pieceColor{};
    std::array<Square, 2> kingSquare{};
    std::int32_t sideToMove = White;
    // Half-moves made on this object, search moves included; the evaluation
    // treats the first 16 plies as the opening.
    std::int32_t plyCount = 0;

    // Geometry, fixed at construction.
    std::array<std::array<TargetList, 64>, 8> rays{};
    std::array<TargetList, 64> kingTargets{};
    std::array<TargetList, 64> knightTargets{};
    std::array<std::int32_t, 64> fileOf{};
    std::array<std::int32_t, 64> rankOf{};

    // Scratch filled by loadTargets for the piece being looked at.
    TargetList stepTargets{};
    std::array<TargetList, 4> lineRays{};
    std::array<TargetList, 8> queenRays{};

    // The generator's lists and their used lengths; entries past a count are default Moves.
    std::array<Move, QuietCapacity> quietMoves;
    std::array<Move, CaptureCapacity> captureMoves;
    std::array<Move, PromotionCapacity> promotionMoves;
    std::array<Move, PromotionCaptureCapacity> promotionCaptureMoves;
    std::int32_t quietCount = 0;
    std::int32_t captureCount = 0;
    std::int32_t promotionCount = 0;
    std::int32_t promotionCaptureCount = 0;
    std::array<Move, QuietCapacity> blankQuietMoves;
    std::array<Move, CaptureCapacity> blankCaptureMoves;
    std::array<Move, PromotionCapacity> blankPromotionMoves;
    std::array<Move, PromotionCaptureCapacity> blankPromotionCaptureMoves;

    // Castling is offered only until the side has castled once.
    bool whiteCastled = false;
    bool blackCastled = false;

    // Evaluation constants and the per-call control map of empty squares.
    std::array<std::int32_t, 6> pieceValue{};
    std::array<std::int32_t, 8> isolatedPawnPenalty{};
    std::array<std::int32_t, 64> squareControl{};
    std::array<std::int32_t, 64> blankSquareControl{};

    // Search bookkeeping: plyCount at the root of the running search, and the
    // nodes visited (search and quiescence calls) since construction.
    std::int32_t searchRootPly = 0;
    std::uint64_t nodeCount = 0;
    // One move buffer per ply from the root, set up once so that search nodes
    // allocate nothing; the nodes active at one time are on distinct plies.
    std::vector<GeneratedMoves> searchMoves;

    // --- engine.cpp ---
    // Plays m, which must have been generated in this position.
    void makeMove(Move m);
    // Takes back m, which must be the last move made.
    void unmakeMove(const Move& m);
    // Copies the geometry a piece of type t on s needs into the scratch buffers:
    // knight and king into stepTargets, bishop (NE, SE, SW, NW) and rook
    // (N, E, S, W) into lineRays, queen (clockwise from north) into queenRays.
    void loadTargets(std::int32_t t, Square s);

    // --- move_generation.cpp ---
    // Builds one Move and appends it to its category list (four for a promotion).
    void addMove(Square from, Square to, std::int32_t type, bool isCapture, std::int32_t castlingKind);
    // Pseudo-legal moves of the side to move into the four lists.
    void generateMoves();
    // Captures only (with capturing promotions); the quiet and promotion lists are left alone.
    void generateCaptures();
    bool isAttacked(Square s, std::int32_t by);
    bool isInCheck(std::int32_t color);
    // generateMoves, each list sorted by moveOrderKey, copied out as capturing
    // promotions, promotions, captures, quiet moves.
    void orderedMoves(GeneratedMoves& out);
    // generateCaptures, sorted and copied out as capturing promotions, then captures.
    void orderedCaptures(GeneratedMoves& out);
    // True when m (generated here) does not leave the mover's king attacked.
    bool isLegal(const Move& m);
    bool hasLegalMove();

    // --- evaluation.cpp ---
    // Score of the position for the side to move.
    int evaluate();
    void evaluateTerms(EvaluationTerms& terms);
    // Adds white minus black attackers of the empty square s into squareControl[s].
    void computeSquareControl(Square s);
    // Pieces of colour `by` that reach s, each counted once.
    int countAttackers(Square s, std::int32_t by);

    // --- search.cpp ---
    // Principal-variation search; bestMove is written only at the root.
    int search(bool isRoot, int depth, int alpha, int beta, Move& bestMove);
    // Capture-only search ending in the static evaluation; no legality test.
    int quiesce(int depth, int alpha, int beta);

private:
    // The buffer of the node at the current ply, or `spare` (allocated then)
    // outside the range a search from searchRootPly can reach.
    GeneratedMoves& nodeBuffer(std::unique_ptr<GeneratedMoves>& spare);
};

// Higher keys are tried first: promotions by piece, captures by victim minus
// attacker, pawns advancing deep and castling before other quiet moves.
int moveOrderKey(const Move& m);
// -1 when a sorts before b, 1 when after, 0 when equal.
int compareMoves(const Move& a, const Move& b);

}  // namespace vrnlite
