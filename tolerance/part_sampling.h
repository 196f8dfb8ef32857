// The samples of a part (a model made with a PartGeometry that is not
// plain): each machined part walked over the band with its own lines (their
// impedances from the machined diameters and fillings, phase velocity and
// loss) and each junction's capacitance taken to first order in the
// deviations, instead of solving every machined junction by mode matching.
//
// The approximation. A sample's S11 at each frequency is
//   S11 = W(sample) + [S11 exact (nominal) - W(nominal)],
// W the walk of the lines (field::filled_line) with a shunt C_j at each
// junction, the junctions taken apart; C_j = C_j(nominal, static) + sum over
// the diameters v of dC_j/dv dv, dC_j/dv the central difference of the part
// walk's static capacitance at v +- its tolerance (so the secant across the
// band). The bracket, the nominal's exact walk less W, carries what W leaves
// out at its nominal value: the capacitances' rise with the frequency, close
// junctions cascaded as one network, the faces' conductor loss, the TM
// modes that propagate. What is left: the change of those with the
// dimensions, and the capacitances' second order. Against the exact walk
// (a model made with each machined geometry) on samples of an N to 3.5 mm
// adapter with a PTFE bead and +-0.02 mm on every length and diameter: |S11|
// within 3e-4 over 0.1-18 GHz (tests/tolerance/part_tolerance_test.cpp
// holds it to 5e-4), where the tolerances move it by 1.7e-2.
#pragma once

#include <complex>
#include <memory>
#include <span>
#include <vector>

#include "model/field/filled_line.h"
#include "structure/circuit_model.h"
#include "structure/structure.h"
#include "tolerance/band_reflection.h"
#include "tolerance/machined_part.h"
#include "tolerance/toleranced_values.h"

namespace tran {

// What every sample of one part shares: the nominal's capacitances and their
// slopes, and the bracket at each frequency of F. Made once per analysis;
// read by the evaluators of every thread.
class PartSamplingBasis {
 public:
  // The part `nominal` under `setup` (its geometry not plain) with the
  // toleranced `values` (part_toleranced_values, each of its geometry
  // makeable: part_tolerance_problem empty), over F (MHz, 0 or more), its
  // walks on `threads` threads (the same basis on any number). Faults:
  // those of the part's walk.
  PartSamplingBasis(const Structure& nominal, const ModelSetup& setup,
                    const std::vector<TolerancedValue>& values, std::span<const real> F,
                    int threads = 1);

  // |S11| of the machined part `m` (its deviations those of `values`) at
  // every frequency of F into S11, each part rounded to single precision.
  void reflections(const MachinedPart& m, std::span<real> S11) const;

  const ModelSetup& setup() const { return setup_; }
  std::size_t values() const { return values_; }

 private:
  // W at each frequency of F of the lines of (s, g) with capacitances C
  // (F, by junction 1..IMAX+1), into S11.
  void walk(const Structure& s, const PartGeometry& g, const double* C,
            std::vector<std::complex<double>>& S11) const;
  ModelSetup setup_;
  std::vector<double> F_;  // MHz
  std::size_t values_ = 0;
  int junctions_ = 0;
  double C0_[kMaxSections + 2] = {};  // by junction j (1..IMAX+1)
  std::vector<double> slope_;         // dC_j/dv (F/mm) at [j * values + v]
  std::vector<std::complex<double>> bracket_;
  // Without a conductivity: each section's line of 1 ohm at [k * junctions_ +
  // i] (frequency k, section i); empty with one.
  std::vector<field::LossyLine> unit_lines_;
  // On a uniform grid F without a conductivity: its step (rad/s) and each
  // section's gamma / omega (s/m); 0 and empty otherwise.
  static constexpr std::size_t kExactEvery = 64;
  double grid_step_ = 0;
  std::vector<std::complex<double>> gamma_per_omega_;
};

// An evaluator of the samples by `basis` (BandReflection::reflections takes
// a structure under the nominal geometry with no deviations).
std::unique_ptr<BandReflection> make_part_sampling(std::shared_ptr<const PartSamplingBasis> basis);

}  // namespace tran
