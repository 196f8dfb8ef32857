#include "tolerance/sample_draws.h"

#include <cmath>
#include <numbers>

namespace tran {

namespace {

// SplitMix64's finaliser: neighbouring inputs give unrelated outputs, so the
// generators of neighbouring samples start far apart.
std::uint64_t mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

}  // namespace

SampleDraws::SampleDraws(std::uint64_t seed, std::uint64_t index)
    : generator_(mix(seed ^ mix(index))) {}

double SampleDraws::next() {
  // The top 53 bits as k 2^-53 in [0, 1), then 2k 2^-53 - 1: exact in double,
  // and the same on every standard library (mt19937_64 is fully specified,
  // uniform_real_distribution is not).
  const double unit = static_cast<double>(generator_() >> 11) * 0x1p-53;
  return 2 * unit - 1;
}

double SampleDraws::next_normal() {
  // u in (0, 1] so that its logarithm is finite; v in [0, 1).
  const double u = static_cast<double>((generator_() >> 11) + 1) * 0x1p-53;
  const double v = static_cast<double>(generator_() >> 11) * 0x1p-53;
  return std::sqrt(-2 * std::log(u)) * std::cos(2 * std::numbers::pi * v);
}

}  // namespace tran
