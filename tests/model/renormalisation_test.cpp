// S-parameters referred to other real reference impedances, against closed
// forms and by a round trip.
#include "model/renormalisation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tran {
namespace {

using C = std::complex<double>;
constexpr double kTol = 1e-13;

void expect_near(C actual, C expected, const char* what) {
  EXPECT_NEAR(actual.real(), expected.real(), kTol) << what;
  EXPECT_NEAR(actual.imag(), expected.imag(), kTol) << what;
}

void expect_matrix_near(const SMatrix& a, const SMatrix& b) {
  expect_near(a.S11, b.S11, "S11");
  expect_near(a.S21, b.S21, "S21");
  expect_near(a.S12, b.S12, "S12");
  expect_near(a.S22, b.S22, "S22");
}

// The bare impedance step from line Z1 to line Z2, each port referred to its line.
SMatrix step(double Z1, double Z2) {
  const double s = (Z2 - Z1) / (Z2 + Z1);
  const double t = 2 * std::sqrt(Z1 * Z2) / (Z1 + Z2);
  return {s, t, t, -s};
}

TEST(Renormalisation, BareStepToEitherLineIsTheMatchedThrough) {
  const SMatrix through{0, 1, 1, 0};
  for (const auto& [Z1, Z2] : {std::pair{50.0, 25.0}, {50.0, 75.0}, {14.0, 75.0}, {50.0, 50.0}}) {
    SCOPED_TRACE(::testing::Message() << Z1 << " to " << Z2);
    expect_matrix_near(renormalise(step(Z1, Z2), Z1, Z2, Z1, Z1), through);
    expect_matrix_near(renormalise(step(Z1, Z2), Z1, Z2, Z2, Z2), through);
  }
}

TEST(Renormalisation, MatchedThroughReferredToOtherLinesIsTheStep) {
  // The through-connection in a 50 ohm line, seen from a 30 ohm line at port
  // 1 and a 80 ohm line at port 2, is the step from 30 to 80 ohm.
  expect_matrix_near(renormalise({0, 1, 1, 0}, 50, 50, 30, 80), step(30, 80));
}

TEST(Renormalisation, IsolatedLoadsReflectAsAgainstTheNewReference) {
  // Two one-ports (no transmission): loads ZA at port 1 and ZB at port 2.
  const C ZA(20, 35), ZB(120, -40);
  const double Z1 = 50, Z2 = 25, W = 75;
  const auto gamma = [](C Z, double R) { return (Z - R) / (Z + R); };
  const SMatrix S{gamma(ZA, Z1), 0, 0, gamma(ZB, Z2)};
  const SMatrix R = renormalise(S, Z1, Z2, W, W);
  expect_matrix_near(R, {gamma(ZA, W), 0, 0, gamma(ZB, W)});
}

TEST(Renormalisation, RoundTripGivesTheOriginalBack) {
  // A lossy reciprocal two-port, not a step: no special structure to lean on.
  const SMatrix S{C(0.3, -0.2), C(0.55, 0.41), C(0.55, 0.41), C(-0.12, 0.25)};
  const SMatrix R = renormalise(S, 50, 25, 60, 60);
  EXPECT_NEAR(std::abs(R.S12 - R.S21), 0, kTol);  // stays reciprocal
  expect_matrix_near(renormalise(R, 60, 60, 50, 25), S);
  // Unchanged references change nothing.
  expect_matrix_near(renormalise(S, 50, 25, 50, 25), S);
}

}  // namespace
}  // namespace tran
