/*
 * Builds the constant table behind tran's command line: each row ties an option's name, help text
 * and build condition to a function that parses its value into Options, plus rules about other
 * options. A row's function sees one value at a time and returns either nothing, for accepted, or
 * a UsageError with the message to show. Small shared helpers cover file names, millimetres,
 * bounded numbers and named choices, and store a value only once it has passed. Conditions that
 * span options are mostly data, held in the rows' needs and excludes texts, while the clash of
 * --metal with --conductivity is tested during parsing.
 */
#include "cli/option_table.h"

#include <array>
#include <charconv>
#include <limits>
#include <string>

#include "cli/option_values.h"
#include "output/workshop_outputs.h"

namespace tran {

namespace {

using V = OptionValue;
using T = HelpTopic;
using B = BuiltWith;
using O = RuleOrder;

// Wraps a message as the failing result; std::nullopt is the passing one, so callers can write `if
// (!error)` for success.
UsageCheck refused(std::string message) { return UsageError{std::move(message)}; }

// Conductivities (S/m) at 20 degrees C; sources in README.md.
struct Metal {
  std::string_view name;
  double conductivity;
};
// The names are matched exactly, case included. They are spelled out again in the error text of
// apply_metal and in the help of the --metal row, so a metal added here has to be added in both.
constexpr Metal kMetals[] = {
    {"copper", 5.80e7},    {"silver", 6.30e7}, {"gold", 4.10e7},
    {"aluminium", 3.77e7}, {"brass", 1.62e7},
};

// A file name of an output; an empty one is refused.
UsageCheck file_name(std::string_view option, std::string_view value,
                     std::optional<std::string>& file) {
  // Only the empty name is refused. A lone "-" passes through unchanged, for the outputs that take
  // it as the standard output.
  if (value.empty()) return refused("option '--" + std::string(option) + "' needs a file name");
  // Copied into a string of its own, because `value` is only a view of the argument's characters.
  file = std::string(value);
  return std::nullopt;
}

// A length in millimetres, 0 or more, within the single-precision range.
UsageCheck millimetres(std::string_view option, std::string_view value, std::optional<double>& mm) {
  const auto number = parse_number(value);
  // 0 is accepted, so a limit given as 0 stays distinct from one not given, which leaves the
  // optional empty. A value such as 1e39 is refused, being above the float maximum of about
  // 3.4e38.
  if (!number || *number < 0 || *number > std::numeric_limits<float>::max()) {
    return refused("invalid --" + std::string(option) + " " + in_apostrophes(value) +
                   ": expected a number of millimetres, 0 or more");
  }
  mm = *number;
  return std::nullopt;
}

// A number within (low, high]: `expected` says what, after "expected".
UsageCheck number_above(std::string_view option, std::string_view value, double low, double high,
                        std::string_view expected, std::optional<double>& number) {
  const auto parsed = parse_number(value);
  // The lower bound is excluded and the upper one included: with 0 and 100, as --goal passes them,
  // 0 is refused, 100 is accepted and 100.5 is refused. Writing the first test as !(x > low) also
  // refuses a NaN, for which each comparison is false.
  if (!parsed || !(*parsed > low) || *parsed > high) {
    return refused("invalid --" + std::string(option) + " " + in_apostrophes(value) +
                   ": expected " + std::string(expected));
  }
  number = *parsed;
  return std::nullopt;
}

// One of the names of `Choice` (name, value), as `--option`'s value.
template <typename Value, std::size_t N>
struct Choices {
  // N has to equal the number of pairs given. A spare entry would be value-initialised with an
  // empty name, and choose() would then accept an empty value for it.
  std::pair<std::string_view, Value> named[N];
  std::string_view expected;  // "classic or field"
};

// Compares the value with each name in turn and stops at the first exact match; abbreviations and
// other cases do not match. On failure `chosen` keeps what it held, and the message lists the
// names from `expected`, which is separate text and must be kept in step with the pairs.
template <typename Value, std::size_t N>
UsageCheck choose(std::string_view option, std::string_view value, const Choices<Value, N>& choices,
                  Value& chosen) {
  for (const auto& [name, named] : choices.named) {
    if (value == name) {
      chosen = named;
      return std::nullopt;
    }
  }
  return refused("invalid --" + std::string(option) + " " + in_apostrophes(value) + ": expected " +
                 std::string(choices.expected));
}

// Texts joined at compile time from the models' rows (kModelRows).
struct JoinedText {
  // The capacity is fixed so that the object can be a compile-time constant. at() checks the
  // bound, so a text longer than 96 characters stops the compilation instead of being cut short.
  std::array<char, 96> text{};
  std::size_t size = 0;
  constexpr void add(std::string_view part) {
    for (const char c : part) text.at(size++) = c;
  }
  // The view points into this object, so it may be stored only when the object has static storage,
  // as the constants below have. A view of a local JoinedText would dangle.
  constexpr std::string_view view() const { return {text.data(), size}; }
};
// front, then the models' names with `between` (`last` before the last), then back.
constexpr JoinedText joined_models(std::string_view front, std::string_view between,
                                   std::string_view last, std::string_view back) {
  JoinedText t;
  t.add(front);
  for (std::size_t k = 0; k < kModelRows.size(); ++k) {
    // The separator goes before each name except the first, and the final one differs. With the
    // separators ", " and " or ", two names give "a or b" and three give "a, b or c". A single
    // name gets no separator.
    if (k > 0) t.add(k + 1 == kModelRows.size() ? last : between);
    t.add(kModelRows[k].name);
  }
  t.add(back);
  return t;
}
constexpr JoinedText kModelValue = joined_models(" ", "|", "|", "");        // " classic|field"
constexpr JoinedText kModelExpected = joined_models("", ", ", " or ", "");  // "classic or field"
// The default named in the help is the first row of kModelRows, so the order of those rows decides
// what the user is told.
constexpr JoinedText kModelHelp = [] {
  JoinedText t;
  t.add("circuit model (default: ");
  t.add(kModelRows.front().name);
  t.add(")");
  return t;
}();
// Filled from kModelRows as well, so a model added there becomes a valid --model value and appears
// in the help and the error text with no edit here.
constexpr Choices<ModelKind, kModelRows.size()> kModels = [] {
  Choices<ModelKind, kModelRows.size()> c{};
  for (std::size_t k = 0; k < kModelRows.size(); ++k) {
    c.named[k] = {kModelRows[k].name, kModelRows[k].kind};
  }
  // Refers to the characters of kModelExpected, which therefore has to be a namespace-scope
  // constant defined before this one.
  c.expected = kModelExpected.view();
  return c;
}();
// The names appear twice, in the pairs and in the closing text for the error message, and a third
// time in the help of --design.
constexpr Choices<design::DesignGoal, 4> kGoals{{{"minimax", design::DesignGoal::minimax},
                                                 {"shortest", design::DesignGoal::shortest},
                                                 {"fewest", design::DesignGoal::fewest},
                                                 {"yield", design::DesignGoal::yield}},
                                                "minimax, shortest, fewest or yield"};
constexpr Choices<design::StartKind, 2> kStarts{
    {{"chebyshev", design::StartKind::chebyshev}, {"binomial", design::StartKind::binomial}},
    "chebyshev or binomial"};
constexpr Choices<Distribution, 2> kDistributions{
    {{"uniform", Distribution::uniform}, {"normal", Distribution::normal}}, "uniform or normal"};
// The word on the command line and the enumerator differ here: from-face selects
// LengthTolerance::positions.
constexpr Choices<LengthTolerance, 2> kLengthTolerances{
    {{"sections", LengthTolerance::sections}, {"from-face", LengthTolerance::positions}},
    "sections or from-face"};

// The variant of choose() for options with no default stored in Options: the optional stays empty
// until a valid name is given, so later code can tell "not given" from a choice equal to the
// default.
template <typename Value, std::size_t N>
UsageCheck choose_into(std::string_view option, std::string_view value,
                       const Choices<Value, N>& choices, std::optional<Value>& chosen) {
  // A scratch value, so that a refused name leaves `chosen` untouched.
  Value v{};
  UsageCheck error = choose(option, value, choices, v);
  if (!error) chosen = v;
  return error;
}

// Sets the conductivity and the metal's name together, so a conductivity without a name can only
// have come from --conductivity. The two conflict tests below and the one in the --conductivity
// row depend on that pairing.
UsageCheck apply_metal(std::string_view value, Options& options) {
  for (const Metal& metal : kMetals) {
    if (value != metal.name) continue;
    // Repeating the same metal is harmless and passes; copper followed by silver is refused,
    // whichever comes first.
    if (!options.metal.empty() && options.metal != value) {
      return refused("--metal " + options.metal + " and --metal " + std::string(value) +
                     " name two metals: give one");
    }
    // Catches --conductivity given before --metal. The opposite order is caught in the
    // --conductivity row, since each function sees only the options parsed so far.
    if (options.conductivity && options.metal.empty()) {
      return refused("--metal does not combine with --conductivity");
    }
    options.conductivity = metal.conductivity;
    options.metal = std::string(value);
    return std::nullopt;
  }
  return refused("invalid --metal " + in_apostrophes(value) +
                 ": expected copper, silver, gold, aluminium or brass");
}

// Takes the full unsigned 64-bit range, parsed as an integer because a double could not hold each
// such seed exactly.
UsageCheck apply_seed(std::string_view value, Options& options) {
  std::uint64_t seed = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seed);
  // The end test refuses trailing characters, as in "12x", where from_chars succeeds but stops at
  // the x. A sign or a leading space is refused by from_chars itself, and a number past the 64-bit
  // maximum comes back as an error instead of wrapping.
  if (value.empty() || error != std::errc() || end != value.data() + value.size()) {
    return refused("invalid --seed " + in_apostrophes(value) +
                   ": expected a whole number from 0 to " +
                   std::to_string(std::numeric_limits<std::uint64_t>::max()));
  }
  options.seed = seed;
  return std::nullopt;
}

UsageCheck apply_samples(std::string_view value, Options& options) {
  const auto n = parse_whole_number(value);
  if (!n || *n < 1 || *n > kMostSamples) {
    return refused("invalid --samples " + in_apostrophes(value) +
                   ": expected a whole number from 1 to " + std::to_string(kMostSamples));
  }
  // The narrowing to 32 bits comes after the range test, so the value is already known to lie
  // between 1 and kMostSamples.
  options.samples = static_cast<std::int32_t>(*n);
  return std::nullopt;
}

// Each row gives the long name, the short letter or 0, whether a value is taken, how the value is
// shown in the help, the help text, its topic, the build it belongs to, the parsing function and
// then optional rules. The rules refer to other options by long name inside space-separated
// strings, which the compiler does not check, so renaming an option means searching the needs and
// excludes texts too.
constexpr OptionRow kRows[] = {
    {"help", 'h', V::none, "", "print this help and exit", T::run, B::always,
     [](std::string_view, Options& o) -> UsageCheck {
       o.help = true;
       return std::nullopt;
     }},
    {"version", 'V', V::none, "", "print the version and exit", T::run, B::always,
     [](std::string_view, Options& o) -> UsageCheck {
       o.version = true;
       return std::nullopt;
     }},
    {"check",
     0,
     V::none,
     "",
     "read tran.dat only: list it and warn; no run",
     T::run,
     B::always,
     [](std::string_view, Options& o) -> UsageCheck {
       // Only sets the flag. The excluded options are listed in two rules because --tdr is ranked
       // at a different RuleOrder from the others.
       o.check = true;
       return std::nullopt;
     },
     {{.order = O::first, .excludes = "tdr"},
      {.order = O::check,
       .excludes =
           "summary touchstone plot sweep save-problem save-part tolerance json drawing round"}}},
    {"summary", 0, V::none, "", "after the run, print a design summary", T::run, B::always,
     [](std::string_view, Options& o) -> UsageCheck {
       o.summary = true;
       return std::nullopt;
     }},
    {"touchstone", 0, V::required, " FILE",
     "after the run, write a Touchstone 2.0 file\n(- is the standard output, also for --plot)",
     T::run, B::always,
     [](std::string_view value, Options& o) {
       return file_name("touchstone", value, o.touchstone);
     }},
    {"touchstone-reference",
     0,
     V::required,
     " OHMS",
     "write Touchstone 1.1 referred to OHMS instead",
     T::run,
     B::always,
     [](std::string_view value, Options& o) {
       // Zero is refused along with negative numbers, since a reference impedance has to be
       // positive; the top is the single-precision maximum, as for lengths.
       return number_above("touchstone-reference", value, 0, std::numeric_limits<float>::max(),
                           "a positive number of ohms", o.touchstone_reference);
     },
     {{.order = O::reference, .needs = "touchstone"}}},
    {"sweep",
     0,
     V::required,
     " START:STOP:POINTS",
     "MHz for the summary and the exports",
     T::run,
     B::always,
     [](std::string_view value, Options& o) {
       // Parsed into a local first, so that options.sweep stays unset when any of the three fields
       // is refused.
       SweepSpec sweep;
       UsageCheck error = parse_sweep(value, sweep);
       if (!error) o.sweep = sweep;
       return error;
     },
     {{.order = O::sweep,
       .needs = "summary touchstone plot json tdr",
       .needs_shown = "--summary, --touchstone, --plot or --json"}}},
    {"plot", 0, V::required, " FILE", "after the run, write an SVG picture", T::run, B::always,
     [](std::string_view value, Options& o) { return file_name("plot", value, o.plot); }},
    {"model", 0, V::required, kModelValue.view(), kModelHelp.view(), T::run, B::always,
     [](std::string_view value, Options& o) {
       // Records that a model was named at all, which o.model alone cannot show when the name
       // given is the one it already holds.
       o.model_given = true;
       return choose("model", value, kModels, o.model);
     }},
    {"design",
     0,
     V::optional,
     "[=GOAL]",
     "design over the whole band instead of the\nrandom search: minimax (default: the least\n"
     "worst in band), shortest (the shortest part\nmeeting --goal), fewest (the fewest\n"
     "sections meeting --goal) or yield (the\nhighest yield at --goal under --tolerance)",
     T::design,
     B::design,
     [](std::string_view value, Options& o) {
       // The value is optional, so this flag, not the goal, says that a design was asked for: the
       // goal reads minimax both for a bare --design and for an explicit one.
       o.design.design = true;
       // An empty value is replaced before the lookup, because choose() has no entry for it and
       // would refuse it.
       return choose("design", value.empty() ? "minimax" : value, kGoals, o.design.goal);
     },
     {{.order = O::design,
       .needs = "goal",
       .needs_shown = "--goal DB",
       .holds = [](const Options& o) { return o.design.goal != design::DesignGoal::minimax; }},
      {.order = O::design,
       .needs = "tolerance",
       .needs_shown = "--tolerance L,D[,O]",
       .holds = [](const Options& o) { return o.design.goal == design::DesignGoal::yield; }}}},
    {"start", 0, V::required, " chebyshev|binomial", "start from the synthesised transformer",
     T::design, B::design,
     [](std::string_view value, Options& o) {
       return choose("start", value, kStarts, o.design.start);
     }},
    {"min-inner-diameter", 0, V::required, " MM", "workshop limits the design keeps to", T::design,
     B::design,
     [](std::string_view value, Options& o) {
       // This limit and the three after it share one parser, differing only in the field they
       // fill. Each is an optional, so a limit that was not given stays apart from one of 0.
       return millimetres("min-inner-diameter", value, o.design.limits.min_inner_diameter);
     }},
    {"min-gap", 0, V::required, " MM", "  (gap between the conductors)", T::design, B::design,
     [](std::string_view value, Options& o) {
       return millimetres("min-gap", value, o.design.limits.min_gap);
     }},
    {"min-length", 0, V::required, " MM", "", T::design, B::design,
     [](std::string_view value, Options& o) {
       return millimetres("min-length", value, o.design.limits.min_length);
     }},
    {"max-total-length", 0, V::required, " MM", "", T::design, B::design,
     [](std::string_view value, Options& o) {
       return millimetres("max-total-length", value, o.design.limits.max_total_length);
     }},
    {"junction-decay",
     0,
     V::required,
     " LEVEL",
     "the level the TM01 field of a junction decays\nto before the next (default 0.01; 0: none)",
     T::design,
     B::design,
     [](std::string_view value, Options& o) -> UsageCheck {
       const auto level = parse_number(value);
       // The range is closed at 0 and open at 1: 0 switches the condition off, while a level of 1
       // would mean no decay at all. The negated test also turns away a NaN.
       if (!level || *level < 0 || !(*level < 1)) {
         return refused("invalid --junction-decay " + in_apostrophes(value) +
                        ": expected a level from 0 (none) up to, not including, 1");
       }
       o.design.limits.junction_decay = *level;
       return std::nullopt;
     },
     {{.order = O::design, .needs = "design"}}},
    {"save-problem", 0, V::required, " FILE",
     "after the run, a problem file of the result\n(- for the standard output)", T::problem_file,
     B::always,
     [](std::string_view value, Options& o) {
       return file_name("save-problem", value, o.save_problem);
     }},
    {"part", 0, V::required, " FILE",
     "read the part file FILE (TOML) instead of\ntran.dat (default model: field)", T::problem_file,
     B::always,
     [](std::string_view value, Options& o) { return file_name("part", value, o.part); }},
    {"save-part", 0, V::required, " FILE", "the problem as read, as a part file", T::problem_file,
     B::always,
     [](std::string_view value, Options& o) { return file_name("save-part", value, o.save_part); }},
    {"tolerance", 0, V::required, " L,D[,O]",
     "after the run, a tolerance analysis: lengths\n+-L, inner diameters +-D, outer one +-O (mm)",
     T::tolerance, B::always,
     [](std::string_view value, Options& o) {
       // As with --sweep, the bands reach the options only after the whole text has parsed.
       ToleranceSpec bands;
       UsageCheck error = parse_tolerance(value, bands);
       if (!error) o.tolerance = bands;
       return error;
     }},
    {"samples",
     0,
     V::required,
     " N",
     "its number of samples (default: 1000)",
     T::tolerance,
     B::always,
     apply_samples,
     {{.order = O::tolerance, .needs = "tolerance"}}},
    {"seed",
     0,
     V::required,
     " S",
     "its seed (default: 1)",
     T::tolerance,
     B::always,
     apply_seed,
     {{.order = O::tolerance, .needs = "tolerance"}}},
    {"goal",
     0,
     V::required,
     " DB",
     "its return loss goal in band, also for\n--summary (0 < DB <= 100; default: 20)",
     T::tolerance,
     B::always,
     [](std::string_view value, Options& o) {
       // Up to the top of the picture's scale (100 dB), where the goal is drawn.
       return number_above("goal", value, 0, 100, "a return loss in dB above 0 and at most 100",
                           o.goal);
     },
     {{.order = O::tolerance,
       .needs = "tolerance summary design",
       .needs_shown = "--summary or --tolerance"}}},
    {"json", 0, V::required, " FILE",
     "write the summary and the analysis as JSON\n(- for the standard output, alone there)",
     T::json, B::json,
     [](std::string_view value, Options& o) -> UsageCheck {
       // Tested ahead of the build condition, so an empty name gets the same message whether or
       // not JSON support is built in.
       if (value.empty()) {
         return refused("option '--json' needs a file name, or - for the standard output");
       }
#ifndef TRAN_HAVE_JSON
       (void)o;
       // Leaves o.json unset, which matters later: write_extra_outputs calls json_output only when
       // it is set, and without the library that function has nothing but an empty report to
       // write.
       return refused("--json: this tran is built without nlohmann JSON (nlohmann-json3-dev)");
#else
       o.json = std::string(value);
       return std::nullopt;
#endif
     }},
    {"conductivity",
     0,
     V::required,
     " S_PER_M",
     "field model: conductors of that conductivity",
     T::conductors,
     B::always,
     [](std::string_view value, Options& o) -> UsageCheck {
       // Held locally until the conflict test below has passed as well, so a refusal at either
       // point leaves the options as they were.
       std::optional<double> sigma;
       // The bound of infinity means there is no upper limit in practice, as no number compares
       // greater than it. Only zero, negative values and unreadable text are refused.
       if (UsageCheck error =
               number_above("conductivity", value, 0, std::numeric_limits<double>::infinity(),
                            "a positive number of siemens per metre", sigma)) {
         return error;
       }
       // The counterpart of the test in apply_metal, for --metal given first. A second
       // --conductivity is not a conflict; the later value replaces the earlier one.
       if (!o.metal.empty()) return refused("--conductivity does not combine with --metal");
       o.conductivity = sigma;
       return std::nullopt;
     },
     {{.order = O::model, .needs = "model=field"}}},
    {"metal",
     0,
     V::required,
     " NAME",
     "copper, silver, gold, aluminium or brass",
     T::conductors,
     B::always,
     apply_metal,
     {{.order = O::model, .needs = "model=field"}}},
    {"directory", 'C', V::required, " DIR",
     "run in DIR (its tran.dat and tran1.dat);\nFILE names stay those of the start folder",
     T::directory, B::always,
     [](std::string_view value, Options& o) -> UsageCheck {
       if (value.empty()) return refused("option '-C' needs a folder name");
       o.directory = std::string(value);
       return std::nullopt;
     }},
    {"drawing", 0, V::required, " FILE",
     "after the run, the part's dimensioned drawing\n(FILE ending in .svg or .dxf)", T::workshop,
     B::always,
     [](std::string_view value, Options& o) -> UsageCheck {
       // The format follows from the file's ending, so an unknown one is refused while parsing and
       // not after a possibly long run.
       if (!drawing_format_known(std::string(value))) {
         return refused("invalid --drawing " + in_apostrophes(value) +
                        ": expected a file ending in .svg or .dxf");
       }
       o.drawing = std::string(value);
       return std::nullopt;
     }},
    {"round", 0, V::required, " STEP",
     "diameters and positions on a grid of STEP mm\n(with --design: rounded one by one, repaired)",
     T::workshop, B::always,
     [](std::string_view value, Options& o) -> UsageCheck {
       const auto mm = parse_number(value);
       // Zero is refused because a grid needs a step to round to; 0.05 and 10 are accepted, 10.5
       // is not.
       if (!mm || !(*mm > 0) || *mm > 10) {
         return refused("invalid --round " + in_apostrophes(value) +
                        ": expected a grid in millimetres above 0 and at most 10");
       }
       o.round = *mm;
       return std::nullopt;
     }},
    {"distribution",
     0,
     V::required,
     " uniform|normal",
     "--tolerance's draws (normal: the tolerance\nis 3 sigma; default: uniform)",
     T::workshop,
     B::always,
     [](std::string_view value, Options& o) {
       // Left unset when the option is absent, which is why it goes through choose_into and not
       // choose.
       return choose_into("distribution", value, kDistributions, o.distribution);
     },
     {{.order = O::tolerance, .needs = "tolerance"}}},
    {"length-tolerance",
     0,
     V::required,
     " sections|from-face",
     "L for each section's length (default), or\nfor each step's position from the input face",
     T::workshop,
     B::always,
     [](std::string_view value, Options& o) {
       return choose_into("length-tolerance", value, kLengthTolerances, o.length_tolerance);
     },
     {{.order = O::tolerance, .needs = "tolerance"}}},
    {"eccentricity",
     0,
     V::required,
     " MM",
     "--tolerance: the inner conductor off its axis\nby up to MM",
     T::workshop,
     B::always,
     [](std::string_view value, Options& o) {
       return millimetres("eccentricity", value, o.eccentricity);
     },
     {{.order = O::tolerance, .needs = "tolerance"}}},
    {"tdr", 0, V::required, " FILE",
     "after the run, the impedance profile a time-\ndomain reflectometer shows (SVG; .csv: CSV)",
     T::views, B::always,
     [](std::string_view value, Options& o) { return file_name("tdr", value, o.views.tdr); }},
    {"rise-time",
     0,
     V::required,
     " PS",
     "its step's 10-90% rise time (default: from\nthe band's or the sweep's top frequency)",
     T::views,
     B::always,
     [](std::string_view value, Options& o) -> UsageCheck {
       std::optional<double> ps;
       if (UsageCheck error = number_above("rise-time", value, 0, 1e9,
                                           "a positive number of picoseconds, at most 1e9", ps)) {
         return error;
       }
       // Picoseconds on the command line, seconds in the options: 35 is stored as 3.5e-11. The
       // upper limit of 1e9 ps is thus one millisecond.
       o.views.rise_time = *ps * 1e-12;
       return std::nullopt;
     },
     {{.order = O::views, .needs = "tdr"}}},
    {"plot-delay",
     0,
     V::none,
     "",
     "add the group delay of S21 to --plot",
     T::views,
     B::always,
     [](std::string_view, Options& o) -> UsageCheck {
       o.views.plot_delay = true;
       return std::nullopt;
     },
     {{.order = O::views, .needs = "plot"}}},
    {"plot-range",
     0,
     V::required,
     " DB1:DB2",
     "the return-loss axis of --plot (dB)",
     T::views,
     B::always,
     [](std::string_view value, Options& o) {
       // Both ends are parsed before either is stored, so the axis never has only one of its
       // limits set.
       std::pair<double, double> range;
       UsageCheck error = parse_plot_range(value, range);
       if (!error) o.views.plot_range = range;
       return error;
     },
     {{.order = O::views, .needs = "plot"}}},
    {"breakdown-field",
     0,
     V::required,
     " MV_PER_M",
     "the power handling's breakdown field in\n--summary and --json (default: 3, dry air)",
     T::views,
     B::always,
     [](std::string_view value, Options& o) -> UsageCheck {
       std::optional<double> mv;
       if (UsageCheck error = number_above("breakdown-field", value, 0, 1e6,
                                           "a positive field strength in MV/m", mv)) {
         return error;
       }
       // Megavolts per metre become volts per metre: 3 is stored as 3e6, the same figure
       // json_output falls back on when the option is absent. Both places must keep to that unit.
       o.views.breakdown_field = *mv * 1e6;
       return std::nullopt;
     },
     {{.order = O::views, .needs = "summary json"}}},
};

}  // namespace

// The span refers to the constant table itself, so it stays valid for the whole program and
// callers can keep it or pointers to its rows.
std::span<const OptionRow> option_rows() { return kRows; }

}  // namespace tran
