// The fit of the rise of the step capacitance with frequency that
// model/step_rise_table.h describes, at one step, from mode matching.
#pragma once

#include <array>

#include "model/field/step_rise_table.h"

namespace tran::field {

// TM modes in the narrower line of the mode matching runs behind the fit for
// the step between the lines Zs < Zl (ohm): twice the narrower gap over the
// height of the step, from 80 to 640. A small step needs the modes to resolve
// its height; with fewer its rise comes out too large.
int rise_modes(double zs, double zl);

// x01 (1 - aS / b), c1..c6 of that step: the mode matching rise at 40 wave
// numbers spread evenly up to 95% of x01, fitted. x01 is stored times the
// wider gap, which is close to pi for every line and varies slowly over the
// grid.
std::array<double, kRiseValues> fit_step_rise(double zs, double zl);

// rho of the fit at u = (k b / x01)^2.
double rise_of_fit(const std::array<double, kRiseValues>& v, double u);

}  // namespace tran::field
