#include "cli/command_line.h"

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "base/version.h"
#include "cli/option_table.h"
#include "cli/option_values.h"
#include "io/report_file.h"
#include "io/whole_file.h"
#include "part/part_file.h"
#include "problem/problem_file.h"

namespace tran {

namespace {

UsageCheck refused(std::string message) { return UsageError{std::move(message)}; }

// The last value each row was given with, by the row's place in the table;
// nullopt: the row was not given.
using Given = std::vector<std::optional<std::string>>;

const OptionRow* row_named(std::string_view name) {
  for (const OptionRow& row : option_rows()) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

std::size_t place(const OptionRow& row) {
  return static_cast<std::size_t>(&row - option_rows().data());
}

// Whether `name` (or `name=value`: with that value) was given.
bool given(const Given& given, std::string_view name) {
  const std::size_t equals = name.find('=');
  const OptionRow* row = row_named(name.substr(0, equals));
  if (row == nullptr || !given[place(*row)]) return false;
  return equals == std::string_view::npos || *given[place(*row)] == name.substr(equals + 1);
}

// The names of a rule, separated by spaces.
std::vector<std::string_view> names_of(std::string_view names) {
  std::vector<std::string_view> list;
  for (std::size_t from = 0; from < names.size();) {
    const std::size_t space = std::min(names.find(' ', from), names.size());
    list.push_back(names.substr(from, space - from));
    from = space + 1;
  }
  return list;
}

// "--a", "--a or --b", "--a, --b or --c"; name=value as "--name value".
std::string listed(std::string_view names) {
  const std::vector<std::string_view> list = names_of(names);
  std::string text;
  for (std::size_t k = 0; k < list.size(); ++k) {
    text += k == 0 ? "" : k + 1 == list.size() ? " or " : ", ";
    std::string name = "--" + std::string(list[k]);
    if (const std::size_t equals = name.find('='); equals != std::string::npos) name[equals] = ' ';
    text += name;
  }
  return text;
}

// One rule of a given row; `shown` is the option as the message names it.
UsageCheck judge(const OptionRule& rule, const std::string& shown, const Options& o,
                 const Given& g) {
  if (rule.holds != nullptr && !rule.holds(o)) return std::nullopt;
  for (const std::string_view other : names_of(rule.excludes)) {
    if (given(g, other)) return refused(shown + " does not combine with --" + std::string(other));
  }
  if (rule.needs.empty()) return std::nullopt;
  for (const std::string_view other : names_of(rule.needs)) {
    if (given(g, other)) return std::nullopt;
  }
  return refused(shown + " needs " +
                 (rule.needs_shown.empty() ? listed(rule.needs) : std::string(rule.needs_shown)));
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
// to), is an error; returns it, if any.
UsageCheck json_stream_shared(const Options& o) {
  const int stream = o.json ? standard_stream(*o.json) : -1;
  if (stream < 0) return std::nullopt;
  const std::string json = "--json " + *o.json + " and ";
  const char* named = stream == STDOUT_FILENO ? "the standard output" : "the standard error";
  if (o.summary && stream == STDOUT_FILENO)
    return refused(json + "--summary would both write " + named);
  const std::pair<const char*, const std::optional<std::string>*> others[] = {
      {"--touchstone", &o.touchstone}, {"--plot", &o.plot},     {"--save-problem", &o.save_problem},
      {"--save-part", &o.save_part},   {"--tdr", &o.views.tdr}, {"--drawing", &o.drawing}};
  for (const auto& [option, file] : others) {
    if (*file && standard_stream(**file) == stream) {
      return refused(json + option + " " + **file + " would both write " + named);
    }
  }
  return std::nullopt;
}

// --tdr and another output naming the same file; both may go to a standard
// stream, one after the other.
UsageCheck tdr_shares_a_file(const Options& o) {
  const ViewRequest& v = o.views;
  if (v.tdr) {
    const std::pair<const char*, const std::optional<std::string>*> others[] = {
        {"--touchstone", &o.touchstone}, {"--plot", &o.plot}, {"--json", &o.json}};
    for (const auto& [option, file] : others) {
      if (!*file || (names_standard_stream(*v.tdr) && names_standard_stream(**file))) continue;
      if (same_file(*v.tdr, **file))
        return refused(std::string("--tdr and ") + option + " name the same file");
    }
  }
  return std::nullopt;
}

// Outputs that would overwrite the program's own files or each other, and
// a folder of -C that is none.
UsageCheck check_files(const Options& o) {
  if (o.directory) {
    std::error_code error;
    if (!std::filesystem::is_directory(*o.directory, error)) {
      return refused(
          "-C " + in_apostrophes(*o.directory) + ": " +
          (std::filesystem::exists(*o.directory, error) ? "not a folder" : "no such folder"));
    }
  }
  const std::pair<const char*, const std::optional<std::string>*> outputs[] = {
      {"--touchstone", &o.touchstone},     {"--plot", &o.plot},       {"--json", &o.json},
      {"--save-problem", &o.save_problem}, {"--drawing", &o.drawing}, {"--tdr", &o.views.tdr},
      {"--save-part", &o.save_part}};
  const std::string folder = o.directory ? *o.directory + "/" : "";
  for (const char* own : {kProblemFileName, kReportFileName}) {
    for (const auto& [option, file] : outputs) {
      if (*file && same_file(**file, folder + own)) {
        return refused(std::string(option) + " would overwrite " + folder + own);
      }
    }
    // What the run prints goes there too when the standard output is one of them.
    const char* printed = o.summary     ? "--summary"
                          : o.tolerance ? "--tolerance"
                          : o.check     ? "--check"
                                        : nullptr;
    if (printed && same_file("-", folder + own)) {
      return refused(std::string(printed) + " would write " + folder + own +
                     " (the standard output)");
    }
  }
  if (UsageCheck error = json_stream_shared(o)) return error;
  // Both may go to a standard stream, one after the other.
  if (o.touchstone && o.plot &&
      !(names_standard_stream(*o.touchstone) && names_standard_stream(*o.plot)) &&
      same_file(*o.touchstone, *o.plot)) {
    return refused("--touchstone and --plot name the same file");
  }
  if (o.json) {
    if (o.touchstone && same_file(*o.json, *o.touchstone)) {
      return refused("--json and --touchstone name the same file");
    }
    if (o.plot && same_file(*o.json, *o.plot))
      return refused("--json and --plot name the same file");
  }
  for (const auto& [option, file] : outputs) {
    if (o.drawing && file != &o.drawing && *file && !(*file == "-" && file == &o.json) &&
        same_file(*o.drawing, **file)) {
      return refused(std::string("--drawing and ") + option + " name the same file");
    }
  }
  for (const auto& [saved, name] :
       {std::pair{&o.save_problem, "--save-problem"}, std::pair{&o.save_part, "--save-part"}}) {
    if (!*saved) continue;
    for (const auto& [option, file] : outputs) {
      if (file == saved || !*file) continue;
      if (same_file(**saved, **file)) {
        return refused(std::string(name) + " and " + option + " name the same file");
      }
    }
    if (o.part && same_file(**saved, *o.part)) {
      return refused(std::string(name) + " would overwrite the part it reads (--part)");
    }
  }
  return std::nullopt;
}

// The rules of the rows given, in their order, then the files; the first
// broken one is the error.
UsageCheck check_combination(const Options& o, const Given& g) {
  for (int order = 0; order <= static_cast<int>(RuleOrder::last); ++order) {
    for (const OptionRow& row : option_rows()) {
      const std::optional<std::string>& value = g[place(row)];
      if (!value) continue;
      // An optional value is part of the option's name in the message (--design=fewest).
      const std::string shown =
          "--" + std::string(row.name) +
          (row.value == OptionValue::optional && !value->empty() ? "=" + *value : std::string());
      for (const OptionRule& rule : row.rules) {
        if (static_cast<int>(rule.order) != order) continue;
        if (UsageCheck error = judge(rule, shown, o, g)) return error;
      }
    }
    if (order == static_cast<int>(RuleOrder::views)) {
      if (UsageCheck error = tdr_shares_a_file(o)) return error;
    }
  }
  return check_files(o);
}

// The option whose name is `name` or, failing that, begins with it; `arg`
// is the whole argument, for the message.
UsageCheck find_long(std::string_view arg, std::string_view name, const OptionRow*& found) {
  found = nullptr;
  if (name.empty()) return refused("unrecognized option " + in_apostrophes(arg));
  std::vector<const OptionRow*> candidates;
  for (const OptionRow& row : option_rows()) {
    if (row.name == name) {
      found = &row;
      return std::nullopt;
    }
    if (row.name.starts_with(name)) candidates.push_back(&row);
  }
  if (candidates.size() == 1) {
    found = candidates.front();
    return std::nullopt;
  }
  if (candidates.empty()) return refused("unrecognized option " + in_apostrophes(arg));
  std::string error = "option '--" + std::string(name) + "' is ambiguous; possibilities:";
  for (const OptionRow* row : candidates) error += " '--" + std::string(row->name) + "'";
  return refused(error);
}

// Applies a row with its value and notes it as given.
UsageCheck apply(const OptionRow& row, std::string_view value, Options& options, Given& g) {
  g[place(row)] = std::string(value);
  return row.apply(value, options);
}

}  // namespace

CommandLine parse_command_line(std::span<const std::string_view> args) {
  CommandLine line;
  Given g(option_rows().size());
  UsageCheck& error = line.error;
  bool options_end = false;
  for (std::size_t k = 0; k < args.size() && !error; ++k) {
    const std::string_view arg = args[k];
    if (options_end || arg.size() < 2 || arg.front() != '-') {
      error = refused("extra operand " + in_apostrophes(arg) +
                      " (tran reads tran.dat in the current directory)");
    } else if (arg == "--") {
      options_end = true;
    } else if (arg.starts_with("--")) {
      const std::string_view body = arg.substr(2);
      const std::size_t equals = body.find('=');
      const OptionRow* row = nullptr;
      error = find_long(arg, body.substr(0, equals), row);
      if (error) break;
      const std::string shown = "option '--" + std::string(row->name) + "'";
      if (row->value != OptionValue::required) {
        if (equals != std::string_view::npos && row->value == OptionValue::optional) {
          const std::string_view value = body.substr(equals + 1);
          error = value.empty() ? refused(shown + " needs a value after '='")
                                : apply(*row, value, line.options, g);
        } else if (equals != std::string_view::npos) {
          error = refused(shown + " doesn't allow an argument");
        } else {
          error = apply(*row, {}, line.options, g);
        }
      } else if (equals != std::string_view::npos) {
        error = apply(*row, body.substr(equals + 1), line.options, g);
      } else if (k + 1 < args.size()) {
        error = apply(*row, args[++k], line.options, g);
      } else {
        error = refused(shown + " requires an argument");
      }
    } else {
      const std::string_view shorts = arg.substr(1);
      for (std::size_t at = 0; at < shorts.size() && !error; ++at) {
        const char c = shorts[at];
        const OptionRow* row = nullptr;
        for (const OptionRow& r : option_rows()) {
          if (r.short_name != 0 && r.short_name == c) row = &r;
        }
        if (row == nullptr) {
          error = refused("invalid option -- '" + std::string(1, c) + "'");
        } else if (row->value == OptionValue::none) {
          error = apply(*row, {}, line.options, g);
        } else if (at + 1 < shorts.size()) {
          // -CDIR: the rest of the argument is the value.
          error = apply(*row, shorts.substr(at + 1), line.options, g);
          break;
        } else if (k + 1 < args.size()) {
          error = apply(*row, args[++k], line.options, g);
        } else {
          error = refused("option requires an argument -- '" + std::string(1, c) + "'");
        }
      }
    }
  }
  // A part is described by its geometry, which the field model takes whole.
  if (line.options.part && !line.options.model_given) line.options.model = part_model();
  if (!error) error = check_combination(line.options, g);
  if (line.options.goal) line.options.design.goal_db = *line.options.goal;
  line.options.design.tolerance = tolerance_request(line.options);
  line.options.command_line = "tran";
  // Appended piece by piece: GCC 12 at -O3 gives a false -Wrestrict for " " + arg.
  for (const std::string_view arg : args) {
    line.options.command_line += ' ';
    line.options.command_line += arg;
  }
  if (!error && line.options.directory) {
    // The exports' paths stay those of the folder tran was started in.
    for (std::optional<std::string>* file :
         {&line.options.touchstone, &line.options.plot, &line.options.json,
          &line.options.save_problem, &line.options.drawing, &line.options.views.tdr,
          &line.options.part, &line.options.save_part}) {
      if (*file && **file != "-" && std::filesystem::path(**file).is_relative()) {
        std::error_code ignored;
        **file = std::filesystem::absolute(**file, ignored).string();
      }
    }
  }
  return line;
}

namespace {

// Whether this build has what the option needs.
bool built(BuiltWith with) {
  switch (with) {
    case BuiltWith::json:
#ifdef TRAN_HAVE_JSON
      return true;
#else
      return false;
#endif
    case BuiltWith::design: return TRAN_HAVE_DESIGN != 0;
    case BuiltWith::always: return true;
  }
  return true;
}

// The option's lines: "  -C, --directory DIR" and its help from column 36,
// on the next line where the name leaves no two blanks before it.
std::string help_lines(const OptionRow& row) {
  constexpr std::size_t kColumn = 35;
  std::string text = row.short_name != 0 ? std::string("  -") + row.short_name + ", " : "      ";
  text += "--" + std::string(row.name) + std::string(row.usage);
  if (row.help.empty()) return text + "\n";
  text += text.size() + 2 <= kColumn ? std::string(kColumn - text.size(), ' ')
                                     : "\n" + std::string(kColumn, ' ');
  for (const char c : row.help) {
    text += c;
    if (c == '\n') text += std::string(kColumn, ' ');
  }
  return text + "\n";
}

}  // namespace

std::string help_text() {
  std::string text =
      "Usage: tran [OPTION]...\n"
      "Design of a coaxial transmission-line transition. Reads tran.dat in the current\n"
      "directory, optimises the sections when OPTREG is not 0, and writes S11, S21 and\n"
      "S22 to tran1.dat. Without options it does exactly that and nothing else.\n"
      "\n";
  for (int topic = 0; topic <= static_cast<int>(HelpTopic::directory); ++topic) {
    for (const OptionRow& row : option_rows()) {
      if (static_cast<int>(row.topic) == topic && built(row.built)) text += help_lines(row);
    }
  }
  text +=
      "\n"
      "tran1.dat is written as always. Exit status: 0 done; 1 a file problem or a\n"
      "failed run; 2 a wrong command line; 129, 131 or 132 an arithmetic fault.\n"
      "Units: MHz, mm, ohm. README.md describes tran.dat, tran1.dat and every option.\n";
  std::string left_out;
#ifndef TRAN_HAVE_JSON
  left_out += "  --json: nlohmann JSON (Debian: nlohmann-json3-dev)\n";
#endif
#if !TRAN_HAVE_DESIGN
  left_out += "  --design, --start and the workshop limits: NLopt (Debian: libnlopt-dev)\n";
#endif
  if (!part_files_supported()) left_out += "  --part: toml++ (Debian: libtomlplusplus-dev)\n";
  if (!left_out.empty()) {
    text += "\nLeft out of this build, for want of a library when it was configured:\n" + left_out;
  }
  return text;
}

std::string version_text() { return std::string("tran ") + program_version() + "\n"; }

int report_usage_error(const UsageError& error, std::FILE* err) {
  std::fprintf(err, "tran: %s\nTry 'tran --help'.\n", error.message.c_str());
  std::fflush(err);
  return 2;
}

}  // namespace tran
