// "tran.dat" read at most once in a run with options: what the checks before
// the run, the summary's warnings and the run itself take of it.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "problem/problem_warnings.h"
#include "structure/problem_state.h"

namespace tran {

class ProblemReading {
 public:
  // With `warnings_for`, the reading also gives the warnings of
  // read_problem_with_warnings() for that kind of search, for a regular file;
  // `conductivity` (S/m) is the run's model's.
  explicit ProblemReading(std::optional<SearchKind> warnings_for = std::nullopt,
                          double conductivity = 0)
      : warnings_for_(warnings_for), conductivity_(conductivity) {}

  // The problem of an existing "tran.dat" (read now if it has not been),
  // or nullptr when there is none (nothing is created) or it does not read.
  const Problem* existing();

  // The problem as the run reads it: a missing file is created empty first;
  // a reading that failed, now or before, throws its Fault now.
  Problem problem();

  // The file's warnings (none when it did not read, is missing or is no
  // regular file).
  const std::vector<std::string>& warnings() const { return warnings_; }

 private:
  void read(bool create);

  std::optional<SearchKind> warnings_for_;
  double conductivity_ = 0;
  bool read_ = false;
  std::optional<Problem> problem_;
  std::exception_ptr fault_;
  std::vector<std::string> warnings_;
};

}  // namespace tran
