// A search that evaluates the trials of a batch on several threads must end
// exactly as one that evaluates them one after another: the same report, the
// same screen, the same fault at the same trial.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "optim/ffmk.h"
#include "tests/support/test_support.h"

namespace tran::testing {
namespace {

namespace fs = std::filesystem;

struct Problem {
  std::string name;
  std::string text;
};

class ThreadsOfTheSearch {
 public:
  explicit ThreadsOfTheSearch(int n) { set_search_threads(n); }
  ~ThreadsOfTheSearch() { set_search_threads(0); }
};

InProcessRun run_with_threads(const std::string& problem, int threads) {
  ThreadsOfTheSearch use(threads);
  return run_in_process(problem);
}

void expect_same_runs(const std::vector<Problem>& problems) {
  for (const Problem& p : problems) {
    SCOPED_TRACE(p.name);
    const InProcessRun one = run_with_threads(p.text, 1);
    for (const int threads : {2, 3}) {
      const InProcessRun many = run_with_threads(p.text, threads);
      EXPECT_EQ(many.status, one.status);
      EXPECT_EQ(many.out, one.out);
      EXPECT_EQ(many.err, one.err);
      EXPECT_EQ(many.screen, one.screen);
      EXPECT_EQ(many.report, one.report);
    }
  }
}

std::vector<Problem> bundled_searches() {
  std::vector<Problem> problems;
  for (const char* dir : {"examples", "tests/reference", "bench/problems"}) {
    for (const auto& entry : fs::directory_iterator(source_dir() + "/" + dir)) {
      const fs::path file = entry.path() / "tran.dat";
      if (!fs::exists(file)) continue;
      const std::string text = read_file(file.string());
      if (text.rfind("0 ", 0) == 0) continue;  // no search
      problems.push_back({entry.path().filename().string(), text});
    }
  }
  return problems;
}

TEST(ParallelSearch, BundledSearchesEndAlike) {
  const auto problems = bundled_searches();
  ASSERT_GE(problems.size(), 5u);
  expect_same_runs(problems);
}

// Searches of every mode, with masks, with and without step capacitances, and
// batches of more trials than one block evaluated together.
TEST(ParallelSearch, GeneratedSearchesEndAlike) {
  std::mt19937 random(2026);
  std::uniform_real_distribution<float> length(5, 40);
  std::uniform_real_distribution<float> impedance(20, 90);
  std::vector<Problem> problems;
  const int modes[] = {1, 2, 3, 4, 7};
  const int trials[] = {8, 20, 70, 130};
  for (int n = 0; n < 12; ++n) {
    const int imax = 1 + n % 5;
    std::ostringstream text;
    text << modes[n % 5] << " " << 800 + 100 * n << " " << 2500 + 150 * n << "\n";
    text << "0.2 0.5 0.02 " << trials[n % 4] << " 2\n";
    text << "50 " << (n % 2 ? 25 : 100) << " " << imax << " 3 " << (n % 3 ? 7 : 0) << "\n";
    text << "1000\n2000\n3000\n";
    for (int i = 1; i <= imax; ++i) {
      text << length(random) << " " << ((n + i) % 3 ? 1 : 0) << "\n";
      text << impedance(random) << " " << ((n * i) % 4 ? 1 : 0) << "\n0\n";
    }
    problems.push_back({"generated " + std::to_string(n), text.str()});
  }
  expect_same_runs(problems);
}

// Lengths so large that a trial's electrical length at the upper band points
// can pass 2^63, where the cosine gives up: whether, and at which trial, the
// search meets the fault depends on how far each trial's evaluation runs.
TEST(ParallelSearch, AFaultInATrialEndsTheSearchAtTheSameTrial) {
  std::vector<Problem> problems;
  // At the upper band edge 2R passes 2^63 from a length of about 7.3e19 mm;
  // trials reach twice the start.
  for (const char* start : {"3.7e19", "4e19", "5e19", "6e19", "7e19"}) {
    problems.push_back({std::string("length ") + start,
                        std::string("1 1000 3000\n0.5 0.5 0.01 40 3\n50 25 1 1 0\n1000\n") + start +
                            " 1\n35 1\n0\n"});
  }
  expect_same_runs(problems);
  // At least one of them must really meet the fault in a trial, after the
  // first block of the bar, or this proves nothing.
  bool faulted_in_search = false;
  for (const Problem& p : problems) {
    const InProcessRun run = run_with_threads(p.text, 1);
    faulted_in_search |= run.status != 0 && !run.screen.empty();
  }
  EXPECT_TRUE(faulted_in_search);
}

}  // namespace
}  // namespace tran::testing
