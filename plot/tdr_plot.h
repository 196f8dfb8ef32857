// The picture of a time-domain reflectometer's view of the structure: the
// impedance the input sees against time and against the distance along the
// part, with the junctions' positions marked.
#pragma once

#include <string>
#include <vector>

namespace tran {

// What the picture draws, in the units it shows them in.
struct TdrTrace {
  std::vector<double> time;         // ps, increasing, from 0
  std::vector<double> impedance;    // ohm, per time
  double mm_per_ps = 0;             // distance along the part per time of the round trip
  std::vector<double> junction_mm;  // each junction's position along the part (mm), from 0
  double R1 = 0, R2 = 0;            // ohm, the input and output lines
  std::string title;                // the structure
  std::string note;                 // rise time, window, grid
  std::string second_note;          // the model, the wave speed
};

// The SVG document of `trace` (at least two times): impedance against time
// (ps) on the bottom axis and distance (mm) on the top one; a dashed line
// and a label "J1", "J2", ... at each junction's round-trip time.
std::string tdr_plot_svg(const TdrTrace& trace);

}  // namespace tran
