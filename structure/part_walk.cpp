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

template <typename Exact>
FrequencyNodes::Values FrequencyNodes::at(double f, Exact&& exact) {
  auto node = [&](long i) -> const Values& {
    auto it = node_.find(i);
    if (it == node_.end()) it = node_.emplace(i, exact(static_cast<double>(i) * spacing_)).first;
    return it->second;
  };
  const double p = f / spacing_;
  const long i = static_cast<long>(std::floor(p));
  if (p == static_cast<double>(i)) return node(i);
  // Lagrange's cubic through the nodes i0..i0+3 around p.
  const long i0 = std::max(i - 1, 0L);
  const double x = p - static_cast<double>(i0);
  const double w[4] = {-(x - 1) * (x - 2) * (x - 3) / 6, x * (x - 2) * (x - 3) / 2,
                       -x * (x - 1) * (x - 3) / 2, x * (x - 1) * (x - 2) / 6};
  Values v{};
  for (int n = 0; n < 4; ++n) {
    const Values& at_node = node(i0 + n);
    for (std::size_t k = 0; k < v.size(); ++k) v[k] += w[n] * at_node[k];
  }
  return v;
}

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
                                                            right_modes, &lines_);
  entries_.push_back({left, right, left_modes, right_modes, modes});
  return modes;
}

field::CoaxRegion line_region(const Structure& s, const PartGeometry& g, int i) {
  const double D = line_outer_diameter(g, i, s.DIAM1);
  const field::LineFilling& f = g.line[static_cast<std::size_t>(i)].filling;
  return {field::filled_line_inner_diameter(line_impedance(s, i), D, f) / 2, D / 2, f.permittivity};
}

PartWalk::PartWalk(const Structure& s, const PartGeometry& g, double sigma, JunctionStore& store,
                   double node_spacing)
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
  // The exact solutions start lower by the reach the coarser grid adds (rad/s).
  const double lower_by = 2 * (node_spacing - kNodeSpacing) * 2 * field::kPi * 1e6;
  for (int j = 1; j < lines_; ++j) {
    const Line &p = line_[j - 1], &q = line_[j];
    Junction& jn = junction_[j];
    jn.nodes = jn.chain_nodes = FrequencyNodes(node_spacing);
    {
      const field::CoaxRegion left = line_region(s, g, j - 1), right = line_region(s, g, j);
      jn.face = std::fabs(std::log(right.a / left.a)) + std::fabs(std::log(right.b / left.b));
    }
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
      jn.exact_from = 0.9 * jn.modes->lowest_cutoff() - lower_by;
    } catch (const std::invalid_argument&) {
      throw InputRejected("field model: the lines at the junction in front of " +
                          line_label(j, s.IMAX) + " share no annulus between their conductors");
    }
  }
  // Junctions too close to be taken apart: runs of sections across which
  // the TM01 field reaches, their junctions one network.
  if (!field::mode_matching_built()) return;
  std::vector<field::CoaxRegion> region(static_cast<std::size_t>(lines_));
  for (int i = 0; i < lines_; ++i) region[static_cast<std::size_t>(i)] = line_region(s, g, i);
  auto solved = [&](int j) { return junction_[j].modes || junction_[j].step.C0 != 0; };
  for (int j0 = 1; j0 + 1 < lines_;) {
    int j1 = j0;
    while (j1 + 1 < lines_ && solved(j1) && solved(j1 + 1) &&
           junctions_interact(region[static_cast<std::size_t>(j1)], line_[j1].length))
      ++j1;
    if (j1 == j0) {
      ++j0;
      continue;
    }
    // Each section inside the run with the larger of the counts its two
    // junctions would give it alone.
    std::vector<int> shared(static_cast<std::size_t>(lines_), 0);
    for (int i = j0; i < j1; ++i) {
      const auto k = static_cast<std::size_t>(i);
      shared[k] = std::max(
          field::JunctionModes::line_modes_for(region[k - 1], region[k], kJunctionModes).second,
          field::JunctionModes::line_modes_for(region[k], region[k + 1], kJunctionModes).first);
    }
    Junction& first = junction_[j0];
    first.chain_end = j1;
    first.exact_from = INFINITY;
    for (int j = j0; j <= j1; ++j) {
      first.chain.push_back(store.junction(
          region[static_cast<std::size_t>(j - 1)], region[static_cast<std::size_t>(j)],
          shared[static_cast<std::size_t>(j - 1)], shared[static_cast<std::size_t>(j)]));
      first.exact_from =
          std::min(first.exact_from, 0.9 * first.chain.back()->lowest_cutoff() - lower_by);
    }
    j0 = j1 + 1;
  }
}

field::Cplx PartWalk::exact_capacitance(int j, double omega) const {
  const Junction& jn = junction_[j];
  if (jn.modes) return jn.modes->capacitance(omega);
  return field::capacitance_at(jn.step, omega);
}

field::Cplx PartWalk::capacitance(int j, double omega) const {
  const Junction& jn = junction_[j];
  // The table's fit is cheap; the mode matching is kept at the nodes.
  if (!jn.modes || omega == 0 || omega >= jn.exact_from || exact_)
    return exact_capacitance(j, omega);
  const double to_omega = 2 * field::kPi * 1e6;
  return jn.nodes.at(omega / to_omega, [&](double f) {
    return FrequencyNodes::Values{exact_capacitance(j, f * to_omega)};
  })[0];
}

field::FieldTwoPort PartWalk::chain_network(int j, double omega) const {
  const Junction& jn = junction_[j];
  auto exact = [&](double w) {
    const int e = jn.chain_end;
    std::vector<const field::JunctionModes*> chain;
    std::vector<double> lengths;
    std::vector<field::Cplx> gammas;
    for (int t = j; t <= e; ++t) {
      chain.push_back(jn.chain[static_cast<std::size_t>(t - j)].get());
      if (t < e) {
        lengths.push_back(line_[t].length);
        gammas.push_back(line_at(t, w).gamma);
      }
    }
    return field::coupled_junctions(chain, lengths, gammas, w);
  };
  if (omega >= jn.exact_from || exact_) return exact(omega);
  const double to_omega = 2 * field::kPi * 1e6;
  const FrequencyNodes::Values v = jn.chain_nodes.at(omega / to_omega, [&](double f) {
    // The node at 0 Hz from just above it: the chain needs a frequency.
    const field::FieldTwoPort n = exact(std::max(f, 1e-3) * to_omega);
    return FrequencyNodes::Values{n.S11, n.S21, n.S22};
  });
  return {v[0], v[1], v[2]};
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

void PartWalk::add_faces(int j, field::Cplx Z, double omega, field::FieldTwoPort& s) const {
  // The faces' series impedance at the plane, both ports referred to Z.
  const field::Cplx z = faces_impedance(j, omega);
  if (z == 0.0) return;
  const field::Cplx den = z + 2.0 * Z;
  const field::FieldTwoPort faces{z / den, 2.0 * Z / den, z / den};
  field::cascade(faces, s);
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
    if (!jn.chain.empty() && omega > 0) {
      // Junctions j..e and the sections between them as one network,
      // referred to the real impedances of lines j - 1 and e, then to the
      // walk's.
      const int e = jn.chain_end;
      const bool chain_last = e == lines_ - 1;
      const field::LossyLine after =
          chain_last ? field::LossyLine{line_[e].Z, 0} : line_at(e, omega);
      field::FieldTwoPort network = chain_network(j, omega);
      // The faces' loss, small beside the lines', all at the first plane.
      for (int t = e; t >= j; --t) add_faces(t, field::Cplx(line_[j - 1].Z), omega, network);
      s = field::junction(Z1, field::Cplx(line_[j - 1].Z), 0.0, omega);
      field::cascade(s, network);
      s = field::junction(field::Cplx(line_[e].Z), after.Zc, 0.0, omega);
      field::cascade(network, s);
      field::cascade(s0, s);
      Z1 = after.Zc;
      j = e;
      if (j == lines_ - 1) break;
      const field::Cplx f_e = std::exp(-after.gamma * line_[j].length * 1e-3);
      s0 = {s.S11, s.S21 * f_e, s.S22 * f_e * f_e};
      continue;
    }
    s = field::junction(Z1, line.Zc, capacitance(j, omega), omega);
    add_faces(j, Z1, omega, s);
    field::cascade(s0, s);
    if (last) break;
    const field::Cplx e = std::exp(-line.gamma * line_[j].length * 1e-3);
    s0 = {s.S11, s.S21 * e, s.S22 * e * e};
    Z1 = line.Zc;
  }
  if (f < 0) s = {std::conj(s.S11), std::conj(s.S21), std::conj(s.S22)};
  return s;
}

field::Cplx PartWalk::faces_impedance(int j, double omega) const {
  const double face = junction_[j].face;
  if (!(sigma_ > 0) || !(face > 0) || !(omega > 0)) return 0;
  const double Rs = std::sqrt(omega * field::kMu0 / (2 * sigma_));
  return field::Cplx(Rs, Rs) * face / (2 * field::kPi);
}

double PartWalk::group_delay(double f) const {
  if (!(f > 0)) return NAN;
  const double omega = 2 * field::kPi * f * 1e6;  // rad/s
  const double h = 1e-4 * omega;                  // for the slopes of the capacitances and chains
  DelayCascade cascade;
  // The faces' series impedance in front of junctions j..e, rising as the
  // square root of the frequency.
  const auto faces = [&](int j, int e) {
    field::Cplx z = 0;
    for (int t = j; t <= e; ++t) z += faces_impedance(t, omega);
    if (z != 0.0) cascade.series(z, z / (2 * omega));
  };
  for (int j = 1; j < lines_; ++j) {
    const Junction& jn = junction_[j];
    if (!jn.chain.empty()) {
      // The chain as the walk has it, one network (its sections inside).
      const int e = jn.chain_end;
      faces(j, e);
      const auto scattering = [&](double w) {
        const field::FieldTwoPort n = chain_network(j, w);
        return DelayCascade::Scattering{n.S11, n.S21, n.S22};
      };
      cascade.network(scattering(omega), scattering(omega + h), scattering(omega - h),
                      line_[j - 1].Z, line_[e].Z, h);
      j = e;
    } else {
      faces(j, j);
      const field::Cplx C = capacitance(j, omega);
      if (C != 0.0) {
        const field::Cplx slope = (capacitance(j, omega + h) - capacitance(j, omega - h)) / (2 * h);
        cascade.shunt(field::Cplx(0, omega) * C, field::Cplx(0, 1) * (C + omega * slope));
      }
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
