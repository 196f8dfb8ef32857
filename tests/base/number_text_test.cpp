// Numbers as text for the outputs beyond the report: the mending of a minus
// zero, printf's text of any length, and the shortest text that reads back.
#include "base/number_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tran {
namespace {

TEST(NumberText, AValueThatRoundedToZeroLosesItsMinus) {
  struct Case {
    const char* text;
    const char* mended;
  };
  const Case cases[] = {
      {"-0", "0"},
      {"-0.00", "0.00"},
      {"-0.0000", "0.0000"},
      {"-0.", "0."},
      {"-0.01", "-0.01"},
      {"-10", "-10"},
      {"-100.00", "-100.00"},
      {"0.00", "0.00"},
      {"0", "0"},
      {"1.50", "1.50"},
      {"-inf", "-inf"},
      {"-1.0000e+07", "-1.0000e+07"},
      {"-0.0000e+00", "-0.0000e+00"},  // exponent forms are left as they are
  };
  for (const Case& c : cases) {
    EXPECT_EQ(without_negative_zero(c.text), c.mended) << c.text;
  }
  EXPECT_EQ(without_negative_zero(format_text("%.2f", -0.004)), "0.00");
  EXPECT_EQ(without_negative_zero(format_text("%.2f", -0.005001)), "-0.01");
}

TEST(NumberText, PrintfTextOfAnyLength) {
  EXPECT_EQ(format_text("%d %s", 42, "ohm"), "42 ohm");
  EXPECT_EQ(format_text("%s", ""), "");
  const std::string long_text(1000, 'x');
  EXPECT_EQ(format_text("<%s>", long_text.c_str()), "<" + long_text + ">");
  EXPECT_EQ(format_text("%.0f", 1e300).size(), 301u);
}

TEST(NumberText, ShortestTextReadsBack) {
  EXPECT_EQ(shortest_text(0.1f), "0.1");
  EXPECT_EQ(shortest_text(0.1), "0.1");
  EXPECT_EQ(shortest_text(3.141592f), "3.141592");
  EXPECT_EQ(std::stof(shortest_text(1.17549435e-38f)), 1.17549435e-38f);
}

}  // namespace
}  // namespace tran
