// The progress display: one block of the bar, and the VSWR of the best value.
#pragma once

#include <cstdint>

#include "base/numeric.h"
#include "display/text_screen.h"

namespace tran {

// The screen row of the optimiser's bar, whose blocks GR draws from column
// 23 on; the outputs after the search start below it.
inline constexpr std::int16_t kBarRow = 11;

// Draws the full block at (ROW, COL) and rewrites the five-character VSWR
// (1 + F0) / (1 - F0) at row 8, column 41. An F0 of exactly 1 becomes 0.99,
// in the caller's variable.
void GR(const std::int16_t& ROW, const std::int16_t& COL, real& F0, TextScreen& screen);

}  // namespace tran
