// NLopt's SLSQP as the minimax design holds it: a solve's end leaves its
// point, a setting or a solve NLopt refuses is a SolverFailure that names
// the step and NLopt's code and is reported as one line with status 1 (the
// handle freed on that path too: the sanitizer build checks for leaks).
#include "design/slsqp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace tran::design {
namespace {

// (x0 - 1)^2 + (x1 + 2)^2, its minimum at (1, -2).
double bowl(unsigned, const double* x, double* grad, void*) {
  if (grad != nullptr) {
    grad[0] = 2 * (x[0] - 1);
    grad[1] = 2 * (x[1] + 2);
  }
  return (x[0] - 1) * (x[0] - 1) + (x[1] + 2) * (x[1] + 2);
}

void set_up(const Slsqp& opt, std::vector<double> lower, std::vector<double> upper) {
  opt.check(nlopt_set_min_objective(opt.handle(), bowl, nullptr), "the objective");
  opt.check(nlopt_set_lower_bounds(opt.handle(), lower.data()), "the lower bounds");
  opt.check(nlopt_set_upper_bounds(opt.handle(), upper.data()), "the upper bounds");
  opt.check(nlopt_set_xtol_rel(opt.handle(), 1e-12), "the tolerance of x");
}

// The message of the failure `run` throws, and its report.
template <typename Run>
std::string failure_of(Run run) {
  try {
    run();
  } catch (const SolverFailure& failure) {
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(failure.report(nullptr, err), 1);
    std::rewind(err);
    char line[400] = {};
    EXPECT_NE(std::fgets(line, sizeof line, err), nullptr);
    std::fclose(err);
    EXPECT_EQ(std::string(line), std::string(failure.what()) + "\r\n");
    return failure.what();
  }
  ADD_FAILURE() << "no SolverFailure";
  return {};
}

TEST(Slsqp, ASolveLeavesItsPoint) {
  const Slsqp opt(2);
  set_up(opt, {-10, -10}, {10, 10});
  std::vector<double> x = {5, 5};
  opt.optimize(x);
  EXPECT_NEAR(x[0], 1, 1e-6);
  EXPECT_NEAR(x[1], -2, 1e-6);
  // Bounds that hold the minimum off: the solve ends on the bound.
  const Slsqp bounded(2);
  set_up(bounded, {2, -10}, {10, 10});
  x = {5, 5};
  bounded.optimize(x);
  EXPECT_NEAR(x[0], 2, 1e-9);
}

TEST(Slsqp, WhatNloptRefusesIsAFailureNamingTheStep) {
  EXPECT_EQ(failure_of([] {
              const Slsqp opt(2);
              opt.check(nlopt_add_inequality_constraint(opt.handle(), nullptr, nullptr, 1e-9),
                        "the length budget");
            }),
            "tran: NLopt's SLSQP failed in setting the length budget: INVALID_ARGS");
  // Crossed bounds: NLopt refuses the solve and says why.
  const std::string crossed = failure_of([] {
    const Slsqp opt(2);
    set_up(opt, {1, 1}, {0, 0});
    std::vector<double> x = {0.5, 0.5};
    opt.optimize(x);
  });
  EXPECT_EQ(crossed.rfind("tran: NLopt's SLSQP failed in the solve: INVALID_ARGS (bounds", 0), 0u)
      << crossed;
}

}  // namespace
}  // namespace tran::design
