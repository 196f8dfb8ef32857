#include "optim/control_values.h"

#include <charconv>
#include <cmath>
#include <string>

#include "base/numeric.h"

namespace tran {

namespace {

std::string shortest(float v) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  return std::string(buffer, end);
}

[[noreturn]] void reject(float H1, float RED, float EPS, const char* why) {
  throw UnusableControlValues("H1 = " + shortest(H1) + ", RED = " + shortest(RED) +
                              ", EPS = " + shortest(EPS) + ": " + why);
}

// Runs HR = RED * HR (stored in single precision, as the search does) until
// HR <= EPS; false when that never happens: HR stops changing above EPS or
// runs out of the single range.
bool stages_end(float H1, float RED, float EPS) {
  real hr = H1;
  for (;;) {
    const real next = static_cast<real>(static_cast<xreal>(RED) * hr);
    if (!(EPS < next)) return true;
    if (next == hr || std::isinf(next)) return false;
    hr = next;
  }
}

}  // namespace

StagePlan plan_stages(float H1, float RED, float EPS) {
  const char* undefined = "the number of stages ln(EPS/H1)/ln(RED) + 1 is undefined";
  if (H1 == 0 || !(static_cast<xreal>(EPS) / H1 > 0) || !(RED > 0) || RED == 1) {
    reject(H1, RED, EPS, undefined);
  }
  const xreal estimate = logl(static_cast<xreal>(EPS) / H1) / logl(static_cast<xreal>(RED)) + 1;
  if (!(estimate > -2147483648.0L && estimate < 2147483648.0L)) reject(H1, RED, EPS, undefined);
  const auto NRED = static_cast<std::int32_t>(estimate);
  if (NRED == 0) {
    reject(H1, RED, EPS, "the number of stages ln(EPS/H1)/ln(RED) + 1 is 0");
  }
  if (!stages_end(H1, RED, EPS)) reject(H1, RED, EPS, "the step size never falls to EPS");
  return {NRED, 35 / NRED};
}

}  // namespace tran
