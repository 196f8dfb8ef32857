#include "structure/part_walk.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "io/input_rejected.h"
#include "model/field/filled_line.h"
#include "structure/delay_cascade.h"

namespace tran {

namespace {

double line_impedance(const Structure& s, int i) {
  return i == 0 ? static_cast<double>(s.R1) : static_cast<double>(s.DPAR(i));
}

std::string line_label(int i, int imax) {
  if (i == 0) return "the input line";
  if (i > imax) return "the output line";
  return "section " + std::to_string(i);
}

// Whether the TM01 field of a junction at one end of a section of line q
// (length L mm) still has 1% at the other end at low frequencies, where it
// decays fastest: the two junctions are then one network.
bool junctions_interact(const field::CoaxRegion& q, double L) {
  if (!(L > 0)) return false;
  const double kc = field::tm0n_roots(q.a / q.b, 1)[0] / q.b;  // 1/mm
  return std::exp(-kc * L) > 0.01;
}

}  // namespace

std::shared_ptr<const field::JunctionModes> JunctionStore::junction(const field::CoaxRegion& left,
                                                                    const field::CoaxRegion& right,
                                                                    int left_modes,
                                                                    int right_modes) {
  for (const Entry& e : entries_) {
    if (e.left == left && e.right == right && e.left_modes == left_modes &&
        e.right_modes == right_modes)
      return e.modes;
  }
  // A search or a design meets ever new junctions: the store is emptied
  // when full rather than kept without end.
  if (entries_.size() >= 256) entries_.clear();
  auto modes = std::make_shared<const field::JunctionModes>(left, right, kJunctionModes, left_modes,
                                                            right_modes);
  entries_.push_back({left, right, left_modes, right_modes, modes});
  return modes;
}

field::CoaxRegion line_region(const Structure& s, const PartGeometry& g, int i) {
  const double D = line_outer_diameter(g, i, s.DIAM1);
  const field::LineFilling& f = g.line[static_cast<std::size_t>(i)].filling;
  return {field::filled_line_inner_diameter(line_impedance(s, i), D, f) / 2, D / 2, f.permittivity};
}

PartWalk::PartWalk(const Structure& s, const PartGeometry& g, double sigma, JunctionStore& store)
    : sigma_(sigma) {
  if (s.IMAX < 0 || s.IMAX > kMaxSections) {
    throw InputRejected("field model: IMAX = " + std::to_string(s.IMAX) + " is outside 0 to " +
                        std::to_string(kMaxSections));
  }
  lines_ = s.IMAX + 2;
  for (int i = 0; i < lines_; ++i) {
    Line& l = line_[i];
    l.Z = line_impedance(s, i);
    l.D = line_outer_diameter(g, i, s.DIAM1);
    l.filling = g.line[static_cast<std::size_t>(i)].filling;
    l.length = i >= 1 && i <= s.IMAX ? static_cast<double>(s.PAR(i)) : 0;
    if (!(l.Z > 0) || !(l.D > 0)) {
      throw InputRejected("field model: " + line_label(i, s.IMAX) +
                          " needs an impedance and an outer diameter above 0");
    }
  }
  for (int j = 1; j < lines_; ++j) {
    const Line &p = line_[j - 1], &q = line_[j];
    Junction& jn = junction_[j];
    if (p.filling.is_air() && q.filling.is_air() && p.D == q.D) {
      jn.step = field::field_step(p.Z, q.Z, p.D);
      continue;
    }
    const field::CoaxRegion left = line_region(s, g, j - 1), right = line_region(s, g, j);
    // A face alone has no TM field; the radii of lines of single impedances
    // agree to about 1e-7.
    auto same = [](double x, double y) { return std::fabs(x - y) <= 1e-6 * std::max(x, y); };
    if (same(left.a, right.a) && same(left.b, right.b)) continue;
    if (!field::mode_matching_built()) {
      throw InputRejected(
          "field model: this tran is built without the mode matching of "
          "junctions (Eigen), which the junction in front of " +
          line_label(j, s.IMAX) + " needs");
    }
    try {
      jn.modes = store.junction(left, right);
    } catch (const std::invalid_argument&) {
      throw InputRejected("field model: the lines at the junction in front of " +
                          line_label(j, s.IMAX) + " share no annulus between their conductors");
    }
  }
  // Junctions too close to be taken apart, in pairs from the input on.
  for (int j = 1; j + 1 < lines_; ++j) {
    Junction &a = junction_[j], &b = junction_[j + 1];
    const bool a_solved = a.modes || a.step.C0 != 0, b_solved = b.modes || b.step.C0 != 0;
    if (!a_solved || !b_solved || !field::mode_matching_built()) continue;
    const field::CoaxRegion p = line_region(s, g, j - 1), q = line_region(s, g, j),
                            r = line_region(s, g, j + 1);
    if (!junctions_interact(q, line_[j].length)) continue;
    // The section's modes as the wider of the two junctions would count them.
    const field::JunctionModes& first_alone = *store.junction(p, q);
    const field::JunctionModes& second_alone = *store.junction(q, r);
    const int shared = std::max(first_alone.right_modes(), second_alone.left_modes());
    a.coupled_first = store.junction(p, q, 0, shared);
    a.coupled_second = store.junction(q, r, shared, 0);
    ++j;  // the second junction belongs to this pair
  }
}

field::Cplx PartWalk::capacitance(int j, double omega) const {
  const Junction& jn = junction_[j];
  if (jn.modes) return jn.modes->capacitance(omega);
  return field::capacitance_at(jn.step, omega);
}

double PartWalk::static_capacitance(int j) const {
  if (j < 1 || j >= lines_) return 0;
  return capacitance(j, 0).real();
}

field::LossyLine PartWalk::line_at(int i, double omega) const {
  const Line& l = line_[i];
  if (omega == 0) return {l.Z, 0};
  return field::filled_line(l.Z, l.D, l.filling, sigma_, omega);
}

field::FieldTwoPort PartWalk::at(double f) const {
  // The response at a negative frequency is the conjugate of that at the
  // positive one.
  const double omega = 2 * field::kPi * std::fabs(f) * 1e6;  // rad/s
  field::FieldTwoPort s0;                                    // the through-connection
  field::FieldTwoPort s;
  // The ports are referred to the real R1 and R2; the sections to their own
  // complex impedances.
  field::Cplx Z1 = line_[0].Z;
  for (int j = 1; j < lines_; ++j) {
    const bool last = j == lines_ - 1;
    const field::LossyLine line = last ? field::LossyLine{line_[j].Z, 0} : line_at(j, omega);
    const Junction& jn = junction_[j];
    if (jn.coupled_first && omega > 0) {
      // This junction, section j and the next as one network, referred to
      // the real impedances of lines j - 1 and j + 1, then to the walk's.
      const bool pair_last = j + 1 == lines_ - 1;
      const field::LossyLine after =
          pair_last ? field::LossyLine{line_[j + 1].Z, 0} : line_at(j + 1, omega);
      s = field::junction(Z1, field::Cplx(line_[j - 1].Z), 0.0, omega);
      field::FieldTwoPort pair = field::coupled_junctions(*jn.coupled_first, *jn.coupled_second,
                                                          line_[j].length, line.gamma, omega);
      field::cascade(s, pair);
      s = field::junction(field::Cplx(line_[j + 1].Z), after.Zc, 0.0, omega);
      field::cascade(pair, s);
      field::cascade(s0, s);
      Z1 = after.Zc;
      ++j;
      if (j == lines_ - 1) break;
      const field::Cplx e = std::exp(-after.gamma * line_[j].length * 1e-3);
      s0 = {s.S11, s.S21 * e, s.S22 * e * e};
      continue;
    }
    s = field::junction(Z1, line.Zc, capacitance(j, omega), omega);
    field::cascade(s0, s);
    if (last) break;
    const field::Cplx e = std::exp(-line.gamma * line_[j].length * 1e-3);
    s0 = {s.S11, s.S21 * e, s.S22 * e * e};
    Z1 = line.Zc;
  }
  if (f < 0) s = {std::conj(s.S11), std::conj(s.S21), std::conj(s.S22)};
  return s;
}

double PartWalk::group_delay(double f) const {
  if (!(f > 0)) return NAN;
  const double omega = 2 * field::kPi * f * 1e6;  // rad/s
  const double h = 1e-4 * omega;                  // for the capacitance's slope
  DelayCascade cascade;
  for (int j = 1; j < lines_; ++j) {
    const field::Cplx C = capacitance(j, omega);
    if (C != 0.0) {
      const field::Cplx slope = (capacitance(j, omega + h) - capacitance(j, omega - h)) / (2 * h);
      cascade.shunt(field::Cplx(0, omega) * C, field::Cplx(0, 1) * (C + omega * slope));
    }
    if (j == lines_ - 1) break;
    const Line& l = line_[j];
    const field::LossyLine line = field::filled_line(l.Z, l.D, l.filling, sigma_, omega);
    const field::LossyLine d = field::filled_line_slope(l.Z, l.D, l.filling, sigma_, omega);
    const double L = l.length * 1e-3;  // m
    cascade.line(line.Zc, d.Zc, line.gamma * L, d.gamma * L);
  }
  return cascade.group_delay(line_[0].Z, line_[lines_ - 1].Z);
}

}  // namespace tran
