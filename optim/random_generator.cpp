/*
 * Each draw advances a fractional single-precision state and maps it to a deviate, so the whole
 * sequence follows from the starting state.
 */
#include "optim/random_generator.h"

#include <cmath>

namespace tran {

real next_generator_state(real S) {
  do {
    // 11 S + 3.141592 needs at most 51 bits: exact in double, then one rounding.
    const double t = 11.0 * static_cast<double>(S) + static_cast<double>(3.141592f);
    const real rounded = static_cast<real>(t);
    // From S = 0.5, 5.5 + 3.141592 = 8.641592, whose fraction 0.641592 is the next state.
    S = rounded - std::trunc(rounded);
  } while (S == 0);
  return S;
}

real generator_deviate(real S) {
  static const double e9 = std::exp(9.0);
  const double s = S;
  const real n = static_cast<real>(std::sqrt(-2.0 * std::log(s)) * std::cos(e9 * s));
  return static_cast<real>(2.0 * static_cast<double>(n) - 1.0);
}

real RandomGenerator::draw() {
  S = next_generator_state(S);
  return generator_deviate(S);
}

}  // namespace tran
