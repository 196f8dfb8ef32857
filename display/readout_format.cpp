#include "display/readout_format.h"

#include <cmath>
#include <cstdio>

namespace tran {

std::string format_readout(real v) {
  static constexpr char stars[] = "*****";
  // Negative values need a sign and at least "0.000": never five characters.
  if (v < 0 || !(v < 10)) return stars;
  // The exact decimal expansion, "d.dddd..." with one digit before the point
  // since v < 10; 60 decimals hold every digit the rounding can look at.
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%.60f", static_cast<double>(std::fabs(v)));  // -0 as 0
  auto digit = [&](int k) { return buffer[k] - '0'; };
  int thousandths = digit(0) * 1000 + digit(2) * 100 + digit(3) * 10 + digit(4);
  if (digit(5) >= 5) ++thousandths;
  if (thousandths >= 10000) return stars;  // rounded up to 10.000
  char text[32];
  std::snprintf(text, sizeof text, "%d.%03d", thousandths / 1000, thousandths % 1000);
  return text;
}

}  // namespace tran
