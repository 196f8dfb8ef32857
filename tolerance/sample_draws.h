// The random deviations of the samples: sample n's draws depend only on the
// seed and n, never on which thread draws them or in which order.
#pragma once

#include <cstdint>
#include <random>

namespace tran {

class SampleDraws {
 public:
  // The draws of sample `index` (0, 1, ...) under `seed`.
  SampleDraws(std::uint64_t seed, std::uint64_t index);

  // The next deviation, uniform on [-1, 1): a multiple of 2^-52.
  double next();

  // A standard normal deviate (mean 0, standard deviation 1), by the
  // Box-Muller transform of two draws of next()'s generator.
  double next_normal();

 private:
  std::mt19937_64 generator_;
};

}  // namespace tran
