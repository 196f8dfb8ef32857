// The words of every arithmetic fault: the run's report and the one-line
// text of the outputs beyond it name each fault alike.
#include "base/fault_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "base/fault.h"

namespace tran {
namespace {

// What `fault` writes to standard error, and its exit status.
std::pair<std::string, int> report_of(const Fault& fault) {
  // A temporary file takes the place of standard error; its deleter closes it on every way out,
  // and tmpfile's file vanishes once closed. Being opened in binary mode, it keeps each \r\n as
  // written.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> err(std::tmpfile(), &std::fclose);
  const int status = fault.report(nullptr, err.get());
  // Writing leaves the position at the end, where the loop below would read nothing; a stream also
  // needs repositioning between writing and reading.
  std::rewind(err.get());
  std::string text;
  // An int, so that EOF stays distinct from a byte 0xFF.
  for (int c; (c = std::fgetc(err.get())) != EOF;) text += static_cast<char>(c);
  return {text, status};
}

TEST(FaultText, EveryFaultHasTheWordsOfItsReport) {
  struct Case {
    std::unique_ptr<Fault> fault;
    std::string report;
    int status;
    std::string text;
  };
  // Floating-point faults exit with 128 plus the last digit of their number (M6104 gives 132),
  // math function faults with 1.
  Case cases[] = {
      {std::make_unique<FpFault>(FpFaultKind::invalid),
       "M6101: MATH\r\n- floating-point error: invalid", 129, "floating-point error: invalid"},
      {std::make_unique<FpFault>(FpFaultKind::divide_by_zero),
       "M6103: MATH\r\n- floating-point error: divide by 0", 131,
       "floating-point error: divide by 0"},
      {std::make_unique<FpFault>(FpFaultKind::overflow),
       "M6104: MATH\r\n- floating-point error: overflow", 132, "floating-point error: overflow"},
      {std::make_unique<MathFault>(MathErrorKind::domain, "sqrt"),
       "M6201: MATH\r\n- sqrt: DOMAIN error", 1, "sqrt: DOMAIN error"},
      {std::make_unique<MathFault>(MathErrorKind::singularity, "log"),
       "M6202: MATH\r\n- log: SING error", 1, "log: SING error"},
      {std::make_unique<MathFault>(MathErrorKind::overflow, "exp"),
       "M6203: MATH\r\n- exp: OVERFLOW error", 1, "exp: OVERFLOW error"},
      {std::make_unique<MathFault>(MathErrorKind::total_loss, "cos"),
       "M6205: MATH\r\n- cos: TLOSS error", 1, "cos: TLOSS error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto [report, status] = report_of(*c.fault);
    // The table leaves out the prefix and the closing line end common to all reports.
    EXPECT_EQ(report, "\r\nrun-time error " + c.report + "\r\n");
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(fault_text(*c.fault), c.text);
  }
}

}  // namespace
}  // namespace tran
