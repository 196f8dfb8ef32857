// The floors of what a lathe can make, which the design keeps to unless the
// command line sets the limit itself: the thinnest pin, the narrowest gap
// between the conductors and the shortest section. They bound the design
// only (--design in any of its goals); the random search, the notes on the
// limits and every run without --design know only the limits given.
#pragma once

#include <string>
#include <vector>

#include "design/design_request.h"
#include "design/workshop_limits.h"
#include "structure/problem_state.h"

namespace tran::design {

inline constexpr double kFloorInnerDiameter = 0.3;  // mm: --min-inner-diameter
inline constexpr double kFloorGap = 0.2;            // mm: --min-gap
inline constexpr double kFloorLength = 0.2;         // mm: --min-length

// `limits` with each limit it leaves unset at its floor; the pin and the gap
// need the outer diameter DIAM1 and are left out when DIAM1 is 0 or too
// small to hold both (below kFloorInnerDiameter + 2 kFloorGap).
WorkshopLimits with_default_floors(const WorkshopLimits& limits);

// The limits the design keeps to: with --design the given ones and the
// default floors, else the given ones.
inline WorkshopLimits design_limits(const DesignRequest& request) {
  return request.design ? with_default_floors(request.limits) : request.limits;
}

// One line per value of the structure in PAR/DPAR that the design holds at
// a default floor (one that `given` leaves unset), e.g. "section 2: length
// 0.2000 mm at the default floor (--min-length changes it)".
std::vector<std::string> values_at_default_floors(const WorkshopLimits& given,
                                                  const RealArray10& PAR, const RealArray10& DPAR);

// One line per varied length in PAR that `bounds` holds at its decay floor
// (as short as its junctions allow), e.g. "section 3: length 2.9120 mm, as
// short as its junctions allow: the TM01 field of junction 3 decays to 1% at
// junction 4 at 18000 MHz (--junction-decay changes it)".
std::vector<std::string> values_at_decay_floor(const SectionBounds& bounds, const RealArray10& PAR,
                                               const RealArray10& DPAR);

}  // namespace tran::design
