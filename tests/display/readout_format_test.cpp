// The text of the VSWR read-out. Every expected text below was worked out
// from the exact decimal expansion of the single-precision value, rounded half
// up at the digit that is cut off.
#include "display/readout_format.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tran {
namespace {

real below(real v) { return std::nextafter(v, -INFINITY); }

struct ValueCase {
  real value;
  const char* text;
  const char* why;
};

// V as the display forms it from the best objective value F0, rounded to single.
real vswr(real F0) {
  return static_cast<real>((1 + static_cast<xreal>(F0)) / (1 - static_cast<xreal>(F0)));
}

TEST(Readout, ThreeDecimalsInFiveCharactersOrAsterisks) {
  const ValueCase cases[] = {
      {vswr(0), "1.000", "F0 = 0"},
      {vswr(0.2f), "1.500", "F0 = 0.2"},
      {vswr(0.5f), "3.000", "F0 = 0.5"},
      {vswr(0.8f), "9.000", "F0 = 0.8: V = 9.00000095..."},
      {vswr(0.818174f), "*****", "F0 = 0.818174: V = 9.99952..."},
      {vswr(0.8182f), "*****", "F0 = 0.8182: V = 10.0011"},
      {vswr(0.99f), "*****", "F0 replaced by 0.99: V = 199.0002"},
      {vswr(1.5f), "*****", "F0 = 1.5: V = -5"},
      {9.9995f, "*****", "9.99950027...: rounds to 10.000"},
      {below(9.9995f), "9.999", "9.99949932..."},
      {10, "*****", "two digits before the point"},
      {-1, "*****", "negative"},
      {below(0.0f), "*****", "the smallest negative"},
      // Exact ties at the thousandth go up, not to even.
      {1.0625f, "1.063", "exact tie"},
      {2.0625f, "2.063", "exact tie"},
      {1.3125f, "1.313", "exact tie"},
      {9.9375f, "9.938", "exact tie"},
      {below(1.0625f), "1.062", "just below the tie"},
      {1.0005f, "1.000", "1.00049996...: below the tie"},
  };
  for (const ValueCase& c : cases) {
    EXPECT_EQ(format_readout(c.value), c.text) << c.why;
  }
}

}  // namespace
}  // namespace tran
