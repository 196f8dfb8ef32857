// The VSWR scale at the right of the return-loss plot: the standing-wave
// ratios whose return loss lies on the axis, at that return loss.
#pragma once

#include <functional>

#include "plot/plot_axis.h"
#include "plot/svg_writer.h"

namespace tran {

// The return loss (dB) of the VSWR v (> 1): -20 log10 ((v - 1) / (v + 1)).
double vswr_return_loss(double v);

// Ticks and labels of round VSWR values (1.01 to 10) whose return loss lies
// within `axis`, at the y position `py` gives for a return loss, outside the
// plot's right edge `right`; the scale's name above its top `top`.
void draw_vswr_scale(SvgWriter& svg, const Axis& axis, const std::function<double(double)>& py,
                     double right, double top);

}  // namespace tran
