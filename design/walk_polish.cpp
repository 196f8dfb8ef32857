#include "design/walk_polish.h"

#include <nlopt.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "base/fault.h"
#include "design/workshop_limits.h"
#include "model/field/line_filling.h"
#include "structure/part_walk.h"
#include "structure/structure.h"

namespace tran::design {

namespace {

// The least gap (mm) between the conductors at a junction with a free bore
// where the workshop sets none: the junction keeps an aperture.
constexpr double kLeastAperture = 0.01;

// The variables as multiples of their values in `from` (the lines' values,
// then the free bores), and t (|S11|).
struct WalkSolve {
  WalkSolve(CircuitModel& m, const MinimaxProblem& p, const Lines& f)
      : model(m), problem(p), from(f) {}
  CircuitModel& model;
  const MinimaxProblem& problem;
  const Lines& from;
  const PartGeometry drawn = model.geometry();
  std::vector<int> bores;                 // the sections whose bore is free (1-based)
  double least_gap = 0, least_inner = 0;  // mm
  std::vector<double> frequencies;
  Structure structure = problem_structure();
  bool failed = false;
  nlopt_opt opt = nullptr;
  // The best point evaluated within the bores' constraints and the budget.
  std::vector<double> best;
  double best_worst = INFINITY;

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
  PartGeometry geometry(const double* x) const {
    PartGeometry g = drawn;
    const std::size_t nv = problem.variables.size();
    for (std::size_t b = 0; b < bores.size(); ++b) {
      const auto i = static_cast<std::size_t>(bores[b]);
      g.line[i].outer = line_outer_diameter(drawn, bores[b], CLF.DIAM1) * x[nv + b];
    }
    return g;
  }
  // The bores' constraints (each at most 0 when kept): per free section its
  // gap, its inner diameter and the apertures of its two junctions.
  std::vector<double> bore_constraints(const double* x) const;
};

std::vector<double> WalkSolve::bore_constraints(const double* x) const {
  const Lines l = lines(x);
  const PartGeometry g = geometry(x);
  const auto outer = [&](int j) { return line_outer_diameter(g, j, CLF.DIAM1); };
  const auto inner = [&](int j) {
    const double Z = j == 0                   ? static_cast<double>(structure.R1)
                     : j == from.sections + 1 ? static_cast<double>(structure.DPAR(j))
                                              : l.impedance[static_cast<std::size_t>(j - 1)];
    return field::filled_line_inner_diameter(Z, outer(j),
                                             g.line[static_cast<std::size_t>(j)].filling);
  };
  const double aperture = std::max(least_gap, kLeastAperture);
  std::vector<double> c;
  for (const int i : bores) {
    c.push_back(least_gap - (outer(i) - inner(i)) / 2);
    c.push_back(least_inner - inner(i));
    for (const int j : {i - 1, i + 1}) {
      c.push_back(aperture - (std::min(outer(i), outer(j)) - std::max(inner(i), inner(j))) / 2);
    }
  }
  return c;
}

double bound_t(unsigned n, const double* x, double* /*grad*/, void* /*data*/) { return x[n - 1]; }

// The length budget: the sum of the lengths at most the budget (mm).
double over_budget(unsigned /*n*/, const double* x, double* /*grad*/, void* data) {
  const auto& s = *static_cast<WalkSolve*>(data);
  const Lines l = s.lines(x);
  double total = 0;
  for (int i = 0; i < l.sections; ++i) total += l.length[static_cast<std::size_t>(i)];
  return total - *s.problem.max_total_length;
}

// Whether x keeps the bores' constraints and the budget.
bool kept(WalkSolve& s, const double* x) {
  const std::vector<double> c = s.bore_constraints(x);
  if (std::any_of(c.begin(), c.end(), [](double v) { return !(v <= 0); })) return false;
  return !s.problem.max_total_length || over_budget(0, x, nullptr, &s) <= 0;
}

void below_t(unsigned m, double* result, unsigned n, const double* x, double* /*grad*/,
             void* data) {
  auto& s = *static_cast<WalkSolve*>(data);
  const Lines l = s.lines(x);
  for (int i = 1; i <= l.sections; ++i) {
    s.structure.PAR(i) = static_cast<real>(l.length[static_cast<std::size_t>(i - 1)]);
    s.structure.DPAR(i) = static_cast<real>(l.impedance[static_cast<std::size_t>(i - 1)]);
  }
  try {
    if (!s.bores.empty()) s.model.set_geometry(s.geometry(x));
    double worst = 0;
    for (unsigned k = 0; k < m; ++k) {
      const auto s11 = static_cast<double>(
          xabs(s.model.response(s.structure, static_cast<real>(s.frequencies[k])).S11));
      result[k] = s11 - x[n - 1];
      worst = std::max(worst, s11);
    }
    if (!s.bores.empty() && worst < s.best_worst && kept(s, x)) {
      s.best_worst = worst;
      s.best.assign(x, x + n);
    }
  } catch (const std::exception&) {
    // A fault of the walk, or a trial whose pin is as wide as the next bore
    // (std::invalid_argument: no aperture): the polish stops there. Nothing
    // may unwind through NLopt's C code.
    s.failed = true;
    nlopt_force_stop(s.opt);
    for (unsigned k = 0; k < m; ++k) result[k] = HUGE_VAL;
  }
}

void bores_kept(unsigned m, double* result, unsigned /*n*/, const double* x, double* /*grad*/,
                void* data) {
  const std::vector<double> c = static_cast<WalkSolve*>(data)->bore_constraints(x);
  std::copy_n(c.begin(), m, result);
}

}  // namespace

WalkDesign minimax_on_walk(CircuitModel& model, const MinimaxProblem& problem,
                           const WorkshopLimits& limits, const Lines& from, int grid,
                           int most_walks, double first_step) {
  // The walks of the search keep the junctions at coarser nodes
  // (kCoarseNodeSpacing: a quarter of the solutions over a band, S within
  // 3e-5 of the full walk's); the model's own walk judges what it finds.
  const std::unique_ptr<CircuitModel> coarse = make_circuit_model(
      model.kind(), {model.geometry(), model.conductivity(), kCoarseNodeSpacing});
  WalkSolve solve{*coarse, problem, from};
  const WalkDesign unchanged{from, solve.drawn};
  for (int i = 1; i <= from.sections; ++i) {
    if (solve.drawn.line[static_cast<std::size_t>(i)].free_outer) solve.bores.push_back(i);
  }
  solve.least_gap = limits.min_gap.value_or(0);
  solve.least_inner = limits.min_inner_diameter.value_or(0);
  for (int k = 0; k < grid; ++k) {
    solve.frequencies.push_back(problem.fmin + (problem.fmax - problem.fmin) * k / (grid - 1));
  }
  const std::size_t nv = problem.variables.size();
  const std::size_t n = nv + solve.bores.size() + 1;
  std::vector<double> x(n, 1), lower(n, 0), upper(n, 1), step(n, first_step);
  const auto free_bore = [&](int section) {
    return std::find(solve.bores.begin(), solve.bores.end(), section) != solve.bores.end();
  };
  for (std::size_t v = 0; v < nv; ++v) {
    const Variable& var = problem.variables[v];
    const auto i = static_cast<std::size_t>(var.section);
    const double value = var.kind == Variable::Kind::length ? from.length[i] : from.impedance[i];
    if (!(value > 0)) return unchanged;
    lower[v] = var.lower / value;
    upper[v] = var.upper / value;  // infinity: none
    // Under a free bore the limits on the diameters are the bores' constraints.
    if (var.kind == Variable::Kind::impedance && free_bore(var.section + 1)) {
      lower[v] = kImpedanceFloor / value;
      upper[v] = INFINITY;
    }
  }
  for (std::size_t b = nv; b + 1 < n; ++b) upper[b] = INFINITY;  // above 0: the constraints
  std::vector<double> result(solve.frequencies.size());
  const auto restore = [&](const WalkDesign& design) {
    model.set_geometry(solve.drawn);
    return design;
  };
  below_t(static_cast<unsigned>(result.size()), result.data(), static_cast<unsigned>(n), x.data(),
          nullptr, &solve);
  if (solve.failed) return restore(unchanged);
  x[n - 1] = std::min(1.0, 1 + *std::max_element(result.begin(), result.end()));
  step[n - 1] = 1e-3;

  nlopt_opt opt = nlopt_create(NLOPT_LN_COBYLA, static_cast<unsigned>(n));
  solve.opt = opt;
  const std::vector<double> tolerances(solve.frequencies.size(), 1e-9);
  const std::vector<double> bore_tolerances(solve.bore_constraints(x.data()).size(), 1e-9);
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
  if (made && !bore_tolerances.empty()) {
    made = nlopt_add_inequality_mconstraint(opt, static_cast<unsigned>(bore_tolerances.size()),
                                            bores_kept, &solve, bore_tolerances.data()) > 0;
  }
  double t = 0;
  const bool ended = made && nlopt_optimize(opt, x.data(), &t) > 0;
  if (opt != nullptr) nlopt_destroy(opt);
  if (!solve.bores.empty()) {
    // The best point the walk evaluated within the constraints.
    if (solve.best.empty()) return restore(unchanged);
    return restore({solve.lines(solve.best.data()), solve.geometry(solve.best.data())});
  }
  if (!ended || solve.failed) return unchanged;
  if (problem.max_total_length && over_budget(0, x.data(), nullptr, &solve) > 0) return unchanged;
  return {solve.lines(x.data()), solve.drawn};
}

}  // namespace tran::design
