// The two measures of a reflection the outputs show beside |S11|.
#pragma once

#include <cmath>
#include <limits>

namespace tran {

// The return loss of a reflection magnitude (dB): -20 log10 |S11|; infinite
// for 0.
inline double return_loss_db(double magnitude) {
  if (magnitude == 0) return std::numeric_limits<double>::infinity();
  return -20 * std::log10(magnitude);
}

// The standing-wave ratio (1 + |S11|) / (1 - |S11|); infinite from |S11| = 1.
inline double vswr(double magnitude) {
  if (magnitude >= 1) return std::numeric_limits<double>::infinity();
  return (1 + magnitude) / (1 - magnitude);
}

}  // namespace tran
