/*
 * Samples the return loss over the band and one bandwidth to each side, then reduces the pass or
 * fail of the points to one contiguous run. It grows outwards from the point nearest the band's
 * centre while its neighbours pass; if that point fails, the whole range is searched for the
 * longest run instead. The ends reported are sampled points, not interpolated crossings.
 */
#include "output/goal_stretch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "base/reflection_measures.h"
#include "structure/problem_state.h"
#include "structure/response.h"
#include "structure/sweep_frequencies.h"

namespace tran {

GoalStretch goal_stretch(CircuitModel& model, double goal, real& fault_at) {
  GoalStretch g;
  g.goal = goal;
  g.width = static_cast<double>(CLF.FMAX) - CLF.FMIN;
  const double centre = (static_cast<double>(CLF.FMIN) + CLF.FMAX) / 2;
  const double lo = std::max(0.0, CLF.FMIN - g.width);
  // Frequencies are single values: the stretch ends at the largest.
  const double hi = std::min<double>(CLF.FMAX + g.width, std::numeric_limits<real>::max());
  // With FMIN 1000 and FMAX 2000, lo is 0 and hi 3000: 3000 steps of 1 MHz, hence 3001 points.
  const auto steps = static_cast<std::int32_t>(std::lround((hi - lo) / (g.width / 1000)));
  const std::vector<real> F = sweep_frequencies({lo, hi, steps + 1});
  const std::vector<ResponsePoint> points = response_at(model, F, fault_at);
  g.looked_from = F.front();
  g.looked_to = F.back();
  std::vector<bool> meets(points.size());
  for (std::size_t k = 0; k < points.size(); ++k) {
    meets[k] = return_loss_db(store(xabs(points[k].s.S11))) >= goal;
  }
  // The run of points that meet the goal and hold the point nearest the centre.
  std::size_t nearest = 0;
  for (std::size_t k = 1; k < points.size(); ++k) {
    if (std::fabs(points[k].F - centre) < std::fabs(points[nearest].F - centre)) nearest = k;
  }
  std::size_t first_k = nearest, last_k = nearest;
  g.found = meets[nearest];
  if (!g.found) {
    for (std::size_t k = 0; k < meets.size();) {
      if (!meets[k]) {
        ++k;
        continue;
      }
      std::size_t end = k;
      while (end + 1 < meets.size() && meets[end + 1]) ++end;
      // The strict comparison keeps the lower of two equally long runs; the test of found lets a
      // run of one point count.
      if (!g.found || end - k > last_k - first_k) first_k = k, last_k = end;
      g.found = true;
      k = end + 1;
    }
  } else {
    while (first_k > 0 && meets[first_k - 1]) --first_k;
    while (last_k + 1 < meets.size() && meets[last_k + 1]) ++last_k;
  }
  // When nothing passed, from and to both hold the nearest point, so found must be checked before
  // they are used.
  g.at_centre = meets[nearest];
  g.from = points[first_k].F;
  g.to = points[last_k].F;
  g.from_first = first_k == 0;
  g.to_last = last_k + 1 == points.size();
  return g;
}

}  // namespace tran
