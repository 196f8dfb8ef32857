// What a run with --design, --start or workshop limits leaves for the
// outputs (the summary, the JSON document, the picture, the saved problem):
// a value of the run's record, made by prepare_run and filled in by the
// design's steps. Header only: the outputs read it without depending on the
// design's code.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "design/design_request.h"
#include "structure/problem_state.h"
#include "tolerance/yield_interval.h"

namespace tran::design {

// The band's worst |S11| by the exact walk of the chosen model.
struct ExactWorst {
  double magnitude = 0;  // |S11| as the walk stores it (single precision)
  real F = 0;            // MHz
};

// A yield at the goal under the tolerances, from the tolerance analysis's
// samples.
struct YieldFigure {
  std::int32_t passed = 0;   // samples that keep the goal over the whole band
  std::int32_t samples = 0;  // of all
  Interval interval;         // Wilson score, 95%
  double share() const { return samples > 0 ? static_cast<double>(passed) / samples : 0; }
};

// --design=yield: the minimax design it started from and the design it
// ended with, each judged by the same samples.
struct YieldOutcome {
  double goal_db = 0;
  YieldFigure minimax, design;
  ExactWorst minimax_worst;  // the minimax design's worst in band
  std::string misfit;        // why the tolerances do not fit the minimax design, which is kept
};

struct DesignOutcome {
  bool designed = false;  // the design mode ran
  StartKind start = StartKind::file;
  std::optional<ExactWorst> start_worst;  // the start's worst in band
  // The design's start brought within the limits, when the start lies
  // outside them: the design to beat.
  std::optional<ExactWorst> limited_start_worst;
  std::optional<ExactWorst> final_worst;  // the design's worst in band
  int starts = 0;                         // starts the design tried
  bool start_kept = false;  // no start led to a better design than the start (within the limits)
  std::vector<std::string> start_notes;   // the start's values outside the limits
  std::vector<std::string> final_notes;   // the final values'
  std::vector<std::string> floor_notes;   // the design's values at a default floor
  DesignGoal goal = DesignGoal::minimax;  // --design=GOAL
  std::string goal_line;                  // --design=shortest|fewest: what came of the goal
  std::optional<std::string> goal_unmet;  // the goal was not met: how close the best came
  std::optional<YieldOutcome> yield;      // --design=yield
};

}  // namespace tran::design
