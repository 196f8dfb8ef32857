/*
 * Builds the text of the design summary from the problem state: the structure, the section table,
 * the junction capacitances, the response at the output frequencies and the worst reflection over
 * the band. Each block is a string of fixed-width rows, and design_summary joins them, leaving out
 * a block that comes back empty together with its separating line. Nothing is printed here, so a
 * fault thrown while a block is computed leaves no partial text behind.
 */
#include "driver/design_summary.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <numbers>
#include <vector>

#include "driver/junction_walk.h"
#include "driver/model_selection.h"
#include "driver/number_text.h"
#include "driver/sweep_frequencies.h"
#include "driver/problem_state.h"
#include "driver/response.h"
#include "model/two_port.h"
#include "model/vcs.h"
#include "optim/celf.h"

namespace tran {

namespace {

// Points of the dense sweep over the band.
constexpr int kDensePoints = 1001;

// The attribute makes the compiler check each call's arguments against its pattern.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

std::string format(const char* pattern, ...) {
  // A longer result is cut to 255 characters, so rows have to stay below that.
  char buffer[256];
  va_list args;
  va_start(args, pattern);
  std::vsnprintf(buffer, sizeof buffer, pattern, args);
  va_end(args);
  return buffer;
}

// A value with `decimals` decimals; "inf" for an infinite one.
std::string fixed(double value, int decimals) {
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  return format("%.*f", decimals, value);
}

// A magnitude of 0.1 gives 20 dB; 0 gives infinity, which `fixed` prints as "inf".
double return_loss_db(double magnitude) { return -20 * std::log10(magnitude); }

double vswr(double magnitude) {
  // At 1 the quotient would divide by zero and above 1 it would turn negative; below, 0.2 gives
  // 1.2 / 0.8 = 1.5.
  if (magnitude >= 1) return INFINITY;
  return (1 + magnitude) / (1 - magnitude);
}

// The coaxial line formula Z = 60 ln(D / d) solved for the inner diameter d: DIAM1 = 7 mm and 50
// ohm give about 3.04 mm.
double diameter(double Z) { return static_cast<double>(CLF.DIAM1) * std::exp(-Z / 60); }

std::string structure(int imax) {
  std::string text =
      "structure: R1 = " + shortest_text(CLF.R1) + " ohm, R2 = " + shortest_text(CLF.R2) + " ohm, ";
  text += CLF.DIAM1 != 0 ? "DIAM1 = " + shortest_text(CLF.DIAM1) + " mm, "
                         : "DIAM1 = 0 (no step capacitances), ";
  if (imax == 0) return text + "no section: a single junction\n";
  return text + std::to_string(imax) + (imax == 1 ? " section\n" : " sections\n");
}

// The diameter column depends on the same DIAM1 test as the heading in `sections`; the two must
// agree or the columns shift.
std::string line_row(const std::string& label, const std::string& length, real Z) {
  std::string row = format("%-14s%12s%17s", label.c_str(), length.c_str(), fixed(Z, 4).c_str());
  if (CLF.DIAM1 != 0) row += format("%21s", fixed(diameter(Z), 4).c_str());
  return row + "\n";
}

std::string sections(int imax) {
  std::string text = format("%-14s%12s%17s", "", "length (mm)", "impedance (ohm)");
  if (CLF.DIAM1 != 0) text += format("%21s", "inner diameter (mm)");
  text += "\n" + line_row("input line", "", CLF.R1);
  double total = 0;
  for (int i = 1; i <= imax; ++i) {
    // Summed from the unrounded lengths, so the total can differ in its last decimal from the sum
    // of the rows shown.
    total += OPT1.PAR(i);
    text += line_row("section " + std::to_string(i), fixed(OPT1.PAR(i), 4), OPT1.DPAR(i));
  }
  text += line_row("output line", "", CLF.R2);
  return text + format("%-14s%12s\n", "total length", fixed(total, 4).c_str());
}

// The step capacitance of every junction, by the walk's call of VCS (the
// output side's impedance first).
std::string capacitances(int imax) {
  if (CLF.DIAM1 == 0) return "";
  std::string text = format("%8s%19s%19s%18s\n", "junction", "input side (ohm)",
                            "output side (ohm)", "capacitance (fF)");
  real AR1 = CLF.R1;
  // There is one junction more than there are sections; the last takes R2 from DPAR(imax + 1), so
  // without sections the single junction is R1 to R2.
  for (int i = 1; i <= imax + 1; ++i) {
    const real AR2 = OPT1.DPAR(i);
    real C = 0;
    VCS(AR2, AR1, C, CLF.DIAM1);
    text += format("%8d%19s%19s%18s\n", i, fixed(AR1, 4).c_str(), fixed(AR2, 4).c_str(),
                   fixed(static_cast<double>(C) * 1e15, 3).c_str());
    // The output side of this junction is the input side of the next.
    AR1 = AR2;
  }
  return text;
}

std::string frequency_table(const Options& options) {
  const std::vector<real> F = output_frequencies(options);
  // An empty list gives a message instead of a table with headings only.
  if (F.empty()) return "no frequencies listed\n";
  std::string text = options.sweep
                         ? "at the " + std::to_string(F.size()) + " frequencies of --sweep\n"
                         : "at the listed frequencies\n";
  text += format("%15s%18s%10s%12s%17s\n", "frequency (MHz)", "return loss (dB)", "VSWR",
                 "|S21| (dB)", "phase S21 (deg)");
  for (const ResponsePoint& p : response_at(F)) {
    const double s11 = store(xabs(p.s.S11));
    const double s21 = store(xabs(p.s.S21));
    // atan2 keeps the quadrant, so the phase lies between -180 and 180 degrees and is not
    // unwrapped from row to row.
    const double phase =
        std::atan2(static_cast<double>(p.s.S21.im), p.s.S21.re) * 180 / std::numbers::pi;
    text += format("%15s%18s%10s%12s%17s\n", shortest_text(p.F).c_str(),
                   fixed(return_loss_db(s11), 2).c_str(), fixed(vswr(s11), 4).c_str(),
                   fixed(20 * std::log10(s21), 4).c_str(), fixed(phase, 2).c_str());
  }
  return text;
}

// Keeps the largest magnitude and its frequency. The start at -1 lets a first magnitude of 0 be
// taken, and the strict comparison keeps the earliest of equal points.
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

std::string worst_row(const std::string& label, const Worst& w) {
  return format("%-34s%9s%18s%10s%17s\n", label.c_str(), fixed(w.magnitude, 5).c_str(),
                fixed(return_loss_db(w.magnitude), 2).c_str(), fixed(vswr(w.magnitude), 4).c_str(),
                shortest_text(w.F).c_str());
}

// The objective's six points (its own frequencies, in its own arithmetic)
// and the dense sweep of the band.
std::string band() {
  // Written as a negation so that a NaN limit also ends here, like an empty or reversed band.
  if (!(CLF.FMIN < CLF.FMAX)) return "";
  Worst six;
  JunctionWalk walk;
  // Six points have five steps between them: 1000 to 2000 MHz gives DF = 200 and the points 1000,
  // 1200, up to 2000.
  const double DF = store(quot(static_cast<xreal>(CLF.FMAX) - CLF.FMIN, 5));
  for (int M = 1; M <= kBandPoints; ++M) {
    // This frequency only labels the row; the reflection is computed from the point number M.
    const real f = static_cast<real>((M - 1) * DF + CLF.FMIN);
    six.take(band_point_reflection(walk, M, OPT1.PAR, OPT1.DPAR), f);
  }
  const std::vector<real> F = sweep_frequencies({CLF.FMIN, CLF.FMAX, kDensePoints});
  Worst dense;
  for (const ResponsePoint& p : response_at(F)) dense.take(store(xabs(p.s.S11)), p.F);

  std::string text = format(
      "%-34s%9s%18s%10s%17s\n",
      ("band " + shortest_text(CLF.FMIN) + " to " + shortest_text(CLF.FMAX) + " MHz").c_str(),
      "|S11|", "return loss (dB)", "VSWR", "frequency (MHz)");
  text += worst_row("worst of the 6 objective points", six);
  text += worst_row("worst of " + std::to_string(kDensePoints) + " points", dense);
  return text;
}

}  // namespace

std::string design_summary(const Options& options) {
  const int imax = COMMQQ.IMAX;
  std::string text = std::string("model: ") + model_name(options.model) + "\n";
  text += structure(imax);
  text += sections(imax);
  // The blocks apart by an empty line.
  for (const std::string& block : {capacitances(imax), frequency_table(options), band()}) {
    if (!block.empty()) text += "\n" + block;
  }
  return text;
}

}  // namespace tran
