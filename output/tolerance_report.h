// The tolerance analysis after the run (--tolerance): run on the final
// structure over the summary's dense sweep of the band, and its report.
#pragma once

#include <string>
#include <variant>

#include "structure/circuit_model.h"
#include "tolerance/tolerance_analysis.h"

namespace tran {

// The analysis of the final structure in the problem state under the chosen
// model, over the kBandSweepPoints points of the band, on `threads` threads
// (the run's: TRAN_THREADS, else every processor); with the percentile curves when `with_curves`
// (for the picture). Returns the analysis, or why it could not run (one line: no band, tolerances
// that do not fit, a nominal walk that faults). `progress` is told of the samples done.
std::variant<ToleranceAnalysis, std::string> run_tolerance_analysis(
    const CircuitModel& model, const ToleranceRequest& request, int threads, bool with_curves,
    const ToleranceProgress& progress = {});

// The tolerances of `request` in words, as the report's first line gives
// them ("lengths +-0.02 mm, inner diameters +-0.02 mm, each uniform").
std::string tolerance_description(const ToleranceRequest& request);

// A yield (a share, 0 to 1) as a percentage with 2 decimals or as many more
// as keep a share below 1 from reading 100% (or above 0 from reading 0%);
// an interval's two ends alike ("31.23% to 37.09%").
std::string yield_percent(double share);
std::string yield_interval_text(const Interval& interval);

// The report on the standard output: the tolerances and the sample, the
// nominal and the spread of the samples' worst return loss over the band,
// the yield at the goal with its interval, the failed samples, and the
// sensitivities, costliest first. The eccentricity warning names the lowest
// TE11 cut-off among the lines of `geometry`.
std::string tolerance_report_text(const ToleranceAnalysis& analysis, ModelKind model,
                                  const PartGeometry& geometry = PartGeometry{});

}  // namespace tran
