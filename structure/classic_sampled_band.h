// The classic model's sampling walk.
#pragma once

#include <memory>

#include "base/numeric.h"
#include "structure/sampled_band.h"

namespace tran {

// The classic model's junction parts (step capacitance, admittance,
// impedance step) as its exact walk forms them, the reflection carried back
// from the matched output in double precision with the same constants, the
// lines' phase factors advanced by recurrence on a uniform grid and taken
// exactly every 64 points: |S11| within 2e-6 of the exact walk (in practice
// a few single-precision steps) and about 40 times as fast. PI: the problem
// state's, read once here.
std::unique_ptr<SampledBand> make_classic_sampled_band(real PI);

}  // namespace tran
