// |S11| of a structure at a list of frequencies, by the chosen circuit model,
// for a structure given as a value: many structures on many threads at once,
// one evaluator per thread.
#pragma once

#include <memory>
#include <span>

#include "base/numeric.h"
#include "structure/circuit_model.h"
#include "structure/structure.h"
#include "tolerance/machined_part.h"

namespace tran {

class BandReflection {
 public:
  virtual ~BandReflection() = default;

  // |S11| (stored single value) of `s` at each frequency F (MHz) into
  // S11 (as many values as F), port 1 referred to R1. Faults: those of the
  // model's walk (a Fault), at the first frequency where one occurs.
  virtual void reflections(const Structure& s, std::span<const real> F, std::span<real> S11) = 0;

  // The same of a part as machined (its structure under its own bores and
  // fillings), for the evaluators of a model made with a part's geometry:
  // the exact one (a model made with the machined geometry) and the part's
  // sampling one (tolerance/part_sampling.h). Any other raises
  // std::logic_error: the analysis never hands it a part.
  virtual void part_reflections(const MachinedPart& m, std::span<const real> F,
                                std::span<real> S11);
};

// How the classic model is computed.
enum class Arithmetic {
  // The circuit model itself (CircuitModel::response): the summary's
  // values to the bit.
  exact,
  // Its junction parts (step capacitance, admittance, impedance step) as
  // exact, the reflection carried back from the matched output in double
  // precision with the same constants, the lines' phase factors advanced by
  // recurrence on a uniform grid: |S11| within 2e-6 of the exact walk (in
  // practice a few single-precision steps) and about 40 times as fast, for
  // the many walks of a sample. The field model's walk with its step capacitances
  // looked up once per structure: the same bits as exact. A part's samples:
  // tolerance/part_sampling.h.
  sampling,
};

// An evaluator of the classic model or of the field model, made with
// `setup` (its materials). Reads nothing of the problem state after it is
// made. With Arithmetic::sampling a
// response that is not finite is raised as the fault of the operation
// (invalid for NaN, else overflow) at its frequency.
std::unique_ptr<BandReflection> make_band_reflection(ModelKind model,
                                                     Arithmetic arithmetic = Arithmetic::exact,
                                                     const ModelSetup& setup = {});

}  // namespace tran
