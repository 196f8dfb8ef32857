/*
 * Writes the S-parameters of the final structure as one Touchstone string: comment lines, then the
 * option line and any keywords, then one data line per point. The presence of a reference
 * impedance decides both the format version and whether the values are renormalised. The
 * structure's data and R1 and R2 come from the global problem state, which must therefore still
 * hold the structure that the points were computed from. The heading and data helpers share fixed
 * column widths and have to be changed together.
 */
#include "output/touchstone.h"

#include "base/number_text.h"
#include "base/version.h"
#include "model/renormalisation.h"
#include "structure/problem_state.h"

namespace tran {

namespace {

// Nine significant digits: enough for any single value to read back exactly.
std::string value9(double v) { return format_text("% .8e", v); }
// Padded on the right to 15 characters, the width that column_heads reserves for the frequency.
std::string frequency9(double v) { return format_text("%-15.9g", v); }

std::string structure_comments(const CircuitModel& model) {
  std::string s;
  const std::int32_t n = COMMQQ.IMAX;
  s += "! Coaxial transition: ";
  s += n == 0 ? std::string("a single junction")
              : std::to_string(n) + (n == 1 ? " section" : " sections");
  s += " between R1 = " + shortest_text(CLF.R1) + " ohm and R2 = " + shortest_text(CLF.R2) + " ohm";
  s += ", outer diameter DIAM1 = " + shortest_text(CLF.DIAM1) + " mm";
  s += CLF.DIAM1 == 0 ? " (no step capacitances)\n" : "\n";
  // An empty note marks a model that needs no mention.
  if (*model.note() != 0) {
    s += std::string("! Computed with the ") + model.note() + " (--model " + model.name() + ")\n";
  }
  if (n > 0) {
    s += "! section  length (mm)      impedance (ohm)\n";
    for (std::int32_t i = 1; i <= n; ++i) {
      s += format_text("! %7d  %-15s  %s\n", i, shortest_text(OPT1.PAR(i)).c_str(),
                       shortest_text(OPT1.DPAR(i)).c_str());
    }
  }
  return s;
}

// Names over the columns of the data lines, each ending where its values end.
std::string column_heads() {
  std::string s = "! MHz";
  s.resize(15, ' ');
  for (const char* name : {"S11", "S21", "S12", "S22"}) {
    for (const char* part : {"re", "im"}) {
      // A value from value9 takes 15 characters: the sign or a space, ten for the digits and
      // point, four for the exponent. The two spaces before it match those in data_line.
      s += format_text("  %15s", (std::string(name) + " " + part).c_str());
    }
  }
  return s + "\n";
}

std::string data_line(double F, const SMatrix& S) {
  std::string s = frequency9(F);
  // The order S11, S21, S12, S22 is the one that the 21_12 keyword declares and that the column
  // heads name.
  for (const std::complex<double> v : {S.S11, S.S21, S.S12, S.S22}) {
    s += "  " + value9(v.real()) + "  " + value9(v.imag());
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s + "\n";
}

// The walk's result has a single transmission term, which fills both S21 and S12. Widening to
// double is exact, so unrenormalised values print as stored.
SMatrix as_matrix(const TwoPort& s) {
  const std::complex<double> S21(s.S21.re, s.S21.im);
  return {{s.S11.re, s.S11.im}, S21, S21, {s.S22.re, s.S22.im}};
}

}  // namespace

std::string touchstone_text(std::span<const ResponsePoint> points, std::optional<double> reference,
                            const CircuitModel& model, const std::string& delay_comment) {
  std::string s = "! S-parameters of a two-port, written by " + program_title() + "\n";
  s += structure_comments(model);
  if (!delay_comment.empty()) s += "! " + delay_comment + " (ports referred to R1 and R2)\n";
  if (reference) {
    s += "! Both ports renormalised from (R1, R2) to " + shortest_text(*reference) + " ohm\n";
    s += "# MHz S RI R " + shortest_text(*reference) + "\n";
  } else {
    s += "! Port 1 is referred to R1, port 2 to R2\n";
    s += "[Version] 2.0\n";
    s += "# MHz S RI R " + shortest_text(CLF.R1) + "\n";
    s += "[Number of Ports] 2\n";
    s += "[Two-Port Data Order] 21_12\n";
    // One data line is written per point below, so this count has to stay equal to the number of
    // points.
    s += "[Number of Frequencies] " + std::to_string(points.size()) + "\n";
    s += "[Reference] " + shortest_text(CLF.R1) + " " + shortest_text(CLF.R2) + "\n";
    s += "[Network Data]\n";
  }
  s += column_heads();
  for (const ResponsePoint& p : points) {
    SMatrix S = as_matrix(p.s);
    if (reference) {
      // Renormalising mixes all four terms, so it works on the whole matrix and before anything is
      // printed.
      S = renormalise(S, CLF.R1, CLF.R2, *reference, *reference);
      S.S12 = S.S21;  // reciprocal: equal up to the last bit of double
    }
    s += data_line(p.F, S);
  }
  // Only version 2.0 has keywords, so only that form is closed by one.
  if (!reference) s += "[End]\n";
  return s;
}

}  // namespace tran
