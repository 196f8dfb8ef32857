/*
 * Finds the lowest TE11 or TM01 cut-off among the lines of the problem and words warnings for
 * frequencies where the model's assumptions weaken. cutoff_warnings asks lowest_cutoff once per
 * mode, and that function passes a geometry that is not plain to lowest_part_cutoff.
 * interaction_warnings looks instead at how far the TM01 field dies out along each section. The
 * impedances, lengths and DIAM1 come from the problem state, which must be filled in first.
 */
#include "structure/line_cutoff.h"

#include <cstdio>

#include "base/number_text.h"
#include "model/field/field_model.h"
#include "structure/part_walk.h"
#include "structure/problem_state.h"
#include "structure/structure.h"

namespace tran {

namespace {

// The lowest cut-off among the lines of a part's geometry.
std::optional<Cutoff> lowest_part_cutoff(CutoffMode mode, const PartGeometry& g) {
  const Structure s = problem_structure();
  std::optional<Cutoff> lowest;
  // Index 0 is the input line R1 and IMAX + 1 the output line R2, with the sections between them.
  for (int i = 0; i <= s.IMAX + 1; ++i) {
    const double Z = i == 0 ? static_cast<double>(s.R1) : static_cast<double>(s.DPAR(i));
    const double D = line_outer_diameter(g, i, s.DIAM1);
    // A line without a positive impedance and outer diameter is passed over, NaN included, so the
    // result can be empty.
    if (!(Z > 0) || !(D > 0)) continue;
    const field::CoaxRegion r = line_region(s, g, i);
    const field::LineCutoffs c = field::line_cutoffs(2 * r.a, D, r.permittivity);
    const double f = mode == CutoffMode::te11 ? c.te11 : c.tm01;
    std::string line = i == 0 ? "R1" : i > s.IMAX ? "R2" : "DPAR(" + std::to_string(i) + ")";
    if (r.permittivity != 1) line += format_text(" (filled, er %g)", r.permittivity);
    // The strict comparison keeps the line nearest the input when two have the same cut-off.
    if (!lowest || f < lowest->frequency) lowest = Cutoff{f, Z, line, r.permittivity != 1};
  }
  return lowest;
}

}  // namespace

std::optional<Cutoff> lowest_cutoff(CutoffMode mode, const PartGeometry& geometry) {
  if (!geometry.plain()) return lowest_part_cutoff(mode, geometry);
  // Without an outer diameter there is no cross-section to take a cut-off from, so callers get no
  // value and give no warning.
  if (!(CLF.DIAM1 > 0)) return std::nullopt;
  std::optional<Cutoff> lowest;
  auto consider = [&](const std::string& line, double Z) {
    if (!(Z > 0)) return;
    const double f = mode == CutoffMode::te11 ? field::te11_cutoff(Z, CLF.DIAM1)
                                              : field::tm01_cutoff(Z, CLF.DIAM1);
    if (!lowest || f < lowest->frequency) lowest = Cutoff{f, Z, line};
  };
  consider("R1", CLF.R1);
  for (int i = 1; i <= COMMQQ.IMAX; ++i) consider("DPAR(" + std::to_string(i) + ")", OPT1.DPAR(i));
  consider("R2", CLF.R2);
  return lowest;
}

std::vector<CutoffWarning> cutoff_warnings(std::span<const real> F, const PartGeometry& geometry) {
  std::vector<CutoffWarning> warnings;
  for (const CutoffMode mode : {CutoffMode::te11, CutoffMode::tm01}) {
    const std::optional<Cutoff> cutoff = lowest_cutoff(mode, geometry);
    if (!cutoff) continue;
    // The first frequency in the order of F that lies above the cut-off gives the one warning of
    // this mode, and its index k goes with the text. For F = 1000, 3000, 5000 and a cut-off of
    // 2500 MHz, that is k = 1.
    for (std::size_t k = 0; k < F.size(); ++k) {
      if (!(F[k] > cutoff->frequency)) continue;
      const char* what =
          mode == CutoffMode::te11
              ? (cutoff->filled
                     ? "TE11 of line %s (%g ohm): a concentric structure does not excite TE11 "
                       "and the model holds for it, but not with any eccentricity"
                     : "TE11 of line %s (%g ohm): a concentric structure does not excite TE11 "
                       "and the model holds for it, but not with any eccentricity or a support "
                       "bead")
              : "TM01 of line %s (%g ohm), which every step excites: the model does not hold "
                "there";
      char tail[256];
      // The chosen wording is itself a format that takes the line and its impedance, so it is
      // filled in first and then placed into the full sentence.
      std::snprintf(tail, sizeof tail, what, cutoff->line.c_str(), cutoff->impedance);
      char text[400];
      std::snprintf(text, sizeof text, "warning: %g MHz is above %.1f MHz, the cut-off of %s",
                    static_cast<double>(F[k]), cutoff->frequency, tail);
      warnings.push_back({k, text});
      break;
    }
  }
  return warnings;
}

std::vector<InteractionWarning> interaction_warnings(double f, const PartGeometry& geometry) {
  if (!geometry.plain()) return {};
  std::vector<InteractionWarning> warnings;
  if (!(CLF.DIAM1 > 0)) return warnings;
  for (int i = 1; i <= COMMQQ.IMAX; ++i) {
    const double Z = OPT1.DPAR(i), L = OPT1.PAR(i);
    // A section of no length joins its junctions into one step.
    if (!(Z > 0) || !(L > 0)) continue;
    const double decay = field::tm01_decay(Z, CLF.DIAM1, L, f);
    // Warns when more than 1 % of the field is left at the far junction: a decay of 0.05 is
    // reported as 5 %, while exactly 0.01 passes silently.
    if (!(decay > 0.01)) continue;
    char text[400];
    std::snprintf(text, sizeof text,
                  "warning: section %d (%g mm, %g ohm): at %g MHz the TM01 field of junction %d "
                  "has decayed only to %.3g%% at junction %d; the junctions interact and the "
                  "model, which takes them apart, loses accuracy",
                  i, L, Z, f, i, 100 * decay, i + 1);
    warnings.push_back({i, text});
  }
  return warnings;
}

}  // namespace tran
