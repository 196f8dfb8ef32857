#include "design/walk_polish.h"

#include <nlopt.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/fault.h"
#include "structure/structure.h"

namespace tran::design {

namespace {

// The variables as multiples of their values in `from`, and t (|S11|).
struct WalkSolve {
  CircuitModel& model;
  const MinimaxProblem& problem;
  const Lines& from;
  std::vector<double> frequencies;
  Structure structure = problem_structure();
  bool failed = false;
  nlopt_opt opt = nullptr;

  Lines lines(const double* x) const {
    Lines l = from;
    for (std::size_t v = 0; v < problem.variables.size(); ++v) {
      const Variable& var = problem.variables[v];
      const auto i = static_cast<std::size_t>(var.section);
      double& value = var.kind == Variable::Kind::length ? l.length[i] : l.impedance[i];
      value *= x[v];
    }
    return l;
  }
};

double bound_t(unsigned n, const double* x, double* /*grad*/, void* /*data*/) { return x[n - 1]; }

void below_t(unsigned m, double* result, unsigned n, const double* x, double* /*grad*/,
             void* data) {
  auto& s = *static_cast<WalkSolve*>(data);
  const Lines l = s.lines(x);
  for (int i = 1; i <= l.sections; ++i) {
    s.structure.PAR(i) = static_cast<real>(l.length[static_cast<std::size_t>(i - 1)]);
    s.structure.DPAR(i) = static_cast<real>(l.impedance[static_cast<std::size_t>(i - 1)]);
  }
  try {
    for (unsigned k = 0; k < m; ++k) {
      const auto s11 = static_cast<double>(
          xabs(s.model.response(s.structure, static_cast<real>(s.frequencies[k])).S11));
      result[k] = s11 - x[n - 1];
    }
  } catch (const Fault&) {
    s.failed = true;
    nlopt_force_stop(s.opt);
    for (unsigned k = 0; k < m; ++k) result[k] = HUGE_VAL;
  }
}

// The length budget: the sum of the lengths at most the budget (mm).
double over_budget(unsigned /*n*/, const double* x, double* /*grad*/, void* data) {
  const auto& s = *static_cast<WalkSolve*>(data);
  const Lines l = s.lines(x);
  double total = 0;
  for (int i = 0; i < l.sections; ++i) total += l.length[static_cast<std::size_t>(i)];
  return total - *s.problem.max_total_length;
}

}  // namespace

Lines minimax_on_walk(CircuitModel& model, const MinimaxProblem& problem, const Lines& from,
                      int grid, int most_walks) {
  WalkSolve solve{model, problem, from, {}};
  for (int k = 0; k < grid; ++k) {
    solve.frequencies.push_back(problem.fmin + (problem.fmax - problem.fmin) * k / (grid - 1));
  }
  const std::size_t nv = problem.variables.size();
  std::vector<double> x(nv + 1, 1), lower(nv + 1, 0), upper(nv + 1, 1), step(nv + 1, 1e-2);
  for (std::size_t v = 0; v < nv; ++v) {
    const Variable& var = problem.variables[v];
    const auto i = static_cast<std::size_t>(var.section);
    const double value = var.kind == Variable::Kind::length ? from.length[i] : from.impedance[i];
    if (!(value > 0)) return from;
    lower[v] = var.lower / value;
    upper[v] = var.upper / value;  // infinity: none
  }
  std::vector<double> result(solve.frequencies.size());
  below_t(static_cast<unsigned>(result.size()), result.data(), static_cast<unsigned>(nv + 1),
          x.data(), nullptr, &solve);
  if (solve.failed) return from;
  x[nv] = std::min(1.0, 1 + *std::max_element(result.begin(), result.end()));
  step[nv] = 1e-3;

  nlopt_opt opt = nlopt_create(NLOPT_LN_COBYLA, static_cast<unsigned>(nv + 1));
  solve.opt = opt;
  const std::vector<double> tolerances(solve.frequencies.size(), 1e-9);
  bool made = opt != nullptr && nlopt_set_min_objective(opt, bound_t, nullptr) > 0 &&
              nlopt_add_inequality_mconstraint(opt, static_cast<unsigned>(tolerances.size()),
                                               below_t, &solve, tolerances.data()) > 0 &&
              nlopt_set_lower_bounds(opt, lower.data()) > 0 &&
              nlopt_set_upper_bounds(opt, upper.data()) > 0 &&
              nlopt_set_initial_step(opt, step.data()) > 0 && nlopt_set_xtol_rel(opt, 1e-6) > 0 &&
              nlopt_set_maxeval(opt, most_walks) > 0;
  if (made && problem.max_total_length) {
    made = nlopt_add_inequality_constraint(opt, over_budget, &solve, 1e-9) > 0;
  }
  double t = 0;
  const bool ended = made && nlopt_optimize(opt, x.data(), &t) > 0;
  if (opt != nullptr) nlopt_destroy(opt);
  if (!ended || solve.failed) return from;
  if (problem.max_total_length && over_budget(0, x.data(), nullptr, &solve) > 0) return from;
  return solve.lines(x.data());
}

}  // namespace tran::design
