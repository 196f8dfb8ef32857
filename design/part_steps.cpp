/*
 * Interpolates a coaxial junction's capacitance, and its slopes by the two impedances, between
 * mode solutions at nodes evenly spaced in log impedance. cell() gathers the four nodes around an
 * impedance pair through node(), which keeps solved ones in a mutex-guarded map; at() then needs
 * only arithmetic per frequency.
 */
#include "design/part_steps.h"

#include <bit>
#include <cmath>

#include "model/field/coax_modes.h"
#include "model/field/line_filling.h"

namespace tran::design {

namespace {

double impedance_of_node(std::int64_t n) {
  return std::exp(static_cast<double>(n) * kImpedanceNode);
}

field::CoaxRegion region(double Z, double outer, double permittivity) {
  const field::LineFilling filling{permittivity, 0};
  return {field::filled_line_inner_diameter(Z, outer, filling) / 2, outer / 2, permittivity};
}

}  // namespace

StepAt JunctionCell::at(double omega) const {
  // Linear in frequency squared between the values at 0 and omega_top_: half of omega_top_ gives w
  // = 0.25.
  const double w = omega_top_ > 0 ? (omega / omega_top_) * (omega / omega_top_) : 0;
  std::array<double, 4> c{};
  for (std::size_t n = 0; n < 4; ++n) c[n] = low_[n] + (top_[n] - low_[n]) * w;
  const double u = fu_, v = fv_;
  StepAt r;
  r.C = (1 - u) * (1 - v) * c[0] + u * (1 - v) * c[1] + (1 - u) * v * c[2] + u * v * c[3];
  // The chain rule: du_ and dv_ turn slopes per node step into slopes per ohm.
  r.d_in = ((1 - v) * (c[1] - c[0]) + v * (c[3] - c[2])) * du_;
  r.d_out = ((1 - u) * (c[2] - c[0]) + u * (c[3] - c[1])) * dv_;
  return r;
}

std::array<double, 2> PartJunctionNodes::node(const Key& key) {
  {
    const std::lock_guard lock(mutex_);
    if (const auto it = nodes_.find(key); it != nodes_.end()) return it->second;
  }
  const auto value = [](std::int64_t bits) { return std::bit_cast<double>(bits); };
  // Solved with the mutex released, so other threads can go on; two missing the same key both
  // solve it, and emplace keeps the first.
  const field::JunctionModes m(region(impedance_of_node(key[0]), value(key[2]), value(key[4])),
                               region(impedance_of_node(key[1]), value(key[3]), value(key[5])),
                               kDesignJunctionModes);
  const std::array<double, 2> c{m.capacitance(0).real(), m.capacitance(omega_top_).real()};
  const std::lock_guard lock(mutex_);
  nodes_.emplace(key, c);
  return c;
}

JunctionCell PartJunctionNodes::cell(const PartLineSide& in, const PartLineSide& out) {
  const double u = std::log(in.Z) / kImpedanceNode, v = std::log(out.Z) / kImpedanceNode;
  // floor, unlike a cast, keeps the fraction in [0, 1) below 1 ohm: u = -0.3 gives node -1,
  // fraction 0.7.
  const auto u0 = static_cast<std::int64_t>(std::floor(u));
  const auto v0 = static_cast<std::int64_t>(std::floor(v));
  JunctionCell c;
  c.omega_top_ = omega_top_;
  c.fu_ = u - static_cast<double>(u0);
  c.fv_ = v - static_cast<double>(v0);
  c.du_ = 1 / (kImpedanceNode * in.Z);
  c.dv_ = 1 / (kImpedanceNode * out.Z);
  const auto bits = [](double x) { return std::bit_cast<std::int64_t>(x); };
  for (std::size_t n = 0; n < 4; ++n) {
    // The corner order at() weights by: n = 2 is (u0, v0 + 1). Diameters and permittivities must
    // match bit for bit to share a node.
    const Key key{u0 + static_cast<std::int64_t>(n % 2),
                  v0 + static_cast<std::int64_t>(n / 2),
                  bits(in.outer),
                  bits(out.outer),
                  bits(in.permittivity),
                  bits(out.permittivity)};
    const std::array<double, 2> value = node(key);
    c.low_[n] = value[0];
    c.top_[n] = value[1];
  }
  return c;
}

}  // namespace tran::design
