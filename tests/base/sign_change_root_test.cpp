// The root where a function changes sign: the first sign change of a scan,
// then bisection as far as doubles allow or to a relative width.
#include "base/sign_change_root.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace tran {
namespace {

const auto step_by = [](double h) { return [h](double x) { return x + h; }; };

// Roots known in closed form, each found to the double next to it or on it.
TEST(SignChangeRoot, FindsTheFirstRootToTheLastBit) {
  struct Case {
    const char* what;
    std::function<double(double)> f;
    double from, step, root;
  };
  const Case cases[] = {
      {"x^2 - 2", [](double x) { return x * x - 2; }, 0, 0.1, std::sqrt(2.0)},
      {"cos, first of many", [](double x) { return std::cos(x); }, 0, 0.25, std::numbers::pi / 2},
      {"falling: 3 - x", [](double x) { return 3 - x; }, 0.5, 1, 3},
      {"a jump at 1/3", [](double x) { return x < 1.0 / 3 ? -1.0 : 1.0; }, 0, 0.1, 1.0 / 3},
  };
  for (const Case& c : cases) {
    const std::optional<SignChange> change = first_sign_change(c.f, c.from, step_by(c.step), 100);
    ASSERT_TRUE(change) << c.what;
    EXPECT_LT(change->lo, c.root) << c.what;
    EXPECT_GE(change->hi, c.root) << c.what;
    EXPECT_NEAR(change->hi - change->lo, c.step, 1e-15) << c.what;
    const double root = bisect_sign_change(c.f, *change);
    EXPECT_LE(std::fabs(root - c.root), std::nextafter(c.root, INFINITY) - c.root) << c.what;
  }
}

// With a relative width the bisection stops as soon as the bracket is that
// narrow; 0 counts as positive; no sign change within the scan is nothing.
TEST(SignChangeRoot, WidthZeroAndNoChange) {
  const auto f = [](double x) { return x * x - 2; };
  const SignChange change = *first_sign_change(f, 1, step_by(1), 4);
  const double coarse = bisect_sign_change(f, change, 1e-3);
  EXPECT_NEAR(coarse, std::sqrt(2.0), 1e-3 * 2);
  EXPECT_NE(coarse, bisect_sign_change(f, change));
  // f(2) = 0 is on the positive side: the change is between 1 and 2.
  const auto g = [](double x) { return x - 2; };
  const SignChange at_zero = *first_sign_change(g, 1, step_by(1), 4);
  EXPECT_EQ(at_zero.lo, 1);
  EXPECT_EQ(at_zero.hi, 2);
  EXPECT_NEAR(bisect_sign_change(g, at_zero), 2, 4.5e-16);
  EXPECT_FALSE(first_sign_change(f, 2, step_by(1), 50));
  EXPECT_FALSE(first_sign_change(f, 0, step_by(0.1), 10));  // the root lies beyond 1
}

}  // namespace
}  // namespace tran
