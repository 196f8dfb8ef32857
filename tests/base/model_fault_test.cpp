// Structures the circuit model cannot evaluate, through the built program:
// the fault met first in the walk decides the report on standard error and
// the exit status. The report file is opened before the first frequency, so
// it is left with the lines of the frequencies that went through.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_support.h"

namespace tran::testing {
namespace {

// Records 1 and 2: no optimisation.
const std::string kNoOptimiser = "0 0 0\n0 0 0 0 0\n";

std::string fp_report(const std::string& number, const std::string& kind) {
  return "\r\nrun-time error M61" + number + ": MATH\r\n- floating-point error: " + kind + "\r\n";
}
std::string math_report(char digit, const std::string& function, const std::string& kind) {
  return std::string("\r\nrun-time error M620") + digit + ": MATH\r\n- " + function + ": " + kind +
         "\r\n";
}
const std::string kDivideByZero = fp_report("03", "divide by 0");
const std::string kInvalid = fp_report("01", "invalid");
const std::string kOverflow = fp_report("04", "overflow");
const std::string kSqrtDomain = math_report('1', "sqrt", "DOMAIN error");
const std::string kLogDomain = math_report('1', "log", "DOMAIN error");

// The three lines of a matched through-connection (R1 = R2, no sections or a
// frequency of 0).
const std::string kThroughLines =
    "    0.000000E+00    0.000000E+00    0.000000E+00\r\n"
    "        1.000000    0.000000E+00        1.000000\r\n"
    "    0.000000E+00    0.000000E+00    0.000000E+00\r\n";

struct FaultCase {
  const char* name;
  std::string problem;  // after records 1 and 2
  std::string err;
  int status;
  std::string report;  // tran1.dat afterwards; it always exists
};

TEST(ModelFaults, TheFirstFaultOfTheWalkEndsTheRun) {
  // Records: R1 R2 IMAX NEF DIAM1 / frequencies / per section: PAR MASKA,
  // DPAR DMASKA, DIAM2. The walk calls VCS(output side, input side) before
  // TRCAP(input side, output side) at every junction.
  const FaultCase cases[] = {
      // DIAM1 = 0: the impedance step alone, TN = sqrt(R2/R1).
      {"input line of 0 ohm", "0 25 0 1 0\n1000\n", kDivideByZero, 131, ""},
      {"section of 0 ohm: short circuit, then 25/0", "50 25 1 1 0\n1000\n10 1\n0 1\n0\n",
       kDivideByZero, 131, ""},
      {"both sides 0 ohm: 0/0", "0 0 0 1 0\n1000\n", kInvalid, 129, ""},
      {"section and output of 0 ohm: 0/0 at the second junction",
       "50 0 1 1 0\n1000\n10 1\n0 1\n0\n", kInvalid, 129, ""},
      {"negative section impedance: sqrt of -0.6", "50 25 1 1 0\n1000\n10 1\n-30 1\n0\n",
       kSqrtDomain, 1, ""},
      {"impedance ratio 1e60: DS overflows", "1e-30 1e30 0 1 0\n1000\n", kOverflow, 132, ""},

      // DIAM1 != 0: VCS meets every zero impedance before the shunt's 1/R.
      {"section of 0 ohm: D1 = B, gap ratio over 0", "50 25 1 1 7\n1000\n10 1\n0 1\n0\n",
       kDivideByZero, 131, ""},
      {"input line of 0 ohm: ALF = 0, divided by ALF", "0 50 0 1 7\n1000\n", kDivideByZero, 131,
       ""},
      {"both sides 0 ohm: gap ratio 0/0", "0 0 0 1 7\n1000\n", kInvalid, 129, ""},
      {"negative output impedance, -1 < ALF < 0: second logarithm", "50 -30 0 1 7\n1000\n",
       kLogDomain, 1, ""},
      {"negative output impedance, ALF <= -1: first logarithm", "50 -10 0 1 7\n1000\n", kLogDomain,
       1, ""},
      {"negative input impedance, ALF <= -1: first logarithm", "-30 50 0 1 7\n1000\n", kLogDomain,
       1, ""},
      {"ALF exactly -1: logarithm of 0", "25 -17.5941677 0 1 10\n1000\n",
       math_report('2', "log", "SING error"), 1, ""},
      {"output line of 6000 ohm: B/D1 beyond single", "50 6000 0 1 7\n1000\n", kOverflow, 132, ""},
      {"output line of 7000 ohm: D1 = 0", "50 7000 0 1 7\n1000\n", kDivideByZero, 131, ""},
      {"output line of -6000 ohm: D1 = B e^100 beyond single", "50 -6000 0 1 7\n1000\n", kOverflow,
       132, ""},
      {"input line of -6000 ohm: D2 beyond single", "-6000 50 0 1 7\n1000\n", kOverflow, 132, ""},
      {"output line of -1e6 ohm: exp(16667)", "50 -1e6 0 1 7\n1000\n",
       math_report('3', "exp", "OVERFLOW error"), 1, ""},
      {"the shunt before the step: its susceptance overflows before sqrt(50 / -0.0005)",
       "-0.0005 50 0 1 1e30\n1e14\n", kOverflow, 132, ""},

      // Faults that depend on the frequency come after the frequencies before.
      {"2 pi f beyond single at the second frequency", "50 50 0 2 0\n100\n1e38\n", kOverflow, 132,
       kThroughLines},
      {"section phase of 2.1e19 rad: cos gives up", "50 50 1 2 0\n0\n1e12\n1e12 1\n50 1\n0\n",
       math_report('5', "cos", "TLOSS error"), 1, kThroughLines},
      {"section phase of 6.3e18 rad: cos of twice it gives up",
       "50 50 1 2 0\n0\n3e11\n1e12 1\n50 1\n0\n", math_report('5', "cos", "TLOSS error"), 1,
       kThroughLines},

      // Without a frequency the walk never runs, and nothing can fail.
      {"section of 0 ohm but no frequency", "50 25 1 0 0\n10 1\n0 1\n0\n", "", 0,
       "       10.000000    0.000000E+00\r\n"},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult run = run_tran_with(kNoOptimiser + c.problem);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    ASSERT_TRUE(run.report.has_value());
    EXPECT_EQ(*run.report, c.report);
  }
}

}  // namespace
}  // namespace tran::testing
