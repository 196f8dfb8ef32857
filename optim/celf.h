// The objective: the largest input reflection |S11| of the structure in
// PAR/DPAR at six equally spaced points of the band FMIN..FMAX (MHz).
#pragma once

#include <concepts>
#include <memory>
#include <utility>

#include "base/numeric.h"
#include "structure/classic_circuit_model.h"
#include "structure/problem_state.h"
#include "structure/trial_objective.h"

namespace tran {

// F receives the band maximum, unless a point's |S11| reaches the threshold
// F0 (RM >= F0): then F is that point's value and the later points are not
// evaluated. F0 is only read.
void CELF(real& F, const real& F0);

// The objective of a search and how its trials may be evaluated: any
// objective one trial after another; CELF's band maximum (celf()) also on
// several threads, where the parallel batches evaluate CELF's band points
// themselves, to the same result.
class SearchObjective {
 public:
  explicit SearchObjective(std::shared_ptr<const TrialObjective> trial)
      : trial_(std::move(trial)) {}
  // Any callable of one trial, void(real& F, const real& F0); implicit, so
  // that a test's objective function serves where a SearchObjective is asked for.
  template <class Evaluate>
  requires std::invocable<const Evaluate&, real&, const real&> &&
      (!std::derived_from<Evaluate, SearchObjective>)
          SearchObjective(Evaluate evaluate)  // NOLINT(google-explicit-constructor)
      : trial_(std::make_shared<Callable<Evaluate>>(std::move(evaluate))) {}
  // CELF, on threads where the search has them.
  static SearchObjective celf();
  void operator()(real& F, const real& F0) const { trial_->evaluate(F, F0); }
  bool celf_on_threads() const { return celf_on_threads_; }

 private:
  template <class Evaluate>
  struct Callable final : TrialObjective {
    explicit Callable(Evaluate e) : evaluate_(std::move(e)) {}
    void evaluate(real& F, const real& F0) const override { evaluate_(F, F0); }
    Evaluate evaluate_;
  };
  std::shared_ptr<const TrialObjective> trial_;
  bool celf_on_threads_ = false;
};

// The objective of the structure (PAR, DPAR) against `threshold`, point by
// point into `band`: after each point `seen(RM)` gets that point's |S11| and
// may return false to give the evaluation up. Returns true when the
// evaluation ran to its end (stopped at the threshold or all six points done),
// false when `seen` gave it up.
template <class Seen>
bool evaluate_band(JunctionWalk& walk, const RealArray10& PAR, const RealArray10& DPAR,
                   real threshold, BandMaximum& band, Seen&& seen) {
  for (int M = 1; M <= kBandPoints; ++M) {
    const real RM = classic_band_point_reflection(walk, M, PAR, DPAR);
    const bool stop = band.stops_at(RM, threshold);
    if (!seen(RM)) return false;
    if (stop) return true;
  }
  return true;
}

}  // namespace tran
