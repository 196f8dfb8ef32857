#include "design/multi_start.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <exception>
#include <limits>
#include <thread>

namespace tran::design {

namespace {

double& value_of(Lines& lines, const Variable& v) {
  return (v.kind == Variable::Kind::length ? lines.length : lines.impedance)[v.section];
}

double total_length(const Lines& lines) {
  double total = 0;
  for (int i = 0; i < lines.sections; ++i) total += lines.length[i];
  return total;
}

// The radical inverse of `index` in base `base`: the Halton sequence's
// coordinate, in [0, 1).
double radical_inverse(unsigned index, unsigned base) {
  double result = 0;
  double scale = 1.0 / base;
  for (; index > 0; index /= base, scale /= base) result += scale * (index % base);
  return result;
}

constexpr unsigned kPrimes[] = {2,  3,  5,  7,  11, 13, 17, 19, 23, 29, 31, 37,
                                41, 43, 47, 53, 59, 61, 67, 71, 73, 79, 83, 89};

}  // namespace

bool needs_spread_starts(const MinimaxProblem& problem, bool all_varied, bool field) {
  // Over a very wide band the field model's step capacitances, rising with
  // the frequency, take its optimum far from the quarter waves at the centre.
  if (!all_varied || (field && problem.fmax > 6 * problem.fmin)) return true;
  Lines start = within_bounds(problem);
  for (const Variable& v : problem.variables) {
    const double value = value_of(start, v);
    if ((v.lower > 0 && value <= v.lower * (1 + 1e-9)) ||
        (std::isfinite(v.upper) && value >= v.upper * (1 - 1e-9))) {
      return true;
    }
  }
  return problem.max_total_length && total_length(start) >= *problem.max_total_length * (1 - 1e-9);
}

std::vector<Lines> spread_starts(const MinimaxProblem& problem, int count, double quarter_wave) {
  std::vector<Lines> starts;
  const Lines centre = within_bounds(problem);
  for (int k = 0; k < count; ++k) {
    MinimaxProblem moved = problem;
    moved.start = centre;
    for (std::size_t v = 0; v < problem.variables.size(); ++v) {
      const Variable& var = problem.variables[v];
      // Index k + 1: the sequence's first point is 0 in every coordinate.
      const double u =
          radical_inverse(static_cast<unsigned>(k + 1), kPrimes[v % std::size(kPrimes)]);
      double& value = value_of(moved.start, var);
      if (var.kind == Variable::Kind::length && var.lower > 0 && value <= var.lower * (1 + 1e-9)) {
        // A length held at its bound (--min-length above the quarter wave)
        // spreads above it, from the bound to twice the bound.
        value = var.lower * (1 + u);
      } else if (var.kind == Variable::Kind::length) {
        // A length at 0 (the floor) moves from a quarter of its section's
        // mean instead; one of many quarter waves from two of them, since
        // starts that long ripple hundreds of times over the band and cost
        // a solve of hundreds of points each, far from any good design.
        double base = value > 0 ? value : total_length(centre) / (4.0 * centre.sections);
        if (quarter_wave > 0) base = std::min(base, 2 * quarter_wave);
        value = base * (0.4 + 1.2 * u);
      } else {
        value *= std::exp(std::log(1.5) * (2 * u - 1));
      }
    }
    starts.push_back(within_bounds(moved));
  }
  return starts;
}

std::vector<MinimaxResult> screen_starts(const CircuitPhysics& physics,
                                         const MinimaxProblem& problem,
                                         const std::vector<Lines>& starts, int threads,
                                         int rounds) {
  std::vector<MinimaxResult> results(starts.size());
  // A start's failure (SolverFailure) is kept and judged on the calling
  // thread, in the starts' order, as one thread alone would meet it.
  std::vector<std::exception_ptr> failures(starts.size());
  std::atomic<std::size_t> next{0};
  // Each worker takes the next start; a start's result depends on it alone.
  const auto work = [&] {
    CircuitPhysics own = physics;
    MinimaxProblem screening = problem;
    screening.rounds = rounds;
    for (std::size_t k = next++; k < starts.size(); k = next++) {
      screening.start = starts[k];
      try {
        results[k] = minimax(own, screening);
      } catch (...) {
        failures[k] = std::current_exception();
      }
    }
  };
  const int helpers = std::max(0, std::min(threads, static_cast<int>(starts.size())) - 1);
  {
    std::vector<std::jthread> pool;
    pool.reserve(static_cast<std::size_t>(helpers));
    for (int t = 0; t < helpers; ++t) pool.emplace_back(work);
    work();
  }
  // A start whose solve failed is left out (ranked last, never polished) as
  // long as another start came through; when none did, the first failure
  // in order ends the design.
  const bool any_result =
      std::any_of(failures.begin(), failures.end(), [](const std::exception_ptr& f) { return !f; });
  for (std::size_t k = 0; k < failures.size(); ++k) {
    if (!failures[k]) continue;
    if (!any_result) std::rethrow_exception(failures[k]);
    results[k].lines = starts[k];
    results[k].worst_power = std::numeric_limits<double>::infinity();
  }
  return results;
}

Lines classic_design(const CircuitPhysics& field, const MinimaxProblem& problem,
                     const Lines& start) {
  CircuitPhysics classic(Physics::classic, field.R1(), field.R2(), field.diameter());
  MinimaxProblem p = problem;
  p.start = start;
  return minimax(classic, p).lines;
}

}  // namespace tran::design
