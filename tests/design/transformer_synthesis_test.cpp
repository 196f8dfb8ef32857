// The synthesised transformers against what defines them: the equal ripple
// of the Chebyshev transformer at the closed-form bound, the symmetry and
// the flat centre of the binomial one; and the maxima of a band located
// where they are known to be.
#include "design/transformer_synthesis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "design/band_maxima.h"

namespace tran::design {
namespace {

struct Band {
  int n;
  double R1, R2, fmin, fmax;
};

const Band kBands[] = {
    {1, 50, 60, 950, 1050},   {3, 50, 100, 1000, 3000},  {4, 50, 10, 1000, 3000},
    {6, 50, 250, 1000, 4000}, {9, 50, 150, 2000, 18000},
};

TEST(TransformerSynthesis, ChebyshevRipplesEquallyAtTheBound) {
  for (const Band& b : kBands) {
    SCOPED_TRACE(b.n);
    Lines lines = chebyshev_transformer(b.n, b.R1, b.R2, b.fmin, b.fmax);
    CircuitPhysics ideal(Physics::classic, b.R1, b.R2, 0);
    quarter_wave_lengths(lines, ideal, b.fmin, b.fmax);
    ideal.set(lines);
    const auto g = [&ideal](double f) { return ideal.reflection_power(f); };
    const std::vector<BandPeak> peaks = band_maxima(g, b.fmin, b.fmax, 2001, 1e-6);
    ASSERT_EQ(peaks.size(), static_cast<std::size_t>(b.n + 1));
    // The closed form, written out here again.
    const double R = b.R2 / b.R1;
    const double x = 1 / std::cos(std::numbers::pi / 2 * b.fmin / ((b.fmin + b.fmax) / 2));
    const double T = std::cosh(b.n * std::acosh(x));
    const double k2 = (R - 1) * (R - 1) / (4 * R) / (T * T);
    for (const BandPeak& p : peaks) EXPECT_NEAR(p.value / (k2 / (1 + k2)), 1, 1e-4) << p.f;
    EXPECT_NEAR(equal_ripple_bound(b.n, b.R1, b.R2, b.fmin, b.fmax), k2 / (1 + k2), 1e-12 * k2);
  }
}

TEST(TransformerSynthesis, BinomialIsAntimetricMatchedAndFlatAtTheCentre) {
  for (const Band& b : kBands) {
    SCOPED_TRACE(b.n);
    Lines lines = binomial_transformer(b.n, b.R1, b.R2);
    for (int i = 0; i < b.n; ++i) {
      EXPECT_NEAR(lines.impedance[i] * lines.impedance[b.n - 1 - i], b.R1 * b.R2,
                  1e-9 * b.R1 * b.R2);
    }
    CircuitPhysics ideal(Physics::classic, b.R1, b.R2, 0);
    quarter_wave_lengths(lines, ideal, b.fmin, b.fmax);
    ideal.set(lines);
    const double f0 = (b.fmin + b.fmax) / 2;
    EXPECT_LT(ideal.reflection_power(f0), 1e-24);
  }
  // For small steps the logarithmic form is the maximally flat response:
  // |S11|^2 grows as the (2n)th power of the distance from the centre.
  for (const int n : {2, 3}) {
    SCOPED_TRACE(n);
    Lines lines = binomial_transformer(n, 50, 52);
    CircuitPhysics ideal(Physics::classic, 50, 52, 0);
    quarter_wave_lengths(lines, ideal, 1000, 1000);
    ideal.set(lines);
    const double near = ideal.reflection_power(1010), twice = ideal.reflection_power(1020);
    EXPECT_NEAR(std::log2(twice / near), 2.0 * n, 0.1);
  }
}

TEST(BandMaxima, FindsKnownMaximaInsideAndAtTheEdges) {
  // cos^2 f (1 + 0.01 f) over 2.5 periods: maxima just above each multiple
  // of pi, the first just inside the left edge.
  const auto g = [](double f) { return std::pow(std::cos(f), 2) * (1 + 0.01 * f); };
  const double top = 2.5 * std::numbers::pi;
  const std::vector<BandPeak> peaks = band_maxima(g, 0, top, 65, 1e-10);
  ASSERT_EQ(peaks.size(), 3u);
  for (int k = 0; k <= 2; ++k) {
    // The maximum of cos^2(f) (1 + 0.01 f) near k pi, by Newton's method.
    double f = k * std::numbers::pi;
    for (int step = 0; step < 20; ++step) {
      const double d1 = -std::sin(2 * f) * (1 + 0.01 * f) + 0.01 * std::pow(std::cos(f), 2);
      const double d2 = -2 * std::cos(2 * f) * (1 + 0.01 * f) - 0.02 * std::sin(2 * f);
      f -= d1 / d2;
    }
    EXPECT_NEAR(peaks[k].f, f, 1e-8);
    EXPECT_NEAR(peaks[k].value, g(f), 1e-14);
  }
  EXPECT_EQ(worst_of(peaks).f, peaks[2].f);
}

}  // namespace
}  // namespace tran::design
