/*
 * Turns the request's two enumerations into fixed words; the pointers are to string literals,
 * valid for the whole run and not to be freed.
 */
#include "design/design_request.h"

namespace tran::design {

const char* start_name(StartKind kind) {
  switch (kind) {
    case StartKind::chebyshev: return "chebyshev";
    case StartKind::binomial: return "binomial";
    case StartKind::file: break;
  }
  // Reached for file and for a value outside the enumerators, so the result is never null.
  return "file";
}

const char* goal_name(DesignGoal goal) {
  switch (goal) {
    case DesignGoal::shortest: return "shortest";
    case DesignGoal::fewest: return "fewest";
    case DesignGoal::yield: return "yield";
    case DesignGoal::minimax: break;
  }
  return "minimax";
}

}  // namespace tran::design
