// The final structure's two-ports at a list of frequencies, for the outputs
// beyond the report: the same walk, in the same arithmetic, as the sweep.
#pragma once

#include <span>
#include <vector>

#include "model/two_port.h"
#include "structure/circuit_model.h"

namespace tran {

struct ResponsePoint {
  real F = 0;  // frequency (MHz)
  TwoPort s;   // port 1 referred to R1, port 2 to R2
};

// The structure in the problem state (PAR, DPAR, R1, R2, DIAM1) at each
// frequency of F (MHz), in order, under `model` (the field model's values
// rounded to single precision). Raises the walk's faults (a Fault) at the
// first frequency where one occurs.
std::vector<ResponsePoint> response_at(CircuitModel& model, std::span<const real> F);

// The same; before a fault travels on, `fault_at` is set to the frequency
// (MHz) where it occurred.
std::vector<ResponsePoint> response_at(CircuitModel& model, std::span<const real> F,
                                       real& fault_at);

// The frequencies of the file's list, F(1..NEF).
std::vector<real> listed_frequencies();

}  // namespace tran
