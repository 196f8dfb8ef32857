// The Smith chart of S11 in the picture of the response, normalised to R1,
// with the band's part of the trace emphasised and, when the band's trace
// lies within |S11| <= 0.2, its centre magnified below it.
#pragma once

#include <span>

#include "plot/svg_writer.h"
#include "structure/response.h"

namespace tran {

// The lowest point (px) the chart and its magnified centre reach.
inline constexpr double kSmithChartBottom = 700;

// Draws the chart of `sweep` (at least one point) with its title's baseline
// at `title_y` (px).
void draw_smith_chart(SvgWriter& svg, std::span<const ResponsePoint> sweep, double title_y);

}  // namespace tran
