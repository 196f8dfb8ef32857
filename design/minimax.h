// The minimax design of the section values: the largest |S11| over the whole
// band as small as possible. Epigraph form for sequential quadratic
// programming (NLopt's SLSQP): minimise t subject to
// 10 log10 |S11(x, f)|^2 <= t at the frequencies f of a dense grid of the
// band and at the located maxima of the response, with the derivatives of
// the model by the section values; the maxima are located again after each
// solve and the solve repeated on them until the band's true maximum is t.
#pragma once

#include <optional>
#include <vector>

#include "design/circuit_physics.h"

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
};

struct MinimaxResult {
  Lines lines;
  double worst_power = 0;  // the band's largest |S11|^2 by `physics`
  double worst_f = 0;      // where (MHz)
};

// The largest |S11|^2 of the structure over the band by `physics`, located
// to a frequency tolerance of 1e-7 of the band.
MinimaxResult band_worst(CircuitPhysics& physics, const Lines& lines, double fmin, double fmax);

// problem.start with the varied values within their bounds; when the sum of
// the lengths is over the budget, the varied lengths shrink in proportion.
Lines within_bounds(const MinimaxProblem& problem);

// The minimax design from problem.start, which is first brought within the
// bounds. Deterministic. Never worse than its start by `physics`. Faults:
// SolverFailure (design/slsqp.h).
MinimaxResult minimax(CircuitPhysics& physics, const MinimaxProblem& problem);

}  // namespace tran::design
