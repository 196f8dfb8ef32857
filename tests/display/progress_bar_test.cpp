// The progress bar of work after the run: nothing for half a second, then
// full blocks on the current line, drawn only when they change, cleared at
// the end; and nothing at all on a screen that draws nothing.
#include "display/progress_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace tran {
namespace {

class RecordingScreen : public TextScreen {
 public:
  void settextposition(std::int16_t, std::int16_t) override { text += "<moved>"; }
  void outtext(std::string_view t) override { text += t; }
  std::string text;
};

TEST(ProgressBar, AfterHalfASecondBlocksOnTheCurrentLineThenCleared) {
  RecordingScreen screen;
  ProgressBar bar(screen, "analysis ");
  bar.show(1, 10);
  EXPECT_EQ(screen.text, "") << "nothing in the first half second";
  bar.clear();
  EXPECT_EQ(screen.text, "") << "nothing drawn, nothing to clear";
  std::this_thread::sleep_for(std::chrono::milliseconds(550));
  bar.show(5, 10);
  const int blocks = ProgressBar::kBlocks * 5 / 10;
  EXPECT_EQ(screen.text, "\ranalysis " + std::string(blocks, '\xDB') +
                             std::string(ProgressBar::kBlocks - blocks, ' ') + " 50%");
  const std::string drawn = screen.text;
  bar.show(5, 10);
  EXPECT_EQ(screen.text, drawn) << "the same blocks are not drawn again";
  EXPECT_EQ(drawn.find("<moved>"), std::string::npos) << "no jump to a row of the screen";
  bar.clear();
  EXPECT_EQ(screen.text, drawn + "\r\x1b[K");
}

}  // namespace
}  // namespace tran
