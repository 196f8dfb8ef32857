/*
 * Sets up a search from the problem state and gives the verdict on each trial. The starting
 * parameters become both the best point and the centre, and the draw plan is fixed then, so the
 * draw count relies on it. The verdict reads the objective held in the state, which must be set
 * before the call.
 */
#include "optim/search_state.h"

#include <algorithm>

#include "base/fault.h"
#include "optim/optimiser_stop.h"

namespace tran {

bool search_varies_length(std::int32_t OPTREG, real MASKA) {
  return OPTREG != 2 && (OPTREG != 3 || MASKA != 0);
}

bool search_varies_impedance(std::int32_t OPTREG, real DMASKA) {
  return OPTREG != 1 && (OPTREG != 3 || DMASKA != 0);
}

bool search_varies_length(int i) { return search_varies_length(OPT.OPTREG, OPT1.MASKA(i)); }

bool search_varies_impedance(int i) { return search_varies_impedance(OPT.OPTREG, OPT1.DMASKA(i)); }

DrawPlan plan_draws() {
  DrawPlan plan;
  const std::int32_t imax = COMMQQ.IMAX;
  for (int i = 1; i <= imax; ++i) {
    if (search_varies_length(i)) plan.order[plan.count++] = {true, i};
  }
  for (int i = 1; i <= imax; ++i) {
    if (search_varies_impedance(i)) plan.order[plan.count++] = {false, i};
  }
  return plan;
}

SearchState start_search() {
  SearchState st;
  for (std::int32_t i = 1; i <= COMMQQ.IMAX; ++i) {
    st.SAX(i) = store(2 * static_cast<xreal>(OPT1.PAR(i)));
    st.XX(i) = OPT1.PAR(i);
    st.X0(i) = OPT1.PAR(i);
    st.SAXD(i) = store(2 * static_cast<xreal>(OPT1.DPAR(i)));
    st.XXD(i) = OPT1.DPAR(i);
    st.X0D(i) = OPT1.DPAR(i);
  }
  st.F = kStopObjective;
  st.HR = OPT.H1;
  st.draws = plan_draws();
  return st;
}

// The stages run until HR falls to EPS, HR shrinking by RED after each.
std::int64_t draws_of_search(const SearchState& st, std::int64_t at_most) {
  const std::int64_t trials = std::int64_t{std::max(OPT.LIM, 0)} * std::max(OPT.LIM1, 0);
  if (trials == 0 || st.draws.count == 0) return 0;
  // With at least one draw per trial the cap is already reached, and returning here bounds the
  // product below.
  if (trials >= at_most) return at_most;
  const std::int64_t per_stage = trials * st.draws.count;
  std::int64_t draws = 0;
  real HR = st.HR;
  // The first stage counts whatever HR is. With HR = 1, RED = 0.5 and EPS = 0.2, the stages at 1,
  // 0.5 and 0.25 count: three.
  do {
    draws += per_stage;
    HR = store(static_cast<xreal>(OPT.RED) * HR);
  } while (OPT.EPS < HR && draws < at_most);
  return std::min(draws, at_most);
}

void judge_trial(SearchState& st, const RealArray10& X, const RealArray10& DX) {
  if (st.F > kStopObjective) throw OptimiserStop();
  // A tie replaces the best point, so the latest of equal trials is kept; a NaN objective changes
  // nothing.
  if (st.F <= st.F0) {
    st.F0 = st.F;
    for (std::int32_t i = 1; i <= COMMQQ.IMAX; ++i) {
      st.X0D(i) = DX(i);
      st.X0(i) = X(i);
    }
  }
}

}  // namespace tran
