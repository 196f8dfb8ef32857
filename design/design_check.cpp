#include "design/design_check.h"

#include <optional>

#include "base/fault.h"
#include "base/fault_text.h"
#include "base/number_text.h"
#include "design/design_run.h"
#include "design/workshop_limits.h"
#include "io/input_rejected.h"
#include "structure/problem_state.h"
#include "structure/structure.h"

namespace tran::design {

namespace {

// The first listed frequency at which the start's walk faults: the
// report's sweep after the design most likely meets the same there (a
// frequency out of the walk's range faults any structure).
std::optional<std::string> faulting_frequency(CircuitModel& model) {
  const Structure start = problem_structure();
  for (int k = 1; k <= DRIVER.NEF; ++k) {
    try {
      (void)model.response(start, DRIVER.F(k));
    } catch (const Fault& fault) {
      return "F(" + std::to_string(k) + ") = " + shortest_text(DRIVER.F(k)) +
             " MHz faults the report's sweep of the start (" + fault_text(fault) +
             "): the run will end there after the design; --save-problem FILE keeps the design";
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> design_check_notes(const DesignRequest& request, CircuitModel& model) {
  std::vector<std::string> notes;
  if (request.design) notes.emplace_back("--design ignores H1, RED, EPS, LIM and LIM1");
  DesignOutcome outcome;
  try {
    outcome = prepare_run(request, model);
  } catch (const InputRejected& refused) {
    // "tran.dat: why": the why, as the run would end.
    std::string why = refused.message();
    if (const auto colon = why.find(": "); colon != std::string::npos) why.erase(0, colon + 2);
    notes.push_back("the run would stop: " + why);
    return notes;
  }
  for (const std::string& note : outcome.start_notes) {
    notes.push_back("the start lies outside the limits: " + note);
  }
  if (request.design) {
    if (auto note = faulting_frequency(model)) notes.push_back(std::move(*note));
  }
  return notes;
}

}  // namespace tran::design
