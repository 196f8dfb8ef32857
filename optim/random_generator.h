// The optimiser's own pseudo-random generator: a fixed start, so that every
// search is reproducible.
#pragma once

#include "base/numeric.h"

namespace tran {

class RandomGenerator {
 public:
  // The next deviate N1: sqrt(-2 ln S) cos(e^9 S), then 2 N1 - 1.
  real draw();

  real state() const { return S; }

 private:
  real S = 0.5f;  // always in [0, 1)
};

// The state after one step from S: frac(11 S + 3.141592), with 11 S + 3.141592
// formed exactly and rounded once to single. The state 0, on which ln S is
// undefined, is stepped over: the next state is drawn from it.
real next_generator_state(real S);

// The deviate of a state, computed in double precision (the tests check that
// extended precision gives the same bits on every draw).
real generator_deviate(real S);

}  // namespace tran
