// The text screen the progress display draws on: 1-based rows and columns
// from the top left corner.
#pragma once

#include <cstdint>
#include <string_view>

namespace tran {

class TextScreen {
 public:
  virtual ~TextScreen() = default;
  // Moves the text position; a position outside the window is limited to the
  // nearest row or column inside it.
  virtual void settextposition(std::int16_t row, std::int16_t col) = 0;
  // Writes the characters (code page 437) at the text position and moves the
  // position behind them.
  virtual void outtext(std::string_view text) = 0;
};

// The console: cursor moves as ESC [ row ; col H and code page 437 text as
// UTF-8 (the full block 219 as U+2588). It draws nothing at all when the
// standard output is not a terminal, so logs and pipes stay clean.
class TerminalScreen : public TextScreen {
 public:
  TerminalScreen();
  void settextposition(std::int16_t row, std::int16_t col) override;
  void outtext(std::string_view text) override;
  // Whether it draws at all: the standard output is a terminal.
  bool draws() const { return enabled_; }

 private:
  bool enabled_;
};

// A screen that draws nothing.
class NoScreen : public TextScreen {
 public:
  void settextposition(std::int16_t, std::int16_t) override {}
  void outtext(std::string_view) override {}
};

// The UTF-8 form of a code page 437 text as the terminal shows it.
std::string cp437_to_utf8(std::string_view text);

}  // namespace tran
