#include "output/design_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <vector>

#include "base/fault.h"
#include "base/fault_text.h"
#include "base/number_text.h"
#include "model/two_port.h"
#include "structure/field_walk.h"
#include "structure/line_cutoff.h"
#include "structure/problem_state.h"
#include "structure/response.h"
#include "structure/sweep_frequencies.h"

namespace tran {

namespace {

// Values from this size on are shown in exponent form, so that no column
// outgrows its place.
constexpr double kLargestFixed = 1e6;

// A value with `decimals` decimals, in exponent form from kLargestFixed on;
// "inf" for an infinite one.
std::string fixed(double value, int decimals) {
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  if (std::fabs(value) >= kLargestFixed) return format_text("%.4e", value);
  std::string text = format_text("%.*f", decimals, value);
  // A value that rounds to zero reads "0.00", never "-0.00".
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

// `text` right-aligned in `width` columns, with at least one blank before it
// whatever its length.
std::string right(const std::string& text, std::size_t width) {
  return std::string(text.size() < width ? width - text.size() : 1, ' ') + text;
}

// The same for a line's first column, which needs no blank before it.
std::string first(const std::string& text, std::size_t width) {
  return std::string(text.size() < width ? width - text.size() : 0, ' ') + text;
}

// `text` left-aligned in `width` columns, with at least one blank after it.
std::string left(const std::string& text, std::size_t width) {
  return text + std::string(text.size() < width ? width - text.size() : 1, ' ');
}

double return_loss_db(double magnitude) { return -20 * std::log10(magnitude); }

double vswr(double magnitude) {
  if (magnitude >= 1) return INFINITY;
  return (1 + magnitude) / (1 - magnitude);
}

std::string structure(int imax) {
  std::string text =
      "structure: R1 = " + shortest_text(CLF.R1) + " ohm, R2 = " + shortest_text(CLF.R2) + " ohm, ";
  text += CLF.DIAM1 != 0 ? "DIAM1 = " + shortest_text(CLF.DIAM1) + " mm, "
                         : "DIAM1 = 0 (no step capacitances), ";
  if (imax == 0) return text + "no section: a single junction\n";
  return text + std::to_string(imax) + (imax == 1 ? " section\n" : " sections\n");
}

std::string line_row(const CircuitModel& model, const std::string& label, const std::string& length,
                     real Z) {
  std::string row = left(label, 14) + right(length, 12) + right(fixed(Z, 4), 17);
  if (CLF.DIAM1 != 0) row += right(fixed(model.inner_diameter(Z, CLF.DIAM1), 4), 21);
  return row + "\n";
}

std::string sections(const CircuitModel& model, int imax) {
  std::string text = format_text("%-14s%12s%17s", "", "length (mm)", "impedance (ohm)");
  if (CLF.DIAM1 != 0) text += format_text("%21s", "inner diameter (mm)");
  text += '\n';
  text += line_row(model, "input line", "", CLF.R1);
  double total = 0;
  for (int i = 1; i <= imax; ++i) {
    total += OPT1.PAR(i);
    text += line_row(model, "section " + std::to_string(i), fixed(OPT1.PAR(i), 4), OPT1.DPAR(i));
  }
  text += line_row(model, "output line", "", CLF.R2);
  return text + left("total length", 14) + right(fixed(total, 4), 12) + "\n";
}

// A computation of the summary that met a fault: what it was, with the fault.
struct NotComputed {
  std::string what;
};

// The step capacitance of every junction as the chosen model's walk takes
// it: the classic walk's call of VCS (the output side's impedance first), or
// the field model's table.
std::string capacitances(const CircuitModel& model, int imax) {
  if (CLF.DIAM1 == 0) return "";
  std::string text = first("junction", 8) + right("input side (ohm)", 19) +
                     right("output side (ohm)", 19) + right("capacitance (fF)", 18) + "\n";
  real AR1 = CLF.R1;
  for (int i = 1; i <= imax + 1; ++i) {
    const real AR2 = OPT1.DPAR(i);
    double C = 0;
    try {
      C = model.step_capacitance(AR1, AR2, CLF.DIAM1);
    } catch (const Fault& fault) {
      throw NotComputed{"the step capacitance of junction " + std::to_string(i) + ": " +
                        fault_text(fault)};
    }
    text += first(std::to_string(i), 8) + right(fixed(AR1, 4), 19) + right(fixed(AR2, 4), 19) +
            right(fixed(C * 1e15, 3), 18) + "\n";
    AR1 = AR2;
  }
  return text;
}

// The walk at F; a fault there names `what` and the frequency.
std::vector<ResponsePoint> walk_at(CircuitModel& model, const std::vector<real>& F,
                                   const std::string& what) {
  real at = 0;
  try {
    return response_at(model, F, at);
  } catch (const Fault& fault) {
    throw NotComputed{what + " at " + shortest_text(at) + " MHz: " + fault_text(fault)};
  }
}

std::string frequency_table(CircuitModel& model, const std::optional<SweepSpec>& sweep) {
  const std::vector<real> F = output_frequencies(sweep);
  if (F.empty()) return "no frequencies listed\n";
  const std::vector<ResponsePoint> points = walk_at(
      model, F,
      sweep ? "the response at the --sweep frequencies" : "the response at the listed frequencies");
  std::string text = sweep ? "at the " + std::to_string(F.size()) + " frequencies of --sweep\n"
                           : "at the listed frequencies\n";
  text += first("frequency (MHz)", 15) + right("return loss (dB)", 18) + right("VSWR", 10) +
          right("|S21| (dB)", 12) + right("phase S21 (deg)", 17) + "\n";
  for (const ResponsePoint& p : points) {
    const double s11 = store(xabs(p.s.S11));
    const double s21 = store(xabs(p.s.S21));
    const double phase =
        std::atan2(static_cast<double>(p.s.S21.im), p.s.S21.re) * 180 / std::numbers::pi;
    text += first(shortest_text(p.F), 15) + right(fixed(return_loss_db(s11), 2), 18) +
            right(fixed(vswr(s11), 4), 10) + right(fixed(20 * std::log10(s21), 4), 12) +
            right(fixed(phase, 2), 17) + "\n";
  }
  // The TEM model of every line holds only below its higher-order modes, and
  // only for junctions apart.
  for (const CutoffWarning& warning : cutoff_warnings(F)) text += warning.text + "\n";
  if (!F.empty()) {
    for (const InteractionWarning& warning :
         interaction_warnings(*std::max_element(F.begin(), F.end()))) {
      text += warning.text + "\n";
    }
  }
  return text;
}

struct Worst {
  double magnitude = -1;
  real F = 0;
  void take(double m, real f) {
    if (m > magnitude) {
      magnitude = m;
      F = f;
    }
  }
};

std::string band_row(const std::string& label, const std::string& magnitude,
                     const std::string& return_loss, const std::string& vswr_text,
                     const std::string& frequency) {
  return left(label, 34) + right(magnitude, 9) + right(return_loss, 18) + right(vswr_text, 10) +
         right(frequency, 17) + "\n";
}

std::string worst_row(const std::string& label, const Worst& w) {
  return band_row(label, fixed(w.magnitude, 5), fixed(return_loss_db(w.magnitude), 2),
                  fixed(vswr(w.magnitude), 4), shortest_text(w.F));
}

// The worst of the objective's six points (its own frequencies, in its own
// arithmetic).
Worst objective_worst(CircuitModel& model) {
  Worst six;
  for (int M = 1; M <= kBandPoints; ++M) {
    const real f = static_cast<real>(model.band_point_frequency(M));
    try {
      six.take(model.band_point_reflection(M, OPT1.PAR, OPT1.DPAR), f);
    } catch (const Fault& fault) {
      throw NotComputed{"the objective's band point at " + shortest_text(f) +
                        " MHz: " + fault_text(fault)};
    }
  }
  return six;
}

// The worst of the dense sweep of the band.
Worst dense_worst(CircuitModel& model) {
  const std::vector<real> F = band_sweep_frequencies();
  Worst dense;
  for (const ResponsePoint& p : walk_at(model, F, "the band sweep")) {
    dense.take(store(xabs(p.s.S11)), p.F);
  }
  return dense;
}

// With the conductor loss: the least and the most insertion loss
// -20 log10 |S21| (dB) of the dense sweep of the band.
std::string band_insertion_loss(CircuitModel& model) {
  if (!(field_conductivity() > 0) || model.kind() != ModelKind::field) return "";
  double least = 0, most = 0;
  real at_least = 0, at_most = 0;
  bool first_point = true;
  for (const ResponsePoint& p : walk_at(model, band_sweep_frequencies(), "the band sweep")) {
    const double loss = -20 * std::log10(static_cast<double>(store(xabs(p.s.S21))));
    if (first_point || loss < least) least = loss, at_least = p.F;
    if (first_point || loss > most) most = loss, at_most = p.F;
    first_point = false;
  }
  return "insertion loss of " + std::to_string(kBandSweepPoints) + " points: " + fixed(least, 4) +
         " dB at " + shortest_text(at_least) + " MHz to " + fixed(most, 4) + " dB at " +
         shortest_text(at_most) + " MHz\n";
}

// The six points and the dense sweep of the band, each row given when its
// walk succeeds.
std::string band(CircuitModel& model, std::vector<std::string>& not_computed) {
  if (!(CLF.FMIN < CLF.FMAX)) return "";
  std::string rows;
  try {
    rows += worst_row("worst of the 6 objective points", objective_worst(model));
  } catch (const NotComputed& failed) {
    not_computed.push_back(failed.what);
  }
  try {
    rows +=
        worst_row("worst of " + std::to_string(kBandSweepPoints) + " points", dense_worst(model));
    rows += band_insertion_loss(model);
  } catch (const NotComputed& failed) {
    not_computed.push_back(failed.what);
  }
  if (rows.empty()) return "";
  // The band the objective sees lies above a line's first higher-order mode.
  const real top = CLF.FMAX;
  for (const CutoffWarning& warning : cutoff_warnings(std::span<const real>(&top, 1))) {
    rows += warning.text + "\n";
  }
  return band_row("band " + shortest_text(CLF.FMIN) + " to " + shortest_text(CLF.FMAX) + " MHz",
                  "|S11|", "return loss (dB)", "VSWR", "frequency (MHz)") +
         rows;
}

}  // namespace

DesignSummary design_summary(CircuitModel& model, const std::optional<SweepSpec>& sweep) {
  const int imax = COMMQQ.IMAX;
  DesignSummary summary;
  summary.text = std::string("model: ") + model.name();
  if (model.kind() == ModelKind::field && field_conductivity() > 0) {
    char loss[80];
    std::snprintf(loss, sizeof loss, ", conductor loss of %g S/m", field_conductivity());
    summary.text += loss;
  }
  summary.text += "\n";
  summary.text += structure(imax);
  summary.text += sections(model, imax);
  // The blocks apart by an empty line; a block that meets a fault is left
  // out, the others are still given.
  const std::function<std::string()> blocks[] = {
      [&model, imax] { return capacitances(model, imax); },
      [&model, &sweep] { return frequency_table(model, sweep); },
      [&model, &summary] { return band(model, summary.not_computed); }};
  for (const auto& block : blocks) {
    try {
      const std::string text = block();
      if (!text.empty()) summary.text += "\n" + text;
    } catch (const NotComputed& not_computed) {
      summary.not_computed.push_back(not_computed.what);
    }
  }
  return summary;
}

}  // namespace tran
