// What the command line asks for beyond the plain run. A run without
// arguments uses the defaults, which are exactly the plain run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tolerance/tolerance_spec.h"

namespace tran {

// Equally spaced frequencies (MHz) from start to stop inclusive.
struct SweepSpec {
  double start = 0;
  double stop = 0;
  std::int32_t points = 0;
};

// The circuit model the walk uses.
enum class ModelKind { classic, field };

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
  std::optional<ToleranceSpec> tolerance;  // --tolerance: the analysis after the run
  std::optional<std::int32_t> samples;     // its sample size (default 1000)
  std::optional<std::uint64_t> seed;       // its seed (default 1)
  std::optional<double> goal;              // return loss (dB) the band must keep (default 20)
  std::optional<std::string> json;         // JSON document to write; "-" standard output
};

}  // namespace tran
