// The objective of the field model made with a part's geometry.
#pragma once

#include <memory>

#include "structure/circuit_model.h"
#include "structure/trial_objective.h"

namespace tran {

// CELF's contract with the part's field model: F receives the largest |S11|
// of the structure in PAR/DPAR (the rest from the problem state) at the six
// band points, each |S11| the model's band_point_reflection (the part's walk
// with its bores and fillings: a line's inner diameter follows from its
// impedance, bore and filling), unless a point's |S11| reaches the threshold
// F0; then F is that point's value and the later points are not evaluated.
// A trial point that no part has, where the inner conductor of a line is as
// wide as the bore of the next (the lines share no annulus at a junction),
// reflects wholly: F = 1, which the search never accepts. Its own model
// instance, made with `setup` (the part's geometry and materials), keeps the
// junctions of the trials it walked: one trial after another, never on
// several threads at once. Faults: the walk's.
class PartObjective final : public TrialObjective {
 public:
  explicit PartObjective(const ModelSetup& setup);
  void evaluate(real& F, const real& F0) const override;

 private:
  std::unique_ptr<CircuitModel> model_;
  PartGeometry geometry_;
};

}  // namespace tran
