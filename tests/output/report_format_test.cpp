// The number texts of the report file. Every expected text below was worked out from the exact
// decimal expansion of the single-precision value, rounded half up at the digit that is cut off.
#include "output/report_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

namespace tran {
namespace {

real below(real v) { return std::nextafter(v, -INFINITY); }
real above(real v) { return std::nextafter(v, INFINITY); }

struct ValueCase {
  real value;
  const char* text;
  const char* why;
};

TEST(ReportValue, SevenSignificantDigitsInFixedOrExponentForm) {
  const ValueCase cases[] = {
      {0.1f, "1.000000E-01", "0.100000001490..."},
      {-0.2f, "-2.000000E-01", "negative, below 1"},
      {0.5f, "5.000000E-01", "exact"},
      {1, "1.000000", "the least fixed value"},
      {25.4f, "25.400000", "25.39999961... rounds up"},
      {50, "50.000000", "exact"},
      {123.456f, "123.456000", "positions after seven digits are 0"},
      {-123.456f, "-123.456000", "negative fixed"},
      {12345678, "1.234568E+07", "exponent form from 10^7"},
      {999999.9375f, "999999.900000", "eighth digit 3: cut"},
      {1234567.875f, "1234568.000000", "eighth digit 8: up"},

      // Exact ties at the eighth digit go up, not to even.
      {12345665, "1.234567E+07", "exact tie 1234566|5"},
      {1234566.5f, "1234567.000000", "exact tie in fixed form"},
      {1.0078125f, "1.007813", "1 + 2^-7, exact tie"},
      {-1.0078125f, "-1.007813", "a negative tie goes away from zero"},

      // The limits of the fixed form, decided before rounding.
      {below(1), "9.999999E-01", "0.99999994039...: eighth digit 4"},
      {above(1), "1.000000", "1.00000011920..."},
      {1e7f, "1.000000E+07", "10^7 itself"},
      {below(1e7f), "9999999.000000", "the largest fixed value"},
      {above(1e7f), "1.000000E+07", "10000001"},
      {-below(1e7f), "-9999999.000000", "the widest fixed text"},

      // Roundings that carry through every digit.
      {below(2), "2.000000", "1.99999988079..."},
      {below(10), "9.999999", "9.99999904632...: no float rounds up to 10"},
      {0.01f, "1.000000E-02", "0.0099999997764...: the exponent goes up"},
      {1e-4f, "1.000000E-04", "0.0000999999974737..."},
      {1e11f, "1.000000E+11", "99999997952"},
      {-0.01f, "-1.000000E-02", "negative carry"},

      // Zero of either sign, subnormals and the largest value.
      {0.0f, "0.000000E+00", "zero"},
      {-0.0f, "0.000000E+00", "negative zero has no sign"},
      {FLT_TRUE_MIN, "1.401298E-45", "smallest subnormal"},
      {below(FLT_MIN), "1.175494E-38", "largest subnormal, 1.17549421069..."},
      {FLT_MIN, "1.175494E-38", "smallest normal, 1.17549435082..."},
      {FLT_MAX, "3.402823E+38", "3.40282346638..."},
      {-FLT_MAX, "-3.402823E+38", "most negative"},
  };
  for (const ValueCase& c : cases) {
    EXPECT_EQ(format_report_value(c.value), c.text) << c.why;
  }
}

TEST(ReportLine, BlankThenFieldsOfFifteenWithoutTrailingBlanks) {
  struct LineCase {
    std::initializer_list<real> values;
    std::string line;
  };
  const LineCase cases[] = {
      {{0.1f, -0.2f, 1}, "    1.000000E-01   -2.000000E-01        1.000000"},
      {{0, -0.0f, 0}, "    0.000000E+00    0.000000E+00    0.000000E+00"},
      {{25.4f, 50}, "       25.400000       50.000000"},
      {{-below(1e7f), -FLT_MAX}, " -9999999.000000   -3.402823E+38"},
  };
  for (const LineCase& c : cases) {
    const std::string line = format_report_line(c.values);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(line.size(), 16 * c.values.size());
    EXPECT_NE(line.back(), ' ');
  }
}

}  // namespace
}  // namespace tran
