// The optimiser's working values, and the two steps of a trial that do not
// depend on how its objective is evaluated: drawing its point around the
// batch centre, and the verdict on its objective. X is PAR and DX is DPAR.
#pragma once

#include <cstdint>

#include "base/numeric.h"
#include "structure/problem_state.h"

namespace tran {

inline constexpr real kMinLength = 1e-06f;   // mm: floor of a trial length
inline constexpr real kMinImpedance = 5;     // ohm: floor of a trial impedance
inline constexpr real kStopObjective = 100;  // a trial objective above this ends the run

// The parameters a trial varies, in the order they draw: the lengths
// I = 1..IMAX first, then the impedances, skipping what the mode (and in mode
// 3 the masks) keeps fixed. The same for every trial of a search.
struct DrawPlan {
  struct Entry {
    bool length;  // PAR(i), else DPAR(i)
    int i;
  };
  int count = 0;  // draws per trial
  Entry order[2 * kMaxSections] = {};
};

// Whether a search varies PAR(i), or DPAR(i) (1 <= i <= IMAX), by the mode
// OPTREG of the problem state: 1 the lengths alone, 2 the impedances alone,
// 3 those whose mask MASKA(i), or DMASKA(i), is not exactly 0, any other mode
// every length and impedance. Says nothing of whether a search runs (OPTREG
// not 0).
bool search_varies_length(int i);
bool search_varies_impedance(int i);
// The same rule for a problem's OPTREG and a section's mask MASKA (DMASKA).
bool search_varies_length(std::int32_t OPTREG, real MASKA);
bool search_varies_impedance(std::int32_t OPTREG, real DMASKA);

// The plan of the problem state's OPTREG, IMAX, MASKA and DMASKA: the
// lengths and then the impedances that the search varies.
DrawPlan plan_draws();

struct SearchState {
  RealArray10 X0, X0D;    // best point so far
  RealArray10 XX, XXD;    // centre of the current batch
  RealArray10 SAX, SAXD;  // upper limits: twice the starting values
  real F0 = 0;            // best objective so far
  real F = 0;             // objective of the latest trial
  real HR = 0;            // current relative step size
  DrawPlan draws;
};

// The state a search begins with, from the point in PAR/DPAR: best point and
// centre at the start, limits twice the start, F = 100, HR = H1.
SearchState start_search();

// The draws the search from `st` makes over all its stages, or `at_most`
// when that is fewer.
std::int64_t draws_of_search(const SearchState& st, std::int64_t at_most);

// A trial value around the centre: centre * HR * N1 + centre, rounded once
// (overflow is a fault), limited to twice the starting value and then
// floored.
inline real trial_value(real centre, real HR, real N1, real upper, bool length) {
  real x = store((static_cast<xreal>(centre) * HR) * N1 + centre);
  if (x >= upper) x = upper;
  if (length ? x <= 0 : x <= kMinImpedance) x = length ? kMinLength : kMinImpedance;
  return x;
}

// Draws the varied parameters of one trial into X and DX, each with the next
// deviate that `deviate()` gives. A fault leaves the parameters drawn before
// it in X and DX.
template <class Deviates>
void draw_trial(const SearchState& st, Deviates&& deviate, RealArray10& X, RealArray10& DX) {
  for (int n = 0; n < st.draws.count; ++n) {
    const DrawPlan::Entry e = st.draws.order[n];
    const real N1 = deviate();
    if (e.length) {
      X(e.i) = trial_value(st.XX(e.i), st.HR, N1, st.SAX(e.i), true);
    } else {
      DX(e.i) = trial_value(st.XXD(e.i), st.HR, N1, st.SAXD(e.i), false);
    }
  }
}

// The verdict on a trial whose objective is st.F and whose point is X, DX:
// above 100 the run ends (OptimiserStop); at or below the best it becomes the
// best point.
void judge_trial(SearchState& st, const RealArray10& X, const RealArray10& DX);

}  // namespace tran
