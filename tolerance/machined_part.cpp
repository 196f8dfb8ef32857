/*
 * Turns dimension tolerances into a list of values to vary, checks that their limits leave every
 * section makeable, and builds the part that given deviations produce. The list and the deviations
 * run in parallel, so entry k of one belongs to entry k of the other. Sections are stored by
 * impedance, so inner diameters are derived from it and changes go back as logarithmic shifts.
 * Runs of lines under one bore are found from the nominal part, both when listing and when
 * machining.
 */
#include "tolerance/machined_part.h"

#include <algorithm>
#include <cmath>

#include "base/number_text.h"
#include "model/field/line_filling.h"

namespace tran {

namespace {

double outer_of(const Structure& s, const PartGeometry& g, int i) {
  return line_outer_diameter(g, i, s.DIAM1);
}

const field::LineFilling& filling_of(const PartGeometry& g, int i) {
  return g.line[static_cast<std::size_t>(i)].filling;
}

double inner_of(const Structure& s, const PartGeometry& g, int i) {
  const double Z = i == 0 ? static_cast<double>(s.R1) : static_cast<double>(s.DPAR(i));
  return field::filled_line_inner_diameter(Z, outer_of(s, g, i), filling_of(g, i));
}

// The bores: runs [first, last] of lines 0..IMAX+1 under one outer diameter.
struct Bore {
  int first = 0, last = 0;
};
std::vector<Bore> bores(const Structure& s, const PartGeometry& g) {
  std::vector<Bore> runs;
  for (int i = 0; i <= s.IMAX + 1; ++i) {
    // Exact comparison, neighbours only: bores 7, 7, 3.5, 7 give runs [0,1], [2,2] and [3,3], so
    // equal bores that are apart move separately.
    if (runs.empty() || outer_of(s, g, i) != outer_of(s, g, runs.back().last)) {
      runs.push_back({i, i});
    } else {
      runs.back().last = i;
    }
  }
  return runs;
}

std::string mm(double x) { return format_text("%.6g mm", x); }

}  // namespace

std::vector<TolerancedValue> part_toleranced_values(const Structure& s, const PartGeometry& g,
                                                    const ToleranceSpec& bands) {
  // Lengths, positions and eccentricities as on any structure; the inner
  // diameters each under its own bore and filling.
  ToleranceSpec lengths = bands;
  lengths.diameter = 0;
  lengths.outer.reset();
  lengths.eccentricity = 0;
  std::vector<TolerancedValue> values = toleranced_values(s, lengths);
  if (bands.diameter > 0) {
    for (int i = 1; i <= s.IMAX; ++i) {
      values.push_back({DimensionKind::inner_diameter, i, inner_of(s, g, i), bands.diameter});
    }
  }
  if (bands.outer && *bands.outer > 0) {
    const std::vector<Bore> runs = bores(s, g);
    for (const Bore& b : runs) {
      // Clips the run to real sections: with IMAX 3, run [0,2] becomes 1..2, while run [4,4]
      // becomes 4..3 and is skipped.
      const int first = std::max(b.first, 1), last = std::min(b.last, s.IMAX);
      if (first > last) continue;  // only the input or the output line
      TolerancedValue v{DimensionKind::outer_diameter, first, outer_of(s, g, first), *bands.outer};
      v.last = last;
      // Section 0 marks a bore shared by the whole part; machined_part looks it up through section
      // 1.
      if (runs.size() == 1) v.section = v.last = 0;
      values.push_back(v);
    }
  }
  if (bands.eccentricity > 0) {
    for (int i = 1; i <= s.IMAX; ++i) {
      // The nominal offset is 0, so the deviation is itself the offset.
      values.push_back({DimensionKind::eccentricity, i, 0, bands.eccentricity});
    }
  }
  return values;
}

std::string part_tolerance_problem(const Structure& s, const PartGeometry& g,
                                   const ToleranceSpec& bands) {
  // The lengths and impedances by the rules of any structure.
  ToleranceSpec lengths = bands;
  lengths.diameter = 0;
  lengths.outer.reset();
  lengths.eccentricity = 0;
  if (std::string e = tolerance_problem(s, lengths); !e.empty()) return e;
  const double outer = bands.outer.value_or(0);
  for (int i = 1; i <= s.IMAX; ++i) {
    const std::string section = "section " + std::to_string(i);
    const double D = outer_of(s, g, i), d = inner_of(s, g, i);
    // Written as a negated comparison so that a NaN diameter is refused too.
    if (!(D - outer > 0))
      return section + ": the outer diameter " + mm(D) + " -" + mm(outer) + " can be 0";
    if (!(d - bands.diameter > 0)) {
      return section + ": the inner diameter " + mm(d) + " -" + mm(bands.diameter) + " can be 0";
    }
    // Worst case: largest inner conductor, smallest bore. An offset c narrows the gap on one side
    // by c, which counts as 2c on diameters: 3.04 + 0.02 + 2 * 0.05 = 3.16 must stay below 7 -
    // 0.02 = 6.98.
    if (!(d + bands.diameter + 2 * bands.eccentricity < D - outer)) {
      std::string text = section + ": the inner diameter " + mm(d) + " +" + mm(bands.diameter);
      if (bands.eccentricity > 0) text += " offset " + mm(bands.eccentricity);
      text += " can touch the outer diameter " + mm(D);
      if (outer > 0) text += " -" + mm(outer);
      return text;
    }
  }
  return {};
}

MachinedPart machined_part(const Structure& s, const PartGeometry& g,
                           const std::vector<TolerancedValue>& values,
                           const std::vector<double>& deviations) {
  // Starts as a copy of the nominal part, so whatever no deviation touches keeps its stored value.
  MachinedPart m{s, g, deviations};
  const int lines = s.IMAX + 2;
  double outer[kMaxSections + 2] = {};  // each line's bore as machined (mm)
  for (int i = 0; i < lines; ++i) outer[i] = outer_of(s, g, i);
  double inner_shift[kMaxSections + 2] = {};  // ln(d'/d) per section
  double outer_shift[kMaxSections + 2] = {};  // ln(D'/D) per line
  double offset[kMaxSections + 2] = {};       // of the inner conductor (mm)
  std::vector<TolerancedValue> others;        // lengths and positions
  std::vector<double> other_deviations;
  for (std::size_t k = 0; k < values.size(); ++k) {
    const TolerancedValue& v = values[k];
    const double delta = deviations[k];
    switch (v.kind) {
      case DimensionKind::inner_diameter:
        inner_shift[v.section] = std::log1p(delta / v.nominal);
        break;
      case DimensionKind::outer_diameter: {
        // The whole run of lines under this bore, the reference lines in it
        // too.
        const int at = v.section == 0 ? 1 : v.section;
        // The run is searched in the nominal `s`, not in `outer`, so bores already moved cannot
        // change where it ends.
        const double D = outer_of(s, g, at);
        double moved = D + delta;
        int first = at, last = at;
        while (first > 0 && outer_of(s, g, first - 1) == D) --first;
        while (last + 1 < lines && outer_of(s, g, last + 1) == D) ++last;
        if (first == 0) {
          m.structure.DIAM1 = static_cast<real>(moved);
          // Takes the rounded value back, so the lines of this run and their impedance shift agree
          // with the DIAM1 that is stored.
          moved = m.structure.DIAM1;
        }
        for (int i = first; i <= last; ++i) {
          outer[i] = moved;
          outer_shift[i] = std::log1p((moved - D) / D);
        }
        break;
      }
      case DimensionKind::eccentricity: offset[v.section] = delta; break;
      case DimensionKind::length:
      case DimensionKind::position:
        others.push_back(v);
        other_deviations.push_back(delta);
        break;
    }
  }
  // Lengths and positions as on any structure.
  const Structure lengths = machined(s, others, other_deviations);
  for (int i = 1; i <= s.IMAX; ++i) m.structure.PAR(i) = lengths.PAR(i);
  for (int i = 0; i < lines; ++i) m.geometry.line[static_cast<std::size_t>(i)].outer = outer[i];
  for (int i = 1; i <= s.IMAX; ++i) {
    const double ohms = field::line_ohms_per_neper(filling_of(g, i));
    const double shift = outer_shift[i] - inner_shift[i];
    // With 60 ohms per neper, a 7 mm bore widened by 0.07 shifts by ln 1.01 = 0.00995 and adds
    // about 0.6 ohm.
    double Z = s.DPAR(i) + ohms * shift;
    if (offset[i] != 0) {
      const double d = inner_of(s, g, i) * std::exp(inner_shift[i]);
      // The concentric change is already in Z, so only the excess of the eccentric line over the
      // concentric one is added, both at the machined diameters.
      Z += eccentric_line_impedance(outer[i], d, offset[i], ohms) - ohms * std::log(outer[i] / d);
    }
    // An unmoved section is not rewritten, which keeps its impedance to the bit.
    if (shift != 0 || offset[i] != 0) m.structure.DPAR(i) = static_cast<real>(Z);
  }
  return m;
}

bool machinable(const MachinedPart& m) {
  // Includes the input and output lines, whose bores can move with a section's.
  for (int i = 0; i <= m.structure.IMAX + 1; ++i) {
    if (!(line_outer_diameter(m.geometry, i, m.structure.DIAM1) > 0)) return false;
  }
  return machinable(m.structure);
}

}  // namespace tran
