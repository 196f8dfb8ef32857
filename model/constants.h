// The constants of the circuit model, each with its unit and the reason for
// its value. Each has the type in which the formulas use it: a single value
// is widened to extended precision where it meets an intermediate.
#pragma once

#include "base/numeric.h"

namespace tran {

// Air-filled coaxial line (ohm): Z = 60 ln(outer diameter / inner diameter).
inline constexpr real kAirLineImpedance = 60;

// Electrical length per length and angular frequency (rad per mm per
// 10^6 rad/s): 10^6 * 10^-3 m / (3 * 10^8 m/s), the wave speed of an air line.
inline constexpr real kInverseWaveSpeed = 3.333333e-06f;

// FC is in 10^6 rad/s; FC * C * 10^6 is the susceptance (S) of C farads.
inline constexpr xreal kAngularFrequencyUnit = 1000000.0L;

// The step capacitance per cm of circumference of the outer conductor:
// the free-space permittivity over pi (F/cm) scales the main term,
inline constexpr real kPermittivityOverPi = 2.818399e-14f;
// and this (F/cm) the correction (0.8 - ALF) (R - 1.4) for the diameter ratio.
inline constexpr real kCorrectionCapacitance = 1.11e-15f;
inline constexpr real kCorrectionGapRatio = 0.8f;       // ALF at which the correction vanishes
inline constexpr real kCorrectionDiameterRatio = 1.4f;  // R at which the correction vanishes

// Slightly above 1, so that ln((ALF + 1) / (1.001 - ALF)) and
// ln(4 ALF / (1.0001 - ALF^2) + 0.0001) stay finite for ALF = 1 (equal
// impedances); the 0.0001 keeps the second argument positive as ALF nears 0.
inline constexpr real kFirstLogGuard = 1.001f;
inline constexpr real kSecondLogGuard = 1.0001f;
inline constexpr real kSecondLogFloor = 0.0001f;

// pi for the circumference pi B of the outer conductor: 3.1415, coarser than
// the problem's PI (3.141592); with B in mm, 3.1415 B / 10 is in cm.
inline constexpr real kCircumferencePi = 3.1415f;
inline constexpr int kMillimetresPerCentimetre = 10;

}  // namespace tran
