#include "structure/line_cutoff.h"

#include <cstdio>

#include "model/field/field_model.h"
#include "structure/problem_state.h"

namespace tran {

std::optional<Cutoff> lowest_cutoff() {
  if (!(CLF.DIAM1 > 0)) return std::nullopt;
  std::optional<Cutoff> lowest;
  auto consider = [&](const std::string& line, double Z) {
    if (!(Z > 0)) return;
    const double f = field::te11_cutoff(Z, CLF.DIAM1);
    if (!lowest || f < lowest->frequency) lowest = Cutoff{f, Z, line};
  };
  consider("R1", CLF.R1);
  for (int i = 1; i <= COMMQQ.IMAX; ++i) consider("DPAR(" + std::to_string(i) + ")", OPT1.DPAR(i));
  consider("R2", CLF.R2);
  return lowest;
}

std::optional<std::string> cutoff_warning(std::span<const real> F) {
  const std::optional<Cutoff> cutoff = lowest_cutoff();
  if (!cutoff) return std::nullopt;
  for (const real f : F) {
    if (f <= cutoff->frequency) continue;
    char text[256];
    std::snprintf(text, sizeof text,
                  "warning: %g MHz is above %.1f MHz, the cut-off of the first higher-order mode "
                  "(TE11) of line %s (%g ohm); the TEM model does not hold there",
                  static_cast<double>(f), cutoff->frequency, cutoff->line.c_str(),
                  cutoff->impedance);
    return std::string(text);
  }
  return std::nullopt;
}

}  // namespace tran
