#include "design/grid_repair.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "base/fault.h"
#include "design/circuit_physics.h"
#include "design/default_floors.h"
#include "design/design_outcome.h"
#include "design/exact_band.h"
#include "design/minimax.h"
#include "design/section_values.h"
#include "design/workshop_limits.h"
#include "structure/problem_state.h"

namespace tran::design {

namespace {

// One value to put on the grid: a section's inner diameter or the position
// of its end.
struct GridValue {
  Variable::Kind kind;
  int section;  // 1..IMAX
};

bool fixed(const std::vector<GridValue>& done, Variable::Kind kind, int section) {
  for (const GridValue& v : done) {
    if (v.kind == kind && v.section == section) return true;
  }
  return false;
}

// The values still free designed again from `current`, the others kept.
void repair(CircuitPhysics& physics, const SectionBounds& bounds,
            const std::vector<GridValue>& done, Structure& current) {
  MinimaxProblem problem;
  problem.start = lines_of(current);
  problem.fmin = CLF.FMIN;
  problem.fmax = CLF.FMAX;
  problem.max_total_length = bounds.total_length;
  for (int i = 1; i <= current.IMAX; ++i) {
    if (varies_length(i) && !fixed(done, Variable::Kind::length, i)) {
      problem.variables.push_back({Variable::Kind::length, i - 1, bounds.length_lower, INFINITY});
    }
    if (varies_impedance(i) && !fixed(done, Variable::Kind::impedance, i)) {
      problem.variables.push_back({Variable::Kind::impedance, i - 1, bounds.impedance_lower_of(i),
                                   bounds.impedance_upper_of(i)});
    }
  }
  if (problem.variables.empty()) return;
  const MinimaxResult r = minimax(physics, problem);
  for (const Variable& v : problem.variables) {
    const int i = v.section + 1;
    if (v.kind == Variable::Kind::length) {
      current.PAR(i) = static_cast<real>(r.lines.length[v.section]);
    } else {
      current.DPAR(i) = static_cast<real>(r.lines.impedance[v.section]);
    }
  }
}

double worst_of(CircuitModel& model, const Structure& s) {
  try {
    return dense_band_worst(model, s).s11;
  } catch (const Fault&) {
    return INFINITY;  // a part the walk cannot evaluate is not taken
  }
}

// `s` with the varied value `v` one grid step up (+1) or down (-1): a
// diameter, or the position of a section's end (the next section gives
// back what this one takes); none when that leaves the part.
std::optional<Structure> stepped(const Structure& s, const GridValue& v, int sign, double step,
                                 const CircuitModel& model) {
  Structure m = s;
  const int i = v.section;
  if (v.kind == Variable::Kind::impedance) {
    const double d = on_grid(model.inner_diameter(s.DPAR(i), s.DIAM1), step) + sign * step;
    if (!(d > 0 && d < s.DIAM1)) return std::nullopt;
    m.DPAR(i) = static_cast<real>(line_impedance(d, s.DIAM1, model));
    return m;
  }
  m.PAR(i) = static_cast<real>(s.PAR(i) + sign * step);
  if (i < s.IMAX) m.PAR(i + 1) = static_cast<real>(s.PAR(i + 1) - sign * step);
  if (m.PAR(i) < 0 || (i < s.IMAX && m.PAR(i + 1) < 0)) return std::nullopt;
  return m;
}

// Each varied value a grid step either way while that lowers the worst in
// band: the grid's own neighbourhood, which a continuous repair cannot see.
void descend_on_grid(CircuitModel& model, const std::vector<GridValue>& values, double step,
                     Structure& best, double& worst) {
  constexpr int kMostPasses = 20;
  for (int pass = 0; pass < kMostPasses; ++pass) {
    bool better = false;
    for (const GridValue& v : values) {
      const bool varied =
          v.kind == Variable::Kind::length ? varies_length(v.section) : varies_impedance(v.section);
      // A position moves the section after it too: both must be free.
      const bool next_free = v.kind != Variable::Kind::length || v.section == best.IMAX ||
                             varies_length(v.section + 1);
      if (!varied || !next_free) continue;
      for (const int sign : {+1, -1}) {
        const std::optional<Structure> trial = stepped(best, v, sign, step, model);
        if (!trial) continue;
        const double w = worst_of(model, *trial);
        if (w < worst) {
          best = *trial;
          worst = w;
          better = true;
        }
      }
    }
    if (!better) return;
  }
}

}  // namespace

void round_design_on_grid(const DesignRequest& request, CircuitModel& model, double step,
                          RoundingOutcome& outcome, DesignOutcome& design) {
  const Structure designed = problem_structure();
  const Structure at_once = on_machining_grid(designed, step, model);

  Structure current = designed;
  current.DIAM1 = at_once.DIAM1;
  CLF.DIAM1 = at_once.DIAM1;  // the bounds and the physics under the rounded bore
  const SectionBounds bounds =
      section_bounds(design_limits(request), model.kind(), model.geometry());
  CircuitPhysics physics(model.smooth_physics(), CLF.R1, CLF.R2, CLF.DIAM1);
  std::vector<GridValue> order;
  for (int i = 1; i <= designed.IMAX && designed.DIAM1 > 0; ++i) {
    order.push_back({Variable::Kind::impedance, i});
  }
  for (int i = 1; i <= designed.IMAX; ++i) order.push_back({Variable::Kind::length, i});
  std::vector<GridValue> done;
  try {
    for (const GridValue& v : order) {
      if (v.kind == Variable::Kind::impedance) {
        current.DPAR(v.section) = grid_impedance(current, v.section, current.DIAM1, step, model);
      } else {
        current.PAR(v.section) = grid_length(current, v.section, step);
      }
      done.push_back(v);
      repair(physics, bounds, done, current);
    }
  } catch (const GridError&) {
    current = at_once;  // a repaired diameter that cannot be rounded: the design at once
  }

  const double once = worst_of(model, at_once);
  const double repaired = worst_of(model, current);
  try {
    outcome.at_once_worst = dense_band_worst(model, at_once);
  } catch (const Fault&) {
  }
  Structure kept = repaired <= once ? current : at_once;
  double kept_worst = std::min(repaired, once);
  descend_on_grid(model, order, step, kept, kept_worst);
  // Never worse than the design rounded at once.
  outcome.repaired = kept_worst < once;
  if (!outcome.repaired) kept = at_once;
  OPT1.PAR = kept.PAR;
  OPT1.DPAR = kept.DPAR;
  if (design.final_worst) {
    try {
      design.final_worst = exact_band_worst(model, OPT1.PAR, OPT1.DPAR);
    } catch (const Fault&) {
      design.final_worst.reset();
    }
  }
}

}  // namespace tran::design
