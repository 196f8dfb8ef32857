// The impedance the input of the final structure sees along the part, as a
// time-domain reflectometer shows it (--tdr): the step response of S11 in
// low-pass mode, computed from the model's S11 on a harmonic grid.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "structure/circuit_model.h"
#include "structure/sweep_frequencies.h"

namespace tran {

// The Kaiser window's shape parameter: beta 6, the "normal" window of the
// usual network analysers' time domain, whose step rises from 10% to 90% in
// about 1 / (the highest frequency) (kRiseTimeByTop).
inline constexpr double kTdrKaiserBeta = 6;
inline constexpr double kRiseTimeByTop = 0.99;  // rise time (s) times the top frequency (Hz)

struct TdrProfile {
  double rise_time = 0;             // s, the step's 10-90% rise time asked for
  double top = 0;                   // Hz, the highest harmonic: kRiseTimeByTop / rise_time
  double step = 0;                  // Hz, the spacing of the harmonics
  int harmonics = 0;                // N: the harmonics step, 2 step, ..., N step = top
  std::vector<real> F;              // MHz, the harmonics as the walk takes them (single values)
  double dc = 0;                    // S11 at 0 Hz, extrapolated
  std::vector<double> time;         // s, from 0, every sample of the profile
  std::vector<double> reflection;   // the step response of S11 at each time
  std::vector<double> impedance;    // ohm, R1 (1 + reflection) / (1 - reflection)
  double speed = 0;                 // m/s, the model's wave speed (distance = speed time / 2)
  std::vector<double> junction_mm;  // position (mm) of each junction along the part
  std::string note;                 // when the harmonics were capped: what that costs; else empty
};

// The profile of the structure in the problem state under `model`:
// - the rise time `rise_time` (s), or kRiseTimeByTop / the top frequency of
//   the band (FMAX), else of `sweep`, else of the listed frequencies;
// - harmonics k step (k = 1..N) up to top = kRiseTimeByTop / rise time, N
//   chosen so that the period 1 / step is 64 round trips of the part plus
//   40 rise times (at least 64 harmonics, at most 3000: `note` says what a
//   period of fewer than 16 round trips costs);
// - S11 at 0 Hz extrapolated from the first four harmonics as even in the
//   frequency (the cubic in f^2 through them), imaginary part 0;
// - the spectrum 0..N weighted by the upper half of a Kaiser window (beta
//   kTdrKaiserBeta) of 2 (N + 1) points, w(k) = I0(beta sqrt(1 - (k / (N +
//   1))^2)) / I0(beta), as scikit-rf's step_response takes it;
// - the impulse response on 16 (N + 1) samples of the period (irfft), summed
//   from the period's start into the step response, kept from time 0 to
//   the round trip plus 4 rise times.
// Raises the walk's faults; a top frequency above the single range or no
// frequency to take it from: std::invalid_argument with the reason.
TdrProfile tdr_profile(CircuitModel& model, std::optional<double> rise_time,
                       const std::optional<SweepSpec>& sweep);

// The profile as CSV: a comment line (# ...) with the grid, the window and
// the value at DC at full precision, a head line, then time (ps), distance
// (mm), impedance (ohm) and reflection per sample.
std::string tdr_csv(const TdrProfile& p);

}  // namespace tran
