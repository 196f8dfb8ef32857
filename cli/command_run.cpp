#include "cli/command_run.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/fault.h"
#include "base/number_text.h"
#include "cli/command_line.h"
#include "cli/extra_outputs.h"
#include "cli/program.h"
#include "design/design_outcome.h"
#if TRAN_HAVE_DESIGN
#include "design/design_check.h"
#include "design/design_goals.h"
#include "design/design_run.h"
#include "design/fewest_run.h"
#include "design/grid_repair.h"
#include "design/yield_design.h"
#endif
#include "base/number_text.h"
#include "io/input_rejected.h"
#include "io/problem_file_name.h"
#include "io/stream_output.h"
#ifdef TRAN_HAVE_JSON
#include "output/json_report.h"
#endif
#include "io/whole_file.h"
#include "part/part_check.h"
#include "part/part_file.h"
#include "part/saved_part.h"
#include "problem/problem_check.h"
#include "problem/problem_file.h"
#include "problem/problem_reading.h"
#include "problem/saved_problem.h"
#include "structure/circuit_model.h"
#include "structure/machining_grid.h"
#include "structure/problem_state.h"
#include "structure/structure.h"

namespace tran {

namespace {

// Passes everything on to the screen and remembers whether anything was drawn.
class WatchedScreen : public TextScreen {
 public:
  explicit WatchedScreen(TextScreen& screen) : screen_(screen) {}
  void settextposition(std::int16_t row, std::int16_t col) override {
    screen_.settextposition(row, col);
  }
  void outtext(std::string_view text) override {
    drawn_ = true;
    screen_.outtext(text);
  }
  bool drawn() const { return drawn_; }

 private:
  TextScreen& screen_;
  bool drawn_ = false;
};

// Whether the command line asks for anything of the design layer.
bool asks_for_design(const design::DesignRequest& request) {
  return request.design || request.start != design::StartKind::file || request.limits.any();
}

// The design names what it rejects after the problem file, "tran.dat"; a run
// of a part names the part's file instead.
template <class Step>
void named_as(const std::string& problem_name, Step step) {
  try {
    step();
  } catch (const InputRejected& rejected) {
    const std::string own = std::string(kProblemFileName) + ": ";
    if (problem_name.empty() || rejected.message().rfind(own, 0) != 0) throw;
    throw InputRejected(problem_name + ": " + rejected.message().substr(own.size()));
  }
}

// The steps of --design, --start and the workshop limits in the run; what
// they leave goes to `outcome`.
RunSteps run_steps(const Options& options, CircuitModel& model, int threads,
                   std::optional<design::DesignOutcome>& outcome, const std::string& problem_name) {
  RunSteps steps;
#if TRAN_HAVE_DESIGN
  design::DesignRequest request = options.design;
  request.threads = threads;
  request.part = !problem_name.empty();
  if (asks_for_design(request)) {
    steps.after_reading = [request, &model, &outcome, problem_name] {
      named_as(problem_name, [&] { outcome = design::prepare_run(request, model); });
    };
  }
  if (request.design) {
    // After the reading, whose step made the outcome.
    steps.instead_of_search = [request, &model, &outcome, problem_name](TextScreen& s) {
      named_as(problem_name, [&] {
        if (request.goal == design::DesignGoal::minimax) {
          design::run_design(request, model, s, *outcome);
        } else if (request.goal == design::DesignGoal::yield) {
          design::run_yield_design(request, model, s, *outcome);
        } else {
          design::run_design_goal(request, model, s, *outcome);
        }
      });
    };
  }
#else
  (void)options;
  (void)model;
  (void)threads;
  (void)outcome;
  (void)problem_name;
#endif
  return steps;
}

// --round: the final values on the machining grid before the report is
// written, with the worst in band before and after (the design's, in
// `design`, too). Values that cannot be rounded stay as they are, and
// `rounding.error` says why.
void round_final_values(const Options& options, CircuitModel& model, [[maybe_unused]] int threads,
                        RoundingOutcome& rounding,
                        [[maybe_unused]] std::optional<design::DesignOutcome>& design) {
  rounding.step = *options.round;
  rounding.before = problem_structure();
  const auto worst = [&model](const Structure& s) -> std::optional<BandFigure> {
    if (!(CLF.FMIN < CLF.FMAX)) return std::nullopt;
    try {
      return dense_band_worst(model, s);
    } catch (const Fault&) {
      return std::nullopt;  // the run's sweep meets the fault itself
    }
  };
  rounding.before_worst = worst(rounding.before);
  try {
#if TRAN_HAVE_DESIGN
    if (options.design.design) {
      design::DesignRequest request = options.design;
      request.threads = threads;
      design::round_design_on_grid(request, model, rounding.step, rounding, *design);
    } else
#endif
    {
      const Structure s = on_machining_grid(rounding.before, rounding.step, model);
      CLF.DIAM1 = s.DIAM1;
      OPT1.PAR = s.PAR;
      OPT1.DPAR = s.DPAR;
    }
  } catch (const GridError& error) {
    rounding.error = error.what();
    CLF.DIAM1 = rounding.before.DIAM1;
    OPT1.PAR = rounding.before.PAR;
    OPT1.DPAR = rounding.before.DPAR;
    return;
  }
  rounding.after_worst = worst(problem_structure());
}

// The options of the saved problem's own run that its report depends on:
// the model and its conductor loss.
std::string model_options(const Options& options) {
  std::string text = std::string(" --model ") + model_kind_name(options.model);
  if (!options.metal.empty()) {
    text += " --metal " + options.metal;
  } else if (options.conductivity) {
    text += " --conductivity " + shortest_text(*options.conductivity);
  }
  return text;
}

// How the saved problem was made, for its first record: every option that
// changed the final values or the report, the design's worst in band, and
// the command that gives the same tran1.dat from the saved problem.
std::string how_made(const Options& options, const std::optional<RoundingOutcome>& rounding,
                     const std::optional<design::DesignOutcome>& outcome) {
  std::string text = "written by tran";
  const design::DesignRequest& request = options.design;
  if (request.design) text += " --design";
  if (request.goal != design::DesignGoal::minimax) {
    text += std::string("=") + design::goal_name(request.goal) +
            format_text(" --goal %g", request.goal_db);
  }
  if (request.start != design::StartKind::file) {
    text += std::string(" --start ") + design::start_name(request.start);
  }
  const std::pair<const char*, const std::optional<double>&> limits[] = {
      {"--min-inner-diameter", request.limits.min_inner_diameter},
      {"--min-gap", request.limits.min_gap},
      {"--min-length", request.limits.min_length},
      {"--max-total-length", request.limits.max_total_length}};
  for (const auto& [name, value] : limits) {
    if (value) text += std::string(" ") + name + " " + shortest_text(*value);
  }
  text += model_options(options) + " from " + (options.part ? *options.part : "tran.dat");
  if (!request.design && OPT.OPTREG != 0) text += " after its random search";
  if (rounding && rounding->error.empty()) {
    text += format_text(", on a grid of %g mm", rounding->step);
  }
  if (outcome && outcome->final_worst) {
    const double db = -20 * std::log10(outcome->final_worst->magnitude);
    text += format_text("; worst in band %.2f dB at %g MHz", db,
                        static_cast<double>(outcome->final_worst->F));
  }
  return text + "; its tran1.dat again: tran" + model_options(options) +
         (options.part ? " --part " + *options.part : "");
}

// --save-problem: the final values as a problem file, written whole.
int save_problem(const Options& options, const DesignRecord& record, std::FILE* err) {
  if (!options.save_problem) return 0;
  const std::string& path = *options.save_problem;
  const std::string made = how_made(options, record.rounding, record.design);
  if (const auto failure = write_whole_file(path, saved_problem_text(made))) {
    std::fprintf(err, "tran: cannot write %s: %s\n", path.c_str(), failure->c_str());
    std::fflush(err);
    return 1;
  }
  return 0;
}

// The design's own outputs, written as soon as the design is known, so that
// a fault of the report's sweep after it loses nothing of it: the saved
// problem and the JSON document's design part. A file is written then; the
// standard output (-) gets them only when the run ends, with the rest, or
// when it faults.
class DesignKeeper {
 public:
  DesignKeeper(const Options& options, const CircuitModel& model, DesignRecord& record)
      : options_(options), model_(model), record_(record) {}

  // --save-part of the design: written with the design's other files.
  std::function<void(std::FILE*)> save_designed_part;

  // The design is in the problem state (on the grid when --round asks for
  // it): its files are written.
  void design_known(std::FILE* err) {
    known_ = true;
    if (save_designed_part) save_designed_part(err);
#if TRAN_HAVE_DESIGN
    if (record_.design) design::note_final_values(options_.design, model_, *record_.design);
#endif
    if (options_.save_problem && !names_standard_stream(*options_.save_problem)) {
      saved_status_ = save_problem(options_, record_, err);
      saved_ = true;
      if (saved_status_ == 0) kept_in_.push_back(*options_.save_problem + " (--save-problem)");
    }
    if (options_.json && !names_standard_stream(*options_.json)) {
      if (write_json_part(*options_.json, err) == 0) {
        kept_in_.push_back(*options_.json + " (--json, the design alone)");
      }
    }
  }

  // After a fault of the run: the design's outputs on the standard output,
  // and where the design went, in one line on `err`.
  void after_fault(std::FILE* out, std::FILE* err) {
    if (!known_) return;
    if (options_.save_problem && !saved_) {
      saved_ = true;
      if (save_problem(options_, record_, err) == 0)
        kept_in_.emplace_back("the standard output (--save-problem -)");
    }
    if (options_.json && names_standard_stream(*options_.json) &&
        write_json_part(*options_.json, err) == 0) {
      kept_in_.emplace_back("the standard output (--json -, the design alone)");
    }
    std::fflush(out);
    std::string where;
    for (std::size_t k = 0; k < kept_in_.size(); ++k) {
      where += (k == 0 ? "" : k + 1 == kept_in_.size() ? " and " : ", ") + kept_in_[k];
    }
    if (where.empty()) {
      std::fprintf(err,
                   "tran: the design was lost with the report's sweep: --save-problem FILE keeps "
                   "it before the sweep\n");
    } else {
      std::fprintf(err, "tran: the design, made before the report's sweep, is kept in %s\n",
                   where.c_str());
    }
    std::fflush(err);
  }

  // The saved problem when the run ended well: written now unless it was
  // written as soon as the design was known. Its exit status.
  int save_at_end(std::FILE* err) const {
    return saved_ ? saved_status_ : save_problem(options_, record_, err);
  }

 private:
  int write_json_part(const std::string& path, std::FILE* err) const {
#ifdef TRAN_HAVE_JSON
    const JsonRunSettings settings{options_.metal, options_.design.limits,
                                   options_.views.breakdown_field.value_or(3e6), record_.design};
    const std::string text = json_design_report(model_, settings).text;
#else
    const std::string text;  // the command line refuses --json in this build
#endif
    if (const auto failure = write_whole_file(path, text)) {
      std::fprintf(err, "tran: cannot write %s: %s\n", path.c_str(), failure->c_str());
      std::fflush(err);
      return 1;
    }
    return 0;
  }

  const Options& options_;
  const CircuitModel& model_;
  DesignRecord& record_;
  bool known_ = false;
  bool saved_ = false;
  int saved_status_ = 0;
  std::vector<std::string> kept_in_;
};

// --check, with the notes of the design options when they are given; of the
// part when one is given.
int check(const Options& options, CircuitModel& model, const std::optional<PartProblem>& part,
          std::FILE* out, std::FILE* err) {
  if (part) {
    const SearchKind search = options.design.design ? SearchKind::design : SearchKind::random;
    std::vector<std::string> notes;
#if TRAN_HAVE_DESIGN
    if (asks_for_design(options.design)) {
      load_problem_state(part->problem);
      notes = design::design_check_notes(options.design, model);
    }
#endif
    return check_part(*part, model, out, err, notes, search);
  }
#if TRAN_HAVE_DESIGN
  if (asks_for_design(options.design)) {
    const design::DesignRequest& request = options.design;
    return check_problem_file(
        model, out, err, [&request, &model] { return design::design_check_notes(request, model); },
        request.design ? SearchKind::design : SearchKind::random);
  }
#else
  (void)options;
#endif
  return check_problem_file(model, out, err);
}

// --tolerance measures every diameter against the outer one: a problem file
// that reads with DIAM1 = 0 or less is a wrong command line, found before
// the run writes anything. A file that does not read is left to the run,
// which reports it as always.
UsageCheck tolerance_needs_outer_diameter(const Options& options, ProblemReading& reading,
                                          const std::optional<PartProblem>& part) {
  if (!options.tolerance && !options.drawing) return std::nullopt;
  const char* option = options.tolerance ? "--tolerance" : "--drawing";
  if (part) {
    if (part->problem.lines.DIAM1 > 0) return std::nullopt;
    return UsageError{std::string(option) + " needs an outer diameter: " + part->file +
                      " has no bore (outer = 0)"};
  }
  const Problem* problem = reading.existing();
  if (problem == nullptr) return std::nullopt;
  const real diameter = problem->lines.DIAM1;
  if (diameter > 0) return std::nullopt;
  return UsageError{std::string(option) +
                    " needs an outer diameter: tran.dat has DIAM1 = " + shortest_text(diameter) +
                    ", and the inner diameters to machine are DIAM1 exp(-Z/60)"};
}

// The part of --part, read before anything is made or written; a part that
// cannot be read or run under the options is one line in `error`.
std::optional<PartProblem> read_part(const Options& options, std::string& error) {
  if (!options.part) return std::nullopt;
  try {
    PartProblem part = read_part_file(*options.part, options.model);
    // A part without a [search] table is analysed as drawn; the design
    // varies what its sections mark free (their masks).
    const bool free = std::any_of(part.lines.begin(), part.lines.end(), [](const PartLine& l) {
      return l.free_length || l.free_inner || l.free_outer;
    });
    if (options.design.design && part.search_at.line == 0 && free) {
      part.problem.controls.OPTREG = 3;
    }
    const ModelRow& model = model_row(options.model);
    if (!model.walks_parts) {
      if (const std::string needs = needs_field_model(part); !needs.empty()) {
        error = "--model " + std::string(model.name) + ": " + part.file + ": " + needs;
        return std::nullopt;
      }
    }
    // Only the minimax design under the field model varies a bore.
    const bool searched = !options.design.design && part.problem.controls.OPTREG != 0;
    const bool designed = options.design.design;
    const char* why = searched ? "the search varies lengths and inner diameters only"
                      : designed && !model.walks_parts ? "the classic model has one bore"
                      : designed && options.design.goal == design::DesignGoal::shortest
                          ? "--design=shortest keeps the bores"
                      : designed && options.round
                          ? "--round puts lengths and inner diameters on its grid, not a bore"
                          : nullptr;
    for (const PartLine& l : part.lines) {
      if (l.free_outer && why != nullptr) {
        error = part.file + ": " + l.name + ": free outer: " + why +
                "; --design varies an outer diameter under the field model";
        return std::nullopt;
      }
    }
#if TRAN_HAVE_DESIGN
    if (designed && options.design.goal == design::DesignGoal::fewest) {
      if (const design::FewestRunOrWhy run = design::fewest_run(part.problem, part.geometry);
          !run.run) {
        error = part.file + ": --design=fewest: " + run.why;
        return std::nullopt;
      }
    }
#endif
    return part;
  } catch (const PartError& e) {
    error = e.what();
    return std::nullopt;
  }
}

// --save-part: the problem as read (or, `designed`, as the design left it),
// written whole; its exit status.
int save_part(const Options& options, const Problem& problem, const PartGeometry& geometry,
              std::FILE* err, bool designed = false) {
  const std::string made = std::string("written by tran --save-part from ") +
                           (options.part ? *options.part : "tran.dat") +
                           (designed ? ", the design's values (no search)" : "") +
                           "; run it with tran --part";
  if (const auto failure =
          write_whole_file(*options.save_part, saved_part_text(problem, geometry, made))) {
    std::fprintf(err, "tran: cannot write %s: %s\n", options.save_part->c_str(), failure->c_str());
    std::fflush(err);
    return 1;
  }
  return 0;
}

}  // namespace

int run_command_line(std::span<const std::string_view> args, TextScreen& screen,
                     bool screen_is_terminal, std::FILE* out, std::FILE* err) {
  const CommandLine line = parse_command_line(args);
  if (line.error) return report_usage_error(*line.error, err);
  const Options& options = line.options;
#if !TRAN_HAVE_DESIGN
  if (asks_for_design(options.design)) {
    return report_usage_error(
        {"this tran was built without NLopt (libnlopt-dev): no --design, --start or limits"}, err);
  }
#endif
  if (options.help) return write_whole(help_text(), out, err);
  if (options.version) return write_whole(version_text(), out, err);
  if (options.directory && ::chdir(options.directory->c_str()) != 0) {
    return report_usage_error({"-C " + *options.directory + ": " + std::strerror(errno)}, err);
  }
  std::string part_error;
  const std::optional<PartProblem> part = read_part(options, part_error);
  if (!part_error.empty()) {
    std::fprintf(err, "tran: %s\n", part_error.c_str());
    std::fflush(err);
    return 2;
  }
  // The model with its materials: the part's bores and fillings, the field
  // model's conductor loss.
  ModelSetup setup;
  if (part) setup.geometry = part->geometry;
  setup.conductivity = options.conductivity.value_or(0);
  const std::unique_ptr<CircuitModel> model = make_circuit_model(options.model, setup);
  if (options.check) return check(options, *model, part, out, err);
  // tran.dat is read once, when it is first needed, and the run takes it from here.
  const SearchKind search = options.design.design ? SearchKind::design : SearchKind::random;
  ProblemReading reading(
      options.summary && !part ? std::optional<SearchKind>(search) : std::nullopt,
      model->conductivity());
  if (const UsageCheck error = tolerance_needs_outer_diameter(options, reading, part)) {
    return report_usage_error(*error, err);
  }
  // Only the run may search, so only the run reads TRAN_THREADS.
  const std::optional<int> threads = search_threads_of_environment(err);
  if (!threads) return 1;

  // The file's warnings are judged on the file before the search changes the
  // sections; the summary also gives the structure the search started from.
  DesignRecord record;
  record.threads = *threads;
  record.goal = options.goal.value_or(record.goal);
  record.breakdown_field = options.views.breakdown_field.value_or(record.breakdown_field);
  if (options.summary && part) {
    record.file_warnings = part_warnings(*part, search, model->conductivity());
    record.part_notes = part_notes(*part);
  } else if (options.summary) {
    reading.existing();
    record.file_warnings = reading.warnings();
  }
  int part_saved = 0;
  WatchedScreen watched(screen);
  DesignKeeper keeper(options, *model, record);
  try {
    RunSteps steps =
        run_steps(options, *model, *threads, record.design, part ? part->file : std::string());
    if (part) steps.problem_name = part->file;
    std::optional<Problem> as_read;
    if (options.save_part && steps.instead_of_search) {
      // The design's values, analysed as they stand when the file is run.
      keeper.save_designed_part = [&](std::FILE* e) {
        Problem designed = *as_read;
        // The sections as the design left them (--design=fewest changes
        // their number).
        designed.IMAX = COMMQQ.IMAX;
        designed.values = OPT1;
        designed.lines.DIAM2 = CLF.DIAM2;
        designed.controls.OPTREG = 0;
        // With the bores the design gave them.
        part_saved =
            save_part(options, designed, part ? model->geometry() : PartGeometry{}, e, true);
      };
    }
    steps.read_problem = [&] {
      as_read = part ? part->problem : reading.problem();
      return *as_read;
    };
    if (options.round) {
      steps.after_search = [&] {
        round_final_values(options, *model, *threads, record.rounding.emplace(), record.design);
      };
    }
    // The summary's start of the search: the values it starts from, once
    // whatever the options do to them after the reading is done.
    steps.after_reading = [&, then = steps.after_reading] {
      if (options.save_part && !steps.instead_of_search) {
        part_saved = save_part(options, *as_read, part ? part->geometry : PartGeometry{}, err);
      }
      if (then) then();
      if (options.summary && OPT.OPTREG != 0 && !steps.instead_of_search) {
        record.start = problem_structure();
      }
    };
    // The design is known once it is on the grid that --round asks for.
    if (steps.instead_of_search) {
      steps.after_search = [&, round = steps.after_search] {
        if (round) round();
        keeper.design_known(err);
      };
    }
    run_program(watched, *model, steps, *threads);
#if TRAN_HAVE_DESIGN
    if (record.design) design::note_final_values(options.design, *model, *record.design);
#endif
  } catch (const Fault& fault) {
    const int status = fault.report(out, err);
    keeper.after_fault(out, err);
    return status;
  } catch (const std::exception& failure) {
    // What no part of the run expected (a fault of the program itself): one
    // line and a failed run, never an abort; the design is kept as on a fault.
    std::fprintf(err, "tran: the run failed: %s\n", failure.what());
    std::fflush(err);
    keeper.after_fault(out, err);
    return 1;
  }
  std::fflush(out);
  const int status = write_extra_outputs(options, *model, record, screen,
                                         screen_is_terminal && watched.drawn(), out, err);
  const int saved = keeper.save_at_end(err);
  if (status != 0) return status;
  if (part_saved != 0) return part_saved;
  // A goal not met: the best design is in every output, and the run fails.
  if (const auto& o = record.design; saved == 0 && o && o->goal_unmet) {
    std::fprintf(err, "tran: %s\n", o->goal_unmet->c_str());
    std::fflush(err);
    return 1;
  }
  return saved;
}

}  // namespace tran
