/*
 * Writes a problem and its geometry back as part file text that the part reader accepts. Lines are
 * given by impedance, not by connector or inner diameter, so reading derives the inner diameters
 * anew. What may vary is written as mask lists, not as `free` names, since the reader refuses the
 * two together.
 */
#include "part/saved_part.h"

#include "base/number_text.h"

namespace tran {

namespace {

// 9 significant digits: enough for any single value to read back to itself.
std::string single(real v) { return format_text("%.9g", static_cast<double>(v)); }
// For values held in double, where 17 significant digits read back to the same number.
std::string exact(double v) { return format_text("%.17g", v); }

// `values` is the plain array, counted from 0; n = 0 gives "[]".
std::string list(const real* values, int n) {
  std::string text = "[";
  for (int k = 0; k < n; ++k) text += (k == 0 ? "" : ", ") + single(values[k]);
  return text + "]";
}

// The keys of line i beyond its impedance: its bore where it is not the one
// before it, its filling where it is not air.
std::string shape_keys(const PartGeometry& geometry, int i, real DIAM1) {
  std::string text;
  const double outer = line_outer_diameter(geometry, i, DIAM1);
  // No diameter is -1, so the input states its bore even when it is 0; the reader demands that,
  // while a later line may inherit it.
  const double before = i == 0 ? -1 : line_outer_diameter(geometry, i - 1, DIAM1);
  if (outer != before) {
    text += "outer = " +
            (geometry.line[static_cast<std::size_t>(i)].outer != 0 ? exact(outer) : single(DIAM1)) +
            "\n";
  }
  const field::LineFilling& f = geometry.line[static_cast<std::size_t>(i)].filling;
  if (!f.is_air()) {
    text += "material = { permittivity = " + exact(f.permittivity) +
            ", loss_tangent = " + exact(f.loss_tangent) + " }\n";
  }
  return text;
}

}  // namespace

// `made` becomes a TOML comment and must be a single line, or its rest would be read as keys.
std::string saved_part_text(const Problem& problem, const PartGeometry& geometry,
                            const std::string& made) {
  const int imax = problem.IMAX;
  const real DIAM1 = problem.lines.DIAM1;
  // A count below 0 is taken as 0 and gives an empty list.
  const int nef = problem.report.NEF > 0 ? problem.report.NEF : 0;
  std::string text = "# " + made + "\n";
  text += "[band]\nfrom = " + single(problem.lines.FMIN) + "\nto = " + single(problem.lines.FMAX) +
          "\nfrequencies = " + list(problem.report.F.v, nef) + "\n";
  text +=
      "\n[input]\nimpedance = " + single(problem.lines.R1) + "\n" + shape_keys(geometry, 0, DIAM1);
  for (int i = 1; i <= imax; ++i) {
    text += "\n[[section]]\nlength = " + single(problem.values.PAR(i)) +
            "\nimpedance = " + single(problem.values.DPAR(i)) + "\n" +
            shape_keys(geometry, i, DIAM1);
  }
  text += "\n[output]\nimpedance = " + single(problem.lines.R2) + "\n" +
          shape_keys(geometry, imax + 1, DIAM1);
  const OptBlock& c = problem.controls;
  // optreg is written out even when 0, since the reader would otherwise choose its own value once
  // a [search] table is there.
  text += format_text("\n[search]\noptreg = %d\nh1 = %s\nred = %s\neps = %s\nlim = %d\nlim1 = %d\n",
                      static_cast<int>(c.OPTREG), single(c.H1).c_str(), single(c.RED).c_str(),
                      single(c.EPS).c_str(), static_cast<int>(c.LIM), static_cast<int>(c.LIM1));
  if (imax > 0) {
    text += "length_masks = " + list(problem.values.MASKA.v, imax) + "\n";
    text += "impedance_masks = " + list(problem.values.DMASKA.v, imax) + "\n";
  }
  return text;
}

}  // namespace tran
