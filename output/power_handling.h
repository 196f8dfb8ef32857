// The power the final structure carries before the air breaks down, per
// line and for the whole part (--summary, --json).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "base/numeric.h"
#include "output/line_figures.h"
#include "structure/response.h"

namespace tran {

// One line under the outer diameter DIAM1: the input line, a section, the
// output line.
struct LinePower {
  std::string line;      // "input line", "section 1", ..., "output line"
  double impedance = 0;  // ohm
  double inner = 0;      // inner diameter (mm), as the model relates it to the impedance
  double voltage = 0;    // peak voltage (V) at which the field reaches the breakdown field
  double matched = 0;    // peak power (W) on a matched line at that voltage
  double derated = 0;    // the same derated by the part's worst VSWR (W)
};

struct PowerFigures {
  double breakdown_field = 0;  // V/m
  double worst_s11 = 0;        // the worst |S11| the derating takes
  real worst_at = 0;           // its frequency (MHz)
  bool band = false;           // the worst is the band's (else: of the listed frequencies)
  double derating = 1;         // 1 / (1 + |S11|)^2
  std::vector<LinePower> lines;
  std::size_t least = 0;  // the line of the least power: the whole part's limit
};

// The figures for the structure in the problem state, whose lines are air
// lines under DIAM1 (> 0; otherwise no lines), at the breakdown field `E`
// (V/m): each line's voltage and peak power from the largest field, on its
// inner conductor, E = V / (a ln(b / a)), P = V^2 / (2 Z); derated by
// (1 + |S11|)^2 with the worst |S11| of `judged`: the response over the
// band's dense sweep (without a band, FMIN < FMAX: at the output
// frequencies).
// `lines`: the structure's lines with their inner diameters.
PowerFigures power_figures(double E, std::span<const ResponsePoint> judged,
                           std::span<const LineFigures> lines);

// The summary's block of those figures, with what the formula leaves out.
std::string power_text(const PowerFigures& p);

}  // namespace tran
