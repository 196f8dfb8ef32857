/*
 * Works out the peak power each line carries before breakdown and prints it as text. power_figures
 * takes the largest reflection among the given points, turns it into one derating factor shared by
 * all lines, then fills a record per line and picks the weakest. power_text only formats that
 * result; it reads an empty list as a missing outer diameter.
 */
#include "output/power_handling.h"

#include <algorithm>
#include <cmath>

#include "base/number_text.h"
#include "base/reflection_measures.h"
#include "model/coax_breakdown.h"
#include "structure/problem_state.h"

namespace tran {

namespace {

// A power (W) in a unit that reads well: W, kW or MW, four digits.
std::string power_in_unit(double watts) {
  if (!std::isfinite(watts)) return "-";
  // The unit is chosen before rounding, so 999999 W prints as 1000 kW, not 1 MW.
  if (watts >= 1e6) return format_text("%.4g MW", watts / 1e6);
  if (watts >= 1e3) return format_text("%.4g kW", watts / 1e3);
  return format_text("%.4g W", watts);
}

}  // namespace

PowerFigures power_figures(double E, std::span<const ResponsePoint> judged,
                           std::span<const LineFigures> lines) {
  PowerFigures p;
  p.breakdown_field = E;
  p.band = CLF.FMIN < CLF.FMAX;
  p.worst_s11 = 0;
  for (const ResponsePoint& r : judged) {
    const double m = store(xabs(r.s.S11));
    // The strict comparison keeps the first frequency among equal worsts; with no reflection above
    // 0, worst_at stays 0.
    if (m > p.worst_s11) p.worst_s11 = m, p.worst_at = r.F;
  }
  p.derating = mismatch_derating(p.worst_s11);
  if (!(CLF.DIAM1 > 0)) return p;
  for (const LineFigures& figures : lines) {
    const double Z = figures.impedance;
    LinePower line{figures.name, Z, figures.inner_diameter};
    if (Z > 0 && line.inner > 0 && line.inner < CLF.DIAM1) {
      line.voltage = breakdown_voltage(line.inner, CLF.DIAM1, E);
      line.matched = peak_power(line.voltage, Z);
    } else {
      // NaN carries through to the derated power, prints as a dash and is passed over in the
      // search for the least.
      line.voltage = line.matched = NAN;  // no coaxial line of that impedance
    }
    line.derated = line.matched * p.derating;
    p.lines.push_back(line);
  }
  for (std::size_t k = 0; k < p.lines.size(); ++k) {
    const double m = p.lines[k].matched;
    // The negated test also holds while the current least is NaN, so matched values of NaN, 5000
    // and 3000 move the index from 0 to 1 to 2.
    if (std::isfinite(m) && !(m >= p.lines[p.least].matched)) p.least = k;
  }
  return p;
}

std::string power_text(const PowerFigures& p) {
  if (p.lines.empty()) return "power handling: not known (no outer diameter, DIAM1 = 0)\n";
  std::string text = format_text(
      "power handling: peak power before the air breaks down at %g MV/m on the inner conductor\n",
      p.breakdown_field / 1e6);
  text += format_text("%-14s%17s%21s%17s%16s%16s\n", "", "impedance (ohm)", "inner diameter (mm)",
                      "peak voltage (V)", "matched", "derated");
  for (const LinePower& line : p.lines) {
    text += format_text("%-14s%17.4f%21.4f%17.0f%16s%16s\n", line.line.c_str(), line.impedance,
                        line.inner, line.voltage, power_in_unit(line.matched).c_str(),
                        power_in_unit(line.derated).c_str());
  }
  const LinePower& least = p.lines[p.least];
  text += "whole part: " + power_in_unit(least.derated) + " peak (" + power_in_unit(least.matched) +
          " matched), limited by the " + least.line + "\n";
  // The factor is inverted for print: |S11| = 0.1 gives a derating of 0.8264, shown as 1.2100.
  text += format_text("derated: by (1 + |S11|)^2 = %.4f with the worst |S11| %.5f (VSWR %.4f) ",
                      1 / p.derating, p.worst_s11, vswr(p.worst_s11)) +
          (p.band ? "of the band" : "of the listed frequencies") + " at " +
          shortest_text(p.worst_at) + " MHz\n";
  text +=
      "not in the formula: the field at a step's corner, several times the line's for a sharp\n"
      "  corner; keep a margin of 2 (3 dB) in power below these figures, more with sharp\n"
      "  corners, humid air or altitude (the breakdown field falls with the air's density)\n"
      "average power (the inner conductor's heating): not given; it depends on the cooling,\n"
      "  the supports and the allowed temperature, which the problem does not describe\n";
  return text;
}

}  // namespace tran
