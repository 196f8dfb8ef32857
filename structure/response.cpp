#include "structure/response.h"

#include "structure/field_walk.h"
#include "structure/junction_walk.h"
#include "structure/model_choice.h"
#include "structure/problem_state.h"

namespace tran {

std::vector<ResponsePoint> response_at(std::span<const real> F) {
  real ignored = 0;
  return response_at(F, ignored);
}

std::vector<ResponsePoint> response_at(std::span<const real> F, real& fault_at) {
  JunctionWalk walk;
  std::vector<ResponsePoint> points;
  points.reserve(F.size());
  for (const real f : F) {
    fault_at = f;
    if (selected_model() == ModelKind::field) {
      points.push_back({f, to_single(field_walk(f))});
      continue;
    }
    // Angular frequency in 10^6 rad/s, as the sweep forms it.
    const real FC = store((static_cast<xreal>(f) * COMMQQ.PI) * 2);
    points.push_back({f, walk.walk(FC)});
  }
  return points;
}

std::vector<real> listed_frequencies() {
  std::vector<real> F;
  for (std::int32_t m = 1; m <= DRIVER.NEF; ++m) F.push_back(DRIVER.F(m));
  return F;
}

}  // namespace tran
