// The band's dense sweep of a run, computed once for every output that
// formats it: the summary's and the JSON document's worst in band and
// insertion loss, the picture's worst in band.
#pragma once

#include <exception>
#include <optional>
#include <vector>

#include "structure/circuit_model.h"
#include "structure/response.h"

namespace tran {

class BandSweep {
 public:
  // The response by `model` at band_sweep_frequencies() of the final
  // structure, computed on the first call and kept (the structure does not
  // change after the run). A fault of the sweep is kept too and thrown
  // again, as met, on every call, with `at` its frequency (MHz).
  const std::vector<ResponsePoint>& points(CircuitModel& model, real& at);

 private:
  std::optional<std::vector<ResponsePoint>> points_;
  std::exception_ptr fault_;
  real at_ = 0;
};

}  // namespace tran
