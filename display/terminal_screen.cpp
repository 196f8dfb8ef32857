/*
 * Draws on standard output with escape sequences; a single terminal check at construction decides
 * whether both methods act or return at once.
 */
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "display/text_screen.h"

namespace tran {

std::string cp437_to_utf8(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) == 219) {
      out += "\xE2\x96\x88";  // U+2588 FULL BLOCK
    } else {
      out += c;
    }
  }
  return out;
}

TerminalScreen::TerminalScreen() : enabled_(::isatty(STDOUT_FILENO) == 1) {}

void TerminalScreen::settextposition(std::int16_t row, std::int16_t col) {
  if (!enabled_) return;
  int r = std::max<int>(row, 1);
  int c = std::max<int>(col, 1);
  // The window size is asked for at each call, so a resize is followed; if the query fails or
  // reports zero, only the lower limit of 1 holds.
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) {
    if (size.ws_row > 0) r = std::min<int>(r, size.ws_row);
    if (size.ws_col > 0) c = std::min<int>(c, size.ws_col);
  }
  std::printf("\x1b[%d;%dH", r, c);
}

void TerminalScreen::outtext(std::string_view text) {
  if (!enabled_) return;
  const std::string utf8 = cp437_to_utf8(text);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  // The cursor move waits in the same stdio buffer, so this flush sends both in order.
  std::fflush(stdout);
}

}  // namespace tran
