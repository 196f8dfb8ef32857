// The optimiser met an objective above 100 and ends the run by itself.
#pragma once

#include <cstdio>

#include "base/fault.h"

namespace tran {

// The report: "Stop - Program terminated." on the standard output; status 0.
class OptimiserStop : public Fault {
 public:
  const char* what() const noexcept override { return "optimiser stop"; }
  int report(std::FILE* out, std::FILE* err) const override;
};

}  // namespace tran
