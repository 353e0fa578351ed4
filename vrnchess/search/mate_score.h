#pragma once

namespace vrnchess {

constexpr int MateScore = 10000;
// Scores beyond this count as a found mate.
constexpr int MateFound = 9000;

// Mate scores count plies from the root, but a position met again is met at
// another ply. The transposition tables hold a mate as its distance from the
// position itself and give it back as a distance from the root of the search
// that reads it.
constexpr int scoreToTable(int score, int ply)
{
    return score > MateFound ? score + ply : score < -MateFound ? score - ply : score;
}

constexpr int scoreFromTable(int score, int ply)
{
    return score > MateFound ? score - ply : score < -MateFound ? score + ply : score;
}

} // namespace vrnchess
