// Every option of the command line, defined once: one row gives its name,
// its value, its line in --help, how its value is checked and stored, and
// what it needs and excludes. The parser, the combination rules and the help
// (and so the man page, which help2man makes from it) all come from the rows.
//
// A new option is one row in option_table.cpp, at the end of the table (the
// table's order is the order in which an ambiguous prefix names its
// possibilities), with its topic (where --help shows it) and its rules.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "cli/options.h"
#include "cli/usage_error.h"

namespace tran {

enum class OptionValue : std::uint8_t {
  none,      // --name alone
  required,  // --name VALUE or --name=VALUE
  optional,  // --name alone or --name=VALUE
};

// Where --help shows an option: the topics in this order, the rows of a
// topic in the table's order.
enum class HelpTopic : std::uint8_t {
  run,        // the run and its main outputs
  tolerance,  // the tolerance analysis and the goal
  json,
  conductors,
  design,
  problem_file,
  workshop,
  views,
  directory,
};

// What the build must have for the option to be shown in --help (the parser
// knows every option, and says why one is left out).
enum class BuiltWith : std::uint8_t { always, json, design };

// The order in which the combination rules are judged, so that of two broken
// rules the message always names the same one. A new rule goes `last`.
enum class RuleOrder : std::uint8_t {
  first,
  views,  // then: the files of --tdr against the other outputs
  check,
  tolerance,
  design,
  reference,
  model,
  sweep,
  last,
};

// One rule of an option that is given: none of `excludes` may be given with
// it ("--check does not combine with --json"), and one of `needs` must be
// ("--seed needs --tolerance"). Both are option names separated by spaces; a
// name=value in `needs` asks for that option with that value. `needs_shown`
// names what is needed in the message where not every option of `needs` is
// named; `holds`, where given, says when the rule applies at all.
struct OptionRule {
  RuleOrder order = RuleOrder::last;
  std::string_view excludes = {};
  std::string_view needs = {};
  std::string_view needs_shown = {};
  bool (*holds)(const Options&) = nullptr;
};

struct OptionRow {
  std::string_view name;  // without the leading "--"
  char short_name;        // 0: none
  OptionValue value;
  std::string_view usage;  // after --name in the help: " FILE", "[=GOAL]"
  std::string_view help;   // its lines in the help, '\n' between them
  HelpTopic topic;
  BuiltWith built;
  // Checks the value (empty for an option without one) and stores it.
  UsageCheck (*apply)(std::string_view value, Options& options);
  OptionRule rules[2] = {};
};

// The rows, in the table's order.
std::span<const OptionRow> option_rows();

}  // namespace tran
