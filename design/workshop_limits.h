// The limits a workshop sets, as bounds of the section values and as notes
// on values that lie outside them.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "design/circuit_physics.h"
#include "design/design_request.h"
#include "design/junction_decay.h"
#include "structure/circuit_model.h"
#include "structure/problem_state.h"

namespace tran::design {

// The search's floor of the impedances (ohm).
inline constexpr double kImpedanceFloor = 5;

// The bounds the design keeps every varied value in: impedances (ohm) from
// the search's floor of 5 ohm and --min-gap up to --min-inner-diameter's
// impedance, lengths (mm) from 0 or --min-length, and the total length.
struct SectionBounds {
  double impedance_lower = 5;
  double impedance_upper = 0;  // infinity when none
  double length_lower = 0;
  std::optional<double> total_length;
  // Sections long enough for their junctions to be apart, at the band's top
  // (limits.junction_decay above 0, DIAM1 above 0 and a band FMIN < FMAX).
  std::optional<JunctionDecayFloor> decay;
  // The least length (mm) of a varied length whose section has the impedance Z (ohm).
  double least_length(double Z) const {
    return decay ? std::max(length_lower, decay->length(Z)) : length_lower;
  }
  // Whether every varied length of PAR keeps its junctions apart (to a part
  // in a million), its section's impedance in DPAR.
  bool keeps_apart(const RealArray10& PAR, const RealArray10& DPAR) const;
  // A part's sections, each under its own bore and with its own filling:
  // the impedances (ohm) of section i (1-based) in its own bounds.
  std::optional<std::array<std::array<double, 2>, kMostSections + 1>> section_impedances;
  double impedance_lower_of(int i) const {
    return section_impedances ? (*section_impedances)[static_cast<std::size_t>(i)][0]
                              : impedance_lower;
  }
  double impedance_upper_of(int i) const {
    return section_impedances ? (*section_impedances)[static_cast<std::size_t>(i)][1]
                              : impedance_upper;
  }
};

// The bounds for the limits under the outer diameter DIAM1 of the problem
// state. Raises InputRejected ("tran.dat: --min-gap needs DIAM1, ...") for a
// limit that needs DIAM1 when DIAM1 is 0, and for limits that leave no
// impedance. Diameters and impedances are related as `model` relates them
// (air_line_ohms_per_neper). A part's `geometry` (not plain) bounds each
// section under its own bore and filling, with no decay floor: its walk
// cascades junctions that stand close as one network.
SectionBounds section_bounds(const WorkshopLimits& limits, ModelKind model,
                             const PartGeometry& geometry = PartGeometry{});

// One line per value of the structure in PAR/DPAR that lies outside a limit,
// e.g. "section 2: inner diameter 1.2000 mm is below --min-inner-diameter 1.5 mm
// by 0.3000 mm" (a shortfall below a micrometre in nm, below 1 mm in um);
// empty when all lie inside. Limits that need DIAM1 are skipped when it is 0.
// The diameters are the model's, those the summary prints.
std::vector<std::string> limit_violations(const WorkshopLimits& limits, const RealArray10& PAR,
                                          const RealArray10& DPAR, ModelKind model,
                                          const PartGeometry& geometry = PartGeometry{});

// `lines` as the problem state stores them, in PAR and DPAR: the values the
// run varies as single values (each moved by one step inward where the
// rounding took it across a bound, and the longest varied length a step
// shorter while the sum is over the budget), the others as OPT1 holds them.
void store_within_bounds(const Lines& lines, const SectionBounds& bounds, RealArray10& PAR,
                         RealArray10& DPAR);

}  // namespace tran::design
