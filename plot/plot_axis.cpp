/*
 * Turns a data range into an axis with round tick values, and maps values to positions and labels.
 * make_axis() first repairs the range, then picks a step of 1, 2 or 5 times a power of ten and
 * places the ticks on whole multiples of it. The step, decimals and exponent flag it stores decide
 * how label() writes a value. position() divides by hi - lo, so it relies on the ends being
 * different.
 */
#include "plot/plot_axis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/number_text.h"

namespace tran {

namespace {

// The smallest of 1, 2, 5 times a power of 10 that is at least `raw`.
double round_step(double raw) {
  // `raw` must be above 0 for the logarithm. For 0.23 the power is 0.1; 0.1 and 0.2 are too small,
  // so the step is 0.5. The tolerance keeps a rounding error from pushing an exact 0.2 up to 0.5.
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double m : {1.0, 2.0, 5.0, 10.0}) {
    if (m * power >= raw * (1 - 1e-12)) return m * power;
  }
  return 10 * power;
}

// The decimals needed to tell ticks apart: 2 for a step of 0.05, 0 for 20. The small addend guards
// against a logarithm falling just below a whole number.
int decimals_of(double step) {
  return std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
}

// Tick values from this size on, or all below the second, are labelled in
// exponent form: fixed labels would run to many digits.
constexpr double kLargestFixed = 1e6, kSmallestFixed = 1e-3;

std::string exponent_label(double value, double step) {
  if (std::fabs(value) < step * 1e-6) return "0";
  char text[64];
  // Takes the fewest digits that read back to within a thousandth of a step: 2.5e9 with a step of
  // 5e8 fails with none and passes with one.
  for (int digits = 0; digits <= 16; ++digits) {
    std::snprintf(text, sizeof text, "%.*e", digits, value);
    if (std::fabs(std::strtod(text, nullptr) - value) <= step * 1e-3) break;
  }
  std::string s = text;
  // "2.5e+09" as "2.5e9", "1e-40" as it is.
  const std::size_t e = s.find('e');
  std::string power = s.substr(e + 1);
  const bool negative = power.front() == '-';
  power.erase(0, 1);
  // Strips leading zeros but keeps the last digit, so "09" becomes "9" and "00" becomes "0".
  power.erase(0, std::min(power.find_first_not_of('0'), power.size() - 1));
  return s.substr(0, e) + "e" + (negative ? "-" : "") + power;
}

}  // namespace

double Axis::position(double value, double p_lo, double p_hi) const {
  return p_lo + (value - lo) / (hi - lo) * (p_hi - p_lo);
}

std::string Axis::label(double value) const {
  if (exponent) return exponent_label(value, step);
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  // A tick just below zero would read "-0" or "-0.0".
  return without_negative_zero(text);
}

Axis make_axis(double lo, double hi, int max_ticks, AxisEnds ends) {
  if (!std::isfinite(lo) || !std::isfinite(hi)) {
    lo = 0;
    hi = 1;
  }
  if (lo > hi) std::swap(lo, hi);
  if (hi == lo) {
    // A single value gets room on both sides: 50 becomes 45 to 55, and 0 becomes -1 to 1.
    const double half = lo == 0 ? 1 : std::fabs(lo) * 0.1;
    lo -= half;
    hi += half;
  }
  max_ticks = std::max(max_ticks, 2);
  Axis axis;
  // At least two ticks are asked for, so the divisor is never 0. For 0 to 7 and 5 ticks, 1.75
  // rounds up to a step of 2, and rounding outward ends the axis at 8.
  axis.step = round_step((hi - lo) / (max_ticks - 1));
  axis.decimals = decimals_of(axis.step);
  const double first = std::ceil(lo / axis.step - 1e-9);
  const double last = std::floor(hi / axis.step + 1e-9);
  if (ends == AxisEnds::round_outward) {
    axis.lo = std::floor(lo / axis.step + 1e-9) * axis.step;
    axis.hi = std::ceil(hi / axis.step - 1e-9) * axis.step;
  } else {
    axis.lo = lo;
    axis.hi = hi;
  }
  const double from = ends == AxisEnds::round_outward ? std::round(axis.lo / axis.step) : first;
  const double to = ends == AxisEnds::round_outward ? std::round(axis.hi / axis.step) : last;
  // Each tick is computed from its whole number; adding the step repeatedly would pile up rounding
  // errors.
  for (double i = from; i <= to; ++i) axis.ticks.push_back(i * axis.step);
  const double largest = std::max(std::fabs(axis.lo), std::fabs(axis.hi));
  axis.exponent = largest >= kLargestFixed || largest < kSmallestFixed;
  return axis;
}

}  // namespace tran
