// The design summary printed after the run (--summary): the structure as an
// engineer machines it, and its match at the frequencies and over the band.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "design/design_outcome.h"
#include "output/run_results.h"
#include "structure/circuit_model.h"
#include "structure/machining_grid.h"
#include "structure/structure.h"
#include "structure/sweep_frequencies.h"

namespace tran {

// The summary of the final structure in the problem state under `model`, as
// lines of text:
// - the model used;
// - R1, R2, DIAM1 and per section its length (mm) and impedance (ohm), with
//   the inner diameter (mm, 4 decimals, as the model relates it to Z) of every line when
//   DIAM1 is not 0, the total length, and the step capacitance (fF) of every
//   junction;
// - per output frequency (those of `sweep`, else the file's list): return
//   loss -20 log10 |S11| (dB), VSWR (1 + |S11|)/(1 - |S11|), |S21| (dB) and
//   the phase of S21 (degrees);
// - the search: its mode, the number of trials and the values it could
//   vary; and the lowest TE11 cut-off of the lines (when DIAM1 > 0);
// - each section's electrical length (degrees) at the band's centre, at the
//   model's wave speed, when FMIN < FMAX;
// - the group delay of S21 at the output frequencies and its least and most
//   over the band's dense sweep (output/group_delay_figures.h);
// - the power handling of every line and of the whole part at the record's
//   breakdown field (output/power_handling.h);
// - when FMIN < FMAX: the worst |S11| at the objective's six band points and
//   on 1001 equally spaced points of the band, each with its return loss,
//   VSWR and frequency; the same for the start of the search; and the
//   stretch of frequencies around the band's centre where the return loss is
//   the goal or more, looked for on the band widened by its width on each
//   side, in steps of a thousandth of the band.
// Every |S11| and S21 is the stored single-precision value of the walk the
// report and the objective use. Every column keeps a blank before its
// values; values from 1e6 on are in exponent form, infinite ones "inf".
struct DesignSummary {
  std::string text;                       // the lines of the summary
  std::vector<std::string> not_computed;  // per block left out: what met which fault
};

// What the summary tells beyond the final structure in the problem state:
// the run's record, filled by the run and handed to the outputs.
struct DesignRecord {
  // The warnings on the problem file, as --check gives them: the summary's
  // first lines.
  std::vector<std::string> file_warnings;
  // What the summary says of a part's lines (its connectors' figures), after
  // the warnings.
  std::vector<std::string> part_notes;
  // The structure the search started from (the file's values); none when
  // nothing was searched.
  std::optional<Structure> start;
  // The return loss (dB) whose stretch of frequencies around the band is given.
  double goal = 20;
  // What --round did to the final values, when asked for.
  std::optional<RoundingOutcome> rounding;
  // What --design, --start or the workshop limits left (the start, the
  // design's worsts and notes); none for a run without them.
  std::optional<design::DesignOutcome> design;
  // The field (V/m) at which the air breaks down, for the power handling.
  double breakdown_field = 3e6;
  // The threads the run's analyses may use (TRAN_THREADS, else every processor).
  int threads = 1;
};

// A block (the capacitances, the frequency table, either row of the band)
// whose computation meets a fault is left out of `text` and named in
// `not_computed` ("the band sweep at 3e+38 MHz: floating-point error:
// overflow"); the others are still given.
// `results`, when given, are the run's figures (output/run_results.h),
// computed once for every output; otherwise the summary works out its own.
DesignSummary design_summary(CircuitModel& model, const std::optional<SweepSpec>& sweep,
                             const DesignRecord& record = {}, RunResults* results = nullptr);

}  // namespace tran
