#include "tolerance/part_sampling.h"

#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <utility>

#include "model/field/field_model.h"
#include "model/field/filled_line.h"
#include "structure/field_walk.h"
#include "structure/part_walk.h"
#include "tolerance/parallel_jobs.h"

namespace tran {

PartSamplingBasis::PartSamplingBasis(const Structure& nominal, const ModelSetup& setup,
                                     const std::vector<TolerancedValue>& values,
                                     std::span<const real> F, int threads)
    : setup_(setup), F_(F.begin(), F.end()), values_(values.size()), junctions_(nominal.IMAX + 1) {
  const PartGeometry& g = setup.geometry;
  // Job 0: the nominal's exact walk, its static capacitances and the
  // bracket; job 1 + 2 v + side: diameter v at either limit, the others
  // nominal, for the slopes of the static capacitances. Each job writes its
  // own place, so the basis is the same on any number of threads.
  using Capacitances = std::array<double, kMaxSections + 2>;
  std::vector<Capacitances> limit(2 * values_, Capacitances{});
  const std::function<JunctionStore()> make_store = [] { return JunctionStore(); };
  const std::function<void(int, JunctionStore&)> job = [&](int k, JunctionStore& store) {
    if (k == 0) {
      const FieldStructure exact(nominal, g, setup.conductivity, &store);
      for (int j = 1; j <= junctions_; ++j) C0_[j] = exact.part()->static_capacitance(j);
      std::vector<std::complex<double>> W;
      walk(nominal, g, C0_, W);
      bracket_.resize(F_.size());
      for (std::size_t n = 0; n < F_.size(); ++n) bracket_[n] = exact.at(F_[n]).S11 - W[n];
      return;
    }
    const auto v = static_cast<std::size_t>(k - 1) / 2;
    const TolerancedValue& value = values[v];
    if (value.kind != DimensionKind::inner_diameter && value.kind != DimensionKind::outer_diameter)
      return;
    std::vector<double> deviations(values_, 0.0);
    deviations[v] = (k - 1) % 2 == 0 ? value.tolerance : -value.tolerance;
    const MachinedPart m = machined_part(nominal, g, values, deviations);
    const PartWalk at_limit(m.structure, m.geometry, 0, store);
    for (int j = 1; j <= junctions_; ++j)
      limit[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(j)] =
          at_limit.static_capacitance(j);
  };
  if (!(setup.conductivity > 0)) {
    // Without the conductors' loss a filled line's Zc is its impedance times
    // a factor of its filling, its gamma the filling's alone: both once per
    // line and frequency here, not per sample.
    unit_lines_.resize(F_.size() * static_cast<std::size_t>(junctions_));
    for (std::size_t k = 0; k < F_.size(); ++k) {
      const double omega = 2 * field::kPi * std::fabs(F_[k]) * 1e6;  // rad/s
      for (int i = 1; i < junctions_; ++i) {
        if (omega == 0) continue;
        unit_lines_[k * static_cast<std::size_t>(junctions_) + static_cast<std::size_t>(i)] =
            field::filled_line(1, line_outer_diameter(g, i, nominal.DIAM1),
                               g.line[static_cast<std::size_t>(i)].filling, 0, omega);
      }
    }
  }
  // A uniform grid above 0 Hz (within the rounding of single values).
  if (!unit_lines_.empty() && F_.size() > 2 && F_.front() > 0) {
    const double h = (F_.back() - F_.front()) / static_cast<double>(F_.size() - 1);
    bool uniform = h > 0;
    for (std::size_t k = 0; k < F_.size() && uniform; ++k)
      uniform = std::fabs(F_[k] - (F_.front() + h * static_cast<double>(k))) <= 1e-6 * F_.back();
    if (uniform) {
      grid_step_ = 2 * field::kPi * h * 1e6;
      const double omega = 2 * field::kPi * F_.back() * 1e6;
      gamma_per_omega_.assign(static_cast<std::size_t>(junctions_), 0.0);
      for (int i = 1; i < junctions_; ++i)
        gamma_per_omega_[static_cast<std::size_t>(i)] =
            unit_lines_[(F_.size() - 1) * static_cast<std::size_t>(junctions_) +
                        static_cast<std::size_t>(i)]
                .gamma /
            omega;
    }
  }
  run_parallel_jobs(static_cast<int>(1 + 2 * values_), threads, make_store, job);
  slope_.assign(static_cast<std::size_t>(junctions_ + 1) * values_, 0.0);
  for (std::size_t v = 0; v < values_; ++v) {
    for (int j = 1; j <= junctions_; ++j) {
      const auto jj = static_cast<std::size_t>(j);
      slope_[jj * values_ + v] =
          (limit[2 * v][jj] - limit[2 * v + 1][jj]) / (2 * values[v].tolerance);
    }
  }
}

namespace {

// a / b by the textbook formula: the walk's values are finite and far from
// overflow, so the checks of the library's division (a third of a walk's
// time) are not needed.
std::complex<double> divided(std::complex<double> a, std::complex<double> b) {
  const double n = b.real() * b.real() + b.imag() * b.imag();
  return {(a.real() * b.real() + a.imag() * b.imag()) / n,
          (a.imag() * b.real() - a.real() * b.imag()) / n};
}

}  // namespace

void PartSamplingBasis::walk(const Structure& s, const PartGeometry& g, const double* C,
                             std::vector<std::complex<double>>& S11) const {
  struct Line {
    double Z = 0, D = 0, length = 0;  // ohm, mm, mm
    field::LineFilling filling;
  };
  Line line[kMaxSections + 2];
  const int last = junctions_;
  for (int i = 0; i <= last; ++i) {
    line[i].Z = i == 0 ? static_cast<double>(s.R1) : static_cast<double>(s.DPAR(i));
    line[i].D = line_outer_diameter(g, i, s.DIAM1);
    line[i].filling = g.line[static_cast<std::size_t>(i)].filling;
    line[i].length = i >= 1 && i < last ? static_cast<double>(s.PAR(i)) : 0;
  }
  // On a uniform grid each section's factor exp(-2 gamma L) is advanced by
  // one complex multiplication per point (gamma is the filling's times
  // omega) and taken exactly every kExactEvery points.
  std::complex<double> factor[kMaxSections + 2], advance[kMaxSections + 2];
  if (grid_step_ > 0) {
    for (int i = 1; i < last; ++i)
      advance[i] = std::exp(-2.0 * gamma_per_omega_[static_cast<std::size_t>(i)] * grid_step_ *
                            line[i].length * 1e-3);
  }
  S11.resize(F_.size());
  for (std::size_t k = 0; k < F_.size(); ++k) {
    const double omega = 2 * field::kPi * std::fabs(F_[k]) * 1e6;  // rad/s
    const bool exact = !(grid_step_ > 0) || k % kExactEvery == 0;
    // The reflection carried back from the matched output line: at junction
    // j, the load Z_L = Zc_j (1 + G) / (1 - G) of line j with the shunt
    // j omega C_j against line j - 1 gives
    //   G' = (Z_L - Zc' - j omega C_j Zc' Z_L) / (Z_L + Zc' + j omega C_j Zc' Z_L),
    // carried over line j - 1 by exp(-2 gamma L): the physical reflection,
    // which the cascade of the junctions' two-ports referred to each line's
    // own impedance gives as well. The output and input lines are referred
    // to R2 and R1.
    std::complex<double> G = 0;
    std::complex<double> Zc = line[last].Z;
    for (int j = last; j >= 1; --j) {
      const Line& l = line[j - 1];
      field::LossyLine q{l.Z, 0};
      if (j > 1 && omega != 0) {
        if (unit_lines_.empty()) {
          q = field::filled_line(l.Z, l.D, l.filling, setup_.conductivity, omega);
        } else {
          const field::LossyLine& unit =
              unit_lines_[k * static_cast<std::size_t>(last) + static_cast<std::size_t>(j - 1)];
          q = {l.Z * unit.Zc, unit.gamma};
        }
      }
      const std::complex<double> u = Zc * (1.0 + G), v = 1.0 - G;
      const std::complex<double> shunt = std::complex<double>(0, omega * C[j]) * q.Zc * u;
      G = divided(u - q.Zc * v - shunt, u + q.Zc * v + shunt);
      if (j == 1) break;
      std::complex<double>& f = factor[j - 1];
      f = exact ? std::exp(-2.0 * q.gamma * l.length * 1e-3) : f * advance[j - 1];
      G *= f;
      Zc = q.Zc;
    }
    S11[k] = F_[k] < 0 ? std::conj(G) : G;
  }
}

void PartSamplingBasis::reflections(const MachinedPart& m, std::span<real> S11) const {
  if (m.deviations.size() != values_ || S11.size() != F_.size() ||
      m.structure.IMAX + 1 != junctions_)
    throw std::logic_error("a sample of another part");
  double C[kMaxSections + 2] = {};
  for (int j = 1; j <= junctions_; ++j) {
    C[j] = C0_[j];
    for (std::size_t v = 0; v < values_; ++v)
      C[j] += slope_[static_cast<std::size_t>(j) * values_ + v] * m.deviations[v];
  }
  std::vector<std::complex<double>> W;
  walk(m.structure, m.geometry, C, W);
  for (std::size_t k = 0; k < F_.size(); ++k) {
    // Rounded to single part by part, then |S11|, as the outputs take it.
    const std::complex<double> g = W[k] + bracket_[k];
    const Complex single{static_cast<real>(g.real()), static_cast<real>(g.imag())};
    S11[k] = store(xabs(single));
  }
}

namespace {

class PartSamplingBand final : public BandReflection {
 public:
  explicit PartSamplingBand(std::shared_ptr<const PartSamplingBasis> basis)
      : basis_(std::move(basis)) {}

  void reflections(const Structure& s, std::span<const real> /*F*/, std::span<real> S11) override {
    basis_->reflections({s, basis_->setup().geometry, std::vector<double>(basis_->values(), 0.0)},
                        S11);
  }
  void part_reflections(const MachinedPart& m, std::span<const real> /*F*/,
                        std::span<real> S11) override {
    basis_->reflections(m, S11);
  }

 private:
  std::shared_ptr<const PartSamplingBasis> basis_;
};

}  // namespace

std::unique_ptr<BandReflection> make_part_sampling(std::shared_ptr<const PartSamplingBasis> basis) {
  return std::make_unique<PartSamplingBand>(std::move(basis));
}

}  // namespace tran
