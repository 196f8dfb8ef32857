#include "tolerance/band_reflection.h"

#include <cmath>

#include "base/fault.h"
#include "model/constants.h"
#include "model/field/field_model.h"
#include "model/trcap.h"
#include "model/vcs.h"
#include "structure/field_walk.h"

namespace tran {

namespace {

// The circuit model's own response at each frequency.
class ExactBand final : public BandReflection {
 public:
  explicit ExactBand(ModelKind kind) : model_(make_circuit_model(kind)) {}

  void reflections(const Structure& s, std::span<const real> F, std::span<real> S11) override {
    for (std::size_t k = 0; k < F.size(); ++k) S11[k] = store(xabs(model_->response(s, F[k]).S11));
  }

 private:
  std::unique_ptr<CircuitModel> model_;
};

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

// GRAF's cascade of a followed by b, into b.
inline void cascade(const D2Port& a, D2Port& b) {
  const D2 p = a.S22 * b.S11;
  const D2 inv = inverse({1 - p.re, -p.im});
  const D2 S11 = a.S21 * b.S11 * a.S21 * inv + a.S11;
  const D2 S21 = a.S21 * b.S21 * inv;
  b.S22 = b.S21 * a.S22 * b.S21 * inv + b.S22;
  b.S11 = S11;
  b.S21 = S21;
}

D2 widen(Complex z) { return {z.re, z.im}; }

// The classic model with the junction parts of the exact routines and the
// cascade over the frequencies in double precision.
class ClassicSamplingBand final : public BandReflection {
 public:
  explicit ClassicSamplingBand(real PI) : PI_(PI) {}

  void reflections(const Structure& s, std::span<const real> F, std::span<real> S11) override {
    const bool with_capacitance = s.DIAM1 != 0;
    const int last = s.IMAX + 1;
    D2Port step[kMaxSections + 1];
    double C[kMaxSections + 1] = {}, Y[kMaxSections + 1] = {};
    real AR1 = s.R1;
    for (int i = 1; i <= last; ++i) {
      const real AR2 = s.DPAR(i);
      if (with_capacitance) {
        real stored = 0;
        step_capacitance(inner_diameter(AR2, s.DIAM1), inner_diameter(AR1, s.DIAM1), stored,
                         s.DIAM1);
        C[i - 1] = stored;
        Y[i - 1] = shunt_admittance(AR1);
      }
      const TwoPort bare = impedance_step(AR1, AR2);
      step[i - 1] = {widen(bare.S11), widen(bare.S21), widen(bare.S22)};
      AR1 = AR2;
    }
    for (std::size_t k = 0; k < F.size(); ++k) {
      // Angular frequency in 10^6 rad/s.
      const double FC = (static_cast<double>(F[k]) * PI_) * 2;
      D2Port s0;
      D2Port j;
      for (int i = 1; i <= last; ++i) {
        j = step[i - 1];
        if (with_capacitance) {
          // The shunt -YC/DS, 2Y/DS with YC = j FC C 10^6, DS = YC + 2Y.
          const D2 inv = inverse({2 * Y[i - 1], FC * C[i - 1] * 1e6});
          const D2 reflection = D2{0, -FC * C[i - 1] * 1e6} * inv;
          cascade({reflection, D2{2 * Y[i - 1], 0} * inv, reflection}, j);
        }
        cascade(s0, j);
        if (i == last) break;
        const double R = (static_cast<double>(s.PAR(i)) * FC) * kInverseWaveSpeed;
        const D2 t{std::cos(R), -std::sin(R)};
        s0 = {j.S11, j.S21 * t, j.S22 * (t * t)};
      }
      const double m = std::sqrt(j.S11.re * j.S11.re + j.S11.im * j.S11.im);
      if (!std::isfinite(m)) {
        raise_fp_fault(std::isnan(m) ? FpFaultKind::invalid : FpFaultKind::overflow);
      }
      S11[k] = static_cast<real>(m);
    }
  }

 private:
  double PI_;
};

// The field model's walk in its two parts (structure/field_walk.h): the
// junctions' steps looked up once for all the frequencies of a structure,
// the same bits as the exact walk.
class FieldSamplingBand final : public BandReflection {
 public:
  void reflections(const Structure& s, std::span<const real> F, std::span<real> S11) override {
    const FieldStructure structure(s);
    for (std::size_t k = 0; k < F.size(); ++k) {
      // Rounded to single part by part, then |S11|, as the outputs take it.
      const field::FieldTwoPort j = structure.at(F[k]);
      const Complex single{static_cast<real>(j.S11.real()), static_cast<real>(j.S11.imag())};
      S11[k] = store(xabs(single));
    }
  }
};

}  // namespace

std::unique_ptr<BandReflection> make_band_reflection(ModelKind model, Arithmetic arithmetic) {
  if (arithmetic == Arithmetic::sampling) {
    if (model == ModelKind::field) return std::make_unique<FieldSamplingBand>();
    return std::make_unique<ClassicSamplingBand>(COMMQQ.PI);
  }
  return std::make_unique<ExactBand>(model);
}

}  // namespace tran
