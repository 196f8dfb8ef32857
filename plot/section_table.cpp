/*
 * Writes the section table as one SVG group: a title, a row of right-aligned headings, a rule and
 * a row of cells for each section. The rows come from the shared problem state, COMMQQ.IMAX for
 * their number and OPT1 for lengths and impedances, so that state must be set before the call.
 * Sections count from 1, and the same number indexes the diameter and cost lists, whose element 0
 * is not read.
 */
#include "plot/section_table.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/number_text.h"
#include "plot/plot_style.h"
#include "structure/problem_state.h"

namespace tran::picture {

namespace {

// A cost (dB) in the section table: "" when not toleranced, "fault" when the
// walk at the limit faulted.
std::string cost_cell(const std::vector<double>& costs, std::int32_t i) {
  // The bounds test must come first, as it guards the reads of costs[i]; a short or empty list
  // thus gives blank cells.
  if (static_cast<std::size_t>(i) >= costs.size() || std::isnan(costs[i])) return "";
  if (std::isinf(costs[i])) return "fault";
  return format_text("%.2f", costs[i]);
}

}  // namespace

void draw_section_table(SvgWriter& svg, const std::vector<double>& inner_diameters,
                        const ToleranceOverlay* tolerance) {
  const bool diameters = CLF.DIAM1 != 0;
  // Below the legend's second row when the analysis adds one.
  const double x = kTableX, top = kTableTop + (tolerance ? 18 : 0), row = kTableRow;
  const double columns[] = {x + 50, x + 150, x + 260, x + 390, x + 510, x + 630};
  // The columns shown are the first of the six, so the cost columns bring the diameter column with
  // them even when CLF.DIAM1 is 0; its cells are then blank where no diameter is given.
  const int shown = tolerance ? 6 : diameters ? 4 : 3;
  svg.begin("g", {{"class", "sections"}, {"font-family", kFont}, {"font-size", "12"}});
  svg.text("text", {{"x", x}, {"y", top - 22}, {"font-size", "14"}, {"font-weight", "bold"}},
           "Sections");
  const std::string heads[] = {
      "section",          "length (mm)",      std::string("impedance (") + kOhm + ")",
      "inner diam. (mm)", "cost length (dB)", "cost diam. (dB)"};
  for (int c = 0; c < shown; ++c) {
    svg.text("text",
             {{"x", columns[c]}, {"y", top}, {"text-anchor", "end"}, {"font-weight", "bold"}},
             heads[c]);
  }
  svg.leaf("line", {{"x1", x},
                    {"y1", top + 5},
                    {"x2", columns[shown - 1]},
                    {"y2", top + 5},
                    {"stroke", "#333333"}});
  if (COMMQQ.IMAX <= 0) {
    svg.text("text", {{"x", x}, {"y", top + row + 2}}, "none: a single junction from R1 to R2");
  }
  for (std::int32_t i = 1; i <= COMMQQ.IMAX; ++i) {
    const double y = top + row * i + 2;
    const double Z = OPT1.DPAR(i);
    const std::string cells[] = {format_text("%d", i),
                                 format_text("%.4f", double{OPT1.PAR(i)}),
                                 format_text("%.4f", Z),
                                 static_cast<std::size_t>(i) < inner_diameters.size()
                                     ? format_text("%.4f", inner_diameters[i])
                                     : "",
                                 tolerance ? cost_cell(tolerance->length_cost, i) : "",
                                 tolerance ? cost_cell(tolerance->diameter_cost, i) : ""};
    for (int c = 0; c < shown; ++c) {
      svg.text("text", {{"x", columns[c]}, {"y", y}, {"text-anchor", "end"}}, cells[c]);
    }
  }
  if (tolerance) {
    // The single junction's line takes the place of row 1, hence at least 1 here. With three
    // sections and top at 640, the last row is at 693 and the note at 714.
    const double y = top + row * (std::max(COMMQQ.IMAX, 1) + 1) + 6;
    std::string note =
        "cost: the worst return loss in band lost with that dimension alone at "
        "its worse tolerance limit";
    svg.text("text", {{"x", x}, {"y", y}, {"font-size", "11"}, {"fill", "#555555"}}, note);
    if (!tolerance->outer_note.empty()) {
      svg.text("text", {{"x", x}, {"y", y + 15}, {"font-size", "11"}, {"fill", "#555555"}},
               tolerance->outer_note);
    }
  }
  svg.end();
}

}  // namespace tran::picture
