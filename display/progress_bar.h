// Progress of work after the run (the tolerance analysis), as the search
// shows its own: a bar of full blocks, here on the line the output has
// reached, once the work has taken half a second; cleared when it is done.
// A screen that draws nothing (the standard output is no terminal) shows
// nothing.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

#include "display/text_screen.h"

namespace tran {

class ProgressBar {
 public:
  // `label` stands in front of the bar ("tolerance analysis ").
  ProgressBar(TextScreen& screen, std::string label);

  // `done` of `total` (total above 0); from any thread. Draws only when the
  // number of blocks changes.
  void show(std::int64_t done, std::int64_t total);

  // Clears the line when the bar was drawn.
  void clear();

  // The bar's width in blocks when done.
  static constexpr int kBlocks = 35;

 private:
  TextScreen& screen_;
  std::string label_;
  std::mutex lock_;
  std::chrono::steady_clock::time_point begin_ = std::chrono::steady_clock::now();
  int blocks_ = -1;
  bool drawn_ = false;
};

}  // namespace tran
