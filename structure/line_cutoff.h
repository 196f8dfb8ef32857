// Where the single-mode model of a line ends: the cut-offs of the first
// higher-order modes of the lines of the structure and the warnings for
// frequencies above them; and where junctions stand too close to be taken
// apart.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/numeric.h"
#include "structure/part_geometry.h"

namespace tran {

// The lowest cut-off of a higher-order mode among the lines of the structure
// in the problem state: the input line, every section and the output line.
// TE11 is the first higher-order mode of every line, but a concentric
// structure does not excite it; TM01, higher, is excited by every step.
enum class CutoffMode { te11, tm01 };
struct Cutoff {
  double frequency = 0;  // MHz
  double impedance = 0;  // ohm, of the line it belongs to
  std::string line;      // "R1", "DPAR(3)", "R2"
  bool filled = false;   // the line is filled with a dielectric (a bead)
};

// None when DIAM1 is 0 or less (no outer diameter to work with) or when no
// line has a positive impedance. With a geometry that is not plain, each
// line's cut-offs from its own diameters, divided by sqrt(er) where it is
// filled (a bead's modes); a line without an outer diameter is left out.
std::optional<Cutoff> lowest_cutoff(CutoffMode mode = CutoffMode::te11,
                                    const PartGeometry& geometry = {});

// A warning for the first of the frequencies F (MHz) above the lowest TE11
// cut-off, then one for the first above the lowest TM01 cut-off; none for a
// cut-off every frequency lies below. `index` is the frequency's place in F.
// E.g. "warning: 20000 MHz is above 19399.7 MHz, the cut-off of TE11 of line
// DPAR(1) (50 ohm): a concentric structure does not excite TE11 and the model
// holds for it, but not with any eccentricity or a support bead". A filled
// line is itself the bead, so its warning ends "... but not with any
// eccentricity".
struct CutoffWarning {
  std::size_t index = 0;
  std::string text;
};
std::vector<CutoffWarning> cutoff_warnings(std::span<const real> F,
                                           const PartGeometry& geometry = {});

// Sections so short that the TM01 field of the junction in front has not
// decayed to 1% at the next junction, at the frequency f (MHz) (its decay is
// slowest at the highest frequency): the model takes the junctions apart,
// which no longer holds. Sections of no length (one step) are left out.
// Nothing when DIAM1 is 0 or less.
struct InteractionWarning {
  int section = 0;   // 1..IMAX
  std::string text;  // "warning: section 2 (1.5 mm, 40 ohm): ..."
};
// With a geometry that is not plain, none: the field model cascades close
// junctions of a part as one network.
std::vector<InteractionWarning> interaction_warnings(double f, const PartGeometry& geometry = {});

}  // namespace tran
