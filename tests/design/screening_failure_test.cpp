// A solve that fails while the spread starts are screened on several threads
// ends the run as on one thread: the failure's one line and status 1, never
// an abort from the helper thread that met it.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_support.h"

namespace tran::testing {
namespace {

// Four sections of about 50 ohm between 50 ohm lines, everything but the
// first length free, 0.1 to 18 GHz: SLSQP fails on a spread start.
const std::string kProblem =
    "3 100 18000\n0.1 0.5 0.001 20 5\n50.0085373 50.0085373 4 1 7\n1000\n"
    "3 0\n50 1\n0\n5 1\n50.0085373 1\n0\n4 1\n49.2247543 1\n0\n4 1\n50.0085373 1\n0\n";

TEST(ScreeningFailure, EndsAsOnOneThread) {
  TempDir dir;
  write_file(dir.file("tran.dat"), kProblem);
  const RunResult one =
      run_tran(dir.path(), {"--model", "field", "--design"}, {{"TRAN_THREADS", "1"}});
  const RunResult four =
      run_tran(dir.path(), {"--model", "field", "--design"}, {{"TRAN_THREADS", "4"}});
  EXPECT_EQ(one.status, 1);
  EXPECT_EQ(one.err,
            "tran: NLopt's SLSQP failed in the solve: FAILURE (bug: more than iter SQP "
            "iterations)\r\n");
  EXPECT_EQ(four.status, one.status);
  EXPECT_EQ(four.err, one.err);
}

}  // namespace
}  // namespace tran::testing
