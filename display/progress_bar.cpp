#include "display/progress_bar.h"

#include <utility>

namespace tran {

namespace {
constexpr char kBlock = '\xDB';  // code page 437: full block, as the search's bar
}  // namespace

ProgressBar::ProgressBar(TextScreen& screen, std::string label)
    : screen_(screen), label_(std::move(label)) {}

void ProgressBar::show(std::int64_t done, std::int64_t total) {
  if (std::chrono::steady_clock::now() - begin_ < std::chrono::milliseconds(500)) return;
  // A thread that finds the bar being drawn leaves it to that one.
  const std::unique_lock<std::mutex> hold(lock_, std::try_to_lock);
  if (!hold.owns_lock() || total <= 0) return;
  const int blocks = static_cast<int>(kBlocks * done / total);
  if (blocks == blocks_) return;
  blocks_ = blocks;
  drawn_ = true;
  screen_.outtext("\r" + label_ + std::string(static_cast<std::size_t>(blocks), kBlock) +
                  std::string(static_cast<std::size_t>(kBlocks - blocks), ' ') + " " +
                  std::to_string(100 * done / total) + "%");
}

void ProgressBar::clear() {
  const std::lock_guard<std::mutex> hold(lock_);
  if (drawn_) screen_.outtext("\r\x1b[K");
  drawn_ = false;
}

}  // namespace tran
