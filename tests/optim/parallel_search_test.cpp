// A search that evaluates the trials of a batch on several threads must end
// exactly as one that evaluates them one after another: the same report, the
// same screen, the same fault at the same trial, at any thread count.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/fault.h"
#include "optim/batch_evaluator.h"
#include "optim/ffmk.h"
#include "optim/parallel_batches.h"
#include "optim/search_state.h"
#include "problem/problem_file.h"
#include "structure/problem_state.h"
#include "tests/support/recording_screen.h"
#include "tests/support/test_support.h"

namespace tran::testing {
namespace {

namespace fs = std::filesystem;

struct Problem {
  std::string name;
  std::string text;
};

// The thread counts compared with one by one: two, three, and more than
// the trials of a small batch.
const int kThreadCounts[] = {2, 3, 16};

InProcessRun run_with_threads(const std::string& problem, int threads) {
  return run_in_process(problem, ModelKind::classic, threads);
}

void expect_same_runs(const std::vector<Problem>& problems) {
  for (const Problem& p : problems) {
    SCOPED_TRACE(p.name);
    const InProcessRun one = run_with_threads(p.text, 1);
    for (const int threads : kThreadCounts) {
      SCOPED_TRACE(std::to_string(threads) + " threads");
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

// Among them large9, whose search makes more draws than the generator's
// period.
TEST(ParallelSearch, BundledSearchesEndAlike) {
  const auto problems = bundled_searches();
  ASSERT_GE(problems.size(), 5u);
  expect_same_runs(problems);
}

// Searches of every mode, with masks, with and without step capacitances,
// and batches of one and of several blocks (more than kMostTrials trials).
TEST(ParallelSearch, GeneratedSearchesEndAlike) {
  std::mt19937 random(2026);
  std::uniform_real_distribution<float> length(5, 40);
  std::uniform_real_distribution<float> impedance(20, 90);
  std::vector<Problem> problems;
  const int modes[] = {1, 2, 3, 4, 7};
  const int trials[] = {8, 40, 70, 130, 2100};
  for (int n = 0; n < 15; ++n) {
    const int imax = 1 + n % 5;
    const int lim = trials[n % 5 == 4 ? 4 : n % 4];
    std::ostringstream text;
    text << modes[n % 5] << " " << 800 + 100 * n << " " << 2500 + 150 * n << "\n";
    text << "0.2 0.5 " << (lim > 1000 ? "0.1 " : "0.02 ") << lim << " 2\n";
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

// How a search ends, as far as the trial it ended at shows: the fault (or
// none), and the point left in PAR and DPAR, which one by one leaves at the
// trial that met it.
struct SearchEnd {
  std::string fault;  // what the report of the fault writes; empty for none
  RealArray10 PAR, DPAR;
  std::string screen;
};

std::string report_of(const Fault& fault) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const int status = fault.report(out, err);
  std::string text = std::to_string(status) + ":";
  for (std::FILE* f : {out, err}) {
    std::rewind(f);
    for (int ch; (ch = std::fgetc(f)) != EOF;) text += static_cast<char>(ch);
    std::fclose(f);
  }
  return text;
}

SearchEnd search(const std::string& problem, int threads,
                 const SearchObjective& objective = SearchObjective::celf()) {
  start_problem_state();
  read_problem_text(problem);
  RecordingScreen screen;
  SearchEnd end;
  try {
    FFMK(screen, objective, threads);
  } catch (const Fault& fault) {
    end.fault = report_of(fault);
  }
  end.PAR = OPT1.PAR;
  end.DPAR = OPT1.DPAR;
  end.screen = screen.log();
  return end;
}

// The trial at which the one-by-one search of the problem meets its fault
// (counted over the whole search from 1), or 0 for none.
long g_calls = 0;
void counting_celf(real& F, const real& F0) {
  ++g_calls;
  CELF(F, F0);
}

struct EndCase {
  const char* name;
  std::string problem;
  long trial;  // where one by one meets its fault, counted over the search; 0: none
};

void expect_same_end_at_every_thread_count(const EndCase& c) {
  SCOPED_TRACE(c.name);
  g_calls = 0;
  const SearchEnd one = search(c.problem, 1, counting_celf);
  // The calls are the start and the trials evaluated; a fault while drawing
  // comes before its trial's call.
  if (c.trial == 0) {
    EXPECT_EQ(one.fault, "");
  } else {
    ASSERT_NE(one.fault, "");
    const bool drawing = one.fault.find("overflow") != std::string::npos;
    EXPECT_EQ(g_calls - 1 + (drawing ? 1 : 0), c.trial);
  }
  for (const int threads : {1, 2, 3, 16}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    const SearchEnd many = search(c.problem, threads);
    EXPECT_EQ(many.fault, one.fault);
    EXPECT_TRUE(same_bits(many.PAR.v, one.PAR.v));
    EXPECT_TRUE(same_bits(many.DPAR.v, one.DPAR.v));
    EXPECT_EQ(many.screen, one.screen);
  }
}

// At a band of 0 MHz every section has the electrical length 0, so the
// lengths never reach the model; a trial length overflows single precision
// when its deviate is large enough: the fault of a draw. The trials before
// it tie with the best value and move the centre at every batch.
TEST(ParallelSearch, AFaultWhileDrawingEndsTheSearchAtTheSameTrial) {
  const std::string one_section = "1 0 0\n1 0.5 0.1 40 3\n50 25 1 1 0\n1000\n";
  const EndCase cases[] = {
      {"first batch", one_section + "5e37 1\n35 1\n0\n", 29},
      {"second batch", one_section + "4e37 1\n35 1\n0\n", 69},
      {"second block of a batch, second parameter",
       "1 0 0\n1 0.5 0.1 1500 4\n50 25 2 1 0\n1000\n10 1\n35 1\n0\n5e37 1\n40 1\n0\n", 1470},
      {"second batch of several blocks, third parameter",
       "1 0 0\n1 0.5 0.1 1500 4\n50 25 3 1 0\n1000\n10 1\n35 1\n0\n12 1\n38 1\n0\n3e37 "
       "1\n40 1\n0\n",
       1683},
  };
  for (const EndCase& c : cases) expect_same_end_at_every_thread_count(c);
}

// Lengths so large that a trial's electrical length at the upper band points
// can pass 2^63, where the cosine gives up (from a length of about 7.3e19 mm
// at the upper band edge; trials reach twice the start). Whether, and at
// which trial, the search meets the fault depends on how far each trial's
// evaluation runs; the threads evaluate further than one by one would.
TEST(ParallelSearch, AFaultInATrialEndsTheSearchAtTheSameTrial) {
  const auto problem = [](const char* start, const char* lim) {
    return std::string("1 1000 3000\n0.5 0.5 0.01 ") + lim + " 3\n50 25 1 1 0\n1000\n" + start +
           " 1\n35 1\n0\n";
  };
  const EndCase cases[] = {
      {"3.7e19, no fault", problem("3.7e19", "40"), 0},
      {"3.8e19, no fault", problem("3.8e19", "1500"), 0},
      {"5e19, first batch", problem("5e19", "40"), 6},
      {"6e19, first batch", problem("6e19", "40"), 30},
      {"7e19, fourth batch", problem("7e19", "40"), 155},
      {"7e19, batch of 1500", problem("7e19", "1500"), 139},
      {"3.7e19, batch of 1500", problem("3.7e19", "1500"), 161},
      {"4e19, batch of 1500", problem("4e19", "1500"), 304},
  };
  for (const EndCase& c : cases) expect_same_end_at_every_thread_count(c);
}

// Which evaluator a search gets: on threads only for CELF as the search's
// objective (SearchObjective::celf()), batches of 32 trials or more, and more
// than one thread; never more threads than a batch has trials.
TEST(ParallelSearch, EvaluatorChosenForTheSearch) {
  struct Case {
    const char* name;
    int threads;
    std::int32_t LIM, LIM1;
    SearchObjective objective;
    int expected;  // threads of the parallel evaluator; 0: one by one
  };
  const SearchObjective celf = SearchObjective::celf();
  const Case cases[] = {
      {"three threads", 3, 40, 2, celf, 3},
      {"one thread", 1, 40, 2, celf, 0},
      {"small batches", 3, 31, 2, celf, 0},
      {"no batches", 3, 40, 0, celf, 0},
      {"an objective of its own", 3, 40, 2, counting_celf, 0},
      {"CELF as an objective of its own", 3, 40, 2, CELF, 0},
      {"more threads than trials", 50, 40, 2, celf, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_problem_state();
    read_problem_text("1 1000 3000\n0.1 0.5 0.01 40 2\n50 25 1 1 0\n1000\n30 1\n35 1\n0\n");
    OPT.LIM = c.LIM;
    OPT.LIM1 = c.LIM1;
    const auto evaluator = make_batch_evaluator(start_search(), c.objective, c.threads);
    const auto* parallel = dynamic_cast<const ParallelBatches*>(evaluator.get());
    EXPECT_EQ(parallel ? parallel->threads() : 0, c.expected);
  }
}

TEST(SearchThreads, TheVariableTakesAWholeNumberFrom1To4096) {
  struct Case {
    const char* text;
    std::optional<int> count;
  };
  const Case cases[] = {
      {"1", 1},    {"15", 15},    {"007", 7},          {"4096", 4096},
      {"0", {}},   {"4097", {}},  {"99999999999", {}}, {"", {}},
      {"-1", {}},  {"+3", {}},    {" 3", {}},          {"3 ", {}},
      {"3.0", {}}, {"three", {}}, {"0x10", {}},        {"1e2", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_search_threads(c.text), c.count) << '"' << c.text << '"';
  }
}

// Through the program: any count gives the plain run's files and streams; a
// value that is no count ends the run at once with one line, before
// tran.dat is read.
TEST(SearchThreads, TheProgramTakesItsThreadsFromTranThreads) {
  const std::string problem = read_file(source_dir() + "/bench/problems/heavy9/tran.dat");
  const RunResult plain = run_tran_with(problem);
  ASSERT_EQ(plain.status, 0);
  for (const char* threads : {"1", "2", "15", "64", ""}) {
    SCOPED_TRACE(threads);
    const RunResult run = run_tran_with(problem, {{"TRAN_THREADS", threads}});
    EXPECT_EQ(run.status, plain.status);
    EXPECT_EQ(run.out, plain.out);
    EXPECT_EQ(run.err, plain.err);
    EXPECT_EQ(run.report, plain.report);
  }
  for (const char* threads : {"0", "abc", "4097", "-2"}) {
    SCOPED_TRACE(threads);
    const RunResult run = run_tran_with(problem, {{"TRAN_THREADS", threads}});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string("tran: TRAN_THREADS = ") + threads +
                           " is not a whole number from 1 to 4096\r\n");
    EXPECT_FALSE(run.report.has_value());
  }
  // Only a run that may search reads TRAN_THREADS: the help, the version
  // (with any prefix the parser takes) and the check do not, and a usage
  // error is reported as such; a run with options reports it as the plain run
  // does, before tran.dat is read.
  TempDir dir;
  write_file(dir.file("tran.dat"), problem);
  const std::string unusable = "tran: TRAN_THREADS = abc is not a whole number from 1 to 4096\r\n";
  struct OptionCase {
    std::vector<std::string> args;
    int status;
    bool reported;
  };
  const OptionCase cases[] = {
      {{"--help"}, 0, false},  {{"--hel"}, 0, false},    {{"-V"}, 0, false},
      {{"--vers"}, 0, false},  {{"-hV"}, 0, false},      {{"--check"}, 0, false},
      {{"--bogus"}, 2, false}, {{"--summary"}, 1, true}, {{"--model", "field"}, 1, true},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.args.front());
    const RunResult run = run_tran(dir.path(), c.args, {{"TRAN_THREADS", "abc"}});
    EXPECT_EQ(run.status, c.status);
    if (c.reported) {
      EXPECT_EQ(run.err, unusable);
      EXPECT_EQ(run.out, "");
    } else {
      EXPECT_EQ(run.err.find("TRAN_THREADS"), std::string::npos) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("tran1.dat")));
  }
}

}  // namespace
}  // namespace tran::testing
