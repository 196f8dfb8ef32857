// A panel of one quantity against frequency below the picture's section
// table, on the same frequency axis as the return-loss plot: the insertion
// loss when the structure has loss, the group delay when asked for.
#pragma once

#include <string>
#include <vector>

#include "plot/svg_writer.h"

namespace tran {

struct FrequencyPanel {
  std::string name;                 // class of the panel's group ("insertion-loss", "group-delay")
  std::string title;                // over the panel
  std::string axis_label;           // along its value axis
  std::vector<double> F;            // MHz, increasing, at least one
  std::vector<double> y;            // per frequency; values that are not finite are left out
  double band_lo = 0, band_hi = 0;  // MHz, the band shaded when band_lo < band_hi
};

// The height (px) a panel takes.
inline constexpr double kFrequencyPanelHeight = 250;

// Draws `panel` with its top at `top` (px), the plot between the x pixel
// positions `left` and `right` (the return-loss plot's), the values inset
// by `inset` px as there.
void draw_frequency_panel(SvgWriter& svg, const FrequencyPanel& panel, double top, double left,
                          double right, double inset);

}  // namespace tran
