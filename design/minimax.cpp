#include "design/minimax.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>

#include "design/band_maxima.h"
#include "design/slsqp.h"

namespace tran::design {

namespace {

constexpr double kDbPerNeper = 10 / 2.302585092994046;  // 10 / ln 10
constexpr double kResolution = -130;                    // dB of |S11|^2
// At most this many maxima and grid points in one solve.
constexpr std::size_t kMostMaxima = 200;
constexpr int kMostGrid = 400;

double total_length(const Lines& lines) {
  double total = 0;
  for (int i = 0; i < lines.sections; ++i) total += lines.length[i];
  return total;
}

// 10 log10 p, bounded below so that a perfect match at one frequency stays
// finite.
double decibels(double p) { return 10 * std::log10(std::max(p, 1e-30)); }

struct Solve {
  CircuitPhysics& physics;
  const MinimaxProblem& problem;
  const Scaling& scaling;
  std::vector<double> frequencies;
  std::optional<double> goal_db;  // the constraints' level; else the epigraph variable t
  double least_power = 0;         // with goal_db: 60 dB below the goal
  nlopt_opt handle = nullptr;     // stopped when the physics fails
  std::exception_ptr error;       // what failed, thrown again once NLopt has returned
};

double objective(unsigned n, const double* x, double* grad, void*) {
  if (grad != nullptr) {
    std::fill(grad, grad + n, 0.0);
    grad[n - 1] = 1;
  }
  return x[n - 1];
}

// The shortest part's objective: the sum of the varied lengths in units of
// x (data: the Scaling), whose slope is the same for every length.
double length_objective(unsigned n, const double* x, double* grad, void* data) {
  const Scaling& scaling = *static_cast<const Scaling*>(data);
  double sum = 0;
  for (std::size_t v = 0; v < n; ++v) {
    const bool length = scaling.is_length(v);
    if (length) sum += x[v];
    if (grad != nullptr) grad[v] = length ? 1 : 0;
  }
  return sum;
}

// g_k = 10 log10 |S11(f_k)|^2 - t <= 0, with the gradient by the scaled
// variables and t; for the shortest part the goal's level in place of t.
void band_constraints_of(Solve& s, unsigned m, double* result, unsigned n, const double* x,
                         double* grad) {
  const std::size_t nv = s.problem.variables.size();
  const double level = s.goal_db ? *s.goal_db : x[nv];
  s.physics.set(s.scaling.lines(x));
  std::array<double, kMostSections> dL{}, dZ{};
  // d value / d x of each variable, the same at every frequency.
  std::array<double, static_cast<std::size_t>(2 * kMostSections)> slopes{};
  if (grad != nullptr) {
    for (std::size_t v = 0; v < nv; ++v) slopes[v] = s.scaling.slope(v, x[v]);
  }
  for (unsigned k = 0; k < m; ++k) {
    // Without derivatives when the solver asks for none (its line search).
    const double p = grad == nullptr ? s.physics.reflection_power(s.frequencies[k], {}, {})
                                     : s.physics.reflection_power(s.frequencies[k], dL, dZ);
    const bool finite = std::isfinite(p);
    // Far below the goal a constraint is met whatever its slope, which near
    // a perfect match would only swamp the others: flat there.
    const bool flat = s.goal_db && p < s.least_power;
    result[k] = (finite ? decibels(flat ? s.least_power : p) : 1000.0) - level;
    if (grad == nullptr) continue;
    double* row = grad + static_cast<std::size_t>(k) * n;
    const double scale = flat ? 0 : kDbPerNeper / std::max(p, 1e-30);
    for (std::size_t v = 0; v < nv; ++v) {
      const Variable& var = s.problem.variables[v];
      const double d = (s.scaling.is_length(v) ? dL : dZ)[var.section] * slopes[v];
      row[v] = finite && std::isfinite(d) ? scale * d : 0;
    }
    if (!s.goal_db) row[nv] = -1;
  }
}

void band_constraints(unsigned m, double* result, unsigned n, const double* x, double* grad,
                      void* data) {
  Solve& s = *static_cast<Solve*>(data);
  // NLopt is C: nothing may leave through it (a part's junction the
  // physics cannot solve).
  try {
    band_constraints_of(s, m, result, n, x, grad);
  } catch (...) {
    s.error = std::current_exception();
    nlopt_force_stop(s.handle);
    std::fill(result, result + m, HUGE_VAL);
  }
}

// The sections whose junctions the decay floor keeps apart: those with a
// varied value within three times their floor in `current` (a solve's
// steps stay within that; farther ones would only make the problem larger
// and its path another), and where their length and impedance stand among x.
struct DecaySections {
  const MinimaxProblem& problem;
  const Scaling& scaling;
  std::vector<int> sections;
  std::vector<int> length_at, impedance_at;  // the variable's index, or -1
};

DecaySections decay_sections(const MinimaxProblem& problem, const Scaling& scaling,
                             const Lines& current) {
  DecaySections d{problem, scaling, {}, {}, {}};
  if (!problem.decay) return d;
  for (int i = 0; i < problem.start.sections; ++i) {
    int length = -1, impedance = -1;
    for (std::size_t v = 0; v < problem.variables.size(); ++v) {
      if (problem.variables[v].section != i) continue;
      (problem.variables[v].kind == Variable::Kind::length ? length : impedance) =
          static_cast<int>(v);
    }
    if (length < 0 && impedance < 0) continue;
    if (!(current.length[i] < 3 * problem.decay->length(current.impedance[i]))) continue;
    d.sections.push_back(i);
    d.length_at.push_back(length);
    d.impedance_at.push_back(impedance);
  }
  return d;
}

// floor(Z_i) - L_i <= 0 (mm) for each such section.
void decay_constraints(unsigned m, double* result, unsigned n, const double* x, double* grad,
                       void* data) {
  const DecaySections& d = *static_cast<DecaySections*>(data);
  const Lines lines = d.scaling.lines(x);
  for (unsigned k = 0; k < m; ++k) {
    const int i = d.sections[k];
    const double Z = lines.impedance[i];
    result[k] = d.problem.decay->length(Z) - lines.length[i];
    if (grad == nullptr) continue;
    double* row = grad + static_cast<std::size_t>(k) * n;
    std::fill(row, row + n, 0.0);
    if (const int v = d.length_at[k]; v >= 0) row[v] = -d.scaling.slope(v, x[v]);
    if (const int v = d.impedance_at[k]; v >= 0) {
      row[v] = d.problem.decay->slope(Z) * d.scaling.slope(v, x[v]);
    }
  }
}

bool keeps_decay_floor(const MinimaxProblem& problem, const Lines& lines) {
  if (!problem.decay) return true;
  for (const Variable& v : problem.variables) {
    const int i = v.section;
    if (lines.length[i] < problem.decay->length(lines.impedance[i]) - 1e-6) return false;
  }
  return true;
}

}  // namespace

double total_length_constraint(unsigned n, const double* x, double* grad, void* data) {
  const LengthBudget& b = *static_cast<LengthBudget*>(data);
  const Lines lines = b.scaling.lines(x);
  if (grad != nullptr) {
    const std::size_t nv = b.problem.variables.size();
    for (std::size_t v = 0; v < n; ++v)
      grad[v] = v < nv && b.scaling.is_length(v) ? b.scaling.slope(v, x[v]) : 0;
  }
  return total_length(lines) - *b.problem.max_total_length;
}

Lines within_bounds(const MinimaxProblem& problem) {
  Lines lines = problem.start;
  for (const Variable& v : problem.variables) {
    double& value = (v.kind == Variable::Kind::length ? lines.length : lines.impedance)[v.section];
    if (!std::isfinite(value)) value = v.lower > 0 ? v.lower : 1;
    value = std::clamp(value, v.lower, v.upper);
  }
  // The least length of each varied length: its bound, and its impedance's
  // decay floor.
  const auto least = [&](const Variable& v) {
    return problem.decay ? std::max(v.lower, problem.decay->length(lines.impedance[v.section]))
                         : v.lower;
  };
  for (const Variable& v : problem.variables) {
    if (v.kind == Variable::Kind::length) {
      lines.length[v.section] = std::max(lines.length[v.section], least(v));
    }
  }
  // The budget first: the varied lengths shrink in proportion, not below
  // their floors; where the floors of these impedances do not fit the
  // budget, below them (the solve then moves the impedances).
  bool held_by_decay = false;  // a length the decay floor held above its bound
  for (const bool floors : {true, false}) {
    if (!problem.max_total_length || total_length(lines) <= *problem.max_total_length) break;
    if (!floors && !held_by_decay) break;  // one proportional shrink, as always
    double free = 0;
    for (const Variable& v : problem.variables) {
      if (v.kind == Variable::Kind::length) free += lines.length[v.section];
    }
    const double excess = total_length(lines) - *problem.max_total_length;
    if (free > 0) {
      const double factor = std::max(0.0, 1 - excess / free);
      for (const Variable& v : problem.variables) {
        if (v.kind != Variable::Kind::length) continue;
        double& L = lines.length[v.section];
        const double shrunk = L * factor;
        held_by_decay = held_by_decay || (floors && shrunk < least(v) && least(v) > v.lower);
        L = std::max(shrunk, floors ? least(v) : v.lower);
      }
    }
  }
  return lines;
}

namespace {

// Frequencies closer than `gap` to one already taken are left out.
void add_frequency(std::vector<double>& set, double f, double gap) {
  for (const double g : set) {
    if (std::fabs(g - f) < gap) return;
  }
  set.push_back(f);
}

}  // namespace

namespace {

// The band's maxima of a structure by `physics`, located as band_worst
// locates them.
std::vector<BandPeak> located_maxima(CircuitPhysics& physics, const Lines& lines, double fmin,
                                     double fmax) {
  physics.set(lines);
  const auto g = [&physics](double f) { return physics.reflection_power(f); };
  const int samples = band_samples(fmin, fmax, total_length(lines));
  return band_maxima(g, fmin, fmax, samples, 1e-7 * (fmax - fmin));
}

MinimaxResult worst_of_maxima(const Lines& lines, const std::vector<BandPeak>& maxima) {
  const BandPeak worst = worst_of(maxima);
  // No maximum: a structure without a response (NaN), the worst of all.
  return {lines, worst.value >= 0 ? worst.value : INFINITY, worst.f};
}

bool same_lines(const Lines& a, const Lines& b) {
  if (a.sections != b.sections) return false;
  for (int i = 0; i < a.sections; ++i) {
    if (std::bit_cast<std::uint64_t>(a.length[i]) != std::bit_cast<std::uint64_t>(b.length[i]) ||
        std::bit_cast<std::uint64_t>(a.impedance[i]) !=
            std::bit_cast<std::uint64_t>(b.impedance[i])) {
      return false;
    }
  }
  return true;
}

// The maxima of the structure located last in one design, kept: a solve's
// design is located once for its judgement, then again as the next round's
// maxima and its start's epigraph value. Keyed by the structure's values bit
// for bit (the physics and the band are the design's own throughout).
class KnownMaxima {
 public:
  KnownMaxima(CircuitPhysics& physics, double fmin, double fmax)
      : physics_(physics), fmin_(fmin), fmax_(fmax) {}

  const std::vector<BandPeak>& of(const Lines& lines) {
    if (!known_ || !same_lines(lines, lines_)) {
      known_ = false;  // until located: a fault travels on and keeps nothing
      maxima_ = located_maxima(physics_, lines, fmin_, fmax_);
      lines_ = lines;
      known_ = true;
    }
    return maxima_;
  }
  MinimaxResult worst(const Lines& lines) { return worst_of_maxima(lines, of(lines)); }

 private:
  CircuitPhysics& physics_;
  double fmin_, fmax_;
  bool known_ = false;
  Lines lines_;
  std::vector<BandPeak> maxima_;
};

}  // namespace

MinimaxResult band_worst(CircuitPhysics& physics, const Lines& lines, double fmin, double fmax) {
  return worst_of_maxima(lines, located_maxima(physics, lines, fmin, fmax));
}

MinimaxResult minimax(CircuitPhysics& physics, const MinimaxProblem& problem) {
  const Lines start = within_bounds(problem);
  KnownMaxima known(physics, problem.fmin, problem.fmax);
  const std::optional<double> goal_db =
      problem.goal_power ? std::optional<double>(decibels(*problem.goal_power)) : std::nullopt;
  // The shortest part's judgement of a design by `physics`: it meets the
  // goal, and the shorter of two that do is better; of two that do not, the
  // one closer to it.
  const auto meets = [&](const MinimaxResult& r) {
    return std::isfinite(r.worst_power) && decibels(r.worst_power) <= *goal_db + 1e-6;
  };
  const auto shorter = [&](const MinimaxResult& a, const MinimaxResult& b) {
    if (meets(a) != meets(b)) return meets(a);
    return meets(a) ? total_length(a.lines) < total_length(b.lines) : a.worst_power < b.worst_power;
  };
  MinimaxResult best = known.worst(start);
  // A start whose junctions stand too close is beaten by any design that
  // keeps them apart.
  const double start_power = best.worst_power;
  if (!keeps_decay_floor(problem, start)) best.worst_power = INFINITY;
  const std::size_t nv = problem.variables.size();
  if (nv == 0 || !std::isfinite(start_power) || (!goal_db && decibels(start_power) < kResolution)) {
    return best;
  }

  Scaling scaling(physics, problem);  // NLopt's data of the shortest part's objective
  // The epigraph variable t follows the section values; none for the
  // shortest part, whose constraints have the goal's level.
  const std::size_t n = goal_db ? nv : nv + 1;
  std::vector<double> x(n), lower(n), upper(n);
  for (std::size_t v = 0; v < nv; ++v) {
    const Variable& var = problem.variables[v];
    const double value = (scaling.is_length(v) ? start.length : start.impedance)[var.section];
    x[v] = scaling.to_x(v, value);
    lower[v] = scaling.lower(v);
    upper[v] = scaling.upper(v);
  }
  if (!goal_db) {
    lower[nv] = -HUGE_VAL;
    upper[nv] = HUGE_VAL;
  }

  // The grid: about three points per ripple the lines can make.
  const double band = problem.fmax - problem.fmin;
  const int grid = std::min(
      kMostGrid, std::max(2 * problem.start.sections + 9,
                          band_samples(problem.fmin, problem.fmax, total_length(start)) / 6));
  std::vector<double> grid_points;
  grid_points.reserve(static_cast<std::size_t>(grid));
  for (int k = 0; k < grid; ++k) grid_points.push_back(problem.fmin + band * k / (grid - 1));
  const double spacing = band / (grid - 1);

  Lines current = start;
  for (int round = 0; round < problem.rounds; ++round) {
    // The maxima of the latest design, and the grid points away from them:
    // a grid point next to a maximum would only make the active
    // constraints nearly alike.
    std::vector<BandPeak> maxima = known.of(current);
    if (maxima.size() > kMostMaxima) {
      // Lines far longer than the band's wavelengths ripple more often than
      // a solve can take: the highest maxima.
      std::stable_sort(maxima.begin(), maxima.end(),
                       [](const BandPeak& a, const BandPeak& b) { return a.value > b.value; });
      maxima.resize(kMostMaxima);
    }
    std::vector<double> frequencies;
    for (const BandPeak& p : maxima) add_frequency(frequencies, p.f, 1e-3 * spacing);
    const std::size_t peaks = frequencies.size();
    for (const double f : grid_points) {
      bool near = false;
      for (std::size_t k = 0; k < peaks; ++k)
        near = near || std::fabs(frequencies[k] - f) < 0.5 * spacing;
      if (!near) frequencies.push_back(f);
    }

    Solve solve{physics, problem, scaling, frequencies, goal_db, 0, nullptr, {}};
    if (goal_db) solve.least_power = *problem.goal_power * 1e-6;
    const Slsqp opt(n);
    solve.handle = opt.handle();
    if (goal_db) {
      opt.check(nlopt_set_min_objective(opt.handle(), length_objective, &scaling), "the objective");
    } else {
      opt.check(nlopt_set_min_objective(opt.handle(), objective, nullptr), "the objective");
    }
    const std::vector<double> tolerances(frequencies.size(), 1e-9);
    opt.check(
        nlopt_add_inequality_mconstraint(opt.handle(), static_cast<unsigned>(frequencies.size()),
                                         band_constraints, &solve, tolerances.data()),
        "the band's constraints");
    LengthBudget budget{problem, scaling};
    if (problem.max_total_length) {
      opt.check(
          nlopt_add_inequality_constraint(opt.handle(), total_length_constraint, &budget, 1e-9),
          "the length budget");
    }
    DecaySections decay = decay_sections(problem, scaling, current);
    if (!decay.sections.empty()) {
      const std::vector<double> decay_tolerances(decay.sections.size(), 1e-9);
      opt.check(nlopt_add_inequality_mconstraint(
                    opt.handle(), static_cast<unsigned>(decay.sections.size()), decay_constraints,
                    &decay, decay_tolerances.data()),
                "the junctions' decay floor");
    }
    opt.check(nlopt_set_lower_bounds(opt.handle(), lower.data()), "the lower bounds");
    opt.check(nlopt_set_upper_bounds(opt.handle(), upper.data()), "the upper bounds");
    opt.check(nlopt_set_xtol_rel(opt.handle(), 1e-9), "the tolerance of x");
    opt.check(nlopt_set_ftol_abs(opt.handle(), 1e-9), "the tolerance of t");  // dB
    opt.check(nlopt_set_maxeval(opt.handle(), 400), "the most evaluations");
    for (std::size_t v = 0; v < nv; ++v) x[v] = std::clamp(x[v], lower[v], upper[v]);
    if (!goal_db) x[nv] = decibels(known.worst(scaling.lines(x.data())).worst_power) + 0.01;
    try {
      opt.optimize(x);  // every end with a point is judged below
    } catch (const SolverFailure&) {
      if (solve.error) std::rethrow_exception(solve.error);
      throw;
    }
    if (solve.error) std::rethrow_exception(solve.error);

    const double before = total_length(current);
    current = scaling.lines(x.data());
    MinimaxResult found = known.worst(current);
    const bool feasible = (!problem.max_total_length ||
                           total_length(current) <= *problem.max_total_length * (1 + 1e-12)) &&
                          keeps_decay_floor(problem, current);
    if (goal_db) {
      if (!feasible) found.worst_power = INFINITY;
      if (shorter(found, best)) best = found;
      // The rounds end once a round's design meets the goal on its own
      // maxima and changed the part's length by less than a millionth.
      if (meets(found) && std::fabs(total_length(current) - before) <= 1e-6 * before) break;
      continue;
    }
    // Each round starts the quasi-Newton model afresh on the maxima of the
    // latest design; the rounds end when one gains less than 1e-4 dB.
    const bool better = feasible && decibels(found.worst_power) < decibels(best.worst_power) - 1e-4;
    if (feasible && found.worst_power < best.worst_power) best = found;
    // Below 130 dB the single-precision walk that judges the design sees
    // only its own rounding.
    if (!better || decibels(best.worst_power) < kResolution) break;
  }
  return best;
}

}  // namespace tran::design
