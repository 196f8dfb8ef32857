// The starts of the design's global element beyond the textbook ones, and
// their first solves spread over the processors.
//
// The textbook starts (the file's values, the Chebyshev and binomial
// transformers) share every value a restricted run varies when only the
// lengths are free (all quarter waves) and nearly so when only the
// impedances or the masks' values are; under binding workshop limits they
// are all projected to the same corner. The spread starts vary just the
// values the run varies, each brought within the bounds.
#pragma once

#include <vector>

#include "design/circuit_physics.h"
#include "design/minimax.h"

namespace tran::design {

// Whether the run needs the spread starts: not every length and impedance
// varied, a band wider than 6:1 under the field model (`field`), or a bound
// that the start (brought within the bounds) touches.
bool needs_spread_starts(const MinimaxProblem& problem, bool all_varied, bool field);

// `count` deterministic starts around problem.start: each varied length
// times a factor in [0.4, 1.6] and each varied impedance times one in
// [1/1.5, 1.5] (logarithmically even), from a Halton sequence so that the
// starts cover the box evenly; each brought within the bounds. A length held
// at its lower bound spreads from it to twice it; one above two quarter
// waves (`quarter_wave`, mm, at the band's centre; 0: no such cap) spreads
// around two quarter waves.
std::vector<Lines> spread_starts(const MinimaxProblem& problem, int count, double quarter_wave = 0);

// One solve (`rounds` rounds) from each start, on `threads` threads (1 or
// more), each with its own copy of `physics`: the results in the order of
// the starts, the same for any number of threads.
std::vector<MinimaxResult> screen_starts(const CircuitPhysics& physics,
                                         const MinimaxProblem& problem,
                                         const std::vector<Lines>& starts, int threads,
                                         int rounds = 1);

// The minimax design under the classic model's physics from `start`, a
// start for a design under the field model over a band so wide (over 6:1)
// that the field's own starts lie far from its optimum.
Lines classic_design(const CircuitPhysics& field, const MinimaxProblem& problem,
                     const Lines& start);

}  // namespace tran::design
