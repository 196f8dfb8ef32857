/*
 * Computes the response and group delay of a stepped line by going through its junctions from the
 * input to the output. The constructors either fill a table of junctions or, for a geometry that
 * is not plain, build a PartWalk, and at and group_delay hand over to that walk when it exists.
 * Otherwise at joins scattering parameters, with a separate path for lossy lines, while
 * group_delay multiplies transfer matrices and their derivatives in a DelayCascade.
 */
#include "structure/field_walk.h"

#include <cmath>
#include <string>

#include "base/fault.h"
#include "base/number_text.h"
#include "io/input_rejected.h"
#include "structure/delay_cascade.h"

namespace tran {

namespace {

// A value of the problem in a message: six significant digits.
std::string six_digits(double x) { return format_text("%g", x); }

// DPAR(IMAX+1) holds the output line, so with imax = 3 index 3 is named DPAR(3) and index 4 is
// named R2.
std::string line_name(int i, int imax) {
  return i > imax ? "R2" : "DPAR(" + std::to_string(i) + ")";
}

// Met only by a trial point of the search: the file's values were checked
// before the run.
void check_impedance(int i, int imax, double Z) {
  // Written as a test for a good value, so that a NaN, which fails the comparison, is rejected
  // like a zero or negative impedance.
  if (Z > 0) return;
  throw InputRejected("field model: the search reached " + line_name(i, imax) + " = " +
                      six_digits(Z) + " ohm; the field model needs impedances above 0 ohm");
}

}  // namespace

void check_field_input(double sigma) {
  if (sigma > 0 && !(CLF.DIAM1 > 0)) {
    throw InputRejected("tran.dat: DIAM1 = " + six_digits(CLF.DIAM1) +
                        "; the conductor loss needs the outer diameter DIAM1 above 0 mm");
  }
  auto reject = [](const std::string& what) {
    throw InputRejected("tran.dat: " + what + "; the field model needs impedances above 0 ohm " +
                        "and an outer diameter DIAM1 of 0 (no step capacitances) or more");
  };
  // The negated comparisons reject NaN too. A DIAM1 of 0 passes here, having been refused above
  // only when there is a conductor loss.
  if (!(CLF.DIAM1 >= 0)) reject("DIAM1 = " + six_digits(CLF.DIAM1));
  if (!(CLF.R1 > 0)) reject("R1 = " + six_digits(CLF.R1));
  for (int i = 1; i <= COMMQQ.IMAX; ++i) {
    if (!(OPT1.DPAR(i) > 0)) reject(line_name(i, COMMQQ.IMAX) + " = " + six_digits(OPT1.DPAR(i)));
  }
  if (!(CLF.R2 > 0)) reject("R2 = " + six_digits(CLF.R2));
}

FieldStructure::FieldStructure(const Structure& structure, double sigma) {
  const double D = structure.DIAM1;
  if (!(structure.R1 > 0) || !(D >= 0) || (sigma > 0 && !(D > 0))) check_field_input(sigma);
  // The reader keeps IMAX to 0..9; the arrays hold no more.
  if (structure.IMAX > kMaxSections) {
    throw InputRejected("field model: IMAX = " + std::to_string(structure.IMAX) +
                        " is outside 0 to " + std::to_string(kMaxSections));
  }
  // IMAX sections lie between IMAX + 1 junctions: with IMAX = 2 these are R1 to DPAR(1), DPAR(1)
  // to DPAR(2) and DPAR(2) to R2.
  junctions_ = structure.IMAX + 1;
  sigma_ = sigma;
  D_ = D;
  double Z1 = structure.R1;
  for (int i = 1; i <= junctions_; ++i) {
    const double Z2 = structure.DPAR(i);
    check_impedance(i, structure.IMAX, Z2);
    // The table counts from 0 but PAR and DPAR from 1, so entry i - 1 holds junction i and the
    // length of section i, turned from mm into m.
    junction_[i - 1] = {Z1, Z2, field::field_step(Z1, Z2, D),
                        i < junctions_ ? static_cast<double>(structure.PAR(i)) * 1e-3 : 0};
    Z1 = Z2;
  }
}

FieldStructure::FieldStructure(const Structure& s, const PartGeometry& geometry, double sigma,
                               JunctionStore* store, double node_spacing) {
  // The assignment leaves part_ empty, which is what sends at and group_delay to the junction
  // table.
  if (geometry.plain()) {
    *this = FieldStructure(s, sigma);
    return;
  }
  JunctionStore own;
  part_ = std::make_shared<const PartWalk>(s, geometry, sigma, store ? *store : own, node_spacing);
}

field::FieldTwoPort FieldStructure::at(double f) const {
  if (part_) return part_->at(f);
  // Zero frequency takes the lossless walk below even when a conductivity is set.
  if (sigma_ > 0 && f != 0) return lossy_at(f);
  const double omega = 2 * field::kPi * f * 1e6;  // rad/s
  field::FieldTwoPort s0;                         // the through-connection
  field::FieldTwoPort s;
  for (int i = 0; i < junctions_; ++i) {
    const Junction& j = junction_[i];
    s = field::junction(j.Z1, j.Z2, field::capacitance_at(j.step, omega), omega);
    // The joined two-port is left in s, which is why s is both carried on and returned.
    field::cascade(s0, s);
    if (i == junctions_ - 1) break;

    // Electrical length of the section after the junction (rad).
    const double theta = omega * j.length / field::kSpeedOfLight;
    // Port 1 stays where it is, so S11 is unchanged; a wave crosses the section once in S21 and
    // there and back in S22. With theta = pi/2, S21 turns by -90 degrees and S22 changes sign.
    s0.S11 = s.S11;
    s0.S21 = s.S21 * std::polar(1.0, -theta);
    s0.S22 = s.S22 * std::polar(1.0, -2 * theta);
  }
  return s;
}

field::FieldTwoPort FieldStructure::lossy_at(double f) const {
  // The response at a negative frequency is the conjugate of that at the
  // positive one; the loss is defined for the positive one.
  const double omega = 2 * field::kPi * std::fabs(f) * 1e6;  // rad/s
  field::FieldTwoPort s0;
  field::FieldTwoPort s;
  // The ports are referred to the real R1 and R2 at the first and the last
  // junction; the sections to their own complex impedances.
  field::Cplx Z1 = junction_[0].Z1;
  for (int i = 0; i < junctions_; ++i) {
    const Junction& j = junction_[i];
    const bool last = i == junctions_ - 1;
    // The zero propagation constant of the last line is not used, as the loop ends before the
    // section step.
    const field::LossyLine line =
        last ? field::LossyLine{j.Z2, 0} : field::lossy_line(j.Z2, D_, sigma_, omega);
    s = field::junction(Z1, line.Zc, field::capacitance_at(j.step, omega), omega);
    field::cascade(s0, s);
    if (last) break;
    const field::Cplx e = std::exp(-line.gamma * j.length);
    s0.S11 = s.S11;
    s0.S21 = s.S21 * e;
    s0.S22 = s.S22 * e * e;
    // The next junction starts from the complex impedance this section was referred to, so that
    // both ends of the section share one reference.
    Z1 = line.Zc;
  }
  if (f < 0) s = {std::conj(s.S11), std::conj(s.S21), std::conj(s.S22)};
  return s;
}

double FieldStructure::group_delay(double f) const {
  if (part_) return part_->group_delay(f);
  // With loss, zero, negative and NaN frequencies give NaN; the lossless case goes on with
  // whatever f it gets.
  if (sigma_ > 0 && !(f > 0)) return NAN;
  const double omega = 2 * field::kPi * f * 1e6;  // rad/s
  DelayCascade cascade;
  for (int i = 0; i < junctions_; ++i) {
    const Junction& j = junction_[i];
    const double C = field::capacitance_at(j.step, omega);
    // The change of impedance itself needs no element, because transfer matrices work with voltage
    // and current, not with waves tied to a reference impedance.
    if (C != 0) {
      cascade.shunt({0, omega * C}, {0, C + omega * field::capacitance_slope_at(j.step, omega)});
    }
    if (i == junctions_ - 1) break;
    if (sigma_ > 0) {
      const field::LossyLine line = field::lossy_line(j.Z2, D_, sigma_, omega);
      const field::LossyLine slope = field::lossy_line_slope(j.Z2, D_, sigma_, omega);
      // The length does not depend on the frequency, so the slope of gamma is simply multiplied by
      // it.
      cascade.line(line.Zc, slope.Zc, line.gamma * j.length, slope.gamma * j.length);
    } else {
      const double tau = j.length / field::kSpeedOfLight;  // s
      // Without loss the impedance is constant, hence the zero derivative, and gamma l = j omega
      // tau has the slope j tau. A section of 30 mm has a tau of about 0.1 ns.
      cascade.line(j.Z2, 0, {0, omega * tau}, {0, tau});
    }
  }
  return cascade.group_delay(junction_[0].Z1, junction_[junctions_ - 1].Z2);
}

field::FieldTwoPort field_walk(double f, const Structure& structure, double sigma) {
  return FieldStructure(structure, sigma).at(f);
}

TwoPort to_single(const field::FieldTwoPort& s) {
  auto single = [](field::Cplx z) {
    return Complex{static_cast<real>(z.real()), static_cast<real>(z.imag())};
  };
  return {single(s.S11), single(s.S21), single(s.S22)};
}

}  // namespace tran
