#include "structure/field_walk.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "base/fault.h"
#include "io/input_rejected.h"

namespace tran {

namespace {

std::string number(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", x);
  return text;
}

std::string line_name(int i, int imax) {
  return i > imax ? "R2" : "DPAR(" + std::to_string(i) + ")";
}

// Met only by a trial point of the search: the file's values were checked
// before the run.
void check_impedance(int i, int imax, double Z) {
  if (Z > 0) return;
  throw InputRejected("field model: the search reached " + line_name(i, imax) + " = " + number(Z) +
                      " ohm; the field model needs impedances above 0 ohm");
}

}  // namespace

void check_field_input() {
  auto reject = [](const std::string& what) {
    throw InputRejected("tran.dat: " + what + "; the field model needs impedances above 0 ohm " +
                        "and an outer diameter DIAM1 of 0 (no step capacitances) or more");
  };
  if (!(CLF.DIAM1 >= 0)) reject("DIAM1 = " + number(CLF.DIAM1));
  if (!(CLF.R1 > 0)) reject("R1 = " + number(CLF.R1));
  for (int i = 1; i <= COMMQQ.IMAX; ++i) {
    if (!(OPT1.DPAR(i) > 0)) reject(line_name(i, COMMQQ.IMAX) + " = " + number(OPT1.DPAR(i)));
  }
  if (!(CLF.R2 > 0)) reject("R2 = " + number(CLF.R2));
}

field::FieldTwoPort field_walk(double f, const Structure& structure) {
  const double D = structure.DIAM1;
  if (!(structure.R1 > 0) || !(D >= 0)) check_field_input();
  const double omega = 2 * field::kPi * f * 1e6;  // rad/s
  const int last = structure.IMAX + 1;

  field::FieldTwoPort s0;  // the through-connection
  field::FieldTwoPort s;
  double Z1 = structure.R1;
  for (int i = 1; i <= last; ++i) {
    const double Z2 = structure.DPAR(i);
    check_impedance(i, structure.IMAX, Z2);
    const double C = D != 0 ? field::step_capacitance(Z1, Z2, D) : 0;
    s = field::junction(Z1, Z2, C, omega);
    field::cascade(s0, s);
    if (i == last) break;

    // Electrical length of section I (rad), the length being in mm.
    const double theta =
        omega * (static_cast<double>(structure.PAR(i)) * 1e-3) / field::kSpeedOfLight;
    s0.S11 = s.S11;
    s0.S21 = s.S21 * std::polar(1.0, -theta);
    s0.S22 = s.S22 * std::polar(1.0, -2 * theta);
    Z1 = Z2;
  }
  return s;
}

TwoPort to_single(const field::FieldTwoPort& s) {
  auto single = [](field::Cplx z) {
    return Complex{static_cast<real>(z.real()), static_cast<real>(z.imag())};
  };
  return {single(s.S11), single(s.S21), single(s.S22)};
}

}  // namespace tran
