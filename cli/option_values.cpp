/*
 * Turns the texts of --sweep, --tolerance and --plot-range into numbers, or into a one-line
 * message that quotes the text and says what is wrong with it. The range parsers split the text at
 * its separators, hand the pieces to the number parsers and then judge the numbers against each
 * other. An empty optional means opposite things at the two levels: failure from a number parser,
 * success from a UsageCheck. The caller's object is assigned only after the last check, so a
 * refused value leaves it as it was.
 */
#include "cli/option_values.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace tran {

namespace {

constexpr std::int32_t kMaxSweepPoints = 100001;

UsageCheck refused(std::string message) { return UsageError{std::move(message)}; }

}  // namespace

std::string in_apostrophes(std::string_view text) {
  std::string quoted(1, '\'');
  quoted.append(text);
  quoted += '\'';
  return quoted;
}

std::optional<double> parse_number(std::string_view text, bool* out_of_range) {
  // from_chars accepts a leading minus but no plus, so the plus is taken off first; a lone "+"
  // becomes empty and is refused.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  const bool whole = !text.empty() && end == text.data() + text.size();
  // Written on every call, so a caller can reuse one flag for several numbers without clearing it.
  if (out_of_range != nullptr) *out_of_range = whole && error == std::errc::result_out_of_range;
  // from_chars also reads "inf" and "nan"; isfinite keeps them out, so callers can compare the
  // results without a NaN case.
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

UsageCheck parse_sweep(std::string_view text, SweepSpec& sweep) {
  const std::string head = "invalid --sweep " + in_apostrophes(text) + ": ";
  const std::size_t first = text.find(':');
  const std::size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
  // Exactly two colons are needed: 1000:3000 and 1:2:3:4 both stop here, before the positions are
  // used to cut the pieces.
  if (second == std::string_view::npos || text.find(':', second + 1) != std::string_view::npos) {
    return refused(head + "expected START:STOP:POINTS (MHz, MHz, count), e.g. 1000:3000:201");
  }
  const std::string_view start_text = text.substr(0, first);
  const std::string_view stop_text = text.substr(first + 1, second - first - 1);
  const std::string_view points_text = text.substr(second + 1);
  bool out_of_range = false;
  const auto start = parse_number(start_text, &out_of_range);
  // Asked before the empty result is, since a number out of range also comes back empty and would
  // be reported as not a number.
  if (out_of_range) return refused(head + "START is beyond the single-precision range");
  if (!start) return refused(head + "START " + in_apostrophes(start_text) + " is not a number");
  const auto stop = parse_number(stop_text, &out_of_range);
  if (out_of_range) return refused(head + "STOP is beyond the single-precision range");
  if (!stop) return refused(head + "STOP " + in_apostrophes(stop_text) + " is not a number");
  const auto points = parse_whole_number(points_text);
  if (!points) {
    return refused(head + "POINTS " + in_apostrophes(points_text) + " is not a whole number");
  }
  if (*start < 0) return refused(head + "START must not be negative");
  if (!(*start < *stop)) return refused(head + "START must be below STOP");
  // The frequencies are single-precision values, as every frequency of the run.
  constexpr double kLargest = std::numeric_limits<float>::max();
  // Must precede the casts to float below, which are defined only for values within float's range.
  if (*stop > kLargest) return refused(head + "STOP is beyond the single-precision range");
  // Distinct doubles can round to one float: 1000 and 1000.00001 pass the test above but both
  // become 1000 here.
  if (!(static_cast<float>(*start) < static_cast<float>(*stop))) {
    return refused(head + "START and STOP are the same single-precision frequency");
  }
  // Judged on the 64-bit count, so the narrowing to 32 bits below cannot change it.
  if (*points < 2 || *points > kMaxSweepPoints) {
    return refused(head + "POINTS must be 2 to " + std::to_string(kMaxSweepPoints));
  }
  sweep = {*start, *stop, static_cast<std::int32_t>(*points)};
  return std::nullopt;
}

UsageCheck parse_tolerance(std::string_view text, ToleranceSpec& bands) {
  const std::string head = "invalid --tolerance " + in_apostrophes(text) + ": ";
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    const std::size_t comma = text.find(',', from);
    // The last piece runs to the end of the text. "0.02,0.01" gives two pieces; a trailing comma
    // adds an empty third one, which parse_number refuses later.
    parts.push_back(text.substr(from, comma == std::string_view::npos ? comma : comma - from));
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  if (parts.size() < 2 || parts.size() > 3) {
    return refused(head + "expected LENGTH_MM,DIAMETER_MM[,OUTER_MM] (mm), e.g. 0.02,0.01");
  }
  constexpr const char* kNames[] = {"LENGTH_MM", "DIAMETER_MM", "OUTER_MM"};
  double values[3] = {};
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const auto value = parse_number(parts[k]);
    if (!value) {
      return refused(head + kNames[k] + " " + in_apostrophes(parts[k]) + " is not a number");
    }
    if (*value < 0) return refused(head + kNames[k] + " must not be negative");
    values[k] = *value;
  }
  // The outer band stays empty unless a third piece was given, which keeps "not given" apart from
  // a given 0.
  bands = {values[0], values[1], std::nullopt};
  if (parts.size() == 3) bands.outer = values[2];
  return std::nullopt;
}

UsageCheck parse_plot_range(std::string_view text, std::pair<double, double>& range) {
  const std::string head = "invalid --plot-range " + in_apostrophes(text) + ": ";
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return refused(head + "expected DB1:DB2 (dB), e.g. 15:40");
  const auto low = parse_number(text.substr(0, colon));
  // Only the first colon splits, so 15:40:50 leaves "40:50" here, which is refused because
  // parse_number wants all of its text used.
  const auto high = parse_number(text.substr(colon + 1));
  if (!low || !high) return refused(head + "expected two numbers of dB, e.g. 15:40");
  if (!(*low < *high)) return refused(head + "DB1 must be below DB2");
  if (*high - *low > 1000) return refused(head + "the range may span at most 1000 dB");
  range = {*low, *high};
  return std::nullopt;
}

}  // namespace tran
