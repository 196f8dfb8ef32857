// A solve that fails while the spread starts are screened on several threads
// leaves that start out, as on one thread: the design comes from the others,
// never an abort from the helper thread that met it, nor a run lost to one
// start.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_support.h"

namespace tran::testing {
namespace {

// Four sections of about 50 ohm between 50 ohm lines, everything but the
// first length free, 0.1 to 18 GHz: SLSQP fails on a spread start ("more than
// iter SQP iterations"), the others reach the perfect match.
const std::string kProblem =
    "3 100 18000\n0.1 0.5 0.001 20 5\n50.0085373 50.0085373 4 1 7\n1000\n"
    "30 0\n50 1\n0\n5 1\n50.0085373 1\n0\n4 1\n49.2247543 1\n0\n4 1\n50.0085373 1\n0\n";

TEST(ScreeningFailure, EndsAsOnOneThread) {
  TempDir dir;
  write_file(dir.file("tran.dat"), kProblem);
  const RunResult one =
      run_tran(dir.path(), {"--model", "field", "--design", "--summary"}, {{"TRAN_THREADS", "1"}});
  const RunResult four =
      run_tran(dir.path(), {"--model", "field", "--design", "--summary"}, {{"TRAN_THREADS", "4"}});
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.err, "");
  EXPECT_NE(one.out.find("worst of 1001 points                0.00000               inf"),
            std::string::npos)
      << one.out;
  EXPECT_EQ(four.status, one.status);
  EXPECT_EQ(four.out, one.out);
}

}  // namespace
}  // namespace tran::testing
