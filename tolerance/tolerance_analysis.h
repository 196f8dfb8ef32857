// The tolerance analysis: a Monte Carlo sample of the structure as machined,
// with every toleranced dimension independently uniform in its band (or
// normal, the band's half-width three standard deviations), and the
// one-at-a-time sensitivities at the tolerance limits. Figures of return
// loss (dB) are taken over the whole band, at the worst of its dense sweep.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "structure/structure.h"
#include "tolerance/band_reflection.h"
#include "tolerance/tolerance_spec.h"
#include "tolerance/toleranced_values.h"
#include "tolerance/yield_interval.h"

namespace tran {

// The analysis cannot run: the tolerances do not fit the structure, or the
// nominal structure's walk faults. what() says why, in one line.
class ToleranceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The worst point of a walk over the band.
struct BandWorst {
  double s11 = 0;          // |S11| (stored single value)
  double return_loss = 0;  // -20 log10 |S11| (dB), +inf for |S11| = 0
  double frequency = 0;    // MHz, the first point of the largest |S11|
};

// A dimension alone at its worse tolerance limit.
struct Sensitivity {
  TolerancedValue value;
  int sign = 0;         // +1 or -1: the limit that gives the lower return loss
  bool failed = false;  // the walk at that limit faulted (the costliest then)
  BandWorst worst;      // at that limit (unset when failed)
  std::string fault;    // what faulted, when failed
};

struct ToleranceAnalysis {
  ToleranceRequest request;
  std::vector<real> F;  // the band's frequencies (MHz), the summary's dense sweep
  BandWorst nominal;
  std::vector<TolerancedValue> values;

  // The samples' worst return loss over the band (dB) at the worst sample and
  // the 1st, 10th and 50th percentiles (nearest rank, worst first: the k-th
  // of N at p has k = ceil(p N)); a failed sample ranks below every other,
  // and a figure that falls on one is -inf.
  double worst = 0, p1 = 0, p10 = 0, p50 = 0;
  std::int32_t failed = 0;  // samples whose walk faulted
  std::string first_fault;  // the fault of the failed sample of lowest index
  std::int32_t passed = 0;  // samples with a return loss of goal_db or more over the band
  double yield = 0;         // passed / samples
  Interval interval;        // Wilson score 95% interval of the yield

  std::vector<Sensitivity> sensitivities;  // from the one that costs most

  // With curves asked for: per frequency of F, the 10th and 90th percentile
  // (nearest rank) of the return loss (dB) of the samples that did not fail,
  // among the first kCurveSamples samples; and the return loss of the worst
  // sample (worst_index) at each frequency (empty when every sample failed).
  std::vector<double> curve_p10, curve_p90, worst_curve;
  std::int32_t worst_index = -1;
};

// How many samples the percentile curves are taken from at most (each keeps
// a return loss per frequency).
inline constexpr std::int32_t kCurveSamples = 10000;

// Runs the analysis of `nominal` under `model` over the frequencies F (MHz,
// not empty) on `threads` threads; the result does not depend on their
// number. Raises ToleranceError before any sample is drawn when
// tolerance_problem() finds one or the nominal structure's walk faults. A
// sample or a limit whose walk faults is counted as failed.
// `progress`, when given, is told of every sample and limit done, from the
// thread that did it.
// The evaluators are made with `setup` (the model's materials and geometry).
// A part's geometry (not plain): the part machined (tolerance/machined_part.h),
// its nominal and limits by the model's exact walk of each machined geometry,
// its samples by tolerance/part_sampling.h.
ToleranceAnalysis analyse_tolerances(const Structure& nominal, ModelKind model,
                                     std::span<const real> F, const ToleranceRequest& request,
                                     int threads, bool with_curves,
                                     const ToleranceProgress& progress = {},
                                     const ModelSetup& setup = {});

// The same with the evaluators made by `make` (for the nominal and the
// limits with Arithmetic::exact, for the samples with Arithmetic::sampling),
// replaceable for testing; `model` relates the impedances and diameters, of
// the lines of `geometry` when it is not plain (then the evaluators take
// part_reflections).
using EvaluatorFactory = std::function<std::unique_ptr<BandReflection>(Arithmetic)>;
ToleranceAnalysis analyse_tolerances(const Structure& nominal, const EvaluatorFactory& make,
                                     std::span<const real> F, const ToleranceRequest& request,
                                     int threads, bool with_curves,
                                     ModelKind model = ModelKind::classic,
                                     const ToleranceProgress& progress = {},
                                     const PartGeometry& geometry = PartGeometry{});

}  // namespace tran
