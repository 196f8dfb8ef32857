/*
 * Lays out the whole picture and leaves the drawing of each part to its own module.
 * response_plot_svg first works out how tall the table is and which panels exist, because the page
 * height must be known before the writer is created. It then draws the title, the return-loss
 * chart, the Smith chart, the section table and the panels stacked beneath. The structure's values
 * come from the global problem state, so that must still describe the structure that was swept.
 */
#include "plot/response_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

#include "base/number_text.h"
#include "base/reflection_measures.h"
#include "base/version.h"
#include "plot/frequency_panel.h"
#include "plot/plot_axis.h"
#include "plot/plot_geometry.h"
#include "plot/plot_grid.h"
#include "plot/plot_style.h"
#include "plot/response_points.h"
#include "plot/return_loss_chart.h"
#include "plot/section_table.h"
#include "plot/smith_chart.h"
#include "plot/svg_writer.h"
#include "plot/vswr_scale.h"
#include "structure/line_cutoff.h"
#include "structure/problem_state.h"

namespace tran {

namespace {

using picture::kInset;
using picture::kLeft;
using picture::kRight;
using picture::kTableRow;
using picture::kTableTop;
using picture::kTop;

constexpr double kWidth = 1100;

// Serves both as the document's title element and as the visible heading, so the two agree.
std::string structure_title() {
  const std::int32_t n = COMMQQ.IMAX;
  std::string s = "Coaxial transition: ";
  s +=
      n == 0 ? std::string("a single junction") : format_text("%d section%s", n, n == 1 ? "" : "s");
  s += format_text(", %.6g %s to %.6g %s", double{CLF.R1}, kOhm, double{CLF.R2}, kOhm);
  s += CLF.DIAM1 == 0 ? std::string(", DIAM1 = 0 (no step capacitances)")
                      : format_text(", DIAM1 = %.6g mm", double{CLF.DIAM1});
  return s;
}

// Reads the first and last sweep points, so the sweep must not be empty; response_plot_svg returns
// before this call when it is.
void draw_title(SvgWriter& svg, std::span<const ResponsePoint> sweep, const CircuitModel& model,
                bool designed) {
  svg.text(
      "text",
      {{"x", 40}, {"y", 36}, {"font-family", kFont}, {"font-size", "20"}, {"font-weight", "bold"}},
      structure_title());
  svg.text("text",
           {{"x", 40}, {"y", 58}, {"font-family", kFont}, {"font-size", "12"}, {"fill", "#555555"}},
           format_text("Response of the final structure from %.9g to %.9g MHz, by ",
                       double{sweep.front().F}, double{sweep.back().F}) +
               program_title() + (*model.note() != 0 ? std::string(", ") + model.note() : "") +
               (designed ? ", designed by --design (minimax over the whole band)" : ""));
}

// The panels the views ask for: the insertion loss, then the group delay.
std::vector<FrequencyPanel> frequency_panels(std::span<const ResponsePoint> sweep,
                                             const PlotViews& views) {
  std::vector<FrequencyPanel> panels;
  std::vector<double> F;
  for (const ResponsePoint& p : sweep) F.push_back(p.F);
  const auto add = [&](const char* name, const char* title, const char* axis,
                       const std::vector<double>& y, double scale) {
    // A curve needs one value per sweep point. An empty vector, meaning the view was not asked
    // for, therefore adds no panel, and neither does one of another length.
    if (y.size() != F.size()) return;
    FrequencyPanel panel{name, title, axis, F, y, CLF.FMIN, CLF.FMAX};
    for (double& v : panel.y) v *= scale;
    panels.push_back(std::move(panel));
  };
  add("insertion-loss", "Insertion loss, -20 log10 |S21| (conductor loss)", "Insertion loss (dB)",
      views.insertion_loss, 1);
  // Seconds become picoseconds: 2.5e-10 s is plotted as 250.
  add("group-delay", "Group delay of S21, -d phase / d omega", "Group delay (ps)",
      views.group_delay, 1e12);
  return panels;
}

}  // namespace

std::string response_plot_svg(std::span<const ResponsePoint> sweep,
                              std::span<const ObjectivePoint> objective,
                              std::span<const ResponsePoint> band_points, const CircuitModel& model,
                              const ToleranceOverlay* tolerance, const PlotViews* views) {
  const double notes = tolerance ? 54 : 0;  // the legend's second row, the notes on the costs
  // The panels start below whichever reaches lower, the Smith chart or the table. The table is
  // given room for at least one row, even for a single junction with IMAX = 0.
  const double panels_top = std::max(kSmithChartBottom + 24,
                                     kTableTop + kTableRow * std::max(COMMQQ.IMAX, 1) + 30 + notes);
  const std::vector<FrequencyPanel> panels =
      views ? frequency_panels(sweep, *views) : std::vector<FrequencyPanel>{};
  // Without panels the page ends at panels_top.
  const double height = panels_top + kFrequencyPanelHeight * static_cast<double>(panels.size());
  SvgWriter svg(kWidth, height);
  svg.text("title", {}, structure_title());
  // Painted before everything else, since later elements cover earlier ones.
  svg.leaf("rect", {{"width", kWidth}, {"height", height}, {"fill", "white"}});
  // An empty sweep gives a valid document with only its title and the white page; the drawing
  // below needs a first and a last point.
  if (sweep.empty()) return svg.finish();
  draw_title(svg, sweep, model, views && views->designed);
  picture::draw_return_loss_chart(svg, sweep, objective, band_points, tolerance, views);
  draw_smith_chart(svg, sweep, kTop - 16);
  picture::draw_section_table(svg, views ? views->inner_diameters : std::vector<double>{},
                              tolerance);
  for (std::size_t k = 0; k < panels.size(); ++k) {
    draw_frequency_panel(svg, panels[k],
                         panels_top + kFrequencyPanelHeight * static_cast<double>(k), kLeft, kRight,
                         kInset);
  }
  return svg.finish();
}

}  // namespace tran
