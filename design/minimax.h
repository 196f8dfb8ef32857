// The minimax design of the section values: the largest |S11| over the whole
// band as small as possible. Epigraph form for sequential quadratic
// programming (NLopt's SLSQP): minimise t subject to
// 10 log10 |S11(x, f)|^2 <= t at the frequencies f of a dense grid of the
// band and at the located maxima of the response, with the derivatives of
// the model by the section values; the maxima are located again after each
// solve and the solve repeated on them until the band's true maximum is t.
#pragma once

#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include "design/circuit_physics.h"
#include "design/junction_decay.h"

namespace tran::design {

// One section value the design varies, with its bounds (mm or ohm).
struct Variable {
  enum class Kind { length, impedance };
  Kind kind = Kind::length;
  int section = 0;  // 0-based
  double lower = 0;
  double upper = 0;  // infinity: none
};

struct MinimaxProblem {
  Lines start;  // the start; the values not varied keep theirs
  std::vector<Variable> variables;
  double fmin = 0, fmax = 0;               // the band (MHz), fmin < fmax
  std::optional<double> max_total_length;  // mm, over all sections
  int rounds = 30;                         // at most this many solves on located maxima
  // Every section with a varied value at least as long as its junctions
  // need to be apart (design/junction_decay.h), when given.
  std::optional<JunctionDecayFloor> decay;
  // When given, the shortest part instead of the least worst: the sum of the
  // varied lengths as small as possible subject to |S11|^2 <= goal_power at
  // the grid and the located maxima (and every bound above).
  std::optional<double> goal_power;
};

struct MinimaxResult {
  Lines lines;
  double worst_power = 0;  // the band's largest |S11|^2 by `physics`
  double worst_f = 0;      // where (MHz)
};

// The variables scaled to about 1, as a solver takes them: a length over
// the quarter wave at the band's centre, the logarithm of an impedance.
class Scaling {
 public:
  Scaling(const CircuitPhysics& physics, const MinimaxProblem& problem)
      : problem_(problem), quarter_(physics.quarter_wave((problem.fmin + problem.fmax) / 2)) {}

  bool is_length(std::size_t v) const {
    return problem_.variables[v].kind == Variable::Kind::length;
  }
  double to_x(std::size_t v, double value) const {
    return (is_length(v) ? value / quarter_ : std::log(value)) * kUnits;
  }
  double from_x(std::size_t v, double x) const {
    return is_length(v) ? x / kUnits * quarter_ : std::exp(x / kUnits);
  }
  // d value / d x
  double slope(std::size_t v, double x) const {
    return is_length(v) ? quarter_ / kUnits : std::exp(x / kUnits) / kUnits;
  }
  // The bounds of x[v] (a length bound of 0 or less at 0; -+HUGE_VAL: none).
  double lower(std::size_t v) const {
    const Variable& var = problem_.variables[v];
    return is_length(v) && var.lower <= 0 ? 0 : to_x(v, var.lower);
  }
  double upper(std::size_t v) const {
    const Variable& var = problem_.variables[v];
    return std::isfinite(var.upper) ? to_x(v, var.upper) : HUGE_VAL;
  }

  // A unit of x is 1% of a quarter wave or of an impedance: a change of
  // about a decibel or less, the scale of the epigraph variable.
  static constexpr double kUnits = 100;

  // problem.start with the variables at x.
  Lines lines(const double* x) const {
    Lines lines = problem_.start;
    for (std::size_t v = 0; v < problem_.variables.size(); ++v) {
      const Variable& var = problem_.variables[v];
      (is_length(v) ? lines.length : lines.impedance)[var.section] = from_x(v, x[v]);
    }
    return lines;
  }

 private:
  const MinimaxProblem& problem_;
  double quarter_;
};

// The length budget as NLopt's inequality constraint (data: a LengthBudget):
// the sum of the lengths at the scaled variables x (the first
// problem.variables.size() of n) minus problem.max_total_length, <= 0.
struct LengthBudget {
  const MinimaxProblem& problem;
  const Scaling& scaling;
};
double total_length_constraint(unsigned n, const double* x, double* grad, void* data);

// The largest |S11|^2 of the structure over the band by `physics`, located
// to a frequency tolerance of 1e-7 of the band.
MinimaxResult band_worst(CircuitPhysics& physics, const Lines& lines, double fmin, double fmax);

// problem.start with the varied values within their bounds (a varied length
// at least its impedance's decay floor); when the sum of the lengths is over
// the budget, the varied lengths shrink in proportion, not below their floors.
Lines within_bounds(const MinimaxProblem& problem);

// The minimax design from problem.start, which is first brought within the
// bounds. Deterministic. Never worse than its start by `physics`. Faults:
// SolverFailure (design/slsqp.h).
// With problem.goal_power: the shortest design found that meets it by
// `physics` (its located worst at most goal_power, to 1e-6 dB), the start
// included when it does; when none does, the one that came closest.
MinimaxResult minimax(CircuitPhysics& physics, const MinimaxProblem& problem);

}  // namespace tran::design
