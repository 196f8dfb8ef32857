// The tolerance report's yield line: the yield and the Wilson interval's ends
// with as many decimals as keep a share below 100% (or above 0%) from reading
// as it.
#include "output/tolerance_report.h"

#include <gtest/gtest.h>

#include <string>

#include "tolerance/yield_interval.h"

namespace tran {
namespace {

// The yield line of the report of `passed` of `samples`.
std::string yield_line(std::int32_t passed, std::int32_t samples) {
  ToleranceAnalysis a;
  a.request.samples = samples;
  a.F = {1500, 2500};
  a.passed = passed;
  a.yield = static_cast<double>(passed) / samples;
  a.interval = wilson_interval(passed, samples);
  const std::string text = tolerance_report_text(a, ModelKind::classic);
  const std::size_t at = text.find("yield at");
  return text.substr(at, text.find('\n', at) - at);
}

TEST(ToleranceReport, TheIntervalsEndsReadApartFromTheirBounds) {
  struct Case {
    std::int32_t passed, samples;
    const char* yield;
    const char* interval;
  };
  const Case cases[] = {
      // 1 / (1 + 1.96^2 / n) = 0.99999616 below 100%.
      {1000000, 1000000, "100.00%", "99.9996% to 100.0000%"},
      {0, 1000000, "0.00%", "0.0000% to 0.0004%"},
      {999999, 1000000, "99.9999%", "99.99943% to 99.99998%"},
      {1000, 1000, "100.00%", "99.62% to 100.00%"},
      {500, 1000, "50.00%", "46.91% to 53.09%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interval);
    const std::string line = yield_line(c.passed, c.samples);
    EXPECT_NE(line.find(std::string(" ") + c.yield + "  "), std::string::npos) << line;
    EXPECT_NE(line.find(std::string("95% interval ") + c.interval), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace tran
