/*
 * Lists the dimensions that have a tolerance, tells whether their bands leave room for a real
 * geometry, and applies a set of deviations to a copy of the structure. Inner diameters are not
 * stored: they are derived from a section's impedance and DIAM1, and a change of diameter goes
 * back into the impedance. tolerance_problem() belongs before machined(), which divides by the
 * nominal diameters. Since normal draws can leave the bands, machinable() then judges each result.
 */
#include "tolerance/toleranced_values.h"

#include <cmath>

#include "base/number_text.h"
#include "tolerance/machined_part.h"

namespace tran {

namespace {

double inner_of(const Structure& s, int section, ModelKind model) {
  return line_inner_diameter(model, s.DPAR(section), s.DIAM1);
}

std::string mm(double x) { return format_text("%.6g mm", x); }

}  // namespace

std::string dimension_name(const TolerancedValue& value) {
  switch (value.kind) {
    case DimensionKind::length: return "length " + std::to_string(value.section);
    case DimensionKind::inner_diameter: return "inner diameter " + std::to_string(value.section);
    case DimensionKind::outer_diameter:
      if (value.section == 0) return "outer diameter";
      if (value.last == value.section) return "outer diameter " + std::to_string(value.section);
      return "outer diameter " + std::to_string(value.section) + "-" + std::to_string(value.last);
    case DimensionKind::position: return "position " + std::to_string(value.section);
    case DimensionKind::eccentricity: return "eccentricity " + std::to_string(value.section);
  }
  return {};
}

std::vector<TolerancedValue> toleranced_values(const Structure& s, const ToleranceSpec& bands,
                                               ModelKind model, const PartGeometry& geometry) {
  if (!geometry.plain()) return part_toleranced_values(s, geometry, bands);
  std::vector<TolerancedValue> values;
  if (bands.length > 0 && bands.lengths == LengthTolerance::positions) {
    double position = 0;
    for (int i = 1; i <= s.IMAX; ++i) {
      // Lengths 5, 7 and 4 give positions 5, 12 and 16; the last is the output end, so the total
      // length varies too.
      position += s.PAR(i);
      values.push_back({DimensionKind::position, i, position, bands.length});
    }
  } else if (bands.length > 0) {
    for (int i = 1; i <= s.IMAX; ++i) {
      values.push_back({DimensionKind::length, i, s.PAR(i), bands.length});
    }
  }
  if (bands.diameter > 0) {
    for (int i = 1; i <= s.IMAX; ++i) {
      values.push_back({DimensionKind::inner_diameter, i, inner_of(s, i, model), bands.diameter});
    }
  }
  if (bands.outer && *bands.outer > 0) {
    values.push_back({DimensionKind::outer_diameter, 0, s.DIAM1, *bands.outer});
  }
  if (bands.eccentricity > 0) {
    for (int i = 1; i <= s.IMAX; ++i) {
      // With a nominal of 0, the deviation is itself the offset.
      values.push_back({DimensionKind::eccentricity, i, 0, bands.eccentricity});
    }
  }
  return values;
}

std::string tolerance_problem(const Structure& s, const ToleranceSpec& bands, ModelKind model,
                              const PartGeometry& geometry) {
  if (!geometry.plain()) return part_tolerance_problem(s, geometry, bands);
  const double D = s.DIAM1;
  // Written as a negation so that a NaN diameter is refused as well; the checks below do the same.
  if (!(D > 0)) {
    return "DIAM1 = " + shortest_text(s.DIAM1) +
           ": the inner diameters to machine need an outer diameter above 0";
  }
  const double outer = bands.outer.value_or(0);
  if (!(D - outer > 0)) return "the outer diameter " + mm(D) + " -" + mm(outer) + " can be 0";
  auto impedance = [](const std::string& name, real Z) {
    return Z > 0 ? std::string()
                 : name + " = " + shortest_text(Z) + " ohm: an air line needs an impedance above 0";
  };
  if (std::string e = impedance("R1", s.R1); !e.empty()) return e;
  if (std::string e = impedance("R2", s.DPAR(s.IMAX + 1)); !e.empty()) return e;
  for (int i = 1; i <= s.IMAX; ++i) {
    const std::string section = "section " + std::to_string(i);
    if (std::string e = impedance("DPAR(" + std::to_string(i) + ")", s.DPAR(i)); !e.empty()) {
      return e;
    }
    // From the face, both ends of a section but the first move.
    const bool both_ends = bands.lengths == LengthTolerance::positions && i > 1;
    // With a band of 0.1 mm, section 2 can lose 0.2 when its two steps move towards each other,
    // section 1 only 0.1. A length of exactly 0 is accepted, as in machinable().
    const double shortest = both_ends ? 2 * bands.length : bands.length;
    if (s.PAR(i) - shortest < 0) {
      return section + ": the length " + mm(s.PAR(i)) + " -" + mm(shortest) +
             " can become negative";
    }
    const double d = inner_of(s, i, model);
    if (!(d - bands.diameter > 0)) {
      return section + ": the inner diameter " + mm(d) + " -" + mm(bands.diameter) + " can be 0";
    }
    // The worst corner of the bands: the largest inner diameter against the smallest outer one.
    if (!(d + bands.diameter < D - outer)) {
      return section + ": the inner diameter " + mm(d) + " +" + mm(bands.diameter) +
             " can touch the outer diameter " + mm(D) + (outer > 0 ? " -" + mm(outer) : "");
    }
    // An offset c narrows the gap on one side to (D - d) / 2 - c, hence twice the offset on the
    // diameters. D = 7, d = 6 and c = 0.5 just touch and are refused.
    if (bands.eccentricity > 0 && !(d + bands.diameter + 2 * bands.eccentricity < D - outer)) {
      return section + ": the inner diameter " + mm(d) + " +" + mm(bands.diameter) + " offset " +
             mm(bands.eccentricity) + " can touch the outer diameter " + mm(D) +
             (outer > 0 ? " -" + mm(outer) : "");
    }
  }
  return {};
}

Structure machined(const Structure& s, const std::vector<TolerancedValue>& values,
                   const std::vector<double>& deviations, ModelKind model) {
  Structure m = s;
  const double D = s.DIAM1;
  // The shifts are gathered first and applied after the loop, because an impedance depends on both
  // diameters; the order of the values then does not matter. Sections count from 1, and moved[0]
  // stays 0 as the fixed input face.
  double inner_shift[kMaxSections + 1] = {};  // ln(d'/d) per section
  double offset[kMaxSections + 1] = {};       // of the inner conductor (mm)
  double moved[kMaxSections + 1] = {};        // of each step's position (mm)
  bool positions = false;
  double outer_shift = 0;  // ln(D'/D)
  for (std::size_t k = 0; k < values.size(); ++k) {
    const TolerancedValue& v = values[k];
    const double delta = deviations[k];
    switch (v.kind) {
      case DimensionKind::length:
        m.PAR(v.section) = static_cast<real>(s.PAR(v.section) + delta);
        break;
      case DimensionKind::inner_diameter:
        // A deviation that takes the diameter to 0 or below gives -inf or NaN here, which carries
        // into the impedance and makes machinable() refuse the structure.
        inner_shift[v.section] = std::log1p(delta / v.nominal);
        break;
      case DimensionKind::outer_diameter:
        m.DIAM1 = static_cast<real>(D + delta);
        // The outer diameter as stored, so that Z' is that of the walked line.
        outer_shift = std::log1p((static_cast<double>(m.DIAM1) - D) / D);
        break;
      case DimensionKind::position:
        moved[v.section] = delta;
        positions = true;
        break;
      case DimensionKind::eccentricity: offset[v.section] = delta; break;
    }
  }
  for (int i = 1; positions && i <= s.IMAX; ++i) {
    // Steps 1 and 2 moved by 0.1 and -0.05 change section 1 by 0.1 and section 2 by -0.15.
    const double change = moved[i] - moved[i - 1];
    if (change != 0) m.PAR(i) = static_cast<real>(s.PAR(i) + change);
  }
  for (int i = 1; i <= s.IMAX; ++i) {
    // An inner diameter 1% larger under an unchanged outer one gives a shift of -0.00995, about
    // -0.6 ohm at 60 ohm per neper.
    const double shift = outer_shift - inner_shift[i];
    const double ohms = air_line_ohms_per_neper(model);
    double Z = s.DPAR(i) + ohms * shift;
    if (offset[i] != 0) {
      const double outer = D * std::exp(outer_shift);
      const double inner = inner_of(s, i, model) * std::exp(inner_shift[i]);
      // Only the difference between the offset and the centred line is added, so the stored
      // impedance stays the base. Conductors that touch make it NaN.
      Z += eccentric_line_impedance(outer, inner, offset[i], ohms) - ohms * std::log(outer / inner);
    }
    if (shift != 0 || offset[i] != 0) m.DPAR(i) = static_cast<real>(Z);
  }
  return m;
}

bool machinable(const Structure& m) {
  for (int i = 1; i <= m.IMAX; ++i) {
    // The negated comparisons turn away NaN too; isfinite is needed for an infinite impedance,
    // which is above 0.
    if (!(m.PAR(i) >= 0) || !(m.DPAR(i) > 0) || !std::isfinite(m.DPAR(i))) return false;
  }
  return m.DIAM1 > 0;
}

double eccentric_line_impedance(double D, double d, double c, double per_neper) {
  if (c == 0) return per_neper * std::log(D / d);
  // For D = 7, d = 3 and c = 1 the argument is 54 / 42, giving about 44.3 ohm at 60 per neper,
  // against 50.8 centred. As c enters squared, its sign has no effect.
  return per_neper * std::acosh((D * D + d * d - 4 * c * c) / (2 * D * d));
}

}  // namespace tran
