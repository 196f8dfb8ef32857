// The return-loss chart of the response picture: the curve over the sweep,
// the band, the objective's points, the worst point's label placed clear of
// the curve, the goal, the cut-off, the tolerance spread, the VSWR scale and
// the legend.
#pragma once

#include <span>

#include "plot/response_plot.h"
#include "plot/svg_writer.h"

namespace tran::picture {

// The chart's area in the picture (px): left, right, top, bottom; the data
// keep kInset inside the frame, so that a marker at an end of the sweep or
// of the scale is drawn whole.
inline constexpr double kLeft = 80, kRight = 640, kTop = 100, kBottom = 470;
inline constexpr double kInset = 9;

// Draws the chart as response_plot_svg() describes it.
void draw_return_loss_chart(SvgWriter& svg, std::span<const ResponsePoint> sweep,
                            std::span<const ObjectivePoint> objective,
                            std::span<const ResponsePoint> band_points,
                            const ToleranceOverlay* tolerance, const PlotViews* views);

}  // namespace tran::picture
