// A model's sampling walk: |S11| of a structure over a list of frequencies,
// fast, for the many walks of the tolerance analysis's samples and of the
// yield design (CircuitModel::sampled_band). Each model's own arithmetic.
#pragma once

#include <span>

#include "base/numeric.h"
#include "structure/structure.h"

namespace tran {

class SampledBand {
 public:
  virtual ~SampledBand() = default;

  // |S11| (single value) of `s` at each frequency F (MHz) into S11 (as
  // many values as F), port 1 referred to R1. A response that is not finite
  // is raised as the fault of the operation (invalid for NaN, else
  // overflow) at its frequency; other faults: the model's walk's.
  virtual void reflections(const Structure& s, std::span<const real> F, std::span<real> S11) = 0;
};

}  // namespace tran
