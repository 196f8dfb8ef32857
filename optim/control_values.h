// The optimiser's plan of stages, and the control values it cannot work with.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace tran {

// Control values the search cannot work with. The message names them and
// says why ("H1 = 0, RED = 0.5, EPS = 0.001: ..."), on one line; the driver
// reports it with the problem file's name in front.
class UnusableControlValues : public std::runtime_error {
 public:
  explicit UnusableControlValues(const std::string& message) : std::runtime_error(message) {}
};

struct StagePlan {
  std::int32_t NRED;  // estimated number of stages, for the bar
  std::int32_t LENN;  // blocks added after each stage: 35 / NRED
};

// NRED = ln(EPS/H1) / ln(RED) + 1 truncated, LENN = 35 / NRED. Throws
// UnusableControlValues, before anything is drawn or shown, when the estimate is
// undefined or 0 (H1 = 0, EPS/H1 <= 0, RED <= 0, RED = 1, H1 < EPS < H1/RED^2,
// or beyond a 32-bit integer) or when the step size would never fall to EPS.
StagePlan plan_stages(float H1, float RED, float EPS);

}  // namespace tran
