/*
 * Turns positions into a sparse linear model of the evaluation, then fits the weights to that
 * model by gradient descent. Both constructors hand traceAll a callback that sets up one position,
 * and it fills the flat arrays that the other methods only read. score rebuilds a position's score
 * from those arrays, errorAndGradient compares its prediction with the target and collects slopes
 * through sum, and descend turns the slopes into weight moves. Weight vectors passed in must
 * follow the order and length of the reference vector, since the stored term indices point into
 * both.
 */
#include "vrnchess/tuning/trace_fit.h"

#include "vrnchess/eval/evaluation.h"
#include "vrnchess/tuning/on_threads.h"
#include "vrnchess/tuning/unimodal_minimum.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace vrnchess {

namespace {

// Each weight is moved this far to read its count: far enough that the
// evaluation's rounding of a scaled term moves a count by a thousandth at
// most, near enough that no score leaves the integers' range.
constexpr int TraceStep = 1000;

// What the positions of one thread's share trace to, joined in order after.
struct TracePart {
    // The first three lists and termsBefore grow by one entry per position; terms and counts grow
    // together, one entry per nonzero count.
    std::vector<float> base, results, searched;
    std::vector<std::uint32_t> termsBefore; // terms of the part before each position
    std::vector<std::uint8_t> terms;
    std::vector<float> counts;
};

// Traces positions 0..count-1: `set(i, board)` puts position i on the board
// and gives its result (White's points) and its search score (NaN for none).
template <class SetUp>
void traceAll(std::size_t count, const EvaluationParameters& reference, EvaluationRules rules, int weights, int threads,
              const SetUp& set, std::vector<float>& base, std::vector<float>& results, std::vector<float>& searched,
              std::vector<std::uint32_t>& firstTerm, std::vector<std::uint8_t>& terms, std::vector<float>& counts)
{
    // With no positions this still gives one part, whose range is empty. The upper bound must be
    // at least 1, which the constructors ensure by raising the thread count.
    const int parts = static_cast<int>(std::clamp<std::size_t>(count, 1, static_cast<std::size_t>(threads)));
    std::vector<TracePart> traced(static_cast<std::size_t>(parts));
    const auto run = [&](int part) {
        std::vector<std::unique_ptr<Evaluation>> moved;
        auto evaluation = std::make_unique<Evaluation>(reference);
        evaluation->rules = rules;
        // Evaluation i differs from the reference in weight i alone, so a change in score belongs
        // to that weight. The field is written directly because setNamedWeight would keep the
        // value to its range and shorten the step.
        for (int i = 0; i < weights; ++i) {
            EvaluationParameters stepped = reference;
            namedWeight(i).field(stepped) += TraceStep;
            moved.push_back(std::make_unique<Evaluation>(stepped));
            moved.back()->rules = rules;
        }
        auto board = std::make_unique<Board>();
        TracePart& out = traced[static_cast<std::size_t>(part)];
        const std::size_t begin = count * static_cast<std::size_t>(part) / static_cast<std::size_t>(parts);
        const std::size_t end = count * static_cast<std::size_t>(part + 1) / static_cast<std::size_t>(parts);
        for (std::size_t p = begin; p < end; ++p) {
            // A callback that leaves the score alone, as the one for plain game positions does,
            // leaves NaN here, and the fit then uses the result as the only target.
            float result = 0.5f, score = std::nanf("");
            set(p, *board, result, score);
            // Read after the callback, which is what puts the side to move on the board.
            const int sign = board->sideToMove == White ? 1 : -1;
            const int reached = sign * evaluation->evaluate(*board);
            out.base.push_back(static_cast<float>(reached));
            out.results.push_back(result);
            out.searched.push_back(score);
            out.termsBefore.push_back(static_cast<std::uint32_t>(out.terms.size()));
            for (int i = 0; i < weights; ++i) {
                // With Black to move, a reference evaluation of 30 and a moved one of 2030 give
                // -2030 - (-30) = -2000, stored as a count of -2: the weight counts twice for
                // Black.
                const int difference = sign * moved[static_cast<std::size_t>(i)]->evaluate(*board) - reached;
                if (difference == 0)
                    continue;
                // The index is held in one byte, so the number of traced weights must not exceed
                // 256.
                out.terms.push_back(static_cast<std::uint8_t>(i));
                out.counts.push_back(static_cast<float>(difference) / TraceStep);
            }
        }
    };
    runOnThreads(parts, run);
    for (const TracePart& part : traced) {
        // Taken before this part's terms are appended: with 10 terms already joined, a part's
        // starts 0 and 3 become 10 and 13.
        const auto offset = static_cast<std::uint32_t>(terms.size());
        base.insert(base.end(), part.base.begin(), part.base.end());
        results.insert(results.end(), part.results.begin(), part.results.end());
        searched.insert(searched.end(), part.searched.begin(), part.searched.end());
        for (const std::uint32_t before : part.termsBefore)
            firstTerm.push_back(offset + before);
        terms.insert(terms.end(), part.terms.begin(), part.terms.end());
        counts.insert(counts.end(), part.counts.begin(), part.counts.end());
    }
    // The closing entry lets the last position find its end as the others do, by reading the start
    // of the next one.
    firstTerm.push_back(static_cast<std::uint32_t>(terms.size()));
}

double predicted(double score, double scale) { return 1.0 / (1.0 + std::exp(-scale * score)); }

} // namespace

WeightVector weightVectorOf(const EvaluationParameters& weights, int count)
{
    WeightVector vector(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        vector[static_cast<std::size_t>(i)] = weights.getNamedWeight(i);
    return vector;
}

EvaluationParameters weightsOf(const WeightVector& weights, const EvaluationParameters& base)
{
    // Starting from a copy keeps the weights beyond the vector's length at their values in the
    // base set.
    EvaluationParameters result = base;
    for (std::size_t i = 0; i < weights.size(); ++i)
        result.setNamedWeight(static_cast<int>(i), weights[i]);
    return result;
}

TraceFit::TraceFit(const std::vector<TuningPosition>& positions, const EvaluationParameters& reference,
                   EvaluationRules rules, int weights, int threadCount)
    : origin(weightVectorOf(reference, weights)), threads(std::max(threadCount, 1))
{
    traceAll(
        positions.size(), reference, rules, weights, threads,
        [&](std::size_t p, Board& board, float& result, float&) {
            unpackPosition(positions[p], board);
            result = positions[p].result * 0.5f;
        },
        base, results, searched, firstTerm, terms, counts);
}

TraceFit::TraceFit(const std::vector<LabelledPosition>& positions, double blend, const EvaluationParameters& reference,
                   EvaluationRules rules, int weights, int threadCount)
    : origin(weightVectorOf(reference, weights)), threads(std::max(threadCount, 1)), lambda(blend)
{
    traceAll(
        positions.size(), reference, rules, weights, threads,
        [&](std::size_t p, Board& board, float& result, float& score) {
            const LabelledPosition& position = positions[p];
            // Loaded first because the ply count below reads the side to move: move 5 with Black
            // to move gives 2 * 4 + 1 = 9 plies.
            board.loadFen(position.fen());
            // The opening's terms count the plies played.
            board.historyCount = 2 * (position.moveNumber - 1) + (board.sideToMove == Black ? 1 : 0);
            result = position.result == LabelledPosition::Result::WhiteWins   ? 1.0f
                     : position.result == LabelledPosition::Result::BlackWins ? 0.0f
                                                                              : 0.5f;
            score = position.score;
        },
        base, results, searched, firstTerm, terms, counts);
}

double TraceFit::score(std::size_t position, const WeightVector& weights) const
{
    // Only the distance from the reference matters: a base of 40 and a weight moved from 100 to
    // 110 with a count of 2 give 60.
    double s = base[position];
    for (std::uint32_t t = firstTerm[position]; t < firstTerm[position + 1]; ++t)
        s += counts[t] * (weights[terms[t]] - origin[terms[t]]);
    return s;
}

double TraceFit::sum(const std::function<double(std::size_t, std::size_t, WeightVector&)>& part,
                     WeightVector* gradient) const
{
    const int parts = static_cast<int>(std::clamp<std::size_t>(size(), 1, static_cast<std::size_t>(threads)));
    std::vector<double> sums(static_cast<std::size_t>(parts), 0.0);
    // One gradient per part, so threads never add into the same vector; they are joined in part
    // order once all parts are done.
    std::vector<WeightVector> gradients(static_cast<std::size_t>(parts), WeightVector(origin.size(), 0.0));
    const auto run = [&](int n) {
        const std::size_t begin = size() * static_cast<std::size_t>(n) / static_cast<std::size_t>(parts);
        const std::size_t end = size() * static_cast<std::size_t>(n + 1) / static_cast<std::size_t>(parts);
        sums[static_cast<std::size_t>(n)] = part(begin, end, gradients[static_cast<std::size_t>(n)]);
    };
    runOnThreads(parts, run);
    double total = 0.0;
    // This also sizes the vector, so a caller may pass an empty one, as descend does on its first
    // epoch.
    if (gradient)
        gradient->assign(origin.size(), 0.0);
    for (int n = 0; n < parts; ++n) {
        total += sums[static_cast<std::size_t>(n)];
        if (gradient)
            for (std::size_t i = 0; i < origin.size(); ++i)
                (*gradient)[i] += gradients[static_cast<std::size_t>(n)][i];
    }
    return total;
}

double TraceFit::errorAndGradient(const WeightVector& weights, double k, WeightVector* gradient) const
{
    if (size() == 0)
        return 0.0;
    const double scale = k * std::log(10.0) / 400.0;
    const double total = sum(
        [&](std::size_t begin, std::size_t end, WeightVector& g) {
            double squares = 0.0;
            for (std::size_t p = begin; p < end; ++p) {
                const double points = predicted(score(p, weights), scale);
                // With lambda 0.75, a search score predicting 0.6 points and a won game, the
                // target is 0.45 + 0.25 = 0.7. The search score goes through the same scale as the
                // prediction, so changing k moves such targets too.
                const double target = std::isnan(searched[p])
                                          ? results[p]
                                          : lambda * predicted(searched[p], scale) + (1.0 - lambda) * results[p];
                const double difference = points - target;
                squares += difference * difference;
                if (!gradient)
                    continue;
                // The chain rule for the squared difference: points * (1 - points) * scale is the
                // slope of the prediction over the score. The score is linear in the weights, so
                // multiplying by a count gives that weight's share. The target does not depend on
                // the weights and adds nothing.
                const double slope = 2.0 * difference * points * (1.0 - points) * scale;
                for (std::uint32_t t = firstTerm[p]; t < firstTerm[p + 1]; ++t)
                    g[terms[t]] += slope * counts[t];
            }
            return squares;
        },
        gradient);
    const double n = static_cast<double>(size());
    // Divided like the error, so the gradient belongs to the mean and its size does not grow with
    // the number of positions.
    if (gradient)
        for (double& g : *gradient)
            g /= n;
    return total / n;
}

double TraceFit::error(const WeightVector& weights, double k) const { return errorAndGradient(weights, k, nullptr); }

double TraceFit::fitScale() const
{
    // At the reference weights every move is zero, so the scores are the traced base scores
    // themselves.
    return unimodalMinimum([&](double k) { return error(origin, k); }, 0.05, 5.0, 1e-4);
}

WeightVector TraceFit::descend(WeightVector weights, double k, int epochs,
                               const std::function<void(int, double)>& afterEpoch) const
{
    // Adam: each weight's step is scaled by its own gradient's running size,
    // so weights that count rarely move as fast as common ones. A step of
    // about a centipawn, made smaller over the last half.
    constexpr double Rate = 1.0, Beta1 = 0.9, Beta2 = 0.999, Epsilon = 1e-12;
    WeightVector momentum(weights.size(), 0.0), velocity(weights.size(), 0.0), gradient;
    for (int epoch = 1; epoch <= epochs; ++epoch) {
        // Measured before this epoch's step, so the error of the weights finally returned is not
        // reported.
        const double now = errorAndGradient(weights, k, &gradient);
        // With 10 epochs the rate is 1 through epoch 6, then 0.8, 0.6, 0.4 and 0.2; it never
        // reaches zero.
        const double rate = epoch * 2 <= epochs ? Rate : Rate * 2.0 * (epochs - epoch + 1) / epochs;
        for (std::size_t u = 0; u < weights.size(); ++u) {
            const Tunable& named = namedWeight(static_cast<int>(u));
            momentum[u] = Beta1 * momentum[u] + (1 - Beta1) * gradient[u];
            velocity[u] = Beta2 * velocity[u] + (1 - Beta2) * gradient[u] * gradient[u];
            // Both averages start at zero and would be too small early on. In epoch 1 momentum is
            // 0.1 * gradient, and dividing by 1 - 0.9 restores the gradient, so the first step is
            // about one full rate whatever the gradient's size.
            const double m = momentum[u] / (1 - std::pow(Beta1, epoch));
            const double v = velocity[u] / (1 - std::pow(Beta2, epoch));
            // Epsilon keeps a weight with no gradient so far from dividing zero by zero; it stays
            // put instead. The weights remain real numbers between epochs, so moves smaller than
            // one unit can add up.
            weights[u] = std::clamp(weights[u] - rate * m / (std::sqrt(v) + Epsilon), double(named.low),
                                    double(named.high));
        }
        afterEpoch(epoch, now);
    }
    return weights;
}

} // namespace vrnchess
