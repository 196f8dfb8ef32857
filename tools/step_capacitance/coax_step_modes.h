// The concentric coaxial step at a frequency, by mode matching: the TEM mode
// and the TM0n modes of both lines (the only ones a concentric step excites),
// matched over the junction plane, and the step's shunt capacitance at that
// frequency.
//
// Geometry as in coax_step_field.h, with b = 1 (lengths in units of b): the
// line of the larger inner radius aL (the smaller gap) meets the line of the
// smaller inner radius aS; at z = 0 the aperture aL < r < b is common to both
// and the annulus aS < r < aL is the face of the inner conductor. The
// transverse electric field of the wider line is that of the narrower one on
// the aperture and 0 on the face; the magnetic field is continuous on the
// aperture. Each line carries N TM modes, the wider one round(N x its gap /
// the narrower gap) of them, so that both resolve the same radial detail (the
// ratio that gives the right behaviour at the edge).
//
// Below the first TM cut-off every TM mode is evanescent, the TEM modes of the
// two lines couple only to each other and to the TM modes, and the junction
// seen by the TEM modes is exactly a shunt susceptance at z = 0 followed by the
// ideal impedance step. The susceptance is omega C(k); the static limit C(0)
// is the electrostatic step capacitance.
#pragma once

#include <complex>
#include <vector>

#include "model/field/coax_modes.h"
#include "tools/step_capacitance/coax_step_field.h"

namespace tran::field {

// The step capacitance / (eps0 b) at the free-space wave number kb (k times
// the outer radius, 0 <= kb < the lowest TM01 cut-off of the two lines) with
// `modes` TM modes in the narrower line (>= 1). 0 for a1 == a2. Throws
// std::invalid_argument for radii outside 0 < a < 1 (b must be 1), for kb
// outside that range or for modes < 1.
double mode_matching_capacitance(const StepGeometry& geometry, double kb, int modes);

// The same at several wave numbers, sharing the modes and their coupling.
std::vector<double> mode_matching_capacitances(const StepGeometry& geometry,
                                               const std::vector<double>& kb, int modes);

// Two steps apart: the line of inner radius aP (z < 0), a section of inner
// radius aQ and length `length` (units of b), the line of inner radius aR;
// b = 1, every radius in (0, 1), aQ unlike aP and aR. The TEM reflection at the
// first step, at the wave number kb (> 0, below every TM01 cut-off), with
// every line matched in every mode:
// - coupled: from the generalised scattering matrices of the two steps (TEM
//   and TM0n modes, `modes_per_gap` TM modes per unit of gap in each line,
//   at least 4), cascaded across the section with every mode: the TM fields of
//   one step reach the other, decayed by exp(-alpha L);
// - independent: the same matrices with only their TEM entries cascaded, as
//   the field model takes the junctions (each with its own TM fields).
// Throws std::invalid_argument for arguments outside these ranges.
struct TwoSteps {
  std::complex<double> coupled;
  std::complex<double> independent;
};
TwoSteps two_steps(double aP, double aQ, double aR, double length, double kb, double modes_per_gap);

}  // namespace tran::field
