// What a run with --design, --start or workshop limits leaves for the
// outputs (the summary, the picture, the saved problem). Header only: the
// outputs read it without depending on the design's code.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "design/design_request.h"
#include "structure/problem_state.h"

namespace tran::design {

// The band's worst |S11| by the exact walk of the chosen model.
struct ExactWorst {
  double magnitude = 0;  // |S11| as the walk stores it (single precision)
  real F = 0;            // MHz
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
};

// The outcome of the latest run in this process; none for a run without
// --design, --start or limits.
inline std::optional<DesignOutcome>& design_outcome() {
  static std::optional<DesignOutcome> outcome;
  return outcome;
}

}  // namespace tran::design
