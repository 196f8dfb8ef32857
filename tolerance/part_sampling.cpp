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
  S11.resize(F_.size());
  for (std::size_t k = 0; k < F_.size(); ++k) {
    const double omega = 2 * field::kPi * std::fabs(F_[k]) * 1e6;  // rad/s
    field::FieldTwoPort s0, sj;
    field::Cplx Z1 = line[0].Z;
    for (int j = 1; j <= last; ++j) {
      const Line& l = line[j];
      const field::LossyLine q =
          j == last || omega == 0
              ? field::LossyLine{l.Z, 0}
              : field::filled_line(l.Z, l.D, l.filling, setup_.conductivity, omega);
      sj = field::junction(Z1, q.Zc, C[j], omega);
      field::cascade(s0, sj);
      if (j == last) break;
      const field::Cplx e = std::exp(-q.gamma * l.length * 1e-3);
      s0 = {sj.S11, sj.S21 * e, sj.S22 * e * e};
      Z1 = q.Zc;
    }
    S11[k] = F_[k] < 0 ? std::conj(sj.S11) : sj.S11;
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
