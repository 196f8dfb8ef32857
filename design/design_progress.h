// The design's progress on row 11 of a terminal, once it has taken half a
// second (a screen that does not draw shows nothing).
#pragma once

#include <chrono>

#include "base/number_text.h"
#include "display/text_screen.h"

namespace tran::design {

class Progress {
 public:
  explicit Progress(TextScreen& screen) : screen_(screen) {}
  void show(int done, int total, double best_db) {
    show(format_text("design: start %d of %d; best so far: worst in band %.2f dB   ", done, total,
                     best_db));
  }
  void show(const std::string& text) {
    const auto elapsed = std::chrono::steady_clock::now() - begin_;
    if (elapsed < std::chrono::milliseconds(500)) return;
    screen_.settextposition(11, 1);
    screen_.outtext(text);
  }

 private:
  TextScreen& screen_;
  std::chrono::steady_clock::time_point begin_ = std::chrono::steady_clock::now();
};

}  // namespace tran::design
