#include "display/gr.h"

#include <string>

#include "display/readout_format.h"

namespace tran {

namespace {
const std::string TXT = "\xDB";   // code page 437: full block
constexpr std::int16_t RR1 = 8;   // row of the read-out
constexpr std::int16_t CC1 = 41;  // first column of the read-out
}  // namespace

void GR(const std::int16_t& ROW, const std::int16_t& COL, real& F0, TextScreen& screen) {
  screen.settextposition(ROW, COL);
  screen.outtext(TXT);
  screen.settextposition(RR1, CC1);
  if (1 - static_cast<xreal>(F0) == 0) F0 = 0.99f;
  const xreal f0 = F0;
  const real V = store(quot(1 + f0, 1 - f0));
  const std::string TXR = format_readout(V);
  screen.outtext(TXR);
}

}  // namespace tran
