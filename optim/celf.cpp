#include "optim/celf.h"

#include "structure/junction_walk.h"

namespace tran {

void CELF(real& F, const real& F0) {
  static JunctionWalk walk;  // the objective's own capacitances, apart from the sweep's
  F = 0;
  BandMaximum band;
  evaluate_band(walk, OPT1.PAR, OPT1.DPAR, F0, band, [&](real) {
    F = band.F;
    return true;
  });
}

}  // namespace tran

namespace tran {

namespace {

// CELF as the search's objective object, called without a further pointer.
struct CelfObjective final : TrialObjective {
  void evaluate(real& F, const real& F0) const override { CELF(F, F0); }
};

}  // namespace

SearchObjective SearchObjective::celf() {
  SearchObjective objective(std::make_shared<CelfObjective>());
  objective.celf_on_threads_ = true;
  return objective;
}

}  // namespace tran
