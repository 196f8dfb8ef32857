// The problem state: the four shared blocks every routine reads directly, and
// the driver's list of sweep frequencies. Filled once from "tran.dat"; after
// that only the optimiser writes PAR(1..IMAX) and DPAR(1..IMAX).
#pragma once

#include <cstdint>

#include "base/numeric.h"

namespace tran {

// A fixed array indexed from 1, as the whole program counts: A(1) .. A(N).
template <typename T, int N>
struct Array1 {
  T v[N] = {};
  T& operator()(int i) { return v[i - 1]; }
  const T& operator()(int i) const { return v[i - 1]; }
  static constexpr int size() { return N; }
};

using RealArray10 = Array1<real, 10>;

inline constexpr int kMaxSections = 9;      // IMAX: the structure needs DPAR(IMAX+1)
inline constexpr int kMaxFrequencies = 50;  // NEF

// The equally spaced points of the band FMIN..FMAX at which the objective
// evaluates the structure (and for which a walker keeps values apart).
inline constexpr int kBandPoints = 6;

struct CommqqBlock {
  real PI = 0;            // 3.141592, not the single value nearest to pi
  Complex IM1;            // (0, 1)
  std::int32_t IMAX = 0;  // number of line sections, 0..9
};

struct OptBlock {
  real H1 = 0;              // initial relative step size
  real RED = 0;             // factor applied to the step size after each stage
  real EPS = 0;             // final step size
  std::int32_t LIM = 0;     // trials per batch
  std::int32_t LIM1 = 0;    // batches per stage
  std::int32_t OPTREG = 0;  // 0 none, 1 lengths, 2 impedances, 3 masked, else all
};

struct Opt1Block {
  RealArray10 PAR;     // section lengths (mm)
  RealArray10 DPAR;    // section impedances (ohm); DPAR(IMAX+1) holds R2
  RealArray10 MASKA;   // not exactly 0: PAR(I) may vary in mode 3
  RealArray10 DMASKA;  // the same for DPAR(I)
};

struct ClfBlock {
  real DIAM1 = 0;     // outer conductor diameter (mm); 0 switches the step capacitances off
  RealArray10 DIAM2;  // read and kept, used by no computation
  real FMIN = 0;      // optimisation band (MHz)
  real FMAX = 0;
  real R1 = 0;  // input line impedance (ohm)
  real R2 = 0;  // output line impedance (ohm)
};

struct DriverData {
  Array1<real, kMaxFrequencies> F;  // sweep frequencies (MHz)
  std::int32_t NEF = 0;             // number of sweep frequencies; 0 or less sweeps nothing
};

inline CommqqBlock COMMQQ;
inline OptBlock OPT;
inline Opt1Block OPT1;
inline ClfBlock CLF;
inline DriverData DRIVER;

// Everything back to 0, as at program start.
void reset_problem_state();

// The state as a run begins: everything 0, then PI = 3.141592 and IM1 = (0, 1).
void start_problem_state();

// A problem as read (from "tran.dat" or a part file), before any search: the
// controls, the band, the lines, the masks, the frequencies and the start
// values. It travels as a value; the state is filled from it where the run
// needs it.
struct Problem {
  std::int32_t IMAX = 0;
  OptBlock controls;  // H1 RED EPS LIM LIM1 OPTREG
  Opt1Block values;   // PAR, DPAR (DPAR(IMAX+1) = R2) and their masks
  ClfBlock lines;     // DIAM1, DIAM2, FMIN, FMAX, R1, R2
  DriverData report;  // F, NEF
};

// The problem the state holds now.
Problem problem_in_state();

// The state as a run begins (start_problem_state()), then `problem` in it.
void load_problem_state(const Problem& problem);

}  // namespace tran
