// The group delay of S21 of the final structure, for the summary, the
// Touchstone comment and the JSON document.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/numeric.h"
#include "structure/circuit_model.h"

namespace tran {

struct DelayAt {
  real F = 0;        // MHz
  double delay = 0;  // s; NaN where the model gives none
};

// Over the band's dense sweep (when FMIN < FMAX): the least and the most
// delay and where (the first point of equal ones); the spread is their
// difference. None where no point has a delay.
struct BandDelay {
  std::optional<DelayAt> least, most;
};

struct DelayFigures {
  std::vector<DelayAt> listed;         // at the output frequencies
  std::optional<DelayAt> least, most;  // the band's, as BandDelay
};

// The group delay (CircuitModel::group_delay) of the structure in the
// problem state at each of `F` (MHz). Raises the model's faults.
std::vector<DelayAt> delays_at(const CircuitModel& model, const std::vector<real>& F);

// Its least and most over the band's dense sweep, when FMIN < FMAX (else
// none). Raises the model's faults.
BandDelay band_delay(const CircuitModel& model);

// The group delay (s) of the structure in the problem state at each of F.
std::vector<double> group_delays(const CircuitModel& model, const std::vector<real>& F);

// The delays at the output frequencies with the band's least and most.
DelayFigures delay_figures(std::vector<DelayAt> listed, const BandDelay& band);

// The summary's block: a row per frequency, then the band's spread.
std::string group_delay_text(const DelayFigures& d);

// One line for the Touchstone comment: the band's spread, or the delay at
// the single or first and last frequencies of `F` when there is no band.
std::string group_delay_comment(const DelayFigures& d);

}  // namespace tran
