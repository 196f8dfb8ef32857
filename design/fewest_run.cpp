/*
 * Finds the one run of neighbouring varied sections in a part and rebuilds the part with another
 * number of sections in its place. The search for the run stops at the first obstacle and returns
 * a one-line reason instead of a run. The rebuild takes the run's bore and filling from its first
 * section, which holds for the whole run only because the search has refused runs where they
 * change. It does not check the section count against the run's limit itself.
 */
#include "design/fewest_run.h"

#include "base/number_text.h"
#include "optim/search_state.h"

namespace tran::design {

namespace {

std::string sections_text(int first, int last) {
  return first == last ? format_text("section %d", first)
                       : format_text("sections %d-%d", first, last);
}

bool same_shape(const PartGeometry& g, int i, int j, double DIAM1) {
  const field::LineFilling &a = g.line[static_cast<std::size_t>(i)].filling,
                           &b = g.line[static_cast<std::size_t>(j)].filling;
  // Exact comparison without a tolerance, so the smallest difference in bore or filling splits the
  // shape.
  return line_outer_diameter(g, i, DIAM1) == line_outer_diameter(g, j, DIAM1) &&
         a.permittivity == b.permittivity && a.loss_tangent == b.loss_tangent;
}

}  // namespace

FewestRunOrWhy fewest_run(const Problem& problem, const PartGeometry& geometry) {
  const int imax = problem.IMAX;
  const std::int32_t optreg = problem.controls.OPTREG;
  const auto length = [&](int i) { return search_varies_length(optreg, problem.values.MASKA(i)); };
  const auto impedance = [&](int i) {
    return search_varies_impedance(optreg, problem.values.DMASKA(i));
  };
  const auto free_outer = [&](int i) {
    return geometry.line[static_cast<std::size_t>(i)].free_outer;
  };
  // OPTREG 0 (a part without a [search] table and nothing free) varies nothing.
  const auto varied = [&](int i) {
    return optreg != 0 && (length(i) || impedance(i) || free_outer(i));
  };
  int first = 0, last = 0;
  for (int i = 1; i <= imax; ++i) {
    if (!varied(i)) continue;
    if (first == 0) first = i;
    // With sections 2, 3 and 5 varied, last is 3 when i is 5, not 4, so the gap is found here.
    // Past this loop every section from first to last is varied.
    if (last != 0 && last != i - 1) {
      return {std::nullopt, "its free sections lie in more than one run (" +
                                sections_text(first, last) + " and section " + std::to_string(i) +
                                "); it gives one run of free sections 1 to N sections"};
    }
    last = i;
  }
  if (first == 0) {
    return {std::nullopt,
            "no section is free; it gives a run of sections free in length and "
            "inner 1 to N sections"};
  }
  for (int i = first; i <= last; ++i) {
    if (free_outer(i)) {
      return {std::nullopt, format_text("section %d has its outer diameter free; the run it gives "
                                        "1 to N sections keeps one bore",
                                        i)};
    }
    // The section is varied and its outer diameter is not free, so exactly one of the two is
    // missing and the message can name the other.
    if (!length(i) || !impedance(i)) {
      return {std::nullopt,
              format_text("section %d is free in its %s only; each section of the run it gives "
                          "1 to N sections is free in length and inner",
                          i, length(i) ? "length" : "inner diameter")};
    }
    if (i > first && !same_shape(geometry, first, i, problem.lines.DIAM1)) {
      return {std::nullopt, format_text("%s differ in bore or filling; the run it gives 1 to N "
                                        "sections lies under one bore and one filling",
                                        sections_text(first, i).c_str())};
    }
  }
  // The sections outside the run keep their places in the total: a run 3 to 5 in a part of 7
  // leaves 4 outside, so it may take 9 - 4 = 5.
  return {FewestRun{first, last, kMaxSections - (imax - (last - first + 1))}, {}};
}

void replace_run(const FewestRun& run, int n, const double* lengths, const double* impedances,
                 Problem& problem, PartGeometry& geometry) {
  // Everything is read from these copies, since a longer run would otherwise overwrite later
  // sections before they are moved.
  const Problem from = problem;
  const PartGeometry shapes = geometry;
  // Replacing sections 3 to 5 of 7 by two gives -1: section 6 becomes 5, and R2's entry goes from
  // 8 to 7.
  const int shift = n - (run.last - run.first + 1);
  problem.IMAX = from.IMAX + shift;
  geometry = PartGeometry{};
  Opt1Block& v = problem.values;
  const auto moved = [&](int to, int at) {
    v.PAR(to) = from.values.PAR(at);
    v.DPAR(to) = from.values.DPAR(at);
    v.MASKA(to) = from.values.MASKA(at);
    v.DMASKA(to) = from.values.DMASKA(at);
    problem.lines.DIAM2(to) = from.lines.DIAM2(at);
    geometry.line[static_cast<std::size_t>(to)] = shapes.line[static_cast<std::size_t>(at)];
  };
  geometry.line[0] = shapes.line[0];
  for (int i = 1; i < run.first; ++i) moved(i, i);
  for (int k = 0; k < n; ++k) {
    const int i = run.first + k;
    moved(i, run.first);
    v.PAR(i) = static_cast<real>(lengths[k]);
    v.DPAR(i) = static_cast<real>(impedances[k]);
    v.MASKA(i) = 1;
    v.DMASKA(i) = 1;
  }
  // The sections after the run and the output line (DPAR(IMAX + 1) = R2).
  for (int i = run.last + 1; i <= from.IMAX + 1; ++i) moved(i + shift, i);
  // Clears what a longer part left behind the new output line.
  for (int i = problem.IMAX + 2; i <= kMaxSections + 1; ++i) {
    v.PAR(i) = 0;
    v.DPAR(i) = 0;
    v.MASKA(i) = 0;
    v.DMASKA(i) = 0;
    problem.lines.DIAM2(i) = 0;
  }
}

}  // namespace tran::design
