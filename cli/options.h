// What the command line asks for beyond the plain run. A run without
// arguments uses the defaults, which are exactly the plain run.
#pragma once

#include <optional>
#include <string>

#include "output/exports.h"
#include "structure/circuit_model.h"
#include "structure/sweep_frequencies.h"

namespace tran {

struct Options {
  bool help = false;
  bool version = false;
  bool check = false;                          // read tran.dat and report on it only
  bool summary = false;                        // design summary after the run
  std::optional<std::string> touchstone;       // Touchstone file to write
  std::optional<double> touchstone_reference;  // single reference (ohm): version 1.1 file
  std::optional<SweepSpec> sweep;              // frequencies for the extra outputs
  std::optional<std::string> plot;             // SVG file to write
  ModelKind model = ModelKind::classic;
  double goal = 20;  // return loss (dB) the summary's band must keep; 0 < goal <= 100
  // The folder to run in (-C DIR): its tran.dat and tran1.dat. The exports'
  // paths are made absolute against the folder tran was started in.
  std::optional<std::string> directory;
};

// The exports the options ask for.
inline ExportRequest export_request(const Options& options) {
  return {options.touchstone, options.touchstone_reference, options.sweep, options.plot};
}

}  // namespace tran
