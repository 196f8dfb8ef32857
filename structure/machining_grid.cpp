#include "structure/machining_grid.h"

#include <cmath>

#include "base/number_text.h"
#include "structure/sweep_frequencies.h"

namespace tran {

double on_grid(double x, double step) { return std::nearbyint(x / step) * step; }

double line_impedance(double d, double D, const CircuitModel& model) {
  // inner_diameter(Z, D) = D exp(-Z / K): K from the model's own relation.
  const double per_neper = 1 / std::log(1 / model.inner_diameter(1, 1));
  return per_neper * std::log(D / d);
}

real grid_impedance(const Structure& s, int i, double D, double step, const CircuitModel& model) {
  const double d = model.inner_diameter(s.DPAR(i), s.DIAM1);
  const double rounded = on_grid(d, step);
  if (!(rounded > 0) || !(rounded < D)) {
    throw GridError(
        format_text("section %d: the inner diameter %.6g mm rounds to %.6g mm, ", i, d, rounded) +
        (rounded > 0 ? "the bore" : "nothing"));
  }
  return static_cast<real>(line_impedance(rounded, D, model));
}

real grid_length(const Structure& s, int i, double step) {
  double before = 0;  // the position of the step in front, on the grid already
  for (int j = 1; j < i; ++j) before += s.PAR(j);
  before = on_grid(before, step);
  return static_cast<real>(on_grid(before + s.PAR(i), step) - before);
}

Structure on_machining_grid(const Structure& s, double step, const CircuitModel& model) {
  if (!(s.DIAM1 > 0)) throw GridError("the diameters need an outer diameter DIAM1 above 0");
  Structure m = s;
  const double D = on_grid(s.DIAM1, step);
  if (!(D > 0)) throw GridError(format_text("the bore %.6g mm rounds to 0", double{s.DIAM1}));
  m.DIAM1 = static_cast<real>(D);
  double position = 0, rounded_before = 0;
  for (int i = 1; i <= s.IMAX; ++i) {
    position += s.PAR(i);
    const double rounded = on_grid(position, step);
    m.PAR(i) = static_cast<real>(rounded - rounded_before);
    rounded_before = rounded;
    m.DPAR(i) = grid_impedance(s, i, D, step, model);
  }
  return m;
}

BandFigure dense_band_worst(CircuitModel& model, const Structure& s) {
  BandFigure worst{-1, 0};
  for (const real F : band_sweep_frequencies()) {
    const double s11 = store(xabs(model.response(s, F).S11));
    if (s11 > worst.s11) worst = {s11, F};
  }
  return worst;
}

}  // namespace tran
