#include "model/field/tm_mode_store.h"

#include <bit>
#include <cmath>

#include "model/field/coax_modes.h"

namespace tran::field {

namespace {

// A search or a design meets ever new lines: the store is emptied when full
// rather than kept without end.
constexpr std::size_t kMostKept = 512;

// The mode of cut-off k of the line a..b: with Phi 0 at both ends, the
// integral of R^2 r is [r^2 (Phi^2 + R^2) / 2].
double power_scale(double k, double a, double b) {
  const double rb = tm0n_radial(k, a, b), ra = tm0n_radial(k, a, a);
  return 1 / std::sqrt(2 * kPi * (b * b * rb * rb - a * a * ra * ra) / 2);
}

// The modes from position `from` on, of roots x of the line a..b.
void add_modes(TmModes& m, const std::vector<double>& x, std::size_t count) {
  for (std::size_t i = m.k.size(); i < count; ++i) {
    const double k = x[i] / m.b;
    m.k.push_back(k);
    m.scale.push_back(power_scale(k, m.a, m.b));
  }
}

}  // namespace

TmModes tm_modes(double a, double b, int count) {
  TmModes m{a, b, {}, {}};
  const std::vector<double> x = tm0n_roots(a / b, count);
  add_modes(m, x, x.size());
  return m;
}

const std::vector<double>& TmModeStore::roots(double c, int count) {
  const auto bits = std::bit_cast<std::uint64_t>(c);
  for (Roots& r : roots_) {
    if (r.c != bits) continue;
    if (static_cast<int>(r.x.size()) < count) r.x = tm0n_roots(c, count);
    return r.x;
  }
  if (roots_.size() >= kMostKept) roots_.clear();
  std::vector<double> x = tm0n_roots(c, count);
  roots_.push_back({bits, std::move(x)});
  return roots_.back().x;
}

TmModes TmModeStore::modes(double a, double b, int count) {
  const auto n = static_cast<std::size_t>(count);
  const auto a_bits = std::bit_cast<std::uint64_t>(a), b_bits = std::bit_cast<std::uint64_t>(b);
  Line* line = nullptr;
  for (Line& l : lines_) {
    if (l.a == a_bits && l.b == b_bits) line = &l;
  }
  if (!line || line->modes.k.size() < n) {
    // The roots first: they throw for radii outside their range, before
    // anything is kept.
    const std::vector<double>& x = roots(a / b, count);
    if (!line) {
      if (lines_.size() >= kMostKept) lines_.clear();
      lines_.push_back({a_bits, b_bits, TmModes{a, b, {}, {}}});
      line = &lines_.back();
    }
    add_modes(line->modes, x, n);
  }
  TmModes m{a, b, {}, {}};
  m.k.assign(line->modes.k.begin(), line->modes.k.begin() + count);
  m.scale.assign(line->modes.scale.begin(), line->modes.scale.begin() + count);
  return m;
}

}  // namespace tran::field
