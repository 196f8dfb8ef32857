// What the command line asks of the design layer: the design mode, the
// synthesised start and the limits a workshop sets.
#pragma once

#include <optional>

#include "tolerance/tolerance_spec.h"

namespace tran::design {

// Where the section values start: the file's, or a synthesised transformer.
enum class StartKind { file, chebyshev, binomial };

// Limits of the workshop (mm). The first two need the outer diameter DIAM1.
struct WorkshopLimits {
  std::optional<double> min_inner_diameter;
  std::optional<double> min_gap;  // between the conductors, (DIAM1 - d) / 2
  std::optional<double> min_length;
  std::optional<double> max_total_length;
  // The level (0 to 1) the TM01 field of a junction must have decayed to at
  // the next junction (design/junction_decay.h); 0 or none: no such floor.
  // The design's alone (not among any()).
  std::optional<double> junction_decay;
  bool any() const { return min_inner_diameter || min_gap || min_length || max_total_length; }
};

// "chebyshev", "binomial" or "file".
const char* start_name(StartKind kind);

// What --design=GOAL asks: the least largest |S11| over the band (the
// default), the shortest part that meets --goal, the fewest sections, or the
// highest yield at --goal under --tolerance.
enum class DesignGoal { minimax, shortest, fewest, yield };

// "minimax", "shortest", "fewest" or "yield".
const char* goal_name(DesignGoal goal);

struct DesignRequest {
  bool design = false;  // --design: the minimax design instead of the random search
  DesignGoal goal = DesignGoal::minimax;
  double goal_db = 20;  // --goal: the return loss (dB) shortest, fewest and yield must meet
  // --design=yield: the tolerance analysis whose yield at goal_db the design
  // makes highest (its samples, seed, distribution and tolerances).
  ToleranceRequest tolerance;
  StartKind start = StartKind::file;
  WorkshopLimits limits;
  int threads = 0;  // the processors the starts' first solves run on; 0: every one
  // The problem is a part file's (--part): --design=fewest gives its run of
  // free sections 1 to N sections and keeps its fixed pieces
  // (design/fewest_run.h), where a "tran.dat" problem takes N sections.
  bool part = false;
};

}  // namespace tran::design
