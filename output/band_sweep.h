// The band's dense sweep of a run, computed once for every output that
// formats it: the summary's and the JSON document's worst in band and
// insertion loss (worked out once too), the picture's worst in band.
#pragma once

#include <exception>
#include <optional>
#include <vector>

#include "structure/circuit_model.h"
#include "structure/response.h"

namespace tran {

// What the summary and the JSON document give of the dense sweep: its worst
// |S11| (single precision, as the walk stores it) and its least and most
// insertion loss -20 log10 |S21| (dB), each at its frequency (MHz; the
// first point of the sweep where several share the figure).
struct BandSweepFigures {
  double worst = -1;
  real worst_at = 0;
  double least_loss = 0, most_loss = 0;
  real least_loss_at = 0, most_loss_at = 0;
};

class BandSweep {
 public:
  // The response by `model` at band_sweep_frequencies() of the final
  // structure, computed on the first call and kept (the structure does not
  // change after the run). A fault of the sweep is kept too and thrown
  // again, as met, on every call, with `at` its frequency (MHz).
  const std::vector<ResponsePoint>& points(CircuitModel& model, real& at);

  // The figures of those points, worked out on the first call and kept; a
  // fault of the sweep is thrown as points() throws it.
  const BandSweepFigures& figures(CircuitModel& model, real& at);

 private:
  std::optional<std::vector<ResponsePoint>> points_;
  std::optional<BandSweepFigures> figures_;
  std::exception_ptr fault_;
  real at_ = 0;
};

}  // namespace tran
