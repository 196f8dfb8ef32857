#include "design/design_run.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <stdexcept>

#include "base/fault.h"
#include "base/fault_text.h"
#include "base/number_text.h"
#include "design/circuit_physics.h"
#include "design/default_floors.h"
#include "design/design_progress.h"
#include "design/minimax.h"
#include "design/multi_start.h"
#include "design/section_values.h"
#include "design/transformer_synthesis.h"
#include "design/varied_values.h"
#include "design/walk_polish.h"
#include "design/workshop_limits.h"
#include "io/input_rejected.h"
#include "io/problem_file_name.h"
#include "model/field/coax_modes.h"
#include "optim/search_threads.h"
#include "structure/problem_state.h"

namespace tran::design {

namespace {

[[noreturn]] void reject(const std::string& why) {
  throw InputRejected(std::string(kProblemFileName) + ": " + why);
}

Lines lines_of_state() { return lines_of(problem_structure()); }

// The synthesised transformer, lengths a quarter wave at the band's centre.
Lines synthesised(StartKind kind, const CircuitModel& model) {
  const int n = COMMQQ.IMAX;
  Lines lines = kind == StartKind::chebyshev
                    ? chebyshev_transformer(n, CLF.R1, CLF.R2, CLF.FMIN, CLF.FMAX)
                    : binomial_transformer(n, CLF.R1, CLF.R2);
  quarter_wave_lengths(lines, physics_of(model), CLF.FMIN, CLF.FMAX);
  return lines;
}

// `from` with the values the run varies (all with OPTREG 0) taken from `to`.
Lines with_varied(const Lines& from, const Lines& to) {
  Lines lines = from;
  for (int i = 1; i <= from.sections; ++i) {
    if (varies_length(i)) lines.length[i - 1] = to.length[i - 1];
    if (varies_impedance(i)) lines.impedance[i - 1] = to.impedance[i - 1];
  }
  return lines;
}

bool same_values(const RealArray10& a, const RealArray10& b) {
  for (int i = 1; i <= COMMQQ.IMAX; ++i) {
    if (std::bit_cast<std::uint32_t>(a(i)) != std::bit_cast<std::uint32_t>(b(i))) return false;
  }
  return true;
}

// A deterministic perturbation: each varied value times 1 + `size` * a
// fixed pseudo-random number in [-1, 1].
Lines perturbed(const Lines& lines, int which, double size) {
  Lines p = lines;
  std::uint32_t state = 2654435761u * static_cast<std::uint32_t>(which + 1);
  const auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 8388608.0 - 1;  // [-1, 1)
  };
  for (int i = 0; i < lines.sections; ++i) {
    p.length[i] *= 1 + size * next();
    p.impedance[i] *= 1 + size * next();
  }
  return p;
}

void check_band(const char* what) {
  if (!(CLF.FMIN >= 0 && CLF.FMIN < CLF.FMAX)) {
    reject(std::string(what) + " needs a band 0 <= FMIN < FMAX, not FMIN = " +
           shortest_text(CLF.FMIN) + " MHz, FMAX = " + shortest_text(CLF.FMAX) + " MHz");
  }
  if (!(CLF.R1 > 0 && CLF.R2 > 0)) {
    reject(std::string(what) + " needs impedances R1 and R2 above 0 ohm, not R1 = " +
           shortest_text(CLF.R1) + " ohm, R2 = " + shortest_text(CLF.R2) + " ohm");
  }
}

// What the design of a part (bores and fillings of its own) cannot do.
void check_part_design() {
  if (!field::mode_matching_built()) {
    reject("the design of a part needs the mode matching of its junctions (a build with Eigen)");
  }
}

// The spread starts of a restricted run or one under binding limits.
constexpr int kSpreadStarts = 24;
// Fewer for a part, each of whose new junctions is a mode matching.
constexpr int kPartSpreadStarts = 6;
// A part's last polish on the walk (design/walk_polish.h): its grid of the
// band and its most evaluations of the grid (each a quarter of a full walk's
// junction solutions: its nodes are coarser).
constexpr int kPolishingGrid = 61;
constexpr int kMostPolishingWalks = 90;
// The first moves of a polish again (a share of each value, the polish's
// own 1%): a free bore's optimum can be deep and narrow (a step between two
// bores matched to 80-110 dB, its bore within 0.1 mm), and which first moves
// find its valley in so few walks varies.
constexpr double kFinerPolishingStep = 5e-3;

double return_loss(double magnitude) { return -20 * std::log10(magnitude); }

// The bores a part's design steers under where its sections mark the outer
// diameter free (its physics has them fixed): each free bore at a share of
// the way from the larger of its neighbours' inner diameters to the larger
// of their outer diameters, all at the same share.
constexpr double kBoreShares[] = {0.25, 0.5, 0.75, 1.0};
std::vector<PartGeometry> spread_bores(const CircuitModel& model, const RealArray10& PAR,
                                       const RealArray10& DPAR) {
  Structure s = problem_structure();
  s.PAR = PAR;
  s.DPAR = DPAR;
  std::vector<PartGeometry> spread;
  for (const double share : kBoreShares) {
    PartGeometry g = model.geometry();
    for (int i = 1; i <= COMMQQ.IMAX; ++i) {
      if (!g.line[static_cast<std::size_t>(i)].free_outer) continue;
      const double pins =
          std::max(model.inner_diameter_of_line(s, i - 1), model.inner_diameter_of_line(s, i + 1));
      const double bores =
          std::max(model.outer_diameter_of_line(s, i - 1), model.outer_diameter_of_line(s, i + 1));
      g.line[static_cast<std::size_t>(i)].outer = pins + share * (bores - pins);
    }
    spread.push_back(g);
  }
  return spread;
}

}  // namespace

DesignOutcome prepare_run(const DesignRequest& request, CircuitModel& model) {
  if (!model.plain_geometry() && request.design) check_part_design();
  if (request.limits.any()) {
    section_bounds(request.limits, model.kind(), model.geometry());  // refuses what cannot be
  }
  if (request.design) {
    if (OPT.OPTREG == 0) {
      reject(
          "OPTREG = 0 leaves nothing to design; --design varies what OPTREG 1 (lengths), "
          "2 (impedances), 3 (the masks) or 4 (all) allows");
    }
    check_band("--design");
  }
  DesignOutcome o;
  o.designed = request.design;
  o.start = request.start;
  if (request.start != StartKind::file) {
    check_band(request.start == StartKind::chebyshev ? "--start chebyshev" : "--start binomial");
    const Lines start = with_varied(lines_of_state(), synthesised(request.start, model));
    for (int i = 1; i <= start.sections; ++i) {
      OPT1.PAR(i) = static_cast<real>(start.length[i - 1]);
      OPT1.DPAR(i) = static_cast<real>(start.impedance[i - 1]);
    }
  }
  o.start_notes =
      limit_violations(request.limits, OPT1.PAR, OPT1.DPAR, model.kind(), model.geometry());
  if (CLF.FMIN < CLF.FMAX && (request.design || request.start != StartKind::file)) {
    if (request.design) {
      o.start_worst = exact_band_worst(model, OPT1.PAR, OPT1.DPAR);
    } else {
      // The random search meets any fault of this structure itself.
      try {
        o.start_worst = exact_band_worst(model, OPT1.PAR, OPT1.DPAR);
      } catch (const Fault&) {
      }
    }
  }
  return o;
}

CircuitPhysics physics_of(const CircuitModel& model) {
  if (!model.plain_geometry()) {
    // Each line's bore and filling, as the part's walk takes them.
    const PartGeometry& g = model.geometry();
    PartLines part;
    part.sections = COMMQQ.IMAX;
    for (int i = 0; i <= COMMQQ.IMAX + 1; ++i) {
      const auto l = static_cast<std::size_t>(i);
      part.outer[l] = line_outer_diameter(g, i, CLF.DIAM1);
      part.permittivity[l] = g.line[l].filling.permittivity;
    }
    return CircuitPhysics(CLF.R1, CLF.R2, part, CLF.FMAX);
  }
  return CircuitPhysics(model.smooth_physics(), CLF.R1, CLF.R2, CLF.DIAM1);
}

MinimaxProblem design_problem(const SectionBounds& bounds) {
  MinimaxProblem problem;
  problem.start = lines_of_state();
  problem.fmin = CLF.FMIN;
  problem.fmax = CLF.FMAX;
  problem.max_total_length = bounds.total_length;
  problem.decay = bounds.decay;
  for (int i = 1; i <= COMMQQ.IMAX; ++i) {
    if (varies_length(i)) {
      problem.variables.push_back({Variable::Kind::length, i - 1, bounds.length_lower, INFINITY});
    }
    if (varies_impedance(i)) {
      problem.variables.push_back({Variable::Kind::impedance, i - 1, bounds.impedance_lower_of(i),
                                   bounds.impedance_upper_of(i)});
    }
  }
  if (problem.max_total_length) {
    double fixed = 0;
    for (int i = 1; i <= COMMQQ.IMAX; ++i) {
      fixed += varies_length(i) ? bounds.length_lower : static_cast<double>(OPT1.PAR(i));
    }
    if (fixed > *problem.max_total_length) {
      reject(
          format_text("--max-total-length %g mm is below the %g mm that the fixed lengths "
                      "and --min-length need",
                      *problem.max_total_length, fixed));
    }
  }
  return problem;
}

void run_design(const DesignRequest& request, CircuitModel& model, TextScreen& screen,
                DesignOutcome& o) {
  const SectionBounds bounds =
      section_bounds(design_limits(request), model.kind(), model.geometry());
  Progress progress(screen);

  const MinimaxProblem problem = design_problem(bounds);

  // The start as the limits allow it is the design to beat.
  RealArray10 best_PAR, best_DPAR;
  CircuitPhysics physics = physics_of(model);
  store_within_bounds(within_bounds(problem), bounds, best_PAR, best_DPAR);
  const bool start_within = same_values(best_PAR, OPT1.PAR) && same_values(best_DPAR, OPT1.DPAR);
  ExactWorst best;
  if (start_within && o.start_worst) {
    best = *o.start_worst;
  } else if (start_within) {
    best = exact_band_worst(model, best_PAR, best_DPAR);
  } else {
    try {
      best = exact_band_worst(model, best_PAR, best_DPAR);
    } catch (const Fault& fault) {
      // The limits, not the file, took the start there.
      reject("the limits take the start where the walk cannot go (" + fault_text(fault) + ")" +
             (o.start_notes.empty() ? std::string() : ": " + o.start_notes.front()));
    }
    o.limited_start_worst = best;
  }
  const RealArray10 start_PAR = best_PAR, start_DPAR = best_DPAR;
  // A design that keeps every section's junctions apart beats one that does
  // not (a start the budget took below the decay floor).
  bool best_apart = bounds.keeps_apart(best_PAR, best_DPAR);

  std::vector<Lines> starts{problem.start};
  if (request.start != StartKind::chebyshev) {
    starts.push_back(with_varied(problem.start, synthesised(StartKind::chebyshev, model)));
  }
  if (request.start != StartKind::binomial) {
    starts.push_back(with_varied(problem.start, synthesised(StartKind::binomial, model)));
  }
  // Starts where the textbook ones fall short (design/multi_start.h).
  bool all_varied = true;
  for (int i = 1; i <= COMMQQ.IMAX; ++i)
    all_varied = all_varied && varies_length(i) && varies_impedance(i);
  // (Not for a part: the classic model has no fillings and one bore.)
  if (physics.physics() == Physics::field && !physics.part() && problem.fmax > 6 * problem.fmin) {
    starts.push_back(classic_design(
        physics, problem, with_varied(problem.start, synthesised(StartKind::chebyshev, model))));
  }
  if (needs_spread_starts(problem, all_varied, physics.physics() == Physics::field)) {
    const double quarter = physics.quarter_wave((problem.fmin + problem.fmax) / 2);
    const int count = physics.part() ? kPartSpreadStarts : kSpreadStarts;
    for (const Lines& spread : spread_starts(problem, count, quarter)) {
      starts.push_back(spread);
    }
  }
  // Judged by the exact walk: a design is taken only when it is better over
  // the band than the best so far, the start included.
  const auto consider_under = [&](const Lines& lines, const SectionBounds& under) -> bool {
    RealArray10 PAR, DPAR;
    store_within_bounds(lines, under, PAR, DPAR);
    try {
      const ExactWorst w = exact_band_worst(model, PAR, DPAR);
      const bool apart = under.keeps_apart(PAR, DPAR);
      if ((apart && !best_apart) || (apart == best_apart && w.magnitude < best.magnitude)) {
        best = w;
        best_apart = apart;
        best_PAR = PAR;
        best_DPAR = DPAR;
        return true;
      }
    } catch (const Fault&) {
      // A design the exact walk cannot evaluate is not taken.
    } catch (const std::invalid_argument&) {
      // Nor a part whose pin grew as wide as the next bore (no aperture).
    }
    return false;
  };
  const auto consider = [&](const Lines& lines) { return consider_under(lines, bounds); };
  // A design under other bores: taken with them when it is better; the
  // model then has them for everything that follows.
  bool bores_taken = false;
  const auto consider_bores = [&](const WalkDesign& design) {
    const PartGeometry drawn = model.geometry();
    try {
      const SectionBounds under =
          section_bounds(design_limits(request), model.kind(), design.geometry);
      model.set_geometry(design.geometry);
      if (consider_under(design.lines, under)) {
        bores_taken = true;
        return true;
      }
    } catch (const Fault&) {
      // Bores that leave the limits no impedance are not taken.
    }
    model.set_geometry(drawn);
    return false;
  };
  // One solve from each start, then the most promising ones solved to the
  // end: the global element at the cost of about one and a half full designs.
  // A solve whose way leads a part's pin as wide as the next bore (a
  // junction with no aperture, std::invalid_argument) ends with nothing: its
  // start with no worst, never taken.
  const auto solved = [&](MinimaxProblem p, const Lines& from) -> std::optional<MinimaxResult> {
    p.start = from;
    try {
      return minimax(physics, p);
    } catch (const std::invalid_argument&) {
      return std::nullopt;
    }
  };
  const auto none_from = [](const Lines& from) {
    MinimaxResult none;
    none.lines = from;
    none.worst_power = std::numeric_limits<double>::infinity();
    return none;
  };
  const auto screen_from = [&](const Lines& from) {
    MinimaxProblem screening = problem;
    screening.rounds = 1;
    return solved(screening, from).value_or(none_from(from));
  };
  const auto polish = [&](const Lines& from) {
    const std::optional<MinimaxResult> r = solved(problem, from);
    if (!r) return none_from(from);
    consider(r->lines);
    return *r;
  };
  constexpr int kPerturbations = 2;
  constexpr std::size_t kMostPolished = 3;
  constexpr double kWithinOneDecibel = 1.2589;  // a ratio of |S11|^2
  const int total = static_cast<int>(starts.size()) + kPerturbations;
  const std::vector<MinimaxResult> screened = screen_starts(
      physics, problem, starts, request.threads > 0 ? request.threads : processor_threads());
  o.starts += static_cast<int>(starts.size());
  progress.show(o.starts, total, return_loss(best.magnitude));
  std::vector<std::size_t> order(screened.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return screened[a].worst_power < screened[b].worst_power;
  });
  MinimaxResult best_model = polish(screened[order[0]].lines);
  // The next ones only when their first solve came within a decibel of the
  // best.
  for (std::size_t k = 1; k < std::min<std::size_t>(order.size(), kMostPolished); ++k) {
    if (!(screened[order[k]].worst_power < screened[order[0]].worst_power * kWithinOneDecibel)) {
      break;
    }
    const MinimaxResult next = polish(screened[order[k]].lines);
    if (next.worst_power < best_model.worst_power) best_model = next;
  }
  // Around the best design, for a neighbouring valley.
  std::optional<MinimaxResult> nearby;
  for (int k = 0; k < kPerturbations; ++k) {
    const MinimaxResult r =
        screen_from(with_varied(best_model.lines, perturbed(best_model.lines, k, 0.1)));
    if (!nearby || r.worst_power < nearby->worst_power) nearby = r;
    ++o.starts;
    progress.show(o.starts, total, return_loss(best.magnitude));
  }
  if (nearby->worst_power < best_model.worst_power * kWithinOneDecibel) polish(nearby->lines);
  // A part: the physics' optimum moved to the walk's (design/walk_polish.h);
  // not in each of --design=shortest's many designs, whose cost it would
  // multiply.
  // Free outer diameters: the design again under a spread of bores, from the
  // best so far; the walk's polish then varies them.
  const bool free_outer = model.geometry().any_free_outer();
  // The best design so far as the lines a solve starts from.
  const auto best_lines = [&] {
    Structure s = problem_structure();
    s.PAR = best_PAR;
    s.DPAR = best_DPAR;
    return lines_of(s);
  };
  // The physics' design under the spread bore whose polish was taken last
  // (the best of them).
  struct SpreadDesign {
    MinimaxProblem problem;
    Lines lines;
    PartGeometry bores;
  };
  std::optional<SpreadDesign> best_spread;
  if (free_outer && request.goal == DesignGoal::minimax) {
    for (const PartGeometry& bores : spread_bores(model, best_PAR, best_DPAR)) {
      const PartGeometry best_bores = model.geometry();
      try {
        model.set_geometry(bores);
        CircuitPhysics under = physics_of(model);
        MinimaxProblem full =
            design_problem(section_bounds(design_limits(request), model.kind(), bores));
        full.start = best_lines();
        const Lines lines = minimax(under, full).lines;
        const WalkDesign walked = minimax_on_walk(model, full, design_limits(request), lines,
                                                  kPolishingGrid, kMostPolishingWalks);
        model.set_geometry(best_bores);
        consider_bores({lines, bores});
        if (consider_bores(walked)) best_spread = SpreadDesign{full, lines, bores};
      } catch (const std::exception&) {
        // Bores the limits, the physics or the walk cannot take (a pin that
        // the junction's other line has no aperture for) are not tried.
        model.set_geometry(best_bores);
      }
    }
  }
  if ((physics.part() || free_outer) && request.goal == DesignGoal::minimax) {
    const WalkDesign polished = minimax_on_walk(model, problem, design_limits(request),
                                                best_lines(), kPolishingGrid, kMostPolishingWalks);
    if (free_outer) {
      consider_bores(polished);
    } else {
      consider(polished.lines);
    }
  }
  // Free outer diameters: the best spread design's physics and the best
  // design each polished again from finer first moves.
  if (best_spread) {
    const PartGeometry best_bores = model.geometry();
    try {
      model.set_geometry(best_spread->bores);
      const WalkDesign walked =
          minimax_on_walk(model, best_spread->problem, design_limits(request), best_spread->lines,
                          kPolishingGrid, kMostPolishingWalks, kFinerPolishingStep);
      model.set_geometry(best_bores);
      consider_bores(walked);
    } catch (const std::exception&) {
      model.set_geometry(best_bores);
    }
  }
  if (free_outer && request.goal == DesignGoal::minimax) {
    consider_bores(minimax_on_walk(model, problem, design_limits(request), best_lines(),
                                   kPolishingGrid, kMostPolishingWalks, kFinerPolishingStep));
  }
  o.start_kept =
      !bores_taken && same_values(best_PAR, start_PAR) && same_values(best_DPAR, start_DPAR);
  for (int i = 1; i <= COMMQQ.IMAX; ++i) {
    OPT1.PAR(i) = best_PAR(i);
    OPT1.DPAR(i) = best_DPAR(i);
  }
  o.final_worst = best;
  o.floor_notes = values_at_default_floors(request.limits, best_PAR, best_DPAR);
  for (std::string& note : values_at_decay_floor(bounds, best_PAR, best_DPAR)) {
    o.floor_notes.push_back(std::move(note));
  }
}

void note_final_values(const DesignRequest& request, const CircuitModel& model,
                       DesignOutcome& outcome) {
  outcome.final_notes =
      limit_violations(request.limits, OPT1.PAR, OPT1.DPAR, model.kind(), model.geometry());
}

}  // namespace tran::design
