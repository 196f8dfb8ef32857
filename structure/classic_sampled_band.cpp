// The classic model's sampling walk: its junction parts from the model's own
// routines, the reflection carried back from the matched output in double
// precision, the lines' phase factors advanced by recurrence on a uniform
// grid.
#include "structure/classic_sampled_band.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/fault.h"
#include "model/constants.h"
#include "model/trcap.h"
#include "model/vcs.h"

namespace tran {

namespace {

// A complex value in double precision, with the plain formulas (no scaling,
// no special cases: a value that is not finite is caught at the end).
struct D2 {
  double re = 0, im = 0;
};
inline D2 operator*(D2 x, D2 y) { return {x.re * y.re - x.im * y.im, x.re * y.im + x.im * y.re}; }
inline D2 operator+(D2 x, D2 y) { return {x.re + y.re, x.im + y.im}; }
inline D2 inverse(D2 y) {
  const double den = y.re * y.re + y.im * y.im;
  return {y.re / den, -y.im / den};
}

struct D2Port {
  D2 S11, S21{1, 0}, S22;
};

D2 widen(Complex z) { return {z.re, z.im}; }

// The phase factors exp(-j R) of the sections' lines at each frequency,
// R = (PAR FC) / c as the exact walk forms it. On a uniform grid (the band's
// sweeps: equal steps up to the rounding of each frequency to single) a
// factor advances from point to point by one complex multiplication, and is
// taken exactly (cos, sin) every kAnchorEvery points so that rounding cannot
// drift. Each point's own departure e from the grid (below 1e-6 of the
// highest frequency, else every factor is exact) is applied as
// exp(-j x) ~ 1 - x^2/2 - j x, x = R e / F, |x| <= 1e-3. The error in a
// factor: at most 64 products' rounding (below 1e-13) plus x^3/6 (below
// 2e-10); |S11| moves by far less than the 2e-6 the sampling keeps.
class PhaseFactors {
 public:
  static constexpr std::size_t kAnchorEvery = 64;

  // Readies the walk over F for the lengths L (mm) of sections 1..count.
  void start(std::span<const real> F, const real* L, int count, double PI) {
    PI_ = PI;
    count_ = count;
    for (int i = 0; i < count; ++i) L_[i] = L[i];
    step_ = 0;
    uniform_ = false;
    const std::size_t n = F.size();
    if (n < 3) return;
    step_ = (static_cast<double>(F[n - 1]) - F[0]) / static_cast<double>(n - 1);
    departure_.assign(n, 0.0);
    double worst = 0, top = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t anchor = k - k % kAnchorEvery;
      departure_[k] =
          (static_cast<double>(F[k]) - F[anchor]) - static_cast<double>(k - anchor) * step_;
      worst = std::max(worst, std::fabs(departure_[k]));
      top = std::max(top, std::fabs(static_cast<double>(F[k])));
    }
    double longest = 0;
    for (int i = 0; i < count; ++i) longest = std::max(longest, std::fabs(L_[i]));
    // x = (L 2 PI e) / c for the longest section, in the same units as R.
    const double x = longest * (worst * PI * 2) * kInverseWaveSpeed;
    uniform_ = std::isfinite(x) && x <= 1e-3 && worst <= 1e-6 * top;
    if (!uniform_) return;
    for (int i = 0; i < count; ++i) {
      const double R = (L_[i] * (step_ * PI * 2)) * kInverseWaveSpeed;
      advance_[i] = {std::cos(R), -std::sin(R)};
    }
  }

  // The factors at point k into t[0..count-1]; points in increasing order
  // from 0 when the grid is uniform.
  void at(std::size_t k, double FC, D2* t) {
    if (!uniform_ || k % kAnchorEvery == 0) {
      for (int i = 0; i < count_; ++i) {
        const double R = (L_[i] * FC) * kInverseWaveSpeed;
        grid_[i] = {std::cos(R), -std::sin(R)};
        t[i] = grid_[i];
      }
      return;
    }
    for (int i = 0; i < count_; ++i) grid_[i] = grid_[i] * advance_[i];
    const double e = departure_[k] * PI_ * 2;
    for (int i = 0; i < count_; ++i) {
      const double x = (L_[i] * e) * kInverseWaveSpeed;
      t[i] = e == 0 ? grid_[i] : grid_[i] * D2{1 - x * x / 2, -x};
    }
  }

 private:
  double PI_ = 0, step_ = 0;
  int count_ = 0;
  bool uniform_ = false;
  double L_[kMaxSections] = {};
  D2 advance_[kMaxSections], grid_[kMaxSections];
  std::vector<double> departure_;
};

// The classic model with the junction parts of the exact routines and the
// reflection over the frequencies in double precision.
class ClassicSampledBand final : public SampledBand {
 public:
  explicit ClassicSampledBand(real PI) : PI_(PI) {}

  void reflections(const Structure& s, std::span<const real> F, std::span<real> S11) override {
    const bool with_capacitance = s.DIAM1 != 0;
    const int last = s.IMAX + 1;
    D2Port step[kMaxSections + 1];
    D2 det[kMaxSections + 1];
    double B[kMaxSections + 1] = {};  // C 10^6 / (2 Y), s
    real AR1 = s.R1;
    for (int i = 1; i <= last; ++i) {
      const real AR2 = s.DPAR(i);
      if (with_capacitance) {
        real stored = 0;
        step_capacitance(inner_diameter(AR2, s.DIAM1), inner_diameter(AR1, s.DIAM1), stored,
                         s.DIAM1);
        const double Y = shunt_admittance(AR1);
        B[i - 1] = stored * 1e6 / (2 * Y);
      }
      const TwoPort bare = impedance_step(AR1, AR2);
      step[i - 1] = {widen(bare.S11), widen(bare.S21), widen(bare.S22)};
      const D2Port& p = step[i - 1];
      const D2 sq = p.S21 * p.S21;
      const D2 prod = p.S11 * p.S22;
      det[i - 1] = {prod.re - sq.re, prod.im - sq.im};
      AR1 = AR2;
    }
    real L[kMaxSections] = {};
    for (int i = 1; i < last; ++i) L[i - 1] = s.PAR(i);
    phases_.start(F, L, last - 1, PI_);
    D2 t[kMaxSections];
    for (std::size_t k = 0; k < F.size(); ++k) {
      // Angular frequency in 10^6 rad/s.
      const double FC = (static_cast<double>(F[k]) * PI_) * 2;
      phases_.at(k, FC, t);
      // From the matched output back to port 1, the reflection N / D
      // looking into what lies beyond: a step turns it into
      // (S11 D - det N) / (D - S22 N), a shunt of normalised susceptance
      // b = FC C 10^6 / (2 Y) into (N - j b (N + D)) / (D + j b (N + D)), a
      // line of factor t into t^2 N / D.
      D2 N{0, 0}, D{1, 0};
      for (int i = last; i >= 1; --i) {
        if (i < last) {
          const D2 ti = t[i - 1];
          N = N * (ti * ti);
        }
        const D2Port& p = step[i - 1];
        const D2 n = p.S11 * D + D2{-det[i - 1].re, -det[i - 1].im} * N;
        D = D + D2{-p.S22.re, -p.S22.im} * N;
        N = n;
        if (with_capacitance) {
          const D2 jbs = D2{0, FC * B[i - 1]} * (N + D);
          N = {N.re - jbs.re, N.im - jbs.im};
          D = D + jbs;
        }
      }
      const D2 g = N * inverse(D);
      const double m = std::sqrt(g.re * g.re + g.im * g.im);
      if (!std::isfinite(m)) {
        raise_fp_fault(std::isnan(m) ? FpFaultKind::invalid : FpFaultKind::overflow);
      }
      S11[k] = static_cast<real>(m);
    }
  }

 private:
  double PI_;
  PhaseFactors phases_;
};

}  // namespace

std::unique_ptr<SampledBand> make_classic_sampled_band(real PI) {
  return std::make_unique<ClassicSampledBand>(PI);
}

}  // namespace tran
