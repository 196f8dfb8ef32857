// A picture of the final structure's response, as an SVG document: return
// loss against frequency, a Smith chart of S11, the structure as a table.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "structure/circuit_model.h"
#include "structure/part_geometry.h"
#include "structure/response.h"

namespace tran {

// One of the six points of the band the objective rates.
struct ObjectivePoint {
  double F = 0;  // frequency (MHz)
  real RM = 0;   // |S11| there, as the objective computes it
};

// What a tolerance analysis adds to the picture: the samples' spread behind
// the curve, the goal as a line, and the sensitivities in the section table.
struct ToleranceOverlay {
  std::vector<double> F;          // frequencies of the band (MHz), increasing
  std::vector<double> low, high;  // per frequency: 10th and 90th percentile of the return loss (dB)
  std::vector<double> worst;  // per frequency: the worst sample's return loss (dB); may be empty
  double goal = 20;           // return loss goal (dB)
  std::int32_t samples = 0;
  // Per section 1..IMAX (index 0 unused): the cost (dB) of its length and
  // of its inner diameter alone at the worse tolerance limit; NaN when not
  // toleranced, +inf when the walk there faulted.
  std::vector<double> length_cost, diameter_cost;
  std::string outer_note;  // the outer diameter's sensitivity, or empty
};

// What the views add to the picture: the return-loss axis asked for, the
// goal's line, and the panels below (plot/frequency_panel.h).
struct PlotViews {
  std::optional<std::pair<double, double>> range;  // return loss (dB): the axis, low < high
  double goal = 20;                                // the goal's line (dB), drawn with a band
  std::vector<double> insertion_loss;              // dB per sweep point: its panel; empty: none
  std::vector<double> group_delay;                 // s per sweep point: its panel; empty: none
  // The inner diameter (mm) of each line 0..IMAX + 1 (the input line, the
  // sections, the output line) as the model relates it to the impedance:
  // the section table's column; a line beyond it has none.
  std::vector<double> inner_diameters;
  // The design mode made the structure: the title says so, and the random
  // search's objective points are not drawn.
  bool designed = false;
  // The lines' bores and fillings, whose lowest TE11 cut-off the chart marks.
  PartGeometry geometry;
};

// The SVG document: return loss over `sweep` (at least one point, increasing
// frequencies), with the band FMIN..FMAX of the problem state shaded when
// FMIN < FMAX, `objective` marked and the worst point in the band (without a
// band: of the sweep) labelled with its return loss, VSWR and frequency; a
// Smith chart of S11 (normalised to R1) with the band's part of the trace
// emphasised; a title with the structure and a table of the sections. Self-
// contained: no scripts, no links, no fonts beyond the viewer's own.
// `band_points`: further points of the band (the dense sweep of FMIN..FMAX,
// or its edges) searched first for the worst, then `objective`, then the
// sweep's own points in the band; only points within the sweep's range
// count. The label reads "Worst in band" when the sweep covers the band,
// "Worst of the points shown in the band" when it covers only part of it.
// The title names `model` when it has a note, and the section table gives
// the inner diameters of `views->inner_diameters`.
// The return-loss axis is `views->range` when given; by default it reaches
// from 0 (or the lowest return loss) to 20 dB beyond the worst point's
// return loss or the goal, whichever is higher, rounded up to 10 dB and at
// most 100 dB (100 dB for a perfect match), so the in-band ripple fills it: return losses above its
// top (also infinite ones) are drawn at the top, with a note of how many points are off scale. A
// VSWR scale is at its right; the goal's line is drawn wherever there is a band (the tolerance
// analysis's goal, else `views->goal`, else 20 dB). The objective's points are drawn only after a
// search (OPTREG not 0) and the band only where the sweep reaches it; the lowest TE11 cut-off of
// the lines is marked when the sweep reaches past it; the legend names only what is drawn. The
// worst point's label is placed clear of the curve, the markers and the cut-off line wherever the
// plot has room; markers lie inside the frame.
std::string response_plot_svg(std::span<const ResponsePoint> sweep,
                              std::span<const ObjectivePoint> objective,
                              std::span<const ResponsePoint> band_points, const CircuitModel& model,
                              const ToleranceOverlay* tolerance = nullptr,
                              const PlotViews* views = nullptr);

}  // namespace tran
