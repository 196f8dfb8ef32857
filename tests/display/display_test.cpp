// The progress display: one block where it is told, and the five-character
// VSWR read-out (1 + F0) / (1 - F0) at row 8, column 41.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "display/gr.h"
#include "tests/support/recording_screen.h"

namespace tran {
namespace {

using testing::RecordingScreen;

const std::string kBlock = "\xE2\x96\x88";  // U+2588, as the recording shows code 219

struct ReadoutCase {
  real F0;
  const char* readout;
  real F0_after;  // the caller's variable after the call
};

TEST(Display, ReadoutOfTheBestValue) {
  const ReadoutCase cases[] = {
      {0, "1.000", 0},
      {0.2f, "1.500", 0.2f},
      {0.5f, "3.000", 0.5f},
      {0.8f, "9.000", 0.8f},  // V = 9.000001
      {0.8182f, "*****", 0.8182f},
      {1, "*****", 0.99f},    // V about 199
      {1.5f, "*****", 1.5f},  // V = -5
      {-1, "0.000", -1},      // V = 0
      // V exactly 1.0625, 1.3125 and 2.5625: a half rounds up.
      {0.0303030033f, "1.063", 0.0303030033f},
      {0.135135129f, "1.313", 0.135135129f},
      {0.438596487f, "2.563", 0.438596487f},
      // Either side of V = 9.9995, the first value that needs six characters.
      {0.818173528f, "9.999", 0.818173528f},
      {0.818173587f, "*****", 0.818173587f},
  };
  for (const ReadoutCase& c : cases) {
    SCOPED_TRACE(c.F0);
    RecordingScreen screen;
    const std::int16_t row = 11;
    const std::int16_t col = 23;
    real F0 = c.F0;
    GR(row, col, F0, screen);
    EXPECT_EQ(screen.log(), "11 23 " + kBlock + "\n8 41 " + c.readout + "\n");
    EXPECT_EQ(F0, c.F0_after);
  }
}

TEST(Display, BlockGoesWhereItIsToldAndTheReadoutStaysPut) {
  const std::int16_t positions[][2] = {{11, 23}, {11, 59}, {1, 1}, {25, 80}, {8, 41}};
  RecordingScreen screen;
  std::string expected;
  real F0 = 0.5f;
  for (const auto& [row, col] : positions) {
    GR(row, col, F0, screen);
    expected += std::to_string(row) + " " + std::to_string(col) + " " + kBlock + "\n8 41 3.000\n";
  }
  EXPECT_EQ(screen.log(), expected);
}

}  // namespace
}  // namespace tran
