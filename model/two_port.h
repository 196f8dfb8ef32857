// Reciprocal two-ports and their cascade: the chief header of the circuit
// model.
//
// A two-port is the triple (S11, S21, S22) of scattering parameters, each
// port referred to the characteristic impedance of its own line; S12 equals
// S21 and is not carried. Port 1 faces the input end of the structure.
// Units throughout the model: impedances in ohms, lengths in mm, capacitances
// in farads, angular frequencies FC in 10^6 rad/s (2 pi f with f in MHz).
// The elements: the step capacitance (model/vcs.h), the junction (shunt
// capacitance and impedance step, model/trcap.h) and the line section
// (model/section.h).
#pragma once

#include "base/numeric.h"

namespace tran {

struct TwoPort {
  Complex S11;
  Complex S21;
  Complex S22;
};

// The matched lossless through-connection.
inline constexpr TwoPort kThrough{{0, 0}, {1, 0}, {0, 0}};

// The cascade of two-port A (SA..) followed by B (SB..), A's port 2 meeting
// B's port 1; the result replaces B, A is only read (the outputs may be the
// variables that hold B). Stores DS = 1 - SA22 SB11 in single precision, then
// S11 = SA11 + SA21 SB11 SA21 / DS, S21 = SA21 SB21 / DS and
// S22 = SB22 + SB21 SA22 SB21 / DS.
// Faults: DS = 0 (SA22 SB11 exactly 1) is an invalid operation; a result
// beyond the single range an overflow. Neither occurs for two-ports whose
// reflections are below 1 in magnitude.
void GRAF(const Complex& SA11, const Complex& SA21, const Complex& SA22, Complex& SB11,
          Complex& SB21, Complex& SB22);

}  // namespace tran
