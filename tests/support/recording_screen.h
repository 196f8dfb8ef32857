// A text screen that records what is written where, one line per text as
// "ROW COL TEXT" (the full block as U+2588), the form of the reference runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "display/text_screen.h"

namespace tran::testing {

class RecordingScreen : public TextScreen {
 public:
  void settextposition(std::int16_t row, std::int16_t col) override {
    row_ = row;
    col_ = col;
  }
  void outtext(std::string_view text) override {
    const std::string utf8 = cp437_to_utf8(text);
    log_ += std::to_string(row_) + " " + std::to_string(col_) + " " + utf8 + "\n";
    col_ = static_cast<std::int16_t>(col_ + text.size());
  }
  const std::string& log() const { return log_; }

 private:
  std::int16_t row_ = 1;
  std::int16_t col_ = 1;
  std::string log_;
};

}  // namespace tran::testing
