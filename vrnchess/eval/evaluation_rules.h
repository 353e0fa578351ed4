#pragma once

namespace vrnchess {

// Which terms the evaluation adds to the weighted ones. The classic
// evaluation, which the console, the XBoard driver, the self-play tools and
// the tuner play and fit by, adds none; the extended one, which the UCI
// scaling search plays by default, adds the terms that games against
// stronger engines showed missing.
struct EvaluationRules {
    // King safety from the attacks on the squares around the king and in
    // front of it and from the checks the enemy can give on unguarded
    // squares, weighted by the attacker's kind and growing with their
    // square; mobility of every piece over the squares no enemy pawn
    // attacks; the bishop pair; a tempo for the side to move; and in the
    // endgame, passed pawns by their rank and the kings' distance to the
    // square in front of them.
    bool extendedTerms = false;

    bool operator==(const EvaluationRules&) const = default;

    static constexpr EvaluationRules classic() { return {}; }
    static constexpr EvaluationRules extended()
    {
        EvaluationRules r;
        r.extendedTerms = true;
        return r;
    }
};

} // namespace vrnchess
