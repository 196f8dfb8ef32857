// A part on the machining grid (--round STEP): the bore, every inner
// diameter and every step's position from the input face rounded to
// multiples of the step, so that the errors of the lengths do not add up
// along the part; and what the rounding cost over the band.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "structure/circuit_model.h"
#include "structure/structure.h"

namespace tran {

// The rounding cannot be made: an inner diameter that rounds to 0 or onto
// the bore, no bore. what() says which, in one line.
class GridError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// x (mm) to the nearest multiple of step (mm, above 0).
double on_grid(double x, double step);

// The impedance (ohm) of the line of inner diameter d under the outer
// diameter D (mm) as `model` relates them: the inverse of inner_diameter().
double line_impedance(double d, double D, const CircuitModel& model);

// The impedance of section i's inner diameter rounded to the grid, under the
// (rounded) bore D; GridError when it rounds to 0 or onto the bore. A part's
// line (the model made with a geometry that is not plain): its inner
// diameter by its own bore and filling (CircuitModel::inner_diameter_of_line),
// rounded, under its own bore (a bore other than DIAM1 is taken as the part
// gives it) by the filled line's relation.
real grid_impedance(const Structure& s, int i, double D, double step, const CircuitModel& model);

// The length of section i whose end, from the input face, is on the grid,
// when the sections before it end on the grid already.
real grid_length(const Structure& s, int i, double step);

// `s` with its bore, inner diameters and positions on the grid: lengths the
// differences of rounded positions, impedances those of the rounded
// diameters under the rounded bore (R1 and R2, the lines the part is
// measured in, stay), stored single; with DIAM1 0 or less (no diameters)
// the positions alone. GridError when it cannot be made.
Structure on_machining_grid(const Structure& s, double step, const CircuitModel& model);

// The worst |S11| of a structure over the band's dense sweep.
struct BandFigure {
  double s11 = 0;  // the stored single value
  real F = 0;      // MHz, the first point of the largest
};
// Over band_sweep_frequencies() of the problem state (FMIN < FMAX) by the
// model's walk; the walk's faults travel on.
BandFigure dense_band_worst(CircuitModel& model, const Structure& s);

// What --round did to the final structure: the worst in band before and
// after; with --design also the design rounded at once, against which the
// values rounded one by one with the others repaired were judged.
struct RoundingOutcome {
  double step = 0;  // mm
  Structure before;
  std::optional<BandFigure> before_worst, after_worst;  // none without a band
  std::optional<BandFigure> at_once_worst;              // --design only
  bool repaired = false;  // --design: the values rounded one by one were kept
  std::string error;      // why the values could not be rounded (they stay as they were)
};

}  // namespace tran
