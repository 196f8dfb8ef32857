// libFuzzer target for the whole run.
//
// Any byte string is taken as a problem file and run through the whole
// program in this process: the read, the search (its work bounded, see
// bound_search()), the sweep and its report. Every input must end in a result
// or in one of the program's typed faults (tran::Fault); anything else is a
// finding and aborts. On top of that the ways the program is made fast must
// change nothing:
//  - the search ends exactly as the plain one, whose objective keeps no
//    values and which makes one trial after another, and on several threads
//    exactly as on one: the same best point (bit for bit), the same report
//    bytes, the same screen writes, the same fault with the same report;
//  - a walk that keeps values between calls gives the same two-ports, bit for
//    bit, as a walk that keeps nothing, at every frequency of the file and
//    at the band points, for the starting point and the best point, and meets
//    the same fault;
//  - the report reads back, by a parser of its own here, to the stored values
//    of the final sweep at 7 significant digits, in the line layout of the
//    report;
//  - the outputs beyond the report (the summary, the Touchstone file) run as
//    the program runs them after the sweep, and end in their text or their
//    one-line report and status 1, never in an exception;
//  - the design mode (--design) ends in a result or a typed fault; its result
//    is never worse over the band than its start, keeps what OPTREG and the
//    masks hold fixed and the floors of 5 ohm and 0 mm, is the same on 1 and
//    on 4 threads, and its band maximum is no better than a sampling of the
//    band by the exact walk (within kSampleAllowance); the saved problem reads
//    back to the very values;
//  - the whole command line with --design and every output of a design
//    (--summary, --json, --save-problem, --touchstone) run on the input as a
//    file ends in an exit status, never in an exception, and a design known
//    before a fault is in the saved problem.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "base/fault.h"
#include "base/number_text.h"
#include "cli/command_run.h"
#include "cli/extra_outputs.h"
#include "cli/options.h"
#if TRAN_HAVE_DESIGN
#include "design/design_run.h"
#endif
#include "io/input_rejected.h"
#include "io/report_file.h"
#include "optim/celf.h"
#include "optim/control_values.h"
#include "optim/ffmk.h"
#include "optim/search_threads.h"
#include "output/design_summary.h"
#include "output/exports.h"
#include "output/sweep.h"
#include "problem/problem_file.h"
#include "problem/saved_problem.h"
#include "structure/junction_walk.h"
#include "structure/problem_state.h"
#include "tests/support/recording_screen.h"

// ---------------------------------------------------------------------------
// Adapter: every use of the program's internals is here, so that a change of
// them is mended in one place.
// ---------------------------------------------------------------------------
namespace adapter {

using namespace tran;

// The problem state as a run begins, filled from the text of a problem file.
void read_problem(std::string_view text) {
  start_problem_state();
  read_problem_text(text);
}

// The threads the search evaluates its trials on, and the design its starts.
int g_threads = 1;
void use_search_threads(int threads) { g_threads = threads; }

// Batches of at least this many trials are evaluated on the threads
// (optim/batch_evaluator.cpp, kFewestTrialsInParallel); smaller ones always
// one by one.
constexpr std::int32_t kFewestTrialsAhead = 32;

// Every objective value of a traced search, with its threshold.
std::vector<real> g_trace;

// The objective computed plainly: each band point by a walker that keeps
// nothing.
void plain_objective(real& F, const real& F0) {
  g_trace.push_back(F0);
  F = 0;
  BandMaximum band;
  for (int M = 1; M <= kBandPoints; ++M) {
    JunctionWalk fresh;
    const bool stop =
        band.stops_at(classic_band_point_reflection(fresh, M, OPT1.PAR, OPT1.DPAR), F0);
    F = band.F;
    if (stop) break;
  }
  g_trace.push_back(F);
}

// The program's objective, traced.
void traced_objective(real& F, const real& F0) {
  g_trace.push_back(F0);
  CELF(F, F0);
  g_trace.push_back(F);
}

enum class Search {
  plain,   // one trial after another, the objective keeping no values
  traced,  // one trial after another, the program's objective traced
  program  // as the program runs it
};

// Whether the search takes these control values (or rejects them before it
// makes a trial).
bool stages_accepted(real H1, real RED, real EPS) {
  try {
    plan_stages(H1, RED, EPS);
  } catch (const UnusableControlValues&) {
    return false;
  }
  return true;
}

// The search, when the problem asks for one.
void search(TextScreen& screen, Search how) {
  g_trace.clear();
  if (OPT.OPTREG == 0) return;
  try {
    switch (how) {
      case Search::plain: FFMK(screen, plain_objective, g_threads); break;
      case Search::traced: FFMK(screen, traced_objective, g_threads); break;
      case Search::program: FFMK(screen, SearchObjective::celf(), g_threads); break;
    }
  } catch (const UnusableControlValues& unusable) {
    // As the program reports them: rejected input of the problem file.
    throw InputRejected(std::string(kProblemFileName) + ": " + unusable.what());
  }
}

// The sweep, its report written to kReportName in the current directory.
void sweep() { sweep_and_report(*make_circuit_model(ModelKind::classic)); }
inline constexpr const char* kReportName = kReportFileName;

// Text written to a stream in memory.
class MemoryStream {
 public:
  MemoryStream() : file_(open_memstream(&text_, &size_)) {
    if (file_ == nullptr) std::abort();
  }
  ~MemoryStream() {
    if (file_ != nullptr) std::fclose(file_);
    std::free(text_);
  }
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;
  std::FILE* file() { return file_; }
  std::string take() {
    std::fclose(file_);
    file_ = nullptr;
    return {text_, size_};
  }

 private:
  char* text_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

std::string file_text(const char* name) {
  std::string text;
  if (std::FILE* file = std::fopen(name, "rb")) {
    char part[4096];
    for (std::size_t n; (n = std::fread(part, 1, sizeof part, file)) > 0;) text.append(part, n);
    std::fclose(file);
  }
  return text;
}

// The outputs beyond the report as the program runs them after the sweep
// (--summary --touchstone design.s2p, in the current directory), appended to
// `out` as text: the standard output, the exit status and the standard
// error, then the Touchstone file.
void extra_outputs(std::string& out) {
  const std::unique_ptr<CircuitModel> model = make_circuit_model(ModelKind::classic);
  Options options;
  options.summary = true;
  options.touchstone = "design.s2p";
  tran::testing::RecordingScreen screen;
  MemoryStream standard_output, standard_error;
  const int status = write_extra_outputs(options, *model, DesignRecord{}, screen, false,
                                         standard_output.file(), standard_error.file());
  out += standard_output.take();
  out += "status " + std::to_string(status) + ": " + standard_error.take();
  out += file_text("design.s2p");
  std::remove("design.s2p");
}

// The program's run of the command line `args` in the current directory,
// with `problem` as its tran.dat: the exit status. Any exception that leaves
// it is a finding of the caller.
int command_line(std::string_view problem, const std::vector<std::string_view>& args) {
  if (std::FILE* file = std::fopen(kProblemFileName, "wb")) {
    std::fwrite(problem.data(), 1, problem.size(), file);
    std::fclose(file);
  } else {
    std::abort();
  }
  tran::testing::RecordingScreen screen;
  MemoryStream standard_output, standard_error;
  return run_command_line(args, screen, false, standard_output.file(), standard_error.file());
}
#if TRAN_HAVE_DESIGN
// The design mode on the problem state, as --design runs it: its outcome.
design::DesignOutcome design(TextScreen& screen) {
  design::DesignRequest request;
  request.threads = g_threads;
  request.design = true;
  const std::unique_ptr<CircuitModel> model = make_circuit_model(ModelKind::classic);
  design::DesignOutcome outcome = design::prepare_run(request, *model);
  design::run_design(request, *model, screen, outcome);
  return outcome;
}

#endif

// |S11| at F (MHz) by the report's walk, as the design judges it.
real exact_reflection(real F) {
  JunctionWalk walk;
  return store(xabs(walk.walk(store((static_cast<xreal>(F) * COMMQQ.PI) * 2)).S11));
}

// The problem state read back from the saved problem of it.
void read_saved_problem() {
  const std::string saved = saved_problem_text("fuzz");
  start_problem_state();
  read_problem_text(saved);
}

// A walker that keeps values between calls, and one walk that keeps nothing.
using KeptWalk = JunctionWalk;
constexpr int kSlots = JunctionWalk::kSlots;
TwoPort walk_kept(KeptWalk& walk, real FC, int slot) { return walk.walk(FC, slot); }
TwoPort walk_fresh(real FC) {
  JunctionWalk fresh;
  return fresh.walk(FC, -1);
}
// |S11| at band point M (1 to 6) as the objective forms it, by the given walker.
real band_point_kept(KeptWalk& walk, int M) {
  return classic_band_point_reflection(walk, M, OPT1.PAR, OPT1.DPAR);
}
real band_point_fresh(int M) {
  JunctionWalk fresh;
  return classic_band_point_reflection(fresh, M, OPT1.PAR, OPT1.DPAR);
}

// The angular frequency (10^6 rad/s) the sweep walks at for F (MHz).
real sweep_angular_frequency(real F) { return store((static_cast<xreal>(F) * COMMQQ.PI) * 2); }

}  // namespace adapter

namespace {

using namespace tran;

[[noreturn]] void finding(const std::string& what) {
  std::fprintf(stderr, "run_fuzz: %s\n", what.c_str());
  std::abort();
}

bool same_bits(const void* a, const void* b, std::size_t n) {
  return n == 0 || std::memcmp(a, b, n) == 0;
}

// ----- the problem state, byte for byte ------------------------------------

struct Snapshot {
  CommqqBlock commqq;
  OptBlock opt;
  Opt1Block opt1;
  ClfBlock clf;
  DriverData driver;
};

Snapshot take_snapshot() { return {COMMQQ, OPT, OPT1, CLF, DRIVER}; }

void restore(const Snapshot& s) {
  COMMQQ = s.commqq;
  OPT = s.opt;
  OPT1 = s.opt1;
  CLF = s.clf;
  DRIVER = s.driver;
}

// ----- how a step ended ----------------------------------------------------

// A fault as the user sees it: its kind, and the report with the exit status.
std::string describe(const Fault& fault) {
  char* out_text = nullptr;
  char* err_text = nullptr;
  std::size_t out_size = 0, err_size = 0;
  std::FILE* out = open_memstream(&out_text, &out_size);
  std::FILE* err = open_memstream(&err_text, &err_size);
  if (out == nullptr || err == nullptr) finding("open_memstream failed");
  const int status = fault.report(out, err);
  std::fclose(out);
  std::fclose(err);
  std::string text = std::string(typeid(fault).name()) + " status " + std::to_string(status) +
                     " out [" + std::string(out_text, out_size) + "] err [" +
                     std::string(err_text, err_size) + "]";
  std::free(out_text);
  std::free(err_text);
  if (status == 0 && dynamic_cast<const OptimiserStop*>(&fault) == nullptr) {
    finding("a fault reported with exit status 0: " + text);
  }
  return text;
}

// Runs `step`; the text of the fault it ends with, or nothing. Any exception
// that is not a Fault is a finding.
template <typename Step>
std::optional<std::string> attempt(const char* where, Step&& step) {
  try {
    step();
  } catch (const Fault& fault) {
    return describe(fault);
  } catch (const std::exception& e) {
    finding(std::string(where) + ": an exception that is not a Fault: " + e.what());
  } catch (...) {
    finding(std::string(where) + ": an exception that is not a Fault");
  }
  return std::nullopt;
}

// ----- the bounded search --------------------------------------------------

constexpr std::int64_t kMostTrials = 2048;  // LIM * LIM1 * stages
constexpr int kMostStages = 32;

// How many stages the search runs: HR = RED * HR, stored in single
// precision, until HR <= EPS.
struct StageCount {
  enum { ends, never, more } ending = more;
  int stages = 0;        // with `ends`
  real hr_after_most{};  // HR after kMostStages stages, if it got there
};

// Counted up to `limit` stages. `never`: HR stops changing above EPS or
// leaves the single range, so the search rejects the values; `more`: the
// count did not end within `limit` stages.
StageCount count_stages(real H1, real RED, real EPS, int limit) {
  StageCount count;
  real hr = H1;
  for (int n = 1; n <= limit; ++n) {
    const real next = static_cast<real>(static_cast<xreal>(RED) * hr);
    if (!(EPS < next)) {
      count.ending = StageCount::ends;
      count.stages = n;
      return count;
    }
    if (next == hr || std::isinf(next)) {
      count.ending = StageCount::never;
      return count;
    }
    hr = next;
    if (n == kMostStages) count.hr_after_most = hr;
  }
  return count;
}

// Stage counts beyond this are not counted to the end: EPS is then rewritten
// whatever the search would have made of the values.
constexpr int kCountedStages = 100000;

// Rewrites the control values so that a search makes at most kMostTrials
// trials in at most kMostStages stages (EPS raised to the step size after
// kMostStages stages, LIM and LIM1 lowered), and so that its batches are
// large enough for the threads (LIM of 1 to 31 becomes 32 to 62). Control
// values the search rejects are left for it to reject.
void bound_search() {
  if (OPT.OPTREG == 0) return;
  if (OPT.LIM >= 1 && OPT.LIM < adapter::kFewestTrialsAhead) {
    OPT.LIM += adapter::kFewestTrialsAhead - 1;
  }
  const StageCount count = count_stages(OPT.H1, OPT.RED, OPT.EPS, kCountedStages);
  if (count.ending == StageCount::never) return;
  if (count.ending == StageCount::ends && !adapter::stages_accepted(OPT.H1, OPT.RED, OPT.EPS)) {
    return;
  }
  std::int64_t stages = count.stages;
  if (count.ending == StageCount::more || stages > kMostStages) {
    OPT.EPS = count.hr_after_most;
    stages = kMostStages;
  }
  const std::int64_t budget = kMostTrials / stages;
  if (OPT.LIM <= 0 || OPT.LIM1 <= 0) return;
  if (std::int64_t{OPT.LIM} * OPT.LIM1 <= budget) return;
  OPT.LIM = static_cast<std::int32_t>(std::min<std::int64_t>(OPT.LIM, budget));
  OPT.LIM1 = static_cast<std::int32_t>(std::max<std::int64_t>(1, budget / OPT.LIM));
}

// ----- one run -------------------------------------------------------------

// A directory of its own for the report, made and removed around the sweep.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tran-run-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) finding("mkdtemp failed");
    path_ = pattern;
    previous_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (previous_ < 0 || ::chdir(path_.c_str()) != 0) finding("cannot enter the scratch folder");
  }
  ~ScratchDirectory() {
    if (::fchdir(previous_) != 0) finding("cannot leave the scratch folder");
    ::close(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  std::optional<std::string> read(const char* name) const {
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
      text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
  }

 private:
  std::string path_;
  int previous_ = -1;
};

enum class Stage { search, sweep, extra, done };

struct Outcome {
  Stage ended = Stage::done;
  std::optional<std::string> fault;   // how it ended early, if it did
  std::string screen;                 // "ROW COL TEXT" per text written
  std::optional<std::string> report;  // tran1.dat after the sweep, if it was opened
  std::string extra;                  // the outputs beyond the report
  Opt1Block best{};                   // PAR/DPAR after the search
  std::vector<real> trace;            // objective values of a traced search
};

// A run from the prepared state, its search run `how`, on `threads` threads.
Outcome run_once(const Snapshot& prepared, adapter::Search how, int threads) {
  restore(prepared);
  adapter::use_search_threads(threads);
  Outcome outcome;
  tran::testing::RecordingScreen screen;
  outcome.ended = Stage::search;
  outcome.fault = attempt("search", [&] { adapter::search(screen, how); });
  outcome.screen = screen.log();
  outcome.trace = adapter::g_trace;
  if (outcome.fault) return outcome;
  outcome.best = OPT1;

  outcome.ended = Stage::sweep;
  {
    ScratchDirectory scratch;
    outcome.fault = attempt("sweep", [] { adapter::sweep(); });
    outcome.report = scratch.read(adapter::kReportName);
  }
  if (outcome.fault) return outcome;
  if (!outcome.report) finding("the sweep ended well without a report");

  outcome.ended = Stage::extra;
  {
    ScratchDirectory scratch;  // the Touchstone file is written there
    outcome.fault = attempt("extra outputs", [&] { adapter::extra_outputs(outcome.extra); });
  }
  if (outcome.fault) return outcome;
  outcome.ended = Stage::done;
  return outcome;
}

// `one` is the run of reference, `many` the same made otherwise (`on` says how).
void expect_same(const Outcome& one, const Outcome& many, const std::string& on) {
  if (one.ended != many.ended) finding("the run ended at another step" + on);
  if (one.fault != many.fault) {
    finding("another fault" + on + ": [" + one.fault.value_or("none") + "] against [" +
            many.fault.value_or("none") + "]");
  }
  if (one.screen != many.screen) finding("other screen writes" + on);
  if (one.report != many.report) finding("another report" + on);
  if (one.extra != many.extra) finding("other extra outputs" + on);
  // In the search's own fault PAR/DPAR hold a trial point that nobody sees.
  if (one.ended != Stage::search && !same_bits(&one.best, &many.best, sizeof one.best)) {
    finding("another best point" + on);
  }
}

// ----- kept walk values against fresh ones ---------------------------------

struct WalkResult {
  std::optional<std::string> fault;
  TwoPort s{};
  real RM = 0;
};

void expect_same_walk(const WalkResult& kept, const WalkResult& fresh, const std::string& where) {
  if (kept.fault != fresh.fault) {
    finding("a walk with kept values ended otherwise than a fresh one, " + where + ": [" +
            kept.fault.value_or("none") + "] against [" + fresh.fault.value_or("none") + "]");
  }
  if (!kept.fault && (!same_bits(&kept.s, &fresh.s, sizeof kept.s) ||
                      !same_bits(&kept.RM, &fresh.RM, sizeof kept.RM))) {
    finding("a walk with kept values gave other bits than a fresh one, " + where);
  }
}

// Walks the structure in PAR/DPAR at every frequency of the file (each on a
// band point's slot and without one) and at the six band points, with one
// walker that keeps its values throughout, and compares every result with a
// walk that keeps nothing. Twice over, with the outer diameter switched off
// in between, so that kept values meet changed keys.
void check_walks(adapter::KeptWalk& kept, const std::string& point) {
  const real diam1 = CLF.DIAM1;
  const real diameters[] = {diam1, 0, diam1};
  const std::int32_t nef = DRIVER.NEF;
  for (int pass = 0; pass < 3; ++pass) {
    CLF.DIAM1 = diameters[pass];
    for (std::int32_t m = 1; m <= nef; ++m) {
      WalkResult fresh;
      real FC = 0;
      fresh.fault = attempt("fresh walk", [&] {
        FC = adapter::sweep_angular_frequency(DRIVER.F(m));
        fresh.s = adapter::walk_fresh(FC);
      });
      for (const int slot : {(m - 1) % adapter::kSlots, -1}) {
        WalkResult k;
        k.fault = attempt("kept walk", [&] {
          FC = adapter::sweep_angular_frequency(DRIVER.F(m));
          k.s = adapter::walk_kept(kept, FC, slot);
        });
        expect_same_walk(k, fresh,
                         point + ", frequency " + std::to_string(m) + ", slot " +
                             std::to_string(slot) + ", pass " + std::to_string(pass));
      }
    }
    for (int M = 1; M <= 6; ++M) {
      WalkResult fresh, k;
      fresh.fault = attempt("fresh band point", [&] { fresh.RM = adapter::band_point_fresh(M); });
      k.fault = attempt("kept band point", [&] { k.RM = adapter::band_point_kept(kept, M); });
      expect_same_walk(
          k, fresh, point + ", band point " + std::to_string(M) + ", pass " + std::to_string(pass));
    }
  }
  CLF.DIAM1 = diam1;
}

// ----- the report read back ------------------------------------------------

// One value of a report line read back: its text and the number it stands for
// as digits * 10^scale, with `digits` its 7 significant digits.
struct ReadValue {
  std::string text;
  bool fixed = false;
  bool negative = false;
  long long digits = 0;  // the 7 significant digits, or 0
  int scale = 0;         // power of ten of the last of them
};

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Reads one field's text: -?D+.DDDDDD (fixed) or -?D.DDDDDDE[+-]DD.
std::optional<ReadValue> parse_value(std::string_view text) {
  ReadValue v;
  v.text = std::string(text);
  if (!text.empty() && text[0] == '-') {
    v.negative = true;
    text.remove_prefix(1);
  }
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos || point == 0) return std::nullopt;
  const std::string_view whole = text.substr(0, point);
  std::string_view rest = text.substr(point + 1);
  if (!all_digits(whole) || rest.size() < 6 || !all_digits(rest.substr(0, 6))) return std::nullopt;
  const std::string_view fraction = rest.substr(0, 6);
  rest.remove_prefix(6);
  std::string all = std::string(whole) + std::string(fraction);
  if (rest.empty()) {
    v.fixed = true;
    if (whole[0] == '0') return std::nullopt;
    // Only the first 7 significant digits come from the value.
    if (all.find_first_not_of('0', 7) != std::string::npos) return std::nullopt;
    v.digits = std::stoll(all.substr(0, 7));
    v.scale = static_cast<int>(whole.size()) - 7;
    return v;
  }
  if (whole.size() != 1 || rest.size() != 4 || rest[0] != 'E' ||
      (rest[1] != '+' && rest[1] != '-') || !all_digits(rest.substr(2))) {
    return std::nullopt;
  }
  const int exponent = std::stoi(std::string(rest.substr(2)));
  v.digits = std::stoll(all);
  v.scale = (rest[1] == '-' ? -exponent : exponent) - 6;
  if (v.digits != 0 && whole[0] == '0') return std::nullopt;
  return v;
}

// The stored value `expected` and what the report shows for it must agree
// at 7 digits: the form by the magnitude, and the number within half a unit
// of the last digit.
void expect_value(const ReadValue& v, real expected, const std::string& where) {
  const std::string at = where + ": \"" + v.text + "\" for " + std::to_string(expected);
  if (expected == 0) {
    if (v.text != "0.000000E+00") finding("a zero written otherwise, " + at);
    return;
  }
  const xreal magnitude = std::fabs(static_cast<xreal>(expected));
  if (v.fixed != (magnitude >= 1 && magnitude < 1e7L)) finding("the other form, " + at);
  if (v.negative != (expected < 0)) finding("the other sign, " + at);
  if (v.digits < 1000000 || v.digits > 9999999) finding("not 7 significant digits, " + at);
  const xreal unit = powl(10.0L, v.scale);
  const xreal shown = static_cast<xreal>(v.digits) * unit;
  // Half a unit (either way for a tie), and a little more for the
  // rounding of unit and shown: both are within |shown| 2^-63 of the exact
  // values, and |shown| is below 10^7 units.
  if (!(fabsl(shown - magnitude) <= 0.5L * unit * (1 + 1e-9L))) {
    finding("a value that does not read back at 7 digits, " + at);
  }
}

std::vector<std::string> report_lines(const std::string& report) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < report.size()) {
    const std::size_t end = report.find("\r\n", start);
    if (end == std::string::npos) finding("a report line without CR LF");
    lines.push_back(report.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// A line of n values: a blank, each value right-aligned in 15 characters,
// one blank between the fields.
std::vector<ReadValue> parse_line(const std::string& line, std::size_t n,
                                  const std::string& where) {
  if (line.size() != 16 * n || line[0] != ' ') finding("a report line of another layout, " + where);
  std::vector<ReadValue> values;
  for (std::size_t k = 0; k < n; ++k) {
    if (k > 0 && line[16 * k] != ' ') finding("fields not apart, " + where);
    std::string_view field = std::string_view(line).substr(16 * k + 1, 15);
    const std::size_t first = field.find_first_not_of(' ');
    if (first == std::string_view::npos) finding("an empty field, " + where);
    const auto value = parse_value(field.substr(first));
    if (!value) {
      finding(format_text("a field that is no number of the report, %s: %s", where.c_str(),
                          line.c_str()));
    }
    values.push_back(*value);
  }
  return values;
}

// The report of a sweep of the final point (in the problem state): three
// lines per frequency from a fresh walk, then the section lines. A sweep that
// ended in `fault` has the lines written before it: a fresh walk, or the
// magnitude of one of its parameters, meets the same fault at the next line.
void check_report(const std::string& report, const std::optional<std::string>& fault) {
  const std::vector<std::string> lines = report_lines(report);
  const std::int32_t nef = std::max<std::int32_t>(DRIVER.NEF, 0);
  const std::int32_t imax = COMMQQ.IMAX;
  std::size_t line = 0;
  auto ends_here = [&](const std::optional<std::string>& met) {
    if (met != fault || line != lines.size()) {
      finding("the report ends otherwise than a fresh walk at line " + std::to_string(line + 1) +
              ": [" + met.value_or("none") + "] against [" + fault.value_or("none") + "]");
    }
  };
  for (std::int32_t m = 1; m <= nef; ++m) {
    TwoPort s{};
    const auto walk_fault = attempt("walk of the report check", [&] {
      s = adapter::walk_fresh(adapter::sweep_angular_frequency(DRIVER.F(m)));
    });
    if (walk_fault) return ends_here(walk_fault);
    const Complex* parameters[] = {&s.S11, &s.S21, &s.S22};
    for (const Complex* p : parameters) {
      real magnitude = 0;
      const auto magnitude_fault = attempt("magnitude", [&] { magnitude = store(xabs(*p)); });
      if (magnitude_fault) return ends_here(magnitude_fault);
      if (line == lines.size()) return ends_here(std::nullopt);
      const std::string where = "report line " + std::to_string(line + 1);
      const auto values = parse_line(lines[line++], 3, where);
      expect_value(values[0], p->re, where);
      expect_value(values[1], p->im, where);
      expect_value(values[2], magnitude, where);
    }
  }
  if (fault) finding("the sweep ended in a fault that no walk meets: " + *fault);
  if (lines.size() != line + static_cast<std::size_t>(imax)) {
    finding("the report has another number of lines");
  }
  for (std::int32_t i = 1; i <= imax; ++i) {
    const std::string where = "report line " + std::to_string(line + 1);
    const auto values = parse_line(lines[line++], 2, where);
    expect_value(values[0], OPT1.PAR(i), where);
    expect_value(values[1], OPT1.DPAR(i), where);
  }
}

#if TRAN_HAVE_DESIGN
// ----- the design mode ------------------------------------------------------

bool held(int i, bool length) {
  const int mode = OPT.OPTREG;
  if (mode == 1) return !length;
  if (mode == 2) return length;
  if (mode == 3) return (length ? OPT1.MASKA(i) : OPT1.DMASKA(i)) == 0;
  return false;
}

// How far a sample of the band by the exact walk may lie above the design's
// located worst, relative to it: the walk's values are single values, so
// near a maximum they are equal, or step up and down by rounding, over a
// stretch of frequencies, and the golden sections that locate the maximum
// can end anywhere in it. Seen: 1 to 2 units in the last place at |S11| near
// 1, up to 7 on a flat maximum of |S11| = 0.0021. 2e-6 is about 16 units,
// and 2e-5 dB of return loss, far below the 0.01 dB the outputs show; a
// located maximum further below a sample is a finding.
constexpr double kSampleAllowance = 2e-6;

// The command line of a design with every output of it, on `text` as the
// problem file in a folder of its own: an exit status, never an exception;
// when the design ended well and the run did not, the saved problem holds it.
void check_design_command_line(std::string_view text, bool design_known) {
  ScratchDirectory scratch;
  const std::vector<std::string_view> args = {"--design",       "--summary",    "--json",
                                              "design.json",    "--touchstone", "design.s2p",
                                              "--save-problem", "saved.dat"};
  int status = 0;
  try {
    status = adapter::command_line(text, args);
  } catch (const std::exception& e) {
    finding(std::string("the design's command line let an exception out: ") + e.what());
  } catch (...) {
    finding("the design's command line let an exception out");
  }
  if (status == 134 || status < 0) finding("the design's command line ended in status 134");
  if (design_known && status != 0 && !scratch.read("saved.dat")) {
    finding("a design lost to a later fault: no saved problem");
  }
}

// The design from the prepared state, with the invariants of the header;
// whether it ended without a fault.
bool check_design(const Snapshot& prepared) {
  Opt1Block designed[2];
  std::optional<std::string> faults[2];
  std::optional<design::DesignOutcome> outcome;  // the last design's
  const int threads[] = {1, 4};
  for (int k = 0; k < 2; ++k) {
    restore(prepared);
    adapter::use_search_threads(threads[k]);
    tran::testing::RecordingScreen screen;
    outcome.reset();
    faults[k] = attempt("design", [&] { outcome = adapter::design(screen); });
    designed[k] = OPT1;
  }
  if (faults[0] != faults[1]) finding("the design ends otherwise on 4 threads than on one");
  if (!same_bits(&designed[0], &designed[1], sizeof(Opt1Block))) {
    finding("another design on 4 threads than on one");
  }
  if (faults[0]) return false;
  if (!outcome || !outcome->final_worst || !outcome->start_worst) {
    finding("a design without its worst in band");
  }
  // The start to beat is the start within the limits.
  const design::ExactWorst& start =
      outcome->limited_start_worst ? *outcome->limited_start_worst : *outcome->start_worst;
  if (outcome->final_worst->magnitude > start.magnitude) {
    finding("a design worse over the band than its start");
  }
  for (int i = 1; i <= COMMQQ.IMAX; ++i) {
    for (const bool length : {true, false}) {
      const real now = length ? OPT1.PAR(i) : OPT1.DPAR(i);
      const real before = length ? prepared.opt1.PAR(i) : prepared.opt1.DPAR(i);
      if (held(i, length) && !same_bits(&now, &before, sizeof(real))) {
        finding("the design changed a value it holds fixed");
      }
      if (!held(i, length) && !(length ? now >= 0 : now >= 5)) {
        finding("the design went below its floors");
      }
    }
  }
  if (!same_bits(&OPT1.DPAR(COMMQQ.IMAX + 1), &CLF.R2, sizeof(real))) {
    finding("the design changed DPAR(IMAX+1)");
  }
  // The continuous maximum is at least every sample of the band.
  for (int k = 0; k <= 64; ++k) {
    const real F =
        static_cast<real>(CLF.FMIN + (static_cast<double>(CLF.FMAX) - CLF.FMIN) * k / 64);
    std::optional<real> m;
    if (attempt("design sample", [&] { m = adapter::exact_reflection(F); })) continue;
    if (*m > outcome->final_worst->magnitude * (1 + kSampleAllowance)) {
      finding(format_text(
          "a band sample above the design's worst: %.9g at %.9g MHz against %.9g at %.9g MHz",
          static_cast<double>(*m), static_cast<double>(F), outcome->final_worst->magnitude,
          static_cast<double>(outcome->final_worst->F)));
    }
  }
  // The saved problem reads back to the very values.
  const Snapshot design_state = take_snapshot();
  if (attempt("saved problem", [] { adapter::read_saved_problem(); })) {
    finding("the saved problem does not read back");
  }
  if (!same_bits(&OPT1.PAR, &design_state.opt1.PAR, sizeof OPT1.PAR) ||
      !same_bits(&OPT1.DPAR, &design_state.opt1.DPAR, sizeof OPT1.DPAR) ||
      !same_bits(&DRIVER, &design_state.driver, sizeof DRIVER) || OPT.OPTREG != 0) {
    finding("the saved problem reads back to other values");
  }
  return true;
}

#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (attempt("read", [&] { adapter::read_problem(text); })) return 0;
  bound_search();
  const Snapshot prepared = take_snapshot();

  // The walks of the starting point.
  adapter::KeptWalk kept;
  check_walks(kept, "starting point");

  using adapter::Search;
  const Outcome one = run_once(prepared, Search::traced, 1);
  // RUN_FUZZ_VERBOSE=1: how each input ended, for choosing seeds.
  if (std::getenv("RUN_FUZZ_VERBOSE") != nullptr) {
    const char* steps[] = {"search", "sweep", "extra", "done"};
    std::string fault = one.fault.value_or("");
    std::replace_if(
        fault.begin(), fault.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    std::fprintf(stderr, "run_fuzz: OPTREG %d, %zu objective calls, ended at %s %s\n",
                 static_cast<int>(prepared.opt.OPTREG), one.trace.size() / 2,
                 steps[static_cast<int>(one.ended)], fault.c_str());
  }
  if (prepared.opt.OPTREG != 0) {
    const Outcome plain = run_once(prepared, Search::plain, 1);
    expect_same(plain, one, " with the objective's kept values than without");
    if (plain.trace.size() != one.trace.size() ||
        !same_bits(plain.trace.data(), one.trace.data(), one.trace.size() * sizeof(real))) {
      finding("other objective values with the objective's kept values than without");
    }
    // Several threads evaluate a batch only when it has enough trials.
    if (prepared.opt.LIM >= adapter::kFewestTrialsAhead) {
      expect_same(one, run_once(prepared, Search::program, 4), " with 4 threads than with one");
    }
  }

#if TRAN_HAVE_DESIGN
  if (prepared.opt.OPTREG != 0) check_design_command_line(text, check_design(prepared));
#endif

  if (one.ended == Stage::search) return 0;
  restore(prepared);
  OPT1 = one.best;
  check_walks(kept, "best point");
  check_report(*one.report, one.ended == Stage::sweep ? one.fault : std::nullopt);
  return 0;
}
