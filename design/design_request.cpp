#include "design/design_request.h"

namespace tran::design {

const char* start_name(StartKind kind) {
  switch (kind) {
    case StartKind::chebyshev: return "chebyshev";
    case StartKind::binomial: return "binomial";
    case StartKind::file: break;
  }
  return "file";
}

}  // namespace tran::design
