#include "tolerance/tolerance_analysis.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>

#include "base/fault.h"
#include "base/fault_text.h"
#include "base/number_text.h"
#include "base/reflection_measures.h"
#include "tolerance/band_reflection.h"
#include "tolerance/parallel_jobs.h"
#include "tolerance/part_sampling.h"
#include "tolerance/tolerance_samples.h"

namespace tran {

namespace {

constexpr double kMinusInf = -std::numeric_limits<double>::infinity();

using Evaluator = std::unique_ptr<BandReflection>;

// Where a sensitivity sorts: by its worst return loss, a failed walk first.
double rank(const Sensitivity& s) {
  if (s.failed) return kMinusInf;
  return s.worst.return_loss;
}

// The worst point of |S11| over F, the first of equal ones.
BandWorst band_worst(std::span<const real> F, std::span<const real> S11) {
  BandWorst w{-1, 0, 0};
  for (std::size_t k = 0; k < F.size(); ++k) {
    if (S11[k] > w.s11) w = {S11[k], 0, F[k]};
  }
  w.return_loss = return_loss_db(w.s11);
  return w;
}

// The index of the k-th of N at `percent`, nearest rank: k = ceil(percent N
// / 100), 1 <= k <= N; in whole numbers, so that no rounding of p N can
// move a rank.
std::size_t nearest_rank(std::size_t percent, std::size_t n) {
  const std::size_t k = (percent * n + 99) / 100;
  return std::clamp<std::size_t>(k, 1, n) - 1;
}

// One walk of the whole band: its |S11| into `S11`, or the fault's text.
struct Walk {
  bool failed = false;
  std::string fault;
};

Walk walk_band(BandReflection& evaluator, const Structure& s, std::span<const real> F,
               std::span<real> S11) {
  try {
    evaluator.reflections(s, F, S11);
    return {};
  } catch (const Fault& fault) {
    return {true, fault_text(fault)};
  }
}

// The same of `nominal` machined with `deviations`.
Walk walk_machined(BandReflection& evaluator, const Structure& nominal,
                   const PartGeometry& geometry, const std::vector<TolerancedValue>& values,
                   const std::vector<double>& deviations, ModelKind model, std::span<const real> F,
                   std::span<real> S11) {
  try {
    machined_reflections(evaluator, nominal, geometry, values, deviations, model, F, S11);
    return {};
  } catch (const Fault& fault) {
    return {true, fault_text(fault)};
  }
}

// What one sample leaves: its worst return loss over the band (-inf when it
// failed) and, when curves are kept, its return loss at each frequency.
struct SampleResult {
  double return_loss = 0;
  Walk walk;
};

void take_spread(ToleranceAnalysis& a, const std::vector<SampleResult>& samples) {
  std::vector<double> losses;
  losses.reserve(samples.size());
  for (const SampleResult& s : samples) {
    losses.push_back(s.return_loss);
    if (s.walk.failed) {
      if (a.failed++ == 0) a.first_fault = s.walk.fault;
    } else if (s.return_loss >= a.request.goal_db) {
      ++a.passed;
    }
  }
  std::sort(losses.begin(), losses.end());
  a.worst = losses.front();
  a.p1 = losses[nearest_rank(1, losses.size())];
  a.p10 = losses[nearest_rank(10, losses.size())];
  a.p50 = losses[nearest_rank(50, losses.size())];
  a.yield = static_cast<double>(a.passed) / static_cast<double>(samples.size());
  a.interval = wilson_interval(a.passed, static_cast<std::int64_t>(samples.size()));
}

// Per frequency the 10th and 90th percentile of the kept curves of the
// samples that did not fail.
void take_curves(ToleranceAnalysis& a, const std::vector<SampleResult>& samples,
                 const std::vector<real>& curves) {
  const std::size_t n = a.F.size();
  const std::size_t kept = std::min<std::size_t>(samples.size(), kCurveSamples);
  std::vector<double> column;
  column.reserve(kept);
  for (std::size_t k = 0; k < n; ++k) {
    column.clear();
    for (std::size_t m = 0; m < kept; ++m) {
      if (!samples[m].walk.failed) column.push_back(return_loss_db(curves[m * n + k]));
    }
    if (column.empty()) return;
    std::sort(column.begin(), column.end());
    a.curve_p10.push_back(column[nearest_rank(10, column.size())]);
    a.curve_p90.push_back(column[nearest_rank(90, column.size())]);
  }
}

// Each value alone at +tolerance and -tolerance: 2 walks per value.
void take_sensitivities(ToleranceAnalysis& a, const std::vector<Walk>& walks,
                        const std::vector<BandWorst>& worsts) {
  for (std::size_t v = 0; v < a.values.size(); ++v) {
    Sensitivity s{a.values[v], +1, false, {}, {}};
    const std::size_t plus = 2 * v, minus = 2 * v + 1;
    // The limit that costs more: a failed walk, else the lower return loss
    // (the + limit when both are equal).
    const bool take_minus =
        walks[minus].failed ||
        (!walks[plus].failed && worsts[minus].return_loss < worsts[plus].return_loss);
    const std::size_t at = take_minus ? minus : plus;
    s.sign = take_minus ? -1 : +1;
    s.failed = walks[at].failed;
    s.fault = walks[at].fault;
    s.worst = worsts[at];
    a.sensitivities.push_back(s);
  }
  std::stable_sort(a.sensitivities.begin(), a.sensitivities.end(),
                   [](const Sensitivity& x, const Sensitivity& y) { return rank(x) < rank(y); });
}

}  // namespace

ToleranceAnalysis analyse_tolerances(const Structure& nominal, ModelKind model,
                                     std::span<const real> F, const ToleranceRequest& request,
                                     int threads, bool with_curves,
                                     const ToleranceProgress& progress, const ModelSetup& setup) {
  if (setup.geometry.plain()) {
    const EvaluatorFactory make = [model, &setup](Arithmetic arithmetic) {
      return make_band_reflection(model, arithmetic, setup);
    };
    return analyse_tolerances(nominal, make, F, request, threads, with_curves, model, progress);
  }
  // A part: what its samples share, once, from the nominal's walk.
  const PartGeometry& g = setup.geometry;
  if (const std::string problem = tolerance_problem(nominal, request.tolerance, model, g);
      !problem.empty()) {
    throw ToleranceError(problem);
  }
  std::shared_ptr<const PartSamplingBasis> basis;
  try {
    basis = std::make_shared<const PartSamplingBasis>(
        nominal, setup, toleranced_values(nominal, request.tolerance, model, g), F, threads);
  } catch (const Fault& fault) {
    throw ToleranceError("the nominal structure's band sweep: " + fault_text(fault));
  }
  const EvaluatorFactory make = [model, &setup, &basis](Arithmetic arithmetic) {
    if (arithmetic == Arithmetic::sampling) return make_part_sampling(basis);
    return make_band_reflection(model, Arithmetic::exact, setup);
  };
  return analyse_tolerances(nominal, make, F, request, threads, with_curves, model, progress, g);
}

ToleranceAnalysis analyse_tolerances(const Structure& nominal, const EvaluatorFactory& make,
                                     std::span<const real> F, const ToleranceRequest& request,
                                     int threads, bool with_curves, ModelKind model,
                                     const ToleranceProgress& progress,
                                     const PartGeometry& geometry) {
  if (const std::string problem = tolerance_problem(nominal, request.tolerance, model, geometry);
      !problem.empty()) {
    throw ToleranceError(problem);
  }
  ToleranceAnalysis a;
  a.request = request;
  a.F.assign(F.begin(), F.end());
  a.values = toleranced_values(nominal, request.tolerance, model, geometry);
  const std::size_t n = F.size();

  std::vector<real> S11(n);
  const Evaluator nominal_evaluator = make(Arithmetic::exact);
  if (const Walk w = walk_band(*nominal_evaluator, nominal, F, S11); w.failed) {
    throw ToleranceError("the nominal structure's band sweep: " + w.fault);
  }
  a.nominal = band_worst(F, S11);

  const std::int32_t samples = request.samples;
  const std::int32_t limits = static_cast<std::int32_t>(2 * a.values.size());
  const std::size_t kept = with_curves ? std::min(samples, kCurveSamples) : 0;
  std::vector<SampleResult> results(static_cast<std::size_t>(samples));
  std::vector<real> curves(kept * n);
  std::vector<Walk> limit_walks(static_cast<std::size_t>(limits));
  std::vector<BandWorst> limit_worsts(static_cast<std::size_t>(limits));

  // The samples in the sampling arithmetic; the limits, as the nominal, in
  // the model's own, so that a cost is the difference of two exact figures.
  // Jobs 0..limits-1 are the limits of each value (+ then -), the longest
  // jobs, first so that no thread is left with one at the end; the rest are
  // the samples.
  const std::function<Evaluator()> make_sampling = [&make] { return make(Arithmetic::sampling); };
  std::atomic<std::int64_t> done{0};
  const auto job_done = [&] {
    if (progress) progress(++done, std::int64_t{samples} + limits);
  };
  const auto sample_job = [&](int k, Evaluator& sampling) {
    std::vector<real> own(n);
    if (k < limits) {
      const auto l = static_cast<std::size_t>(k);
      std::vector<double> deviations(a.values.size(), 0.0);
      deviations[l / 2] = (l % 2 == 0 ? 1 : -1) * a.values[l / 2].tolerance;
      const Evaluator exact = make(Arithmetic::exact);
      limit_walks[l] =
          walk_machined(*exact, nominal, geometry, a.values, deviations, model, F, own);
      if (!limit_walks[l].failed) limit_worsts[l] = band_worst(F, own);
      return;
    }
    const auto m = static_cast<std::size_t>(k - limits);
    std::span<real> out = m < kept ? std::span<real>(curves).subspan(m * n, n) : own;
    if (a.values.empty()) {
      // Nothing toleranced: every sample is the nominal structure, figure
      // for figure.
      std::copy(S11.begin(), S11.end(), out.begin());
      results[m].return_loss = a.nominal.return_loss;
      return;
    }
    const SampleWalk w = walk_sample(*sampling, nominal, a.values, a.request, model, F,
                                     static_cast<std::int32_t>(m), out, geometry);
    results[m].walk = {w.failed, w.fault};
    results[m].return_loss = w.return_loss;
  };
  const std::function<void(int, Evaluator&)> job = [&](int k, Evaluator& sampling) {
    sample_job(k, sampling);
    job_done();
  };
  run_parallel_jobs(samples + limits, threads, make_sampling, job);

  take_spread(a, results);
  take_sensitivities(a, limit_walks, limit_worsts);
  if (with_curves) {
    take_curves(a, results, curves);
    // The worst sample that did not fail, walked again for its curve.
    const auto worst = std::min_element(results.begin(), results.end(), [](auto& x, auto& y) {
      const double rx = x.walk.failed ? INFINITY : x.return_loss;
      const double ry = y.walk.failed ? INFINITY : y.return_loss;
      return rx < ry;
    });
    if (!worst->walk.failed && a.values.empty()) {
      a.worst_index = 0;
      for (const real s : S11) a.worst_curve.push_back(return_loss_db(s));
    } else if (!worst->walk.failed) {
      a.worst_index = static_cast<std::int32_t>(worst - results.begin());
      walk_machined(*make_sampling(), nominal, geometry, a.values,
                    sample_deviations(a.request, a.values, a.worst_index), model, F, S11);
      for (const real s : S11) a.worst_curve.push_back(return_loss_db(s));
    }
  }
  return a;
}

}  // namespace tran
