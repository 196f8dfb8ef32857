// The power an air-filled coaxial line carries before the air breaks down,
// from the largest field of the TEM wave, which is on the surface of the
// inner conductor: E = V / (a ln(b / a)) for the voltage V between the
// conductors of radii a < b. The field enhancement at the corner of a step
// between lines is not in this formula.
#pragma once

#include <cmath>

namespace tran {

// The field strength (V/m) at which dry air at sea level breaks down between
// smooth conductors a few millimetres apart: 3 MV/m.
inline constexpr double kAirBreakdownField = 3e6;

// The voltage (V, peak) between the conductors of a line of inner diameter
// d and outer diameter D (mm, 0 < d < D) at which the field on the inner
// conductor reaches E (V/m): E a ln(b / a).
inline double breakdown_voltage(double d, double D, double E) {
  const double a = d / 2 * 1e-3;  // m
  return E * a * std::log(D / d);
}

// The peak power (W) of a sine wave whose peak voltage is V on a matched line
// of impedance Z (ohm): V^2 / (2 Z).
inline double peak_power(double V, double Z) { return V * V / (2 * Z); }

// The standing wave's voltage maximum is (1 + |S11|) times the matched
// wave's: the power falls by that factor squared.
inline double mismatch_derating(double s11) { return 1 / ((1 + s11) * (1 + s11)); }

}  // namespace tran
