// The classic model behind the circuit-model interface: the junction walk in
// single values with extended intermediates, exactly as the report's sweep
// and the objective evaluate it.
#include "structure/classic_circuit_model.h"

#include <cmath>
#include <numbers>

#include "model/constants.h"
#include "model/vcs.h"
#include "structure/band_points.h"
#include "structure/circuit_model.h"
#include "structure/classic_sampled_band.h"
#include "structure/delay_cascade.h"
#include "structure/junction_walk.h"

namespace tran {

namespace {

class ClassicModel final : public CircuitModel {
 public:
  ModelKind kind() const override { return ModelKind::classic; }
  const char* name() const override { return "classic"; }
  const char* note() const override { return ""; }
  double conductivity() const override { return 0; }
  void check_input() const override {}

  TwoPort response(const Structure& s, real F) override {
    return walk_.walk(angular_frequency(F), -1, s);
  }

  double band_point_frequency(int M) const override { return static_cast<double>(band_point(M)); }

  real band_point_reflection(int M, const RealArray10& PAR, const RealArray10& DPAR) override {
    return classic_band_point_reflection(walk_, M, PAR, DPAR);
  }

  double step_capacitance(real Z1, real Z2, real D) const override {
    real C = 0;
    VCS(Z2, Z1, C, D);  // the walk's order: the output side's impedance first
    return C;
  }

  double inner_diameter(double Z, double D) const override {
    return line_inner_diameter(ModelKind::classic, Z, D);
  }

  // CELF, which the search evaluates itself (optim/celf.h).
  std::shared_ptr<const TrialObjective> objective() const override { return nullptr; }

  std::unique_ptr<SampledBand> sampled_band() const override {
    return make_classic_sampled_band(COMMQQ.PI);
  }

  SmoothPhysics smooth_physics() const override { return SmoothPhysics::classic; }

  // 1 mm per kInverseWaveSpeed (10^6 rad/s), with the problem's PI.
  double wave_speed() const override {
    const double per_rad_s = double{kInverseWaveSpeed} * 1e-6 * COMMQQ.PI / std::numbers::pi;
    return 1e-3 / per_rad_s;
  }

  // kInverseWaveSpeed: rad per mm per 10^6 rad/s.
  double electrical_degrees(int /*i*/, double length, double F) const override {
    return 360 * F * length * kInverseWaveSpeed;
  }

  double group_delay(const Structure& s, double F) const override {
    // The walk's angular frequency is 2 PI F with the problem's PI: its
    // phases grow by PI / pi per rad/s of the true angular frequency.
    const double scale = static_cast<double>(COMMQQ.PI) / std::numbers::pi;
    const double omega = 2 * std::numbers::pi * F * 1e6;  // rad/s
    DelayCascade cascade;
    real Z1 = s.R1;
    for (std::int32_t i = 1; i <= s.IMAX + 1; ++i) {
      const real Z2 = s.DPAR(i);
      if (s.DIAM1 != 0) {
        const double C = step_capacitance(Z1, Z2, s.DIAM1);
        cascade.shunt({0, scale * omega * C}, {0, scale * C});
      }
      if (i <= s.IMAX) {
        // kInverseWaveSpeed: rad per mm per 10^6 rad/s.
        const double tau = double{kInverseWaveSpeed} * s.PAR(i) * 1e-6 * scale;  // s
        cascade.line(Z2, 0, {0, omega * tau}, {0, tau});
      }
      Z1 = Z2;
    }
    return cascade.group_delay(s.R1, s.DPAR(s.IMAX + 1));
  }

 private:
  JunctionWalk walk_;
};

}  // namespace

real classic_band_point_reflection(JunctionWalk& walk, int M, const RealArray10& PAR,
                                   const RealArray10& DPAR) {
  const TwoPort s = walk.walk(band_point_angular_frequency(M), M - 1, PAR, DPAR);
  return store(xabs(s.S11));
}

// The classic model knows a plain geometry only and no materials.
std::unique_ptr<CircuitModel> make_classic_model(const ModelSetup& /*setup*/) {
  return std::make_unique<ClassicModel>();
}

}  // namespace tran
