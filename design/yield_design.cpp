#include "design/yield_design.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "base/fault.h"
#include "base/number_text.h"
#include "base/reflection_measures.h"
#include "design/band_maxima.h"
#include "design/circuit_physics.h"
#include "design/default_floors.h"
#include "design/design_progress.h"
#include "design/design_run.h"
#include "design/exact_band.h"
#include "design/minimax.h"
#include "design/section_values.h"
#include "design/slsqp.h"
#include "design/workshop_limits.h"
#include "optim/search_threads.h"
#include "structure/structure.h"
#include "structure/sweep_frequencies.h"
#include "tolerance/band_reflection.h"
#include "tolerance/machined_part.h"
#include "tolerance/parallel_jobs.h"
#include "tolerance/part_sampling.h"
#include "tolerance/tolerance_samples.h"
#include "tolerance/toleranced_values.h"

namespace tran::design {

namespace {

constexpr double kDbPerNeper = 10 / 2.302585092994046;  // 10 / ln 10
constexpr double kMinusInf = -std::numeric_limits<double>::infinity();

Structure structure_with(const RealArray10& PAR, const RealArray10& DPAR) {
  Structure s = problem_structure();
  s.PAR = PAR;
  s.DPAR = DPAR;
  return s;
}

// What one thread keeps: the samples' walk and its band.
struct SampleWorker {
  std::unique_ptr<BandReflection> sampling;
  std::vector<real> S11;
};

// What a part's samples of one structure share (tolerance/part_sampling.h),
// over F: the analysis's own basis, or why the nominal's walk faulted.
struct PartBasis {
  std::shared_ptr<const PartSamplingBasis> basis;
  bool faulted = false;
};

// The samples of the tolerance analysis, walked for one structure after
// another: each sample's margin over the goal and, for the solve, the
// derivatives of its worst return loss by the variables.
class SampleJudge {
 public:
  // A part (a geometry in `setup` that is not plain) is machined and walked
  // as its tolerance analysis does it, steered by `part_physics`.
  SampleJudge(const DesignRequest& request, ModelKind model, Physics physics,
              const ModelSetup& setup, int threads,
              std::optional<CircuitPhysics> part_physics = std::nullopt)
      : request_(request.tolerance),
        model_(model),
        physics_(physics),
        setup_(setup),
        threads_(threads),
        F_(band_sweep_frequencies()),
        steering_F_(F_),
        part_physics_(std::move(part_physics)) {
    request_.goal_db = request.goal_db;
  }

  // The solve steers by every stride-th point of the band's sweep (both
  // ends kept), enough for about `points` of them: the samples' worst points
  // to within a small part of their ripple, at a fraction of the walk.
  void steer_on(int points) {
    const auto last = static_cast<int>(F_.size()) - 1;
    int stride = 1;
    for (int k = 1; k <= last; ++k) {
      if (last % k == 0 && last / k + 1 >= points) stride = k;
    }
    steering_F_.clear();
    for (int k = 0; k <= last; k += stride) steering_F_.push_back(F_[static_cast<std::size_t>(k)]);
  }

  std::int32_t samples() const { return request_.samples; }

  // Why the tolerances do not fit `s`, or an empty text.
  std::string misfit(const Structure& s) const {
    return tolerance_problem(s, request_.tolerance, model_, setup_.geometry);
  }

  // The margins of every sample of `s` (which the tolerances fit): its
  // worst return loss over the band less the goal (dB; -inf for a failed
  // sample) and, with `variables`, the derivatives of that return loss by
  // each (per sample, variables.size() values, by the values in mm and ohm).
  void walk(const Structure& s, const std::vector<Variable>* variables, bool steering = false) {
    const std::vector<real>& F = steering ? steering_F_ : F_;
    const auto n = static_cast<std::size_t>(request_.samples);
    const std::size_t nv = variables ? variables->size() : 0;
    margin_.assign(n, kMinusInf);
    slope_.assign(n * nv, 0.0);
    const PartGeometry& g = setup_.geometry;
    const std::vector<TolerancedValue> values = toleranced_values(s, request_.tolerance, model_, g);
    if (values.empty()) {
      // Nothing toleranced: every sample is the structure itself, by the
      // analysis's exact walk.
      std::vector<real> S11(F.size());
      make_band_reflection(model_, Arithmetic::exact, setup_)->reflections(s, F, S11);
      const double loss = return_loss_db(*std::max_element(S11.begin(), S11.end()));
      margin_.assign(n, loss - request_.goal_db);
      return;
    }
    // A part: its samples walked on the basis the analysis makes of it
    // (a nominal whose walk faults fails every sample, as no part is made).
    // While steering, the solve's basis with `s`'s values as deviations
    // from its nominal's (shift): the capacitances to first order, the
    // bracket of a nearby nominal.
    PartBasis part;
    std::vector<double> shift;
    if (!g.plain() && steering && steering_basis_ && same_layout(values, steering_values_)) {
      part.basis = steering_basis_;
      for (std::size_t v = 0; v < values.size(); ++v)
        shift.push_back(values[v].nominal - steering_values_[v].nominal);
    } else if (!g.plain()) {
      part = part_basis(s, values, F);
      if (part.faulted) return;
    }
    const std::function<SampleWorker()> make = [this, &F, &part] {
      return SampleWorker{part.basis ? make_part_sampling(part.basis)
                                     : make_band_reflection(model_, Arithmetic::sampling, setup_),
                          std::vector<real>(F.size())};
    };
    const std::function<void(int, SampleWorker&)> job = [&](int k, SampleWorker& w) {
      const SampleWalk walk =
          shift.empty() ? walk_sample(*w.sampling, s, values, request_, model_, F, k, w.S11, g)
                        : walk_shifted(*w.sampling, s, values, shift, F, k, w.S11);
      margin_[k] = walk.return_loss - request_.goal_db;
      if (walk.failed || nv == 0) return;
      take_slopes(s, values, k, F[walk.worst], *variables,
                  std::span<double>(slope_).subspan(static_cast<std::size_t>(k) * nv, nv));
    };
    run_parallel_jobs(request_.samples, threads_, make, job);
  }

  // A part's steering basis: made once at `s` (where a solve starts) over
  // the steering points and kept for that solve's walks, each structure's
  // diameters taken as deviations from s's; a basis per structure, as the
  // count has it, costs more than the rest of the solve (its junctions'
  // mode matching).
  void steer_from(const Structure& s) {
    steering_basis_.reset();
    if (setup_.geometry.plain() || !misfit(s).empty()) return;
    steering_values_ = toleranced_values(s, request_.tolerance, model_, setup_.geometry);
    if (!steering_values_.empty())
      steering_basis_ = part_basis(s, steering_values_, steering_F_).basis;
  }

  // The yield of the latest walk, as the analysis counts it.
  YieldFigure yield() const {
    YieldFigure y;
    y.samples = request_.samples;
    for (const double m : margin_) y.passed += m >= 0 ? 1 : 0;
    y.interval = wilson_interval(y.passed, y.samples);
    return y;
  }

  const std::vector<double>& margins() const { return margin_; }
  const std::vector<double>& slopes() const { return slope_; }

 private:
  // The derivatives of sample k's return loss at its worst frequency f by
  // the nominal values: the machined lengths move with the nominal ones, a
  // machined impedance Z' = Z - Z0 ln(d'/d) with d = D exp(-Z/Z0) and
  // d' = d + deviation by dZ'/dZ = d / d'.
  // A part's inner diameter d = D exp(-Z/Z0) of its own bore and filling
  // gives the same dZ'/dZ; its sample is steered by the nominal bores.
  void take_slopes(const Structure& s, const std::vector<TolerancedValue>& values, int k, real f,
                   const std::vector<Variable>& variables, std::span<double> out) const {
    const std::vector<double> deviations = sample_deviations(request_, values, k);
    const Structure m = part_physics_
                            ? machined_part(s, setup_.geometry, values, deviations).structure
                            : machined(s, values, deviations, model_);
    std::array<double, kMostSections> ratio{};
    ratio.fill(1);
    for (std::size_t v = 0; v < values.size(); ++v) {
      if (values[v].kind == DimensionKind::inner_diameter) {
        ratio[values[v].section - 1] = values[v].nominal / (values[v].nominal + deviations[v]);
      }
    }
    CircuitPhysics physics = part_physics_
                                 ? *part_physics_
                                 : CircuitPhysics(physics_, m.R1, m.DPAR(m.IMAX + 1), m.DIAM1);
    std::array<double, kMostSections> dL{}, dZ{};
    double p = 0;
    try {
      physics.set(lines_of(m));
      p = physics.reflection_power(f, dL, dZ);
    } catch (const std::invalid_argument&) {
      return;  // a part's sample whose pin meets the next bore: it does not steer
    }
    if (!(p > 0) || !std::isfinite(p)) return;
    for (std::size_t v = 0; v < variables.size(); ++v) {
      const Variable& var = variables[v];
      const double d = var.kind == Variable::Kind::length ? dL[var.section]
                                                          : dZ[var.section] * ratio[var.section];
      out[v] = std::isfinite(d) ? -kDbPerNeper * d / p : 0;
    }
  }

  // Sample k of a part's `s` on the steering basis, its values `shift` off
  // the basis's nominal ones: as walk_sample, the deviations the basis sees
  // moved by the shift.
  SampleWalk walk_shifted(BandReflection& sampling, const Structure& s,
                          const std::vector<TolerancedValue>& values,
                          const std::vector<double>& shift, std::span<const real> F, int k,
                          std::span<real> S11) const {
    MachinedPart m =
        machined_part(s, setup_.geometry, values, sample_deviations(request_, values, k));
    if (!machinable(m)) return {true, {}, kMinusInf, 0};
    for (std::size_t v = 0; v < shift.size(); ++v) m.deviations[v] += shift[v];
    try {
      sampling.part_reflections(m, F, S11);
    } catch (const Fault&) {
      return {true, {}, kMinusInf, 0};
    }
    SampleWalk w;
    for (std::size_t n = 1; n < F.size(); ++n) {
      if (S11[n] > S11[w.worst]) w.worst = n;
    }
    w.return_loss = return_loss_db(S11[w.worst]);
    return w;
  }

  static bool same_layout(const std::vector<TolerancedValue>& a,
                          const std::vector<TolerancedValue>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t v = 0; v < a.size(); ++v) {
      if (a[v].kind != b[v].kind || a[v].section != b[v].section || a[v].last != b[v].last)
        return false;
    }
    return true;
  }

  // The basis of `s`'s samples over F, as analyse_tolerances makes it.
  PartBasis part_basis(const Structure& s, const std::vector<TolerancedValue>& values,
                       const std::vector<real>& F) const {
    try {
      return {std::make_shared<const PartSamplingBasis>(s, setup_, values, F, threads_), false};
    } catch (const Fault&) {
      return {nullptr, true};
    }
  }

  ToleranceRequest request_;
  ModelKind model_;
  Physics physics_;   // the model's, for a structure of air lines
  ModelSetup setup_;  // the model's materials and a part's geometry, as the analysis takes them
  int threads_;
  std::vector<real> F_;
  std::vector<real> steering_F_;
  std::vector<double> margin_;
  std::vector<double> slope_;
  std::optional<CircuitPhysics> part_physics_;               // a part's steering physics
  std::shared_ptr<const PartSamplingBasis> steering_basis_;  // a part's, for the solve
  std::vector<TolerancedValue> steering_values_;             // at its nominal
};

// The smoothed yield of a solve: the mean over the samples of
// 1 / (1 + exp(-margin / width)), minimised as its negative.
struct SmoothedYield {
  SampleJudge& judge;
  const MinimaxProblem& problem;
  const Scaling& scaling;
  double width = 1;  // dB
  std::exception_ptr error;
  nlopt_opt handle = nullptr;
};

Structure structure_of(const Lines& lines) {
  Structure s = problem_structure();
  for (int i = 1; i <= lines.sections; ++i) {
    s.PAR(i) = static_cast<real>(lines.length[i - 1]);
    s.DPAR(i) = static_cast<real>(lines.impedance[i - 1]);
  }
  return s;
}

double negative_smoothed_yield(unsigned n, const double* x, double* grad, void* data) {
  SmoothedYield& y = *static_cast<SmoothedYield*>(data);
  if (grad != nullptr) std::fill(grad, grad + n, 0.0);
  // NLopt is C: nothing may leave through it.
  try {
    const Structure s = structure_of(y.scaling.lines(x));
    if (!y.judge.misfit(s).empty()) return 1;  // worse than any yield
    y.judge.walk(s, grad != nullptr ? &y.problem.variables : nullptr, true);
    const std::vector<double>& margins = y.judge.margins();
    const std::vector<double>& slopes = y.judge.slopes();
    const double samples = static_cast<double>(margins.size());
    double sum = 0;
    for (std::size_t k = 0; k < margins.size(); ++k) {
      if (std::isinf(margins[k])) continue;  // failed: no share, no slope
      const double share = 1 / (1 + std::exp(-margins[k] / y.width));
      sum += share;
      if (grad == nullptr) continue;
      const double weight = share * (1 - share) / y.width / samples;
      for (unsigned v = 0; v < n; ++v)
        grad[v] -= weight * slopes[k * n + v] * y.scaling.slope(v, x[v]);
    }
    return -sum / samples;
  } catch (...) {
    y.error = std::current_exception();
    nlopt_force_stop(y.handle);
    return 1;
  }
}

// One solve of the smoothed yield at `width` from x, leaving its end in x.
void solve(SmoothedYield& objective, std::vector<double>& x, int most_evaluations) {
  const std::size_t nv = x.size();
  const Slsqp opt(nv);
  objective.handle = opt.handle();
  objective.error = nullptr;
  std::vector<double> lower(nv), upper(nv);
  for (std::size_t v = 0; v < nv; ++v) {
    lower[v] = objective.scaling.lower(v);
    upper[v] = objective.scaling.upper(v);
    x[v] = std::clamp(x[v], lower[v], upper[v]);
  }
  opt.check(nlopt_set_min_objective(opt.handle(), negative_smoothed_yield, &objective),
            "the smoothed yield");
  LengthBudget budget{objective.problem, objective.scaling};
  if (objective.problem.max_total_length) {
    opt.check(nlopt_add_inequality_constraint(opt.handle(), total_length_constraint, &budget, 1e-9),
              "the length budget");
  }
  opt.check(nlopt_set_lower_bounds(opt.handle(), lower.data()), "the lower bounds");
  opt.check(nlopt_set_upper_bounds(opt.handle(), upper.data()), "the upper bounds");
  opt.check(nlopt_set_xtol_rel(opt.handle(), 1e-7), "the tolerance of x");
  opt.check(nlopt_set_ftol_abs(opt.handle(), 1e-6), "the tolerance of the yield");
  opt.check(nlopt_set_maxeval(opt.handle(), most_evaluations), "the most evaluations");
  try {
    opt.optimize(x);
  } catch (const SolverFailure&) {
    if (objective.error) std::rethrow_exception(objective.error);
    throw;
  }
}

// The width of the first solve: half the spread of the minimax design's
// margins between their 10th and 90th percentile, and at least the distance
// of their median from the goal, so that the samples near the goal steer.
double first_width(const std::vector<double>& margins) {
  std::vector<double> sorted;
  for (const double m : margins) {
    if (!std::isinf(m)) sorted.push_back(m);
  }
  if (sorted.empty()) return 1;
  std::sort(sorted.begin(), sorted.end());
  const auto at = [&sorted](double share) {
    return sorted[static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1))];
  };
  return std::max({0.05, (at(0.9) - at(0.1)) / 2, std::fabs(at(0.5)) / 2});
}

constexpr int kStages = 3;            // solves, each at a third of the width before
constexpr int kMostEvaluations = 40;  // per solve

}  // namespace

void run_yield_design(const DesignRequest& request, CircuitModel& model, TextScreen& screen,
                      DesignOutcome& o) {
  DesignRequest minimax_request = request;
  minimax_request.goal = DesignGoal::minimax;
  run_design(minimax_request, model, screen, o);
  o.goal = DesignGoal::yield;
  YieldOutcome y;
  y.goal_db = request.goal_db;
  y.minimax_worst = *o.final_worst;

  // A part's samples as its analysis machines and walks them.
  const ModelSetup setup{model.geometry(), model.conductivity()};
  std::optional<CircuitPhysics> part_physics;
  if (!model.plain_geometry()) part_physics = physics_of(model);
  SampleJudge judge(request, model.kind(), model.smooth_physics(), setup,
                    request.threads > 0 ? request.threads : processor_threads(), part_physics);
  const Structure minimax_design = problem_structure();
  y.misfit = judge.misfit(minimax_design);
  if (!y.misfit.empty()) {
    o.yield = y;
    return;
  }
  judge.walk(minimax_design, nullptr);
  y.minimax = y.design = judge.yield();
  const std::vector<double> minimax_margins = judge.margins();
  o.yield = y;
  if (y.minimax.passed == y.minimax.samples) return;  // nothing to raise

  const SectionBounds bounds =
      section_bounds(design_limits(request), model.kind(), model.geometry());
  const MinimaxProblem problem = design_problem(bounds);
  if (problem.variables.empty()) return;
  const CircuitPhysics physics = physics_of(model);
  const Scaling scaling(physics, problem);
  std::vector<double> x(problem.variables.size());
  for (std::size_t v = 0; v < x.size(); ++v) {
    const Variable& var = problem.variables[v];
    x[v] = scaling.to_x(
        v, (scaling.is_length(v) ? problem.start.length : problem.start.impedance)[var.section]);
  }

  // 32 points per period of the fastest ripple lines half as long again can make.
  double total = 0;
  for (int i = 0; i < problem.start.sections; ++i) total += problem.start.length[i];
  judge.steer_on(2 * band_samples(problem.fmin, problem.fmax, 1.5 * total));
  Progress progress(screen);
  RealArray10 best_PAR = OPT1.PAR, best_DPAR = OPT1.DPAR;
  std::vector<double> best_x = x;
  // A candidate at x judged as the analysis after the run counts: the
  // stored values, every sample, every point; taken when more samples pass.
  const auto judge_at = [&](const std::vector<double>& at) {
    const Lines lines = scaling.lines(at.data());
    if (problem.max_total_length) {
      double sum = 0;
      for (int i = 0; i < lines.sections; ++i) sum += lines.length[i];
      if (sum > *problem.max_total_length) return false;
    }
    RealArray10 PAR, DPAR;
    store_within_bounds(lines, bounds, PAR, DPAR);
    const Structure candidate = structure_with(PAR, DPAR);
    if (!judge.misfit(candidate).empty()) return false;
    judge.walk(candidate, nullptr);
    const YieldFigure found = judge.yield();
    if (found.passed <= y.design.passed) return false;
    y.design = found;
    best_PAR = PAR;
    best_DPAR = DPAR;
    best_x = at;
    return true;
  };
  SmoothedYield objective{judge, problem, scaling, first_width(minimax_margins), nullptr, nullptr};
  for (int stage = 0; stage < kStages; ++stage, objective.width /= 3) {
    judge.steer_from(structure_of(scaling.lines(x.data())));
    solve(objective, x, kMostEvaluations);
    judge_at(x);
    progress.show(format_text("design: yield at %g dB, solve %d of %d; best so far %.2f%%   ",
                              request.goal_db, stage + 1, kStages, 100 * y.design.share()));
    if (y.design.passed == y.design.samples) break;
  }
  // The count itself is flat in places where the smoothed yield is not: a
  // compass search on it around the best, each value a step up and down.
  const std::size_t nv = x.size();
  int budget = static_cast<int>(8 * nv) + 16;
  for (double step = 0.4; step > 0.04 && budget > 0 && y.design.passed < y.design.samples;
       step /= 2) {
    for (bool moved = true; moved && budget > 0;) {
      moved = false;
      for (std::size_t v = 0; v < nv && budget > 0; ++v) {
        for (const double sign : {1.0, -1.0}) {
          std::vector<double> at = best_x;
          at[v] = std::clamp(at[v] + sign * step, scaling.lower(v), scaling.upper(v));
          --budget;
          if (at[v] != best_x[v] && judge_at(at)) {
            moved = true;
            break;
          }
        }
      }
    }
    progress.show(format_text("design: yield at %g dB, the count's search; best so far %.2f%%   ",
                              request.goal_db, 100 * y.design.share()));
  }
  if (y.design.passed > y.minimax.passed) {
    try {
      const ExactWorst worst = exact_band_worst(model, best_PAR, best_DPAR);
      OPT1.PAR = best_PAR;
      OPT1.DPAR = best_DPAR;
      o.final_worst = worst;
      o.start_kept = false;
      o.floor_notes = values_at_default_floors(request.limits, best_PAR, best_DPAR);
      for (std::string& note : values_at_decay_floor(bounds, best_PAR, best_DPAR)) {
        o.floor_notes.push_back(std::move(note));
      }
    } catch (const Fault&) {
      y.design = y.minimax;  // a design the exact walk cannot evaluate is not taken
    }
  }
  o.yield = y;
}

}  // namespace tran::design
