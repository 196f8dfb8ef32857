// Stored values compared bit for bit: the kept values of the walk and the
// blocks of the parallel search are reused only for inputs equal to the bit,
// so that 0 and -0 differ and a NaN matches only the same NaN.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "base/numeric.h"

namespace tran {

inline bool same_bits(real a, real b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

inline bool same_bits(const Complex& a, const Complex& b) {
  return same_bits(a.re, b.re) && same_bits(a.im, b.im);
}

template <std::size_t N>
bool same_bits(const real (&a)[N], const real (&b)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    if (!same_bits(a[i], b[i])) return false;
  }
  return true;
}

}  // namespace tran
