// The axes of a plot: a value range, round tick values and their labels.
#pragma once

#include <string>
#include <vector>

namespace tran {

struct Axis {
  double lo = 0;     // value at one end of the axis
  double hi = 1;     // value at the other end, > lo
  double step = 1;   // tick spacing: 1, 2 or 5 times a power of 10
  int decimals = 0;  // digits after the point that show every tick exactly
  bool exponent =
      false;  // labels in exponent form ("2.5e9"): ticks of 1e6 or more, or all below 1e-3
  std::vector<double> ticks;  // lo <= tick <= hi, increasing, multiples of step

  // Where `value` lies between the pixel positions p_lo (at lo) and p_hi (at hi).
  double position(double value, double p_lo, double p_hi) const;
  // A tick value as text, with `decimals` digits after the point ("-0" as
  // "0"); in exponent form with the fewest mantissa digits that show it to
  // a thousandth of a step ("1e9", "1.5e-40") when `exponent`.
  std::string label(double value) const;
};

// How the ends of an axis relate to the data range.
enum class AxisEnds {
  round_outward,  // the ends are ticks at or beyond the data range
  data,           // the ends are the data range itself; the ticks lie within it
};

// An axis for data from lo to hi with at most about `max_ticks` ticks (at
// least 2). A range of zero width is widened around its value; a range with a
// non-finite end becomes 0..1.
Axis make_axis(double lo, double hi, int max_ticks, AxisEnds ends);

}  // namespace tran
