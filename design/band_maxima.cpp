#include "design/band_maxima.h"

#include <algorithm>
#include <cmath>

namespace tran::design {

namespace {

// The maximum of g on [a, b] by golden sections, keeping the best value seen
// (the bracket's ends included, so a maximum at an edge of the band is found).
BandPeak golden_maximum(const std::function<double(double)>& g, double a, double b, double ga,
                        double gb, double tolerance) {
  constexpr double kInvPhi = 0.6180339887498949;
  BandPeak best = ga >= gb ? BandPeak{a, ga} : BandPeak{b, gb};
  double x1 = b - kInvPhi * (b - a), x2 = a + kInvPhi * (b - a);
  double g1 = g(x1), g2 = g(x2);
  for (int step = 0; step < 200 && b - a > tolerance; ++step) {
    if (g1 > best.value) best = {x1, g1};
    if (g2 > best.value) best = {x2, g2};
    if (g1 >= g2) {
      b = x2;
      x2 = x1;
      g2 = g1;
      x1 = b - kInvPhi * (b - a);
      g1 = g(x1);
    } else {
      a = x1;
      x1 = x2;
      g1 = g2;
      x2 = a + kInvPhi * (b - a);
      g2 = g(x2);
    }
  }
  if (g1 > best.value) best = {x1, g1};
  if (g2 > best.value) best = {x2, g2};
  return best;
}

}  // namespace

int band_samples(double fmin, double fmax, double total_length) {
  const double periods = (fmax - fmin) * std::max(total_length, 0.0) / 150000;
  if (!(periods < 1250)) return 20001;
  return std::clamp(static_cast<int>(16 * periods) + 65, 65, 20001);
}

std::vector<BandPeak> band_maxima(const std::function<double(double)>& g, double fmin, double fmax,
                                  int samples, double tolerance, int most) {
  std::vector<double> f(samples), v(samples);
  for (int k = 0; k < samples; ++k) {
    f[k] = k == samples - 1 ? fmax : fmin + (fmax - fmin) * k / (samples - 1);
    v[k] = g(f[k]);
  }
  std::vector<int> candidates;
  for (int k = 0; k < samples; ++k) {
    const bool left = k == 0 || v[k] >= v[k - 1];
    const bool right = k == samples - 1 || v[k] > v[k + 1];
    if (left && right) candidates.push_back(k);
  }
  if (candidates.size() > static_cast<std::size_t>(most)) {
    // The highest samples, in the order of frequency.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&v](int a, int b) { return v[a] > v[b]; });
    candidates.resize(static_cast<std::size_t>(most));
    std::sort(candidates.begin(), candidates.end());
  }
  std::vector<BandPeak> peaks;
  for (const int k : candidates) {
    const int lo = std::max(k - 1, 0), hi = std::min(k + 1, samples - 1);
    // The bracket of an inner maximum is its two neighbours; at an edge, the
    // edge and its neighbour.
    BandPeak p = golden_maximum(g, f[lo], f[hi], v[lo], v[hi], tolerance);
    if (v[k] > p.value) p = {f[k], v[k]};
    peaks.push_back(p);
  }
  return peaks;
}

BandPeak worst_of(const std::vector<BandPeak>& peaks) {
  BandPeak worst{0, -1};
  bool first = true;
  for (const BandPeak& p : peaks) {
    if (first || p.value > worst.value) worst = p;
    first = false;
  }
  return worst;
}

}  // namespace tran::design
