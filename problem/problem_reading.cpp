/*
 * Holds the outcome of reading "tran.dat", a problem or a Fault, so that later calls reuse it.
 */
#include "problem/problem_reading.h"

#include <utility>

#include "base/fault.h"
#include "problem/free_format_reader.h"
#include "problem/problem_check.h"
#include "problem/problem_file.h"

namespace tran {

void ProblemReading::read(bool create) {
  try {
    // A missing file that is not created leaves `read_` false, so problem() can still read after
    // existing() found nothing.
    read_ = with_problem_file(create, [&](FreeFormatReader& reader, bool regular) {
      if (warnings_for_ && regular) {
        // The warnings are judged on the problem state as the file fills it.
        std::vector<std::string> warnings =
            read_problem_with_warnings(reader, *warnings_for_, conductivity_);
        problem_ = problem_in_state();
        warnings_ = std::move(warnings);
      } else {
        problem_ = read_problem_value(reader);
      }
    });
  } catch (const Fault&) {
    // A failed reading counts as done: existing() then gives nullptr and problem() rethrows the
    // stored Fault.
    read_ = true;
    fault_ = std::current_exception();
  }
}

const Problem* ProblemReading::existing() {
  if (!read_) read(false);
  return problem_ ? &*problem_ : nullptr;
}

Problem ProblemReading::problem() {
  if (!read_) read(true);
  if (fault_) std::rethrow_exception(fault_);
  return *problem_;
}

}  // namespace tran
