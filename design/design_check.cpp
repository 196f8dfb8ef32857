#include "design/design_check.h"

#include "design/design_run.h"
#include "design/workshop_limits.h"
#include "io/input_rejected.h"
#include "structure/problem_state.h"

namespace tran::design {

std::vector<std::string> design_check_notes(const DesignRequest& request, CircuitModel& model) {
  std::vector<std::string> notes;
  if (request.design) notes.emplace_back("--design ignores H1, RED, EPS, LIM and LIM1");
  try {
    prepare_run(request, model);
  } catch (const InputRejected& refused) {
    // "tran.dat: why": the why, as the run would end.
    std::string why = refused.message();
    if (const auto colon = why.find(": "); colon != std::string::npos) why.erase(0, colon + 2);
    notes.push_back("the run would stop: " + why);
    return notes;
  }
  const auto& outcome = design_outcome();
  if (outcome) {
    for (const std::string& note : outcome->start_notes) {
      notes.push_back("the start lies outside the limits: " + note);
    }
  }
  return notes;
}

}  // namespace tran::design
