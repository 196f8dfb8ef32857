/*
 * Turns the workshop limits into the ranges of impedance and length a design may use, stores a
 * design's lines as single values inside those ranges, and reports where stored values miss a
 * limit. Bounds and report rest on one relation, Z = k ln(D/d): a least inner diameter caps the
 * impedance and a least gap gives it a floor. The functions read the problem state (COMMQQ, CLF,
 * OPT1), so it must be filled before they are called.
 */
#include "design/workshop_limits.h"

#include <cmath>

#include "base/number_text.h"
#include "design/varied_values.h"
#include "io/input_rejected.h"
#include "io/problem_file_name.h"
#include "model/field/line_filling.h"

namespace tran::design {

namespace {

std::string mm(double v) { return format_text("%g mm", v); }

// How far a value falls short of its limit (mm), in a unit that shows it.
std::string shortfall(double by) {
  // Picks the unit by size so that a miss of a rounding step does not print as zero: 0.0005 mm
  // gives 500 nm, 0.05 mm gives 50 um.
  if (by < 1e-3) return format_text("%.3g nm", by * 1e6);
  if (by < 1) return format_text("%.4g um", by * 1e3);
  return format_text("%.4g mm", by);
}

[[noreturn]] void reject(const std::string& why) {
  throw InputRejected(std::string(kProblemFileName) + ": " + why);
}

// The value as a stored single value, moved by one step inward when the
// rounding took it below `lower`.
real single_at_least(double value, double lower) {
  // The cast rounds to the nearest single, so one step up is enough for a value that was itself at
  // or above the bound: 0.7 is stored as 0.69999999, below a bound of 0.7, and moves to
  // 0.70000005.
  real v = static_cast<real>(value);
  if (static_cast<double>(v) < lower) v = std::nextafter(v, INFINITY);
  return v;
}

}  // namespace

namespace {

// A line's inner diameter (mm) and its relation to the impedance: the
// model's under DIAM1 for a plain structure, else the line's own.
struct LineRelation {
  double D = 0;          // mm
  double per_neper = 0;  // ohm
};
LineRelation part_line_relation(const PartGeometry& geometry, int i) {
  return {line_outer_diameter(geometry, i, CLF.DIAM1),
          field::line_ohms_per_neper(geometry.line[static_cast<std::size_t>(i)].filling)};
}
LineRelation line_relation(ModelKind model, const PartGeometry& geometry, int i) {
  if (geometry.plain()) return {CLF.DIAM1, air_line_ohms_per_neper(model)};
  return part_line_relation(geometry, i);
}

// Each section's impedances under its own bore and filling.
void bound_part_sections(const WorkshopLimits& limits, const PartGeometry& geometry,
                         SectionBounds& b) {
  // Indexed by section number from 1, as geometry.line is; only entries 1 to IMAX are filled here.
  b.section_impedances.emplace();
  for (int i = 1; i <= COMMQQ.IMAX; ++i) {
    const LineRelation r = part_line_relation(geometry, i);
    std::array<double, 2>& z = (*b.section_impedances)[static_cast<std::size_t>(i)];
    z = {kImpedanceFloor, INFINITY};
    const std::string name = "section " + std::to_string(i);
    if (limits.min_inner_diameter) {
      const double d = *limits.min_inner_diameter;
      // Negated so that a NaN is refused too. It comes before the logarithm, which would give zero
      // or less for a pin as wide as the bore.
      if (!(d < r.D))
        reject("--min-inner-diameter " + mm(d) + " leaves no inner conductor in " + name +
               "'s bore of " + mm(r.D));
      // A thicker pin means a lower impedance, so the least diameter sets the upper bound: D = 10,
      // d = 2 at 60 ohm per neper gives 60 ln 5 = 96.6 ohm.
      z[1] = r.per_neper * std::log(r.D / d);
    }
    if (limits.min_gap) {
      const double g = *limits.min_gap;
      if (!(2 * g < r.D))
        reject("--min-gap " + mm(g) + " leaves no inner conductor in " + name + "'s bore of " +
               mm(r.D));
      // D - 2g is the widest pin that leaves the gap: D = 10, g = 2 gives 60 ln(10/6) = 30.6 ohm.
      // A gap of 0 gives 0 ohm, where the floor takes over.
      z[0] = std::max(kImpedanceFloor, r.per_neper * std::log(r.D / (r.D - 2 * g)));
    }
    // Each limit can be possible alone and the pair not: D = 10, d = 7, g = 2 asks for at least
    // 30.6 and at most 21.4 ohm. Equal ends pass and leave one impedance.
    if (!(z[0] <= z[1])) {
      reject(
          format_text("the limits leave no impedance in %s: at least %.4g ohm and at most "
                      "%.4g ohm",
                      name.c_str(), z[0], z[1]));
    }
  }
}

}  // namespace

SectionBounds section_bounds(const WorkshopLimits& limits, ModelKind model,
                             const PartGeometry& geometry) {
  // With bores or fillings of their own the sections get separate ranges; the junction decay below
  // is set up for plain structures only.
  if (!geometry.plain()) {
    SectionBounds b;
    b.impedance_upper = INFINITY;
    bound_part_sections(limits, geometry, b);
    if (limits.min_length) b.length_lower = *limits.min_length;
    b.total_length = limits.max_total_length;
    return b;
  }
  const double kAirLine = air_line_ohms_per_neper(model);  // Z = Z0 ln(D / d), ohm
  SectionBounds b;
  b.impedance_upper = INFINITY;
  const double D = CLF.DIAM1;
  // Called only for a limit that is given, so a problem without DIAM1 can still limit its lengths.
  // Zero has its own message, and the second test catches negative values and NaN.
  const auto needs_diameter = [D](const char* option) {
    if (D == 0) {
      reject(std::string(option) +
             " needs the outer diameter DIAM1 to turn into an impedance, and DIAM1 is 0 (no "
             "step capacitances)");
    }
    if (!(D > 0)) reject(std::string(option) + " needs a positive DIAM1, not " + mm(D));
  };
  if (limits.min_inner_diameter) {
    needs_diameter("--min-inner-diameter");
    const double d = *limits.min_inner_diameter;
    if (!(d < D))
      reject("--min-inner-diameter " + mm(d) + " leaves no inner conductor in DIAM1 = " + mm(D));
    b.impedance_upper = kAirLine * std::log(D / d);
  }
  if (limits.min_gap) {
    needs_diameter("--min-gap");
    const double g = *limits.min_gap;
    if (!(2 * g < D))
      reject("--min-gap " + mm(g) + " leaves no inner conductor in DIAM1 = " + mm(D));
    b.impedance_lower = std::max(kImpedanceFloor, kAirLine * std::log(D / (D - 2 * g)));
  }
  if (!(b.impedance_lower <= b.impedance_upper)) {
    reject(format_text("the limits leave no impedance: at least %.4g ohm and at most %.4g ohm",
                       b.impedance_lower, b.impedance_upper));
  }
  if (limits.min_length) b.length_lower = *limits.min_length;
  b.total_length = limits.max_total_length;
  if (limits.junction_decay && *limits.junction_decay > 0 && D > 0 && CLF.FMIN < CLF.FMAX) {
    // Up to the impedance of a pin of a micrometre where no limit is given.
    const double z_high = std::min(b.impedance_upper, kAirLine * std::log(D / 1e-3));
    // The upper end is kept at least twice the lower, so the range has width even under tight
    // limits: bounds of 50 and 60 ohm give 50 to 100.
    b.decay.emplace(D, CLF.FMAX, *limits.junction_decay, b.impedance_lower,
                    std::max(z_high, 2 * b.impedance_lower));
  }
  return b;
}

// Checks every section, varied or not, and allows no tolerance: a miss of one rounding step is
// noted. An empty result means no limit was found broken.
std::vector<std::string> limit_violations(const WorkshopLimits& limits, const RealArray10& PAR,
                                          const RealArray10& DPAR, ModelKind model,
                                          const PartGeometry& geometry) {
  std::vector<std::string> notes;
  const bool plain = geometry.plain();
  double total = 0;
  for (int i = 1; i <= COMMQQ.IMAX; ++i) {
    const std::string name = "section " + std::to_string(i);
    const double L = PAR(i), Z = DPAR(i);
    total += L;
    const LineRelation r = line_relation(model, geometry, i);
    const double D = r.D;
    const bool diameter = D > 0;
    // The inverse of the bounds' relation: 96.6 ohm at 60 ohm per neper in a 10 mm bore gives back
    // 2 mm.
    const double d = plain ? line_inner_diameter(model, Z, D) : D * std::exp(-Z / r.per_neper);
    const auto below = [&](const char* what, double value, const char* option, double limit) {
      notes.push_back(format_text("%s: %s %.4f mm is below %s %g mm by %s", name.c_str(), what,
                                  value, option, limit, shortfall(limit - value).c_str()));
    };
    // Without a positive bore there is no diameter to judge, so this check and the gap's are
    // skipped while lengths are still checked.
    if (limits.min_inner_diameter && diameter && d < *limits.min_inner_diameter) {
      below("inner diameter", d, "--min-inner-diameter", *limits.min_inner_diameter);
    }
    if (limits.min_gap && diameter && (D - d) / 2 < *limits.min_gap) {
      below("gap", (D - d) / 2, "--min-gap", *limits.min_gap);
    }
    if (limits.min_length && L < *limits.min_length) {
      below("length", L, "--min-length", *limits.min_length);
    }
  }
  if (limits.max_total_length && total > *limits.max_total_length) {
    notes.push_back(format_text("total length %.4f mm is above --max-total-length %g mm by %s",
                                total, *limits.max_total_length,
                                shortfall(total - *limits.max_total_length).c_str()));
  }
  return notes;
}

bool SectionBounds::keeps_apart(const RealArray10& PAR, const RealArray10& DPAR) const {
  // With no decay set the loop does not run and the answer is true. Fixed lengths are not judged,
  // and the share of 1e-6 absorbs single rounding: a least length of 20 mm accepts 19.99998.
  for (int i = 1; decay && i <= COMMQQ.IMAX; ++i) {
    if (varies_length(i) && PAR(i) < decay->length(DPAR(i)) * (1 - 1e-6)) return false;
  }
  return true;
}

void store_within_bounds(const Lines& lines, const SectionBounds& bounds, RealArray10& PAR,
                         RealArray10& DPAR) {
  // Starting from the problem's own values keeps each section value the run does not vary exactly
  // as it was given.
  PAR = OPT1.PAR;
  DPAR = OPT1.DPAR;
  for (int i = 1; i <= lines.sections; ++i) {
    if (varies_length(i)) PAR(i) = single_at_least(lines.length[i - 1], bounds.length_lower);
    if (varies_impedance(i)) {
      DPAR(i) = single_at_least(lines.impedance[i - 1], bounds.impedance_lower_of(i));
      // Rounding to single can also land just above the upper bound; one step down undoes that.
      if (static_cast<double>(DPAR(i)) > bounds.impedance_upper_of(i)) {
        DPAR(i) = std::nextafter(DPAR(i), -INFINITY);
      }
    }
  }
  for (int i = 1; i <= lines.sections; ++i) {
    // Runs after the impedances are stored, because the least length depends on the rounded DPAR.
    // Eight steps cover rounding only, about 0.000015 mm in all at 20 mm; a length that is really
    // too short stays short.
    for (int step = 0; step < 8 && varies_length(i) && bounds.decay &&
                       static_cast<double>(PAR(i)) < bounds.least_length(DPAR(i));
         ++step) {
      PAR(i) = std::nextafter(PAR(i), INFINITY);
    }
  }
  if (!bounds.total_length) return;
  // Rounding may take the sum a step over the budget: the longest varied
  // length gives it back.
  for (int step = 0; step < 64; ++step) {
    // Summed afresh in double on each pass, and the longest is chosen again because the step may
    // have changed it. On a tie the first section gives way.
    double total = 0;
    int longest = 0;
    for (int i = 1; i <= lines.sections; ++i) {
      total += PAR(i);
      if (varies_length(i) && (longest == 0 || PAR(i) > PAR(longest))) longest = i;
    }
    // With no varied length there is nothing to shorten, so the sum stays as it is.
    if (total <= *bounds.total_length || longest == 0) return;
    PAR(longest) = std::nextafter(PAR(longest), -INFINITY);
  }
}

}  // namespace tran::design
