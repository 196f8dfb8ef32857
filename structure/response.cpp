/*
 * Walks the problem state's structure through a model, frequency by frequency, on one copy taken
 * before the first point.
 */
#include "structure/response.h"

#include "structure/problem_state.h"

namespace tran {

std::vector<ResponsePoint> response_at(CircuitModel& model, std::span<const real> F) {
  real ignored = 0;
  return response_at(model, F, ignored);
}

std::vector<ResponsePoint> response_at(CircuitModel& model, std::span<const real> F,
                                       real& fault_at) {
  const Structure structure = problem_structure();
  std::vector<ResponsePoint> points;
  points.reserve(F.size());
  for (const real f : F) {
    // Set before the walk, so it already names the failing frequency when response() throws; after
    // a full run it holds the last.
    fault_at = f;
    points.push_back({f, model.response(structure, f)});
  }
  return points;
}

std::vector<real> listed_frequencies() {
  std::vector<real> F;
  for (std::int32_t m = 1; m <= DRIVER.NEF; ++m) F.push_back(DRIVER.F(m));
  return F;
}

}  // namespace tran
