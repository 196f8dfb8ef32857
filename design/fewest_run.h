// The sections of a part that --design=fewest gives 1 to N sections: its one
// run of neighbouring sections whose lengths and impedances are varied, under
// one bore and one filling (the transformer between the part's fixed pieces,
// such as beads and connector lines).
#pragma once

#include <optional>
#include <string>

#include "structure/part_geometry.h"
#include "structure/problem_state.h"

namespace tran::design {

struct FewestRun {
  int first = 0, last = 0;  // the run's sections (1..IMAX)
  int most = 0;             // the most sections it may take: the part then has 9
};

// The run, or in `why` (one line) what keeps the part from having one: no
// section varied, varied values outside one run, a section of the run whose
// length or impedance is fixed or whose outer diameter is free, a bore or a
// filling that changes along it. Which values are varied: the search's rule
// (design/varied_values.h) on the problem's OPTREG and masks.
struct FewestRunOrWhy {
  std::optional<FewestRun> run;
  std::string why;
};
FewestRunOrWhy fewest_run(const Problem& problem, const PartGeometry& geometry);

// The problem and geometry with the run's sections replaced by `n` sections
// of the run's bore and filling (their lengths and impedances `lengths` and
// `impedances`, both varied), the sections after it moved along.
void replace_run(const FewestRun& run, int n, const double* lengths, const double* impedances,
                 Problem& problem, PartGeometry& geometry);

}  // namespace tran::design
