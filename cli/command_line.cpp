#include "cli/command_line.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <vector>

#include "base/version.h"
#include "io/report_file.h"
#include "io/whole_file.h"
#include "output/workshop_outputs.h"
#include "problem/problem_file.h"

namespace tran {

namespace {

enum class Id {
  help,
  version,
  check,
  summary,
  touchstone,
  touchstone_reference,
  sweep,
  plot,
  model,
  design,
  start,
  min_inner_diameter,
  min_gap,
  min_length,
  max_total_length,
  junction_decay,
  save_problem,
  tolerance,
  samples,
  seed,
  goal,
  json,
  conductivity,
  metal,
  directory,
  drawing,
  round,
  distribution,
  length_tolerance,
  eccentricity,
  tdr,
  rise_time,
  plot_delay,
  plot_range,
  breakdown_field
};

struct OptionEntry {
  std::string_view name;  // without the leading "--"
  char short_name;        // 0: none
  bool takes_value;
  Id id;
  bool optional_value = false;  // --name=VALUE only, or --name alone
};

constexpr OptionEntry kOptions[] = {
    {"help", 'h', false, Id::help},
    {"version", 'V', false, Id::version},
    {"check", 0, false, Id::check},
    {"summary", 0, false, Id::summary},
    {"touchstone", 0, true, Id::touchstone},
    {"touchstone-reference", 0, true, Id::touchstone_reference},
    {"sweep", 0, true, Id::sweep},
    {"plot", 0, true, Id::plot},
    {"model", 0, true, Id::model},
    {"design", 0, false, Id::design, true},
    {"start", 0, true, Id::start},
    {"min-inner-diameter", 0, true, Id::min_inner_diameter},
    {"min-gap", 0, true, Id::min_gap},
    {"min-length", 0, true, Id::min_length},
    {"max-total-length", 0, true, Id::max_total_length},
    {"junction-decay", 0, true, Id::junction_decay},
    {"save-problem", 0, true, Id::save_problem},
    {"tolerance", 0, true, Id::tolerance},
    {"samples", 0, true, Id::samples},
    {"seed", 0, true, Id::seed},
    {"goal", 0, true, Id::goal},
    {"json", 0, true, Id::json},
    {"conductivity", 0, true, Id::conductivity},
    {"metal", 0, true, Id::metal},
    {"directory", 'C', true, Id::directory},
    {"drawing", 0, true, Id::drawing},
    {"round", 0, true, Id::round},
    {"distribution", 0, true, Id::distribution},
    {"length-tolerance", 0, true, Id::length_tolerance},
    {"eccentricity", 0, true, Id::eccentricity},
    {"tdr", 0, true, Id::tdr},
    {"rise-time", 0, true, Id::rise_time},
    {"plot-delay", 0, false, Id::plot_delay},
    {"plot-range", 0, true, Id::plot_range},
    {"breakdown-field", 0, true, Id::breakdown_field},
};

// Conductivities (S/m) at 20 degrees C; sources in README.md.
struct Metal {
  std::string_view name;
  double conductivity;
};
constexpr Metal kMetals[] = {
    {"copper", 5.80e7},    {"silver", 6.30e7}, {"gold", 4.10e7},
    {"aluminium", 3.77e7}, {"brass", 1.62e7},
};

constexpr std::int32_t kMaxSweepPoints = 100001;

// A text of the command line in apostrophes, as the usage errors show it.
std::string in_apostrophes(std::string_view text) {
  std::string quoted(1, '\'');
  quoted.append(text);
  quoted += '\'';
  return quoted;
}

// A decimal number, all of the text, finite (a leading + is allowed).
std::optional<double> parse_number(std::string_view text, bool* out_of_range = nullptr) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  const bool whole = !text.empty() && end == text.data() + text.size();
  if (out_of_range != nullptr) *out_of_range = whole && error == std::errc::result_out_of_range;
  if (!whole || error != std::errc() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<std::int64_t> parse_whole_number(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// START:STOP:POINTS; returns the error, or an empty text.
std::string parse_sweep(std::string_view text, SweepSpec& sweep) {
  const std::string head = "invalid --sweep " + in_apostrophes(text) + ": ";
  const std::size_t first = text.find(':');
  const std::size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
  if (second == std::string_view::npos || text.find(':', second + 1) != std::string_view::npos) {
    return head + "expected START:STOP:POINTS (MHz, MHz, count), e.g. 1000:3000:201";
  }
  const std::string_view start_text = text.substr(0, first);
  const std::string_view stop_text = text.substr(first + 1, second - first - 1);
  const std::string_view points_text = text.substr(second + 1);
  bool out_of_range = false;
  const auto start = parse_number(start_text, &out_of_range);
  if (out_of_range) return head + "START is beyond the single-precision range";
  if (!start) return head + "START " + in_apostrophes(start_text) + " is not a number";
  const auto stop = parse_number(stop_text, &out_of_range);
  if (out_of_range) return head + "STOP is beyond the single-precision range";
  if (!stop) return head + "STOP " + in_apostrophes(stop_text) + " is not a number";
  const auto points = parse_whole_number(points_text);
  if (!points) return head + "POINTS " + in_apostrophes(points_text) + " is not a whole number";
  if (*start < 0) return head + "START must not be negative";
  if (!(*start < *stop)) return head + "START must be below STOP";
  // The frequencies are single-precision values, as every frequency of the run.
  constexpr double kLargest = std::numeric_limits<float>::max();
  if (*stop > kLargest) return head + "STOP is beyond the single-precision range";
  if (!(static_cast<float>(*start) < static_cast<float>(*stop))) {
    return head + "START and STOP are the same single-precision frequency";
  }
  if (*points < 2 || *points > kMaxSweepPoints) {
    return head + "POINTS must be 2 to " + std::to_string(kMaxSweepPoints);
  }
  sweep = {*start, *stop, static_cast<std::int32_t>(*points)};
  return {};
}

// LENGTH_MM,DIAMETER_MM[,OUTER_MM]; returns the error, or an empty text.
std::string parse_tolerance(std::string_view text, ToleranceSpec& bands) {
  const std::string head = "invalid --tolerance " + in_apostrophes(text) + ": ";
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    const std::size_t comma = text.find(',', from);
    parts.push_back(text.substr(from, comma == std::string_view::npos ? comma : comma - from));
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  if (parts.size() < 2 || parts.size() > 3) {
    return head + "expected LENGTH_MM,DIAMETER_MM[,OUTER_MM] (mm), e.g. 0.02,0.01";
  }
  constexpr const char* kNames[] = {"LENGTH_MM", "DIAMETER_MM", "OUTER_MM"};
  double values[3] = {};
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const auto value = parse_number(parts[k]);
    if (!value) return head + kNames[k] + " " + in_apostrophes(parts[k]) + " is not a number";
    if (*value < 0) return head + kNames[k] + " must not be negative";
    values[k] = *value;
  }
  bands = {values[0], values[1], std::nullopt};
  if (parts.size() == 3) bands.outer = values[2];
  return {};
}

// The workshop's options: the drawing, the grid, how the tolerances are
// drawn; returns the error, or an empty text.
std::string apply_workshop(const OptionEntry& entry, std::string_view value, Options& options) {
  switch (entry.id) {
    case Id::drawing:
      if (!drawing_format_known(std::string(value))) {
        return "invalid --drawing " + in_apostrophes(value) +
               ": expected a file ending in .svg or .dxf";
      }
      options.drawing = std::string(value);
      return {};
    case Id::round: {
      const auto mm = parse_number(value);
      if (!mm || !(*mm > 0) || *mm > 10) {
        return "invalid --round " + in_apostrophes(value) +
               ": expected a grid in millimetres above 0 and at most 10";
      }
      options.round = *mm;
      return {};
    }
    case Id::distribution:
      if (value == "uniform") {
        options.distribution = Distribution::uniform;
      } else if (value == "normal") {
        options.distribution = Distribution::normal;
      } else {
        return "invalid --distribution " + in_apostrophes(value) + ": expected uniform or normal";
      }
      return {};
    case Id::length_tolerance:
      if (value == "sections") {
        options.length_tolerance = LengthTolerance::sections;
      } else if (value == "from-face") {
        options.length_tolerance = LengthTolerance::positions;
      } else {
        return "invalid --length-tolerance " + in_apostrophes(value) +
               ": expected sections or from-face";
      }
      return {};
    case Id::eccentricity: {
      const auto mm = parse_number(value);
      if (!mm || *mm < 0 || *mm > std::numeric_limits<float>::max()) {
        return "invalid --eccentricity " + in_apostrophes(value) +
               ": expected a number of millimetres, 0 or more";
      }
      options.eccentricity = *mm;
      return {};
    }
    default: return {};
  }
}

// DB1:DB2, return losses (dB) low < high; returns the error, or an empty text.
std::string parse_plot_range(std::string_view text, std::pair<double, double>& range) {
  const std::string head = "invalid --plot-range " + in_apostrophes(text) + ": ";
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return head + "expected DB1:DB2 (dB), e.g. 15:40";
  const auto low = parse_number(text.substr(0, colon));
  const auto high = parse_number(text.substr(colon + 1));
  if (!low || !high) return head + "expected two numbers of dB, e.g. 15:40";
  if (!(*low < *high)) return head + "DB1 must be below DB2";
  if (*high - *low > 1000) return head + "the range may span at most 1000 dB";
  range = {*low, *high};
  return {};
}

// The options of the views (--tdr, --rise-time, --plot-delay, --plot-range,
// --breakdown-field); returns the error, or an empty text.
std::string apply_view(Id id, std::string_view value, ViewRequest& views) {
  switch (id) {
    case Id::tdr:
      if (value.empty()) return "option '--tdr' needs a file name";
      views.tdr = std::string(value);
      return {};
    case Id::rise_time: {
      const auto ps = parse_number(value);
      if (!ps || !(*ps > 0) || *ps > 1e9) {
        return "invalid --rise-time " + in_apostrophes(value) +
               ": expected a positive number of picoseconds, at most 1e9";
      }
      views.rise_time = *ps * 1e-12;
      return {};
    }
    case Id::plot_delay: views.plot_delay = true; return {};
    case Id::plot_range: {
      std::pair<double, double> range;
      std::string error = parse_plot_range(value, range);
      if (error.empty()) views.plot_range = range;
      return error;
    }
    case Id::breakdown_field: {
      const auto mv = parse_number(value);
      if (!mv || !(*mv > 0) || *mv > 1e6) {
        return "invalid --breakdown-field " + in_apostrophes(value) +
               ": expected a positive field strength in MV/m";
      }
      views.breakdown_field = *mv * 1e6;
      return {};
    }
    default: return {};
  }
}

// Applies one option and its value; returns the error, or an empty text.
std::string apply(const OptionEntry& entry, std::string_view value, Options& options) {
  switch (entry.id) {
    case Id::help: options.help = true; return {};
    case Id::version: options.version = true; return {};
    case Id::check: options.check = true; return {};
    case Id::summary: options.summary = true; return {};
    case Id::touchstone:
    case Id::plot:
    case Id::save_problem:
      if (value.empty()) return "option '--" + std::string(entry.name) + "' needs a file name";
      (entry.id == Id::touchstone ? options.touchstone
       : entry.id == Id::plot     ? options.plot
                                  : options.save_problem) = std::string(value);
      return {};
    case Id::design:
      options.design.design = true;
      if (value.empty() || value == "minimax") {
        options.design.goal = design::DesignGoal::minimax;
      } else if (value == "shortest") {
        options.design.goal = design::DesignGoal::shortest;
      } else if (value == "fewest") {
        options.design.goal = design::DesignGoal::fewest;
      } else if (value == "yield") {
        options.design.goal = design::DesignGoal::yield;
      } else {
        return "invalid --design " + in_apostrophes(value) +
               ": expected minimax, shortest, fewest or yield";
      }
      return {};
    case Id::start:
      if (value == "chebyshev") {
        options.design.start = design::StartKind::chebyshev;
      } else if (value == "binomial") {
        options.design.start = design::StartKind::binomial;
      } else {
        return "invalid --start " + in_apostrophes(value) + ": expected chebyshev or binomial";
      }
      return {};
    case Id::min_inner_diameter:
    case Id::min_gap:
    case Id::min_length:
    case Id::max_total_length: {
      const auto mm = parse_number(value);
      if (!mm || *mm < 0 || *mm > std::numeric_limits<float>::max()) {
        return "invalid --" + std::string(entry.name) + " " + in_apostrophes(value) +
               ": expected a number of millimetres, 0 or more";
      }
      design::WorkshopLimits& limits = options.design.limits;
      (entry.id == Id::min_inner_diameter ? limits.min_inner_diameter
       : entry.id == Id::min_gap          ? limits.min_gap
       : entry.id == Id::min_length       ? limits.min_length
                                          : limits.max_total_length) = *mm;
      return {};
    }
    case Id::junction_decay: {
      const auto level = parse_number(value);
      if (!level || *level < 0 || !(*level < 1)) {
        return "invalid --junction-decay " + in_apostrophes(value) +
               ": expected a level from 0 (none) up to, not including, 1";
      }
      options.design.limits.junction_decay = *level;
      return {};
    }
    case Id::touchstone_reference: {
      const auto ohms = parse_number(value);
      if (!ohms || !(*ohms > 0) || *ohms > std::numeric_limits<float>::max()) {
        return "invalid --touchstone-reference " + in_apostrophes(value) +
               ": expected a positive number of ohms";
      }
      options.touchstone_reference = *ohms;
      return {};
    }
    case Id::sweep: {
      SweepSpec sweep;
      std::string error = parse_sweep(value, sweep);
      if (error.empty()) options.sweep = sweep;
      return error;
    }
    case Id::directory:
      if (value.empty()) return "option '-C' needs a folder name";
      options.directory = std::string(value);
      return {};
    case Id::model:
      if (value == "classic") {
        options.model = ModelKind::classic;
      } else if (value == "field") {
        options.model = ModelKind::field;
      } else {
        return "invalid --model " + in_apostrophes(value) + ": expected classic or field";
      }
      return {};
    case Id::tolerance: {
      ToleranceSpec bands;
      std::string error = parse_tolerance(value, bands);
      if (error.empty()) options.tolerance = bands;
      return error;
    }
    case Id::samples: {
      const auto n = parse_whole_number(value);
      if (!n || *n < 1 || *n > kMostSamples) {
        return "invalid --samples " + in_apostrophes(value) +
               ": expected a whole number from 1 to " + std::to_string(kMostSamples);
      }
      options.samples = static_cast<std::int32_t>(*n);
      return {};
    }
    case Id::seed: {
      std::uint64_t seed = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seed);
      if (value.empty() || error != std::errc() || end != value.data() + value.size()) {
        return "invalid --seed " + in_apostrophes(value) + ": expected a whole number from 0 to " +
               std::to_string(std::numeric_limits<std::uint64_t>::max());
      }
      options.seed = seed;
      return {};
    }
    case Id::goal: {
      const auto db = parse_number(value);
      // Up to the top of the picture's scale (100 dB), where the goal is drawn.
      if (!db || !(*db > 0) || *db > 100) {
        return "invalid --goal " + in_apostrophes(value) +
               ": expected a return loss in dB above 0 and at most 100";
      }
      options.goal = *db;
      return {};
    }
    case Id::json:
      if (value.empty()) return "option '--json' needs a file name, or - for the standard output";
#ifndef TRAN_HAVE_JSON
      return "--json: this tran is built without nlohmann JSON (nlohmann-json3-dev)";
#endif
      options.json = std::string(value);
      return {};
    case Id::conductivity: {
      const auto sigma = parse_number(value);
      if (!sigma || !(*sigma > 0)) {
        return "invalid --conductivity " + in_apostrophes(value) +
               ": expected a positive number of siemens per metre";
      }
      if (!options.metal.empty()) return "--conductivity does not combine with --metal";
      options.conductivity = *sigma;
      return {};
    }
    case Id::drawing:
    case Id::round:
    case Id::distribution:
    case Id::length_tolerance:
    case Id::eccentricity: return apply_workshop(entry, value, options);
    case Id::metal:
      for (const Metal& metal : kMetals) {
        if (value != metal.name) continue;
        if (!options.metal.empty() && options.metal != value) {
          return "--metal " + options.metal + " and --metal " + std::string(value) +
                 " name two metals: give one";
        }
        if (options.conductivity && options.metal.empty()) {
          return "--metal does not combine with --conductivity";
        }
        options.conductivity = metal.conductivity;
        options.metal = std::string(value);
        return {};
      }
      return "invalid --metal " + in_apostrophes(value) +
             ": expected copper, silver, gold, aluminium or brass";
    case Id::tdr:
    case Id::rise_time:
    case Id::plot_delay:
    case Id::plot_range:
    case Id::breakdown_field: return apply_view(entry.id, value, options.views);
  }
  return {};
}

// The option whose name is `name` or, failing that, begins with it; `arg`
// is the whole argument, for the message.
std::string find_long(std::string_view arg, std::string_view name, const OptionEntry*& found) {
  found = nullptr;
  if (name.empty()) return "unrecognized option " + in_apostrophes(arg);
  std::vector<const OptionEntry*> candidates;
  for (const OptionEntry& entry : kOptions) {
    if (entry.name == name) {
      found = &entry;
      return {};
    }
    if (entry.name.starts_with(name)) candidates.push_back(&entry);
  }
  if (candidates.size() == 1) {
    found = candidates.front();
    return {};
  }
  if (candidates.empty()) return "unrecognized option " + in_apostrophes(arg);
  std::string error = "option '--" + std::string(name) + "' is ambiguous; possibilities:";
  for (const OptionEntry* entry : candidates) error += " '--" + std::string(entry->name) + "'";
  return error;
}

// By the file's identity where both exist, else by their paths with every
// link resolved as far as it goes (an output through a link is written to
// the link's target).
// "-" is the standard output.
bool same_file(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  const auto named = [](const std::string& path) {
    return write_target(path == "-" ? "/dev/stdout" : path);
  };
  const fs::path pa = named(a), pb = named(b);
  std::error_code error;
  if (fs::exists(pa, error) && fs::exists(pb, error)) return fs::equivalent(pa, pb, error);
  const auto normal = [](const fs::path& p) {
    std::error_code ignored;
    const fs::path full = fs::weakly_canonical(fs::absolute(p, ignored), ignored);
    return full.empty() ? fs::absolute(p, ignored).lexically_normal() : full.lexically_normal();
  };
  return normal(pa) == normal(pb);
}

// The JSON document on a standard stream is all that stream holds: any other
// output there, by whatever name (also the file the stream is redirected
// to), is an error; returns it, or an empty text.
std::string json_stream_shared(const Options& o) {
  const int stream = o.json ? standard_stream(*o.json) : -1;
  if (stream < 0) return {};
  const std::string json = "--json " + *o.json + " and ";
  const char* named = stream == STDOUT_FILENO ? "the standard output" : "the standard error";
  if (o.summary && stream == STDOUT_FILENO) return json + "--summary would both write " + named;
  const std::pair<const char*, const std::optional<std::string>*> others[] = {
      {"--touchstone", &o.touchstone},
      {"--plot", &o.plot},
      {"--save-problem", &o.save_problem},
      {"--tdr", &o.views.tdr},
      {"--drawing", &o.drawing}};
  for (const auto& [option, file] : others) {
    if (*file && standard_stream(**file) == stream) {
      return json + option + " " + **file + " would both write " + named;
    }
  }
  return {};
}

// The views' options that need another; returns the error, or an empty text.
std::string check_views(const Options& o) {
  const ViewRequest& v = o.views;
  if (o.check && v.tdr) return "--check does not combine with --tdr";
  if (v.rise_time && !v.tdr) return "--rise-time needs --tdr";
  if (v.plot_delay && !o.plot) return "--plot-delay needs --plot";
  if (v.plot_range && !o.plot) return "--plot-range needs --plot";
  if (v.breakdown_field && !o.summary && !o.json) {
    return "--breakdown-field needs --summary or --json";
  }
  if (v.tdr) {
    const std::pair<const char*, const std::optional<std::string>*> others[] = {
        {"--touchstone", &o.touchstone}, {"--plot", &o.plot}, {"--json", &o.json}};
    for (const auto& [option, file] : others) {
      if (!*file || (names_standard_stream(*v.tdr) && names_standard_stream(**file))) continue;
      if (same_file(*v.tdr, **file))
        return std::string("--tdr and ") + option + " name the same file";
    }
  }
  return {};
}

// Options that cannot go together, and outputs that would overwrite the
// program's own files; returns the error, or an empty text.
std::string check_combination(const Options& o) {
  if (std::string error = check_views(o); !error.empty()) return error;
  if (o.check) {
    if (o.summary) return "--check does not combine with --summary";
    if (o.touchstone) return "--check does not combine with --touchstone";
    if (o.plot) return "--check does not combine with --plot";
    if (o.sweep) return "--check does not combine with --sweep";
    if (o.save_problem) return "--check does not combine with --save-problem";
    if (o.tolerance) return "--check does not combine with --tolerance";
    if (o.json) return "--check does not combine with --json";
    if (o.drawing) return "--check does not combine with --drawing";
    if (o.round) return "--check does not combine with --round";
  }
  if (!o.tolerance) {
    if (o.samples) return "--samples needs --tolerance";
    if (o.seed) return "--seed needs --tolerance";
    if (o.goal && !o.summary && !o.design.design) {
      return "--goal needs --summary or --tolerance";
    }
    if (o.distribution) return "--distribution needs --tolerance";
    if (o.length_tolerance) return "--length-tolerance needs --tolerance";
    if (o.eccentricity) return "--eccentricity needs --tolerance";
  }
  if (o.design.design && o.design.goal != design::DesignGoal::minimax && !o.goal) {
    return std::string("--design=") + design::goal_name(o.design.goal) + " needs --goal DB";
  }
  if (o.design.limits.junction_decay && !o.design.design) return "--junction-decay needs --design";
  if (o.design.design && o.design.goal == design::DesignGoal::yield && !o.tolerance) {
    return "--design=yield needs --tolerance L,D[,O]";
  }
  if (o.touchstone_reference && !o.touchstone) return "--touchstone-reference needs --touchstone";
  if (o.conductivity && o.model != ModelKind::field) {
    return std::string(o.metal.empty() ? "--conductivity" : "--metal") + " needs --model field";
  }
  if (o.sweep && !o.summary && !o.touchstone && !o.plot && !o.json && !o.views.tdr) {
    return "--sweep needs --summary, --touchstone, --plot or --json";
  }
  if (o.directory) {
    std::error_code error;
    if (!std::filesystem::is_directory(*o.directory, error)) {
      return "-C " + in_apostrophes(*o.directory) + ": " +
             (std::filesystem::exists(*o.directory, error) ? "not a folder" : "no such folder");
    }
  }
  const std::pair<const char*, const std::optional<std::string>*> outputs[] = {
      {"--touchstone", &o.touchstone},     {"--plot", &o.plot},       {"--json", &o.json},
      {"--save-problem", &o.save_problem}, {"--drawing", &o.drawing}, {"--tdr", &o.views.tdr}};
  const std::string folder = o.directory ? *o.directory + "/" : "";
  for (const char* own : {kProblemFileName, kReportFileName}) {
    for (const auto& [option, file] : outputs) {
      if (*file && same_file(**file, folder + own)) {
        return std::string(option) + " would overwrite " + folder + own;
      }
    }
    // What the run prints goes there too when the standard output is one of them.
    const char* printed = o.summary     ? "--summary"
                          : o.tolerance ? "--tolerance"
                          : o.check     ? "--check"
                                        : nullptr;
    if (printed && same_file("-", folder + own)) {
      return std::string(printed) + " would write " + folder + own + " (the standard output)";
    }
  }
  if (std::string error = json_stream_shared(o); !error.empty()) return error;
  // Both may go to a standard stream, one after the other.
  if (o.touchstone && o.plot &&
      !(names_standard_stream(*o.touchstone) && names_standard_stream(*o.plot)) &&
      same_file(*o.touchstone, *o.plot)) {
    return "--touchstone and --plot name the same file";
  }
  if (o.json) {
    if (o.touchstone && same_file(*o.json, *o.touchstone)) {
      return "--json and --touchstone name the same file";
    }
    if (o.plot && same_file(*o.json, *o.plot)) return "--json and --plot name the same file";
  }
  for (const auto& [option, file] : outputs) {
    if (o.drawing && file != &o.drawing && *file && !(*file == "-" && file == &o.json) &&
        same_file(*o.drawing, **file)) {
      return std::string("--drawing and ") + option + " name the same file";
    }
  }
  if (o.save_problem) {
    for (const auto& [option, file] : outputs) {
      if (file == &o.save_problem || !*file) continue;
      if (same_file(*o.save_problem, **file)) {
        return std::string("--save-problem and ") + option + " name the same file";
      }
    }
  }
  return {};
}

}  // namespace

CommandLine parse_command_line(std::span<const std::string_view> args) {
  CommandLine line;
  bool options_end = false;
  for (std::size_t k = 0; k < args.size() && line.error.empty(); ++k) {
    const std::string_view arg = args[k];
    if (options_end || arg.size() < 2 || arg.front() != '-') {
      line.error = "extra operand " + in_apostrophes(arg) +
                   " (tran reads tran.dat in the current directory)";
    } else if (arg == "--") {
      options_end = true;
    } else if (arg.starts_with("--")) {
      const std::string_view body = arg.substr(2);
      const std::size_t equals = body.find('=');
      const OptionEntry* entry = nullptr;
      line.error = find_long(arg, body.substr(0, equals), entry);
      if (!line.error.empty()) break;
      const std::string shown = "option '--" + std::string(entry->name) + "'";
      if (!entry->takes_value) {
        if (equals != std::string_view::npos && entry->optional_value) {
          const std::string_view value = body.substr(equals + 1);
          line.error = value.empty() ? shown + " needs a value after '='"
                                     : apply(*entry, value, line.options);
        } else if (equals != std::string_view::npos) {
          line.error = shown + " doesn't allow an argument";
        } else {
          line.error = apply(*entry, {}, line.options);
        }
      } else if (equals != std::string_view::npos) {
        line.error = apply(*entry, body.substr(equals + 1), line.options);
      } else if (k + 1 < args.size()) {
        line.error = apply(*entry, args[++k], line.options);
      } else {
        line.error = shown + " requires an argument";
      }
    } else {
      const std::string_view shorts = arg.substr(1);
      for (std::size_t at = 0; at < shorts.size() && line.error.empty(); ++at) {
        const char c = shorts[at];
        const OptionEntry* entry = nullptr;
        for (const OptionEntry& s : kOptions) {
          if (s.short_name != 0 && s.short_name == c) entry = &s;
        }
        if (entry == nullptr) {
          line.error = "invalid option -- '" + std::string(1, c) + "'";
        } else if (!entry->takes_value) {
          line.error = apply(*entry, {}, line.options);
        } else if (at + 1 < shorts.size()) {
          // -CDIR: the rest of the argument is the value.
          line.error = apply(*entry, shorts.substr(at + 1), line.options);
          break;
        } else if (k + 1 < args.size()) {
          line.error = apply(*entry, args[++k], line.options);
        } else {
          line.error = "option requires an argument -- '" + std::string(1, c) + "'";
        }
      }
    }
  }
  if (line.error.empty()) line.error = check_combination(line.options);
  if (line.options.goal) line.options.design.goal_db = *line.options.goal;
  line.options.design.tolerance = tolerance_request(line.options);
  line.options.command_line = "tran";
  // Appended piece by piece: GCC 12 at -O3 gives a false -Wrestrict for " " + arg.
  for (const std::string_view arg : args) {
    line.options.command_line += ' ';
    line.options.command_line += arg;
  }
  if (line.error.empty() && line.options.directory) {
    // The exports' paths stay those of the folder tran was started in.
    for (std::optional<std::string>* file :
         {&line.options.touchstone, &line.options.plot, &line.options.json,
          &line.options.save_problem, &line.options.drawing, &line.options.views.tdr}) {
      if (*file && **file != "-" && std::filesystem::path(**file).is_relative()) {
        std::error_code ignored;
        **file = std::filesystem::absolute(**file, ignored).string();
      }
    }
  }
  return line;
}

std::string help_text() {
  std::string text =
      "Usage: tran [OPTION]...\n"
      "Design of a coaxial transmission-line transition. Reads tran.dat in the current\n"
      "directory, optimises the sections when OPTREG is not 0, and writes S11, S21 and\n"
      "S22 to tran1.dat. Without options it does exactly that and nothing else.\n"
      "\n"
      "  -h, --help                       print this help and exit\n"
      "  -V, --version                    print the version and exit\n"
      "      --check                      read tran.dat only: list it and warn; no run\n"
      "      --summary                    after the run, print a design summary\n"
      "      --touchstone FILE            after the run, write a Touchstone 2.0 file\n"
      "                                   (- is the standard output, also for --plot)\n"
      "      --touchstone-reference OHMS  write Touchstone 1.1 referred to OHMS instead\n"
      "      --sweep START:STOP:POINTS    MHz for the summary and the exports\n"
      "      --plot FILE                  after the run, write an SVG picture\n"
      "      --model classic|field        circuit model (default: classic)\n"
      "      --tolerance L,D[,O]          after the run, a tolerance analysis: lengths\n"
      "                                   +-L, inner diameters +-D, outer one +-O (mm)\n"
      "      --samples N                  its number of samples (default: 1000)\n"
      "      --seed S                     its seed (default: 1)\n"
      "      --goal DB                    its return loss goal in band, also for\n"
      "                                   --summary (0 < DB <= 100; default: 20)\n";
#ifdef TRAN_HAVE_JSON
  text +=
      "      --json FILE                  write the summary and the analysis as JSON\n"
      "                                   (- for the standard output, alone there)\n";
#endif
  text +=
      "      --conductivity S_PER_M       field model: conductors of that conductivity\n"
      "      --metal NAME                 copper, silver, gold, aluminium or brass\n";
#if TRAN_HAVE_DESIGN
  text +=
      "      --design[=GOAL]              design over the whole band instead of the\n"
      "                                   random search: minimax (default: the least\n"
      "                                   worst in band), shortest (the shortest part\n"
      "                                   meeting --goal), fewest (the fewest\n"
      "                                   sections meeting --goal) or yield (the\n"
      "                                   highest yield at --goal under --tolerance)\n"
      "      --start chebyshev|binomial   start from the synthesised transformer\n"
      "      --min-inner-diameter MM      workshop limits the design keeps to\n"
      "      --min-gap MM                   (gap between the conductors)\n"
      "      --min-length MM\n"
      "      --max-total-length MM\n"
      "      --junction-decay LEVEL       the level the TM01 field of a junction decays\n"
      "                                   to before the next (default 0.01; 0: none)\n";
#endif
  text +=
      "      --save-problem FILE          after the run, a problem file of the result\n"
      "                                   (- for the standard output)\n"
      "      --drawing FILE               after the run, the part's dimensioned drawing\n"
      "                                   (FILE ending in .svg or .dxf)\n"
      "      --round STEP                 diameters and positions on a grid of STEP mm\n"
      "                                   (with --design: rounded one by one, repaired)\n"
      "      --distribution uniform|normal\n"
      "                                   --tolerance's draws (normal: the tolerance\n"
      "                                   is 3 sigma; default: uniform)\n"
      "      --length-tolerance sections|from-face\n"
      "                                   L for each section's length (default), or\n"
      "                                   for each step's position from the input face\n"
      "      --eccentricity MM            --tolerance: the inner conductor off its axis\n"
      "                                   by up to MM\n"
      "      --tdr FILE                   after the run, the impedance profile a time-\n"
      "                                   domain reflectometer shows (SVG; .csv: CSV)\n"
      "      --rise-time PS               its step's 10-90% rise time (default: from\n"
      "                                   the band's or the sweep's top frequency)\n"
      "      --plot-delay                 add the group delay of S21 to --plot\n"
      "      --plot-range DB1:DB2         the return-loss axis of --plot (dB)\n"
      "      --breakdown-field MV_PER_M   the power handling's breakdown field in\n"
      "                                   --summary and --json (default: 3, dry air)\n"
      "  -C, --directory DIR              run in DIR (its tran.dat and tran1.dat);\n"
      "                                   FILE names stay those of the start folder\n"
      "\n"
      "tran1.dat is written as always. Exit status: 0 done; 1 a file problem or a\n"
      "failed run; 2 a wrong command line; 129, 131 or 132 an arithmetic fault.\n"
      "Units: MHz, mm, ohm. README.md describes tran.dat, tran1.dat and every option.\n";
#if !defined(TRAN_HAVE_JSON) || !TRAN_HAVE_DESIGN
  text += "\nLeft out of this build, for want of a library when it was configured:\n";
#endif
#ifndef TRAN_HAVE_JSON
  text += "  --json: nlohmann JSON (Debian: nlohmann-json3-dev)\n";
#endif
#if !TRAN_HAVE_DESIGN
  text += "  --design, --start and the workshop limits: NLopt (Debian: libnlopt-dev)\n";
#endif
  return text;
}

std::string version_text() { return std::string("tran ") + program_version() + "\n"; }

int report_usage_error(const std::string& error, std::FILE* err) {
  std::fprintf(err, "tran: %s\nTry 'tran --help'.\n", error.c_str());
  std::fflush(err);
  return 2;
}

}  // namespace tran
