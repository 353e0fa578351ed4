/*
 * Keeps a board and works out the legal moves for the side to move. legalMoves first collects
 * moves by how the pieces travel, then plays each on a copy with apply and keeps those that do not
 * leave the mover's king attacked. parseShortNotation builds on that list, comparing a text with
 * each legal move. To follow a game, apply its moves in order, since apply also switches the side
 * to move and records castling.
 */
#pragma once

// An independent, deliberately plain rules implementation that referees
// vrnlite in the tests. It follows vrnlite's variant of chess: no en passant,
// and castling allowed while the side has not castled, with king and rook on
// their home squares, the squares between empty and the king's start, passage
// and destination squares not attacked. Pieces are FEN letters on a char
// board ('.' for empty), squares 0..63 from a1.
#include <array>
#include <string>
#include <vector>

namespace vrnlite::testing {

// For castling, from and to are the king's squares; apply works out the rook's move from them.
struct RefMove {
    int from = 0;
    int to = 0;
    char promotion = 0;  // 'Q', 'R', 'B', 'N' (upper case for both sides), 0 otherwise
    bool castling = false;
    // Taken from the board before the move is played. matchesText relies on it to decide whether
    // the text must contain an 'x'.
    bool capture = false;
};

class Referee {
public:
    // A square is rank * 8 + file, both from 0, so e4 is 3 * 8 + 4 = 28. The code gets the file
    // back with % 8 and the rank with / 8.
    std::array<char, 64> board{};
    bool whiteToMove = true;
    // Set only by castling itself, not by king or rook moves, so a king that has moved and
    // returned home may still castle.
    std::array<bool, 2> castled{};  // index 0 White, 1 Black

    Referee() {
        const std::string back = "RNBQKBNR";
        for (int f = 0; f < 8; ++f) {
            board[f] = back[f];
            board[8 + f] = 'P';
            for (int r = 2; r < 6; ++r) board[r * 8 + f] = '.';
            board[48 + f] = 'p';
            board[56 + f] = static_cast<char>(back[f] - 'A' + 'a');
        }
    }

    static bool isWhitePiece(char c) { return c >= 'A' && c <= 'Z'; }
    static bool isBlackPiece(char c) { return c >= 'a' && c <= 'z'; }
    static bool belongs(char c, bool white) { return white ? isWhitePiece(c) : isBlackPiece(c); }
    static char upper(char c) { return isBlackPiece(c) ? static_cast<char>(c - 'a' + 'A') : c; }
    static bool inside(int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; }

    // Returns -1 for a board without that king, which inCheck reports as not in check.
    int findKing(bool white) const {
        for (int s = 0; s < 64; ++s)
            if (board[s] == (white ? 'K' : 'k')) return s;
        return -1;
    }

    // Is square s attacked by the side `byWhite`? Looks outwards from s.
    bool attacked(int s, bool byWhite) const {
        const int f0 = s % 8, r0 = s / 8;
        // Off the board this yields '\0', which belongs to neither side, so the pawn, knight and
        // king lookups need no bounds checks of their own.
        auto pieceAt = [&](int f, int r) { return inside(f, r) ? board[r * 8 + f] : '\0'; };
        auto is = [&](char c, char kind) { return belongs(c, byWhite) && upper(c) == kind; };
        // Pawns attack diagonally forwards, so look one rank behind s.
        const int pr = byWhite ? r0 - 1 : r0 + 1;
        // For White attacking e4 (28), pr is 2 and the squares looked at are d3 (19) and f3 (21).
        if (is(pieceAt(f0 - 1, pr), 'P') || is(pieceAt(f0 + 1, pr), 'P')) return true;
        static constexpr int knight[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
        for (const auto& k : knight)
            if (is(pieceAt(f0 + k[0], r0 + k[1]), 'N')) return true;
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                if (df == 0 && dr == 0) continue;
                // An adjacent king counts as an attacker, which is what keeps the two kings apart
                // in legalMoves.
                if (is(pieceAt(f0 + df, r0 + dr), 'K')) return true;
                const bool diagonal = df != 0 && dr != 0;
                for (int f = f0 + df, r = r0 + dr; inside(f, r); f += df, r += dr) {
                    const char c = board[r * 8 + f];
                    if (c == '.') continue;
                    if (is(c, 'Q') || is(c, diagonal ? 'B' : 'R')) return true;
                    // The first piece met ends the ray whatever it is, since it blocks anything
                    // behind it.
                    break;
                }
            }
        return false;
    }

    bool inCheck(bool white) const {
        const int k = findKing(white);
        return k >= 0 && attacked(k, !white);
    }

    // Does not check legality: the move must come from legalMoves for this position. The side to
    // move is switched last because the promotion colour and the castled index both depend on who
    // is moving.
    void apply(const RefMove& m) {
        const char piece = board[m.from];
        // Promotion letters are upper case for both sides, so a Black 'Q' is turned into 'q'
        // before it goes on the board.
        board[m.to] = m.promotion ? (whiteToMove ? m.promotion : static_cast<char>(m.promotion - 'A' + 'a')) : piece;
        board[m.from] = '.';
        if (m.castling) {
            const int rank = m.from / 8;
            // File 6 is the g-file. White's king side rook goes from 7 to 5 and the queen side
            // rook from 0 to 3; for Black the same files are used on rank 7, so 56 goes to 59.
            const bool kingSide = m.to % 8 == 6;
            const int rookFrom = rank * 8 + (kingSide ? 7 : 0), rookTo = rank * 8 + (kingSide ? 5 : 3);
            board[rookTo] = board[rookFrom];
            board[rookFrom] = '.';
            castled[whiteToMove ? 0 : 1] = true;
        }
        whiteToMove = !whiteToMove;
    }

    // The list holds one entry per promotion piece, so a pawn reaching the last rank by one path
    // adds four moves. An empty result means mate or stalemate, which inCheck can tell apart.
    std::vector<RefMove> legalMoves() const {
        std::vector<RefMove> pseudo;
        const bool white = whiteToMove;
        auto add = [&](int from, int to) {
            RefMove m;
            m.from = from;
            m.to = to;
            m.capture = board[to] != '.';
            const bool pawn = upper(board[from]) == 'P';
            if (pawn && (to / 8 == 0 || to / 8 == 7)) {
                for (char p : {'Q', 'R', 'B', 'N'}) {
                    m.promotion = p;
                    pseudo.push_back(m);
                }
            } else {
                pseudo.push_back(m);
            }
        };
        for (int s = 0; s < 64; ++s) {
            const char c = board[s];
            if (!belongs(c, white)) continue;
            const int f0 = s % 8, r0 = s / 8;
            auto target = [&](int f, int r) {  // 0 off board or own, 1 empty, 2 enemy
                if (!inside(f, r)) return 0;
                const char t = board[r * 8 + f];
                if (t == '.') return 1;
                return belongs(t, white) ? 0 : 2;
            };
            switch (upper(c)) {
            case 'P': {
                const int dir = white ? 1 : -1, start = white ? 1 : 6;
                if (inside(f0, r0 + dir) && board[(r0 + dir) * 8 + f0] == '.') {
                    add(s, (r0 + dir) * 8 + f0);
                    // Nested in the single step test, so a pawn cannot jump over a piece. From its
                    // start rank the square two ahead is always on the board.
                    if (r0 == start && board[(r0 + 2 * dir) * 8 + f0] == '.') add(s, (r0 + 2 * dir) * 8 + f0);
                }
                // Diagonal steps need an enemy piece on the target square, so en passant never
                // appears.
                for (int df : {-1, 1})
                    if (target(f0 + df, r0 + dir) == 2) add(s, (r0 + dir) * 8 + f0 + df);
                break;
            }
            case 'N': {
                static constexpr int jumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
                for (const auto& j : jumps)
                    if (target(f0 + j[0], r0 + j[1]) != 0) add(s, (r0 + j[1]) * 8 + f0 + j[0]);
                break;
            }
            case 'K':
                for (int df = -1; df <= 1; ++df)
                    for (int dr = -1; dr <= 1; ++dr)
                        if ((df || dr) && target(f0 + df, r0 + dr) != 0) add(s, (r0 + dr) * 8 + f0 + df);
                break;
            // Only bishops, rooks and queens get here. Bishops skip the straight directions, rooks
            // the diagonal ones, and queens use all eight.
            default: {
                const char kind = upper(c);
                for (int df = -1; df <= 1; ++df)
                    for (int dr = -1; dr <= 1; ++dr) {
                        if (!df && !dr) continue;
                        const bool diagonal = df && dr;
                        if (kind == 'B' && !diagonal) continue;
                        if (kind == 'R' && diagonal) continue;
                        // Own pieces and the board edge end the loop before a move is added, while
                        // an enemy piece is added as a capture and then stops the slide.
                        for (int f = f0 + df, r = r0 + dr; target(f, r) != 0; f += df, r += dr) {
                            add(s, r * 8 + f);
                            if (target(f, r) == 2) break;
                        }
                    }
            }
            }
        }
        // Castling in vrnlite's rules.
        const int home = white ? 4 : 60;
        const char king = white ? 'K' : 'k', rook = white ? 'R' : 'r';
        // The king's home is 4 (e1) or 60 (e8), and the rooks stand at home + 3 and home - 4.
        if (!castled[white ? 0 : 1] && board[home] == king) {
            auto empty = [&](std::initializer_list<int> squares) {
                for (int x : squares)
                    if (board[x] != '.') return false;
                return true;
            };
            auto safe = [&](std::initializer_list<int> squares) {
                for (int x : squares)
                    if (attacked(x, !white)) return false;
                return true;
            };
            if (board[home + 3] == rook && empty({home + 1, home + 2}) && safe({home, home + 1, home + 2}))
                pseudo.push_back(RefMove{home, home + 2, 0, true, false});
            // For White, squares 3, 2 and 1 must be empty, but only 4, 3 and 2 must be free of
            // attack: the rook crosses b1, the king does not.
            if (board[home - 4] == rook && empty({home - 1, home - 2, home - 3}) && safe({home, home - 1, home - 2}))
                pseudo.push_back(RefMove{home, home - 2, 0, true, false});
        }
        std::vector<RefMove> legal;
        for (const RefMove& m : pseudo) {
            // apply switches the side on the copy, so the check below uses the mover's colour
            // saved in white, not next.whiteToMove.
            Referee next = *this;
            next.apply(m);
            if (!next.inCheck(white)) legal.push_back(m);
        }
        return legal;
    }

    // The one legal move of the side to move that the short notation names,
    // or false when none or several match. Accepts an optional origin rank
    // after the origin file ("Ra1a3").
    bool parseShortNotation(const std::string& text, RefMove& out) const {
        std::vector<RefMove> matches;
        for (const RefMove& m : legalMoves())
            if (matchesText(m, text)) matches.push_back(m);
        // On failure out is left untouched.
        if (matches.size() != 1) return false;
        out = matches[0];
        return true;
    }

    bool matchesText(const RefMove& m, const std::string& text) const {
        // Both comparisons must agree: a king landing on the g-file needs "0-0", and one landing
        // on the c-file needs "0-0-0".
        if (text == "0-0" || text == "0-0-0") return m.castling && (m.to % 8 == 6) == (text == "0-0");
        // A castling move is matched by its zeros only, so "Keg1" does not name it.
        if (m.castling || text.empty()) return false;
        const char piece = upper(board[m.from]);
        auto squareName = [](int s) { return std::string{static_cast<char>('a' + s % 8), static_cast<char>('1' + s / 8)}; };
        if (piece == 'P') {
            std::string expected;
            if (m.capture) expected += std::string{static_cast<char>('a' + m.from % 8), 'x'};
            expected += squareName(m.to);
            if (m.promotion) expected += std::string{'=', m.promotion};
            return text == expected;
        }
        // Piece letter, origin file, then "[rank][x]destination".
        if (text.size() < 4 || text[0] != piece || text[1] != 'a' + m.from % 8) return false;
        std::string rest = text.substr(2);
        // The rest has 3 characters with a rank, or 4 when an 'x' follows it. "Ra5xa3" leaves
        // "5xa3" and has a rank, while "Raxa3" leaves "xa3", whose first character is no digit, so
        // it has none.
        const bool hasRank = rest.size() == (rest.size() > 1 && rest[1] == 'x' ? 4u : 3u) && rest[0] >= '1' && rest[0] <= '8';
        if (hasRank) {
            if (rest[0] != '1' + m.from / 8) return false;
            rest = rest.substr(1);
        }
        // The 'x' must be there for a capture and absent otherwise, so a text that gets this wrong
        // matches nothing.
        return rest == (m.capture ? "x" : "") + squareName(m.to);
    }

    // Gives just the two squares, so the four promotions of one pawn step share a word, and
    // Black's king side castling (60 to 62) becomes "e8g8".
    static std::string coordinateWord(const RefMove& m) {
        return {static_cast<char>('a' + m.from % 8), static_cast<char>('1' + m.from / 8),
                static_cast<char>('a' + m.to % 8), static_cast<char>('1' + m.to / 8)};
    }
};

}  // namespace vrnlite::testing
