// The samples of a tolerance analysis one by one: sample n's deviations and
// its walk over the band, the same for the analysis and for a design that
// judges many structures by the same samples (common random numbers).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "structure/circuit_model.h"
#include "structure/structure.h"
#include "tolerance/band_reflection.h"
#include "tolerance/tolerance_spec.h"
#include "tolerance/toleranced_values.h"

namespace tran {

// The deviations (mm) of `values` in sample `index` under request.seed and
// request.distribution: each value's tolerance times a uniform draw on
// [-1, 1), or a third of it times a standard normal one. They depend on the
// seed, the index and the tolerances alone, never on the nominal values.
std::vector<double> sample_deviations(const ToleranceRequest& request,
                                      const std::vector<TolerancedValue>& values,
                                      std::int32_t index);

// One sample walked over the band.
struct SampleWalk {
  bool failed = false;     // a geometry that cannot be made, or a walk that faulted
  std::string fault;       // why, when failed
  double return_loss = 0;  // the worst over the band (dB); -inf when failed
  std::size_t worst = 0;   // the index in F of that worst point (the first of equal ones)
};

// Sample `index` of `nominal` machined (values: toleranced_values(nominal,
// request.tolerance, model, geometry), not empty) walked by `sampling` over F
// (not empty), its |S11| left in S11 (as many values as F). A geometry that
// is not plain: the part machined (machined_part) and walked by
// part_reflections.
SampleWalk walk_sample(BandReflection& sampling, const Structure& nominal,
                       const std::vector<TolerancedValue>& values, const ToleranceRequest& request,
                       ModelKind model, std::span<const real> F, std::int32_t index,
                       std::span<real> S11, const PartGeometry& geometry = PartGeometry{});

// |S11| over F of `nominal` (under `geometry`) machined with `deviations` of
// `values`, by `evaluator`: the machined structure's reflections, or a
// part's part_reflections. Faults: the evaluator's.
void machined_reflections(BandReflection& evaluator, const Structure& nominal,
                          const PartGeometry& geometry, const std::vector<TolerancedValue>& values,
                          const std::vector<double>& deviations, ModelKind model,
                          std::span<const real> F, std::span<real> S11);

}  // namespace tran
