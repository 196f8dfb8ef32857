#include "structure/machining_grid.h"

#include <cmath>

#include "base/number_text.h"
#include "model/field/line_filling.h"
#include "structure/sweep_frequencies.h"

namespace tran {

double on_grid(double x, double step) { return std::nearbyint(x / step) * step; }

double line_impedance(double d, double D, const CircuitModel& model) {
  return air_line_ohms_per_neper(model.kind()) * std::log(D / d);
}

real grid_impedance(const Structure& s, int i, double D, double step, const CircuitModel& model) {
  // A part's line under a bore of its own or filled: its own diameter and
  // relation, under its own bore (as the part gives it) or the rounded D.
  const bool plain = model.plain_geometry();
  const double d =
      plain ? model.inner_diameter(s.DPAR(i), s.DIAM1) : model.inner_diameter_of_line(s, i);
  const double outer = model.outer_diameter_of_line(s, i);
  const double bore = plain || outer == s.DIAM1 ? D : outer;
  const double rounded = on_grid(d, step);
  if (!(rounded > 0) || !(rounded < bore)) {
    throw GridError(
        format_text("section %d: the inner diameter %.6g mm rounds to %.6g mm, ", i, d, rounded) +
        (rounded > 0 ? "the bore" : "nothing"));
  }
  if (plain) return static_cast<real>(line_impedance(rounded, D, model));
  const field::LineFilling& filling = model.geometry().line[static_cast<std::size_t>(i)].filling;
  return static_cast<real>(field::filled_line_impedance(rounded, bore, filling));
}

real grid_length(const Structure& s, int i, double step) {
  double stored = 0;  // the position of the step in front, on the grid already
  for (int j = 1; j < i; ++j) stored += s.PAR(j);
  // Against the sum of the stored lengths, so that single roundings do not
  // add up along the part either.
  return static_cast<real>(on_grid(on_grid(stored, step) + s.PAR(i), step) - stored);
}

Structure on_machining_grid(const Structure& s, double step, const CircuitModel& model) {
  Structure m = s;
  // Without an outer diameter there are no diameters: the positions alone.
  const bool diameters = s.DIAM1 > 0;
  const double D = diameters ? on_grid(s.DIAM1, step) : 0;
  if (diameters && !(D > 0)) {
    throw GridError(format_text("the bore %.6g mm rounds to 0", double{s.DIAM1}));
  }
  if (diameters) m.DIAM1 = static_cast<real>(D);
  double position = 0, stored = 0;  // the design's, and the sum of the stored lengths
  for (int i = 1; i <= s.IMAX; ++i) {
    position += s.PAR(i);
    m.PAR(i) = static_cast<real>(on_grid(position, step) - stored);
    stored += m.PAR(i);
    if (diameters) m.DPAR(i) = grid_impedance(s, i, D, step, model);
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
