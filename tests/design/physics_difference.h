// The central difference of a circuit physics' |S11|^2 by one section's
// length or impedance: what the analytic derivatives are checked against.
#pragma once

#include <cstddef>

#include "design/circuit_physics.h"

namespace tran::design::testing {

// d|S11|^2 / d length(i) (1/mm) or / d impedance(i) (1/ohm) at f (MHz), with
// a step of 1e-6 of the value; leaves `physics` set to a neighbour of `lines`.
inline double central_difference(CircuitPhysics& physics, const Lines& lines, int i, bool length,
                                 double f) {
  const auto at = static_cast<std::size_t>(i);
  Lines up = lines, down = lines;
  double& u = (length ? up.length : up.impedance)[at];
  double& d = (length ? down.length : down.impedance)[at];
  const double h = 1e-6 * u;
  u += h;
  d -= h;
  physics.set(up);
  const double pu = physics.reflection_power(f);
  physics.set(down);
  const double pd = physics.reflection_power(f);
  return (pu - pd) / (2 * h);
}

}  // namespace tran::design::testing
