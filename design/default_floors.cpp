/*
 * Fills the limits a caller left unset with workshop floors, then reports which varied values of a
 * finished design sit on a floor. Both reports only read: they compare the passed PAR and DPAR
 * with the floors and return text. The outer diameter, the section count and which values vary
 * come from the shared problem state, so that state must belong to the same structure as the
 * arrays.
 */
#include "design/default_floors.h"

#include <cmath>

#include "base/number_text.h"
#include "design/section_values.h"

namespace tran::design {

namespace {

constexpr double kAirLine = 60;  // Z = 60 ln(D / d), ohm

// At a floor: within a part in a million (the design stores single values
// a step inside its bounds).
bool at_floor(double value, double floor) { return std::fabs(value - floor) <= 1e-6 * floor; }

// Strictly more than 0.3 + 2 * 0.2 = 0.7 mm, so a diameter of exactly 0.7 mm, or 0, gets neither
// floor.
bool diameter_holds_floors() { return CLF.DIAM1 > kFloorInnerDiameter + 2 * kFloorGap; }

}  // namespace

WorkshopLimits with_default_floors(const WorkshopLimits& limits) {
  WorkshopLimits floored = limits;
  if (diameter_holds_floors()) {
    if (!floored.min_inner_diameter) floored.min_inner_diameter = kFloorInnerDiameter;
    if (!floored.min_gap) floored.min_gap = kFloorGap;
  }
  // These two need no outer diameter, so they apply even when DIAM1 is 0. A limit given as 0
  // counts as set and stays.
  if (!floored.min_length) floored.min_length = kFloorLength;
  if (!floored.junction_decay) floored.junction_decay = kDefaultJunctionDecay;
  return floored;
}

// Pass the limits as given, before the floors are filled in: a filled limit counts as given and
// silences its note.
std::vector<std::string> values_at_default_floors(const WorkshopLimits& given,
                                                  const RealArray10& PAR, const RealArray10& DPAR) {
  std::vector<std::string> notes;
  const double D = CLF.DIAM1;
  const bool diameter = diameter_holds_floors();
  for (int i = 1; i <= COMMQQ.IMAX; ++i) {
    // The air line formula solved for d: D = 7 mm and 50 ohm give d = 3.04 mm, a gap of 1.98 mm.
    const double d = D * std::exp(-static_cast<double>(DPAR(i)) / kAirLine);
    const std::string name = "section " + std::to_string(i);
    if (diameter && varies_impedance(i) && !given.min_inner_diameter &&
        at_floor(d, kFloorInnerDiameter)) {
      notes.push_back(format_text(
          "%s: inner diameter %.4f mm at the default floor (--min-inner-diameter changes it)",
          name.c_str(), d));
    }
    if (diameter && varies_impedance(i) && !given.min_gap && at_floor((D - d) / 2, kFloorGap)) {
      notes.push_back(format_text("%s: gap %.4f mm at the default floor (--min-gap changes it)",
                                  name.c_str(), (D - d) / 2));
    }
    if (varies_length(i) && !given.min_length && at_floor(PAR(i), kFloorLength)) {
      notes.push_back(
          format_text("%s: length %.4f mm at the default floor (--min-length changes it)",
                      name.c_str(), static_cast<double>(PAR(i))));
    }
  }
  return notes;
}

std::vector<std::string> values_at_decay_floor(const SectionBounds& bounds, const RealArray10& PAR,
                                               const RealArray10& DPAR) {
  std::vector<std::string> notes;
  if (!bounds.decay) return notes;
  for (int i = 1; i <= COMMQQ.IMAX; ++i) {
    // The decay floor is named only where it is stricter than the plain lower bound. The negated
    // comparisons also skip a floor that is NaN.
    const double floor = bounds.decay->length(DPAR(i));
    // Within a part in 10^5: the solver keeps it to its tolerance.
    if (!varies_length(i) || !(floor > bounds.length_lower) ||
        !(std::fabs(PAR(i) - floor) <= 1e-5 * floor)) {
      continue;
    }
    notes.push_back(format_text(
        "section %d: length %.4f mm, as short as its junctions allow: the TM01 field of junction "
        "%d decays to %g%% at junction %d at %g MHz (--junction-decay changes it)",
        i, static_cast<double>(PAR(i)), i, 100 * bounds.decay->level(), i + 1,
        bounds.decay->frequency()));
  }
  return notes;
}

}  // namespace tran::design
