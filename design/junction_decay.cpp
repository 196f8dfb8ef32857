#include "design/junction_decay.h"

#include <algorithm>
#include <cmath>

#include "model/field/field_model.h"

namespace tran::design {

namespace {

// Nodes even in ln Z: the least length varies smoothly with the gap, so
// linear interpolation between 33 of them (from 5 ohm to a pin of a
// micrometre in 7 mm line) lies within 5e-4 of it, well inside the floor's
// margin, and a design looks it up without a root of the cut-off (each node
// takes one: the table about 5 ms).
constexpr int kNodes = 33;

}  // namespace

JunctionDecayFloor::JunctionDecayFloor(double D, double f, double level, double z_low,
                                       double z_high)
    : f_(f),
      level_(level),
      u_low_(std::log(z_low)),
      u_step_((std::log(z_high) - std::log(z_low)) / (kNodes - 1)) {
  nodes_.reserve(kNodes);
  for (int k = 0; k < kNodes; ++k) {
    const double Z = std::exp(u_low_ + u_step_ * k);
    // tm01_decay(Z, D, L, f) = exp(-alpha L): alpha from a length of 1 mm.
    const double per_mm = -std::log(field::tm01_decay(Z, D, 1, f));
    // A part in 500 over it, so that a section at the floor is clear of the
    // interaction warning's threshold after the interpolation and rounding.
    nodes_.push_back(per_mm > 0 ? std::min(kLongest, 1.002 * std::log(1 / level) / per_mm)
                                : kLongest);
  }
}

double JunctionDecayFloor::length(double Z) const {
  if (!(Z > 0)) return kLongest;
  const double t = (std::log(Z) - u_low_) / u_step_;
  const int k = std::clamp(static_cast<int>(std::floor(t)), 0, kNodes - 2);
  const double w = t - k;
  return std::clamp(nodes_[k] + w * (nodes_[k + 1] - nodes_[k]), 0.0, kLongest);
}

double JunctionDecayFloor::slope(double Z) const {
  if (!(Z > 0)) return 0;
  const double t = (std::log(Z) - u_low_) / u_step_;
  const int k = std::clamp(static_cast<int>(std::floor(t)), 0, kNodes - 2);
  return (nodes_[k + 1] - nodes_[k]) / u_step_ / Z;  // d/dZ = d/du / Z
}

}  // namespace tran::design
