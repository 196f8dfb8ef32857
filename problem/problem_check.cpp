#include "problem/problem_check.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/fault.h"
#include "base/number_text.h"
#include "io/file_fault.h"
#include "io/input_rejected.h"
#include "io/stream_output.h"
#include "problem/decimal_conversion.h"
#include "problem/free_format_reader.h"
#include "problem/problem_file.h"
#include "problem/problem_warnings.h"
#include "structure/problem_state.h"

namespace tran {

namespace {

using Place = FreeFormatReader::Place;

// How far past the last record the check looks for values left over (bytes).
constexpr std::size_t kLookBeyond = 65536;

// ---- names and units of the items ---------------------------------------

struct ItemName {
  std::string name;
  const char* unit;  // "" for a count, a mode or a mask
};

ItemName item_name(const RecordItem& item) {
  struct Scalar {
    RecordItem item;
    const char* name;
    const char* unit;
  };
  const Scalar scalars[] = {
      {&OPT.OPTREG, "OPTREG", ""}, {&CLF.FMIN, "FMIN", "MHz"}, {&CLF.FMAX, "FMAX", "MHz"},
      {&OPT.H1, "H1", ""},         {&OPT.RED, "RED", ""},      {&OPT.EPS, "EPS", ""},
      {&OPT.LIM, "LIM", ""},       {&OPT.LIM1, "LIM1", ""},    {&CLF.R1, "R1", "ohm"},
      {&CLF.R2, "R2", "ohm"},      {&COMMQQ.IMAX, "IMAX", ""}, {&DRIVER.NEF, "NEF", ""},
      {&CLF.DIAM1, "DIAM1", "mm"},
  };
  for (const Scalar& s : scalars) {
    if (s.item == item) return {s.name, s.unit};
  }
  const auto index = [](const char* name, int i) {
    return std::string(name) + "(" + std::to_string(i) + ")";
  };
  for (int k = 1; k <= kMaxFrequencies; ++k) {
    if (RecordItem(&DRIVER.F(k)) == item) return {index("F", k), "MHz"};
  }
  struct Array {
    RealArray10* array;
    const char* name;
    const char* unit;
  };
  const Array arrays[] = {{&OPT1.PAR, "PAR", "mm"},
                          {&OPT1.MASKA, "MASKA", ""},
                          {&OPT1.DPAR, "DPAR", "ohm"},
                          {&OPT1.DMASKA, "DMASKA", ""},
                          {&CLF.DIAM2, "DIAM2", "mm"}};
  for (const Array& a : arrays) {
    for (int i = 1; i <= RealArray10::size(); ++i) {
      if (RecordItem(&(*a.array)(i)) == item) return {index(a.name, i), a.unit};
    }
  }
  return {"?", ""};
}

std::string item_value(const RecordItem& item) {
  if (const auto* i = std::get_if<std::int32_t*>(&item)) return std::to_string(**i);
  return shortest_text(*std::get<float*>(item));
}

// ---- what the reader saw --------------------------------------------------

struct ValueSeen {
  std::string text;
  Place at;
  bool after_comma = false;
  std::size_t item = 0;  // the first item it fills
};

struct ItemSeen {
  bool given = false;
  std::optional<Place> at;
};

struct RecordSeen {
  std::vector<RecordItem> items;
  std::vector<ItemSeen> seen;
  std::vector<ValueSeen> values;
  std::size_t filled = 0;  // items done so far
  std::optional<Place> first;
  bool slash = false;
  bool complete = false;  // ended by its last value or a slash
  std::string rest;
  Place rest_at;
};

// The form of the file's text that makes it read otherwise than it looks:
// a UTF-8 byte-order mark, and line ends of a CR alone, which the reader
// takes as part of the line.
class TextForm {
 public:
  void see(std::string_view part) {
    for (const char c : part) {
      const auto byte = static_cast<unsigned char>(c);
      if (bytes_ < 3) starts_with_bom_ = starts_with_bom_ && byte == kBom[bytes_];
      ++bytes_;
      if (after_cr_ && c != '\n') {
        if (lone_crs_++ == 0) first_lone_cr_ = cr_at_;
      }
      after_cr_ = c == '\r';
      if (after_cr_) cr_at_ = at_;
      if (c == '\n') {
        ++at_.line;
        at_.column = 1;
      } else {
        ++at_.column;
      }
    }
  }
  void warn(std::vector<ProblemWarning>& warnings) const {
    if (starts_with_bom_ && bytes_ >= 3) {
      warnings.push_back({{1, 1},
                          "the file starts with a UTF-8 byte-order mark (bytes EF BB BF), which "
                          "the reader takes as part of the first value: save it without one"});
    }
    if (lone_crs_ > 0) {
      warnings.push_back(
          {first_lone_cr_,
           "a CR alone ends this line" +
               (lone_crs_ > 1 ? " and " + std::to_string(lone_crs_ - 1) + " more" : "") +
               ", which the reader does not take as a line end (LF and CR LF are): what follows "
               "is read as the same line, and skipped after a record's last value; save the "
               "file with LF or CR LF line ends"});
    }
  }

 private:
  static constexpr unsigned char kBom[3] = {0xef, 0xbb, 0xbf};
  std::size_t bytes_ = 0;
  bool starts_with_bom_ = true;
  bool after_cr_ = false;
  Place at_;
  Place cr_at_;
  std::size_t lone_crs_ = 0;
  Place first_lone_cr_;
};

class Tracer : public FreeFormatReader::Observer {
 public:
  void record_begins(std::span<const RecordItem> items) override {
    RecordSeen r;
    r.items.assign(items.begin(), items.end());
    r.seen.resize(items.size());
    records_.push_back(std::move(r));
  }
  void value_text(std::string_view text, Place at, bool after_comma) override {
    RecordSeen& r = records_.back();
    // A value of any length is shown by its start.
    constexpr std::size_t kShown = 64;
    std::string shown(text.substr(0, kShown));
    if (text.size() > kShown) shown += "...";
    r.values.push_back({std::move(shown), at, after_comma, r.filled});
    if (!r.first) r.first = at;
  }
  void item_done(std::size_t index, bool null, Place at) override {
    RecordSeen& r = records_.back();
    r.seen[index] = {!null, at};
    r.filled = index + 1;
    if (!r.first) r.first = at;
  }
  void record_ends(std::string_view rest, Place at, bool slash) override {
    RecordSeen& r = records_.back();
    r.slash = slash;
    r.complete = true;
    r.rest = rest;
    r.rest_at = at;
    if (!r.first) r.first = at;
  }
  void text_read(std::string_view part) override { form_.see(part); }
  const std::vector<RecordSeen>& records() const { return records_; }
  const TextForm& form() const { return form_; }

 private:
  std::vector<RecordSeen> records_;
  TextForm form_;
};

std::string record_label(std::size_t number, const RecordSeen& r) {
  std::string label = "record " + std::to_string(number) + " (";
  for (std::size_t k = 0; k < r.items.size(); ++k) {
    if (k > 0) label += ' ';
    label += item_name(r.items[k]).name;
  }
  return label + ")";
}

std::string place_prefix(const Place& at) {
  return std::string(kProblemFileName) + ":" + std::to_string(at.line) + ":" +
         std::to_string(at.column) + ": ";
}

// A text from tran.dat in quotes, its unprintable bytes escaped (\0, \t,
// \x1b, ...) so that none reaches the terminal or cuts the line.
std::string escaped_in_quotes(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0) {
      quoted += "\\0";
    } else if (byte == '\t') {
      quoted += "\\t";
    } else if (byte == '\\') {
      quoted += "\\\\";
    } else if (byte < 0x20 || byte == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      quoted += hex;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

// ---- the location line of a read error ------------------------------------

// What is wrong with the value text `token` (at `at`, moved to the part at
// fault) for the error `number`.
std::string value_problem(int number, std::string_view token, Place& at) {
  switch (number) {
    case file_errors::kInvalidNumber.number: return escaped_in_quotes(token) + " is not a number";
    case file_errors::kRepeatNotPositive.number:
      return escaped_in_quotes(token) + ": the repeat count is not positive";
    case file_errors::kMultipleRepeat.number:
      return escaped_in_quotes(token) + ": more than one repeat count";
    default: break;
  }
  std::string_view value = token;
  if (const std::size_t star = token.find('*'); star != std::string_view::npos) {
    std::int32_t count = 0;
    if (parse_integer(token.substr(0, star), count) != NumberStatus::ok) {
      return escaped_in_quotes(token) + ": the repeat count " +
             escaped_in_quotes(token.substr(0, star)) +
             (number == file_errors::kIntegerOverflow.number ? " is beyond the INTEGER range"
                                                             : " is not an INTEGER");
    }
    value = token.substr(star + 1);
    at.column += star + 1;
  }
  switch (number) {
    case file_errors::kInvalidInteger.number:
      return escaped_in_quotes(value) + " is not an INTEGER";
    case file_errors::kIntegerOverflow.number:
      return escaped_in_quotes(value) + " is beyond the INTEGER range -2147483647 to 2147483647";
    case file_errors::kInvalidReal.number: return escaped_in_quotes(value) + " is not a REAL";
    case file_errors::kRealOverflow.number:
      return escaped_in_quotes(value) + " is beyond the largest REAL, 3.4028235e+38";
    default: return escaped_in_quotes(value) + ": " + "cannot be read";
  }
}

std::string read_error_line(const FileFault& fault, const Tracer& tracer, const Place& reader_at) {
  const auto& records = tracer.records();
  if (fault.statement() == "OPEN") {
    std::error_code ignored;
    return std::string(kProblemFileName) + (std::filesystem::is_directory(kProblemFileName, ignored)
                                                ? ": is a folder, not a file"
                                                : ": cannot be opened for reading");
  }
  if (records.empty()) return std::string(kProblemFileName) + ": " + fault.reason();
  const RecordSeen& r = records.back();
  const std::string label = record_label(records.size(), r);
  if (fault.number() == file_errors::kEndOfFile.number) {
    const std::string due = r.filled < r.items.size() ? item_name(r.items[r.filled]).name : "?";
    return place_prefix(reader_at) + label + ": end of file, " + due + " expected";
  }
  const int n = fault.number();
  const bool about_value =
      !r.values.empty() &&
      (n == file_errors::kIntegerOverflow.number || n == file_errors::kInvalidInteger.number ||
       n == file_errors::kInvalidReal.number || n == file_errors::kRealOverflow.number ||
       n == file_errors::kRepeatNotPositive.number || n == file_errors::kMultipleRepeat.number ||
       n == file_errors::kInvalidNumber.number);
  if (!about_value) return place_prefix(reader_at) + label + ": " + fault.reason();
  Place at = r.values.back().at;
  const std::string problem = value_problem(fault.number(), r.values.back().text, at);
  return place_prefix(at) + label + ": " + problem;
}

// IMAX or NEF beyond the arrays, right after record 3.
std::string rejection_line(const InputRejected& rejected, const Tracer& tracer) {
  std::string why = rejected.message();
  const std::string prefix = std::string(kProblemFileName) + ": ";
  if (why.starts_with(prefix)) why.erase(0, prefix.size());
  const auto& records = tracer.records();
  if (records.size() != 3) return rejected.message();
  const RecordSeen& r = records.back();
  const std::size_t item = (COMMQQ.IMAX < 0 || COMMQQ.IMAX > kMaxSections) ? 2 : 3;
  const Place at = r.seen[item].at.value_or(*r.first);
  return place_prefix(at) + record_label(3, r) + ": " + why;
}

// ---- listing and warnings of a file that reads ----------------------------

std::string listing_line(std::size_t number, const RecordSeen& r) {
  const std::size_t first = r.first->line;
  const std::size_t last = r.rest_at.line;
  std::string line = "record " + std::to_string(number) + ", ";
  line += first == last ? "line " + std::to_string(first)
                        : "lines " + std::to_string(first) + "-" + std::to_string(last);
  line += ":";
  for (std::size_t k = 0; k < r.items.size(); ++k) {
    const ItemName name = item_name(r.items[k]);
    line += (k == 0 ? " " : ", ") + name.name + " = " + item_value(r.items[k]);
    if (*name.unit != '\0') line += std::string(" ") + name.unit;
    if (!r.seen[k].given) line += " (not given)";
  }
  return line;
}

bool is_digits(std::string_view text) {
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A value as the reader would take it: a number, or r*number.
bool reads_as_number(std::string_view text) {
  if (const std::size_t star = text.find('*'); star != std::string_view::npos) {
    if (!is_digits(text.substr(0, star))) return false;
    text.remove_prefix(star + 1);
  }
  float ignored = 0;
  return !text.empty() && parse_real(text, ignored) == NumberStatus::ok;
}

// The first value in a skipped rest of line, after blanks and one comma;
// empty when the rest begins with anything else.
std::string_view first_value(std::string_view rest, std::size_t& offset) {
  std::size_t k = 0;
  while (k < rest.size() && is_blank(rest[k])) ++k;
  if (k < rest.size() && rest[k] == ',') ++k;
  while (k < rest.size() && is_blank(rest[k])) ++k;
  std::size_t end = k;
  while (end < rest.size() && !is_blank(rest[end]) && rest[end] != ',' && rest[end] != '/') ++end;
  offset = k;
  return rest.substr(k, end - k);
}

// The numbers at the start of a skipped rest of line, as they stand there
// (up to the first text that is not a number: a comment), and their offset;
// empty when the rest begins with anything else.
std::string_view numbers_left(std::string_view rest, std::size_t& offset) {
  std::size_t end = 0;
  std::size_t start = 0;
  for (std::string_view tail = rest;;) {
    std::size_t at = 0;
    const std::string_view value = first_value(tail, at);
    if (!reads_as_number(value)) break;
    const std::size_t value_start = static_cast<std::size_t>(value.data() - rest.data());
    if (end == 0) start = value_start;
    end = value_start + value.size();
    tail = rest.substr(end);
  }
  offset = start;
  return rest.substr(start, end - start);
}

// "(a decimal comma? ...)" when the values of the record look like one.
std::string decimal_comma_hint(const RecordSeen& r) {
  const auto& v = r.values;
  for (std::size_t k = 0; k + 1 < v.size(); ++k) {
    if (v[k + 1].after_comma && v[k + 1].at.line == v[k].at.line && is_digits(v[k].text) &&
        is_digits(v[k + 1].text)) {
      return " (a decimal comma? \"" + v[k].text + "," + v[k + 1].text + "\" reads as " +
             item_name(r.items[v[k].item]).name + " = " + v[k].text + " and " +
             item_name(r.items[v[k + 1].item]).name + " = " + v[k + 1].text + ")";
    }
  }
  if (!v.empty() && is_digits(v.back().text) && r.rest.size() > 1 && r.rest[0] == ',' &&
      r.rest[1] >= '0' && r.rest[1] <= '9') {
    std::size_t offset = 0;
    const std::string_view after = first_value(r.rest, offset);
    return " (a decimal comma? " + escaped_in_quotes(v.back().text + "," + std::string(after)) +
           " reads as " + item_name(r.items[v.back().item]).name + " = " + v.back().text + ")";
  }
  return {};
}

// The warnings on how the records lie in the file; the lines where a record
// left numbers unread are added to `unread_lines` when given.
void reader_warnings(const Tracer& tracer, const std::string& trailing, const Place& trailing_at,
                     std::vector<ProblemWarning>& warnings,
                     std::vector<std::size_t>* unread_lines = nullptr) {
  const auto& records = tracer.records();
  for (std::size_t n = 0; n < records.size(); ++n) {
    const RecordSeen& r = records[n];
    if (!r.complete) continue;  // the record a read error ended
    const std::string label = record_label(n + 1, r);
    if (r.first->line != r.rest_at.line) {
      warnings.push_back({*r.first, label + " runs over lines " + std::to_string(r.first->line) +
                                        " to " + std::to_string(r.rest_at.line) +
                                        ": is a value missing on line " +
                                        std::to_string(r.first->line) + "?"});
    }
    if (r.slash) continue;
    std::size_t offset = 0;
    const std::string_view left = numbers_left(r.rest, offset);
    if (!left.empty()) {
      Place at = r.rest_at;
      at.column += offset;
      warnings.push_back({at, label + ": " + escaped_in_quotes(left) +
                                  " after its last value on line " + std::to_string(at.line) +
                                  " is not read: each record starts on a new line" +
                                  decimal_comma_hint(r)});
      if (unread_lines != nullptr) unread_lines->push_back(at.line);
    }
  }
  if (reads_as_number(trailing)) {
    warnings.push_back({trailing_at, "the file goes on after its last record with " +
                                         escaped_in_quotes(trailing) +
                                         ": are NEF or IMAX lower than meant?"});
  }
}

// Where each item of the problem state was given, for the value warnings.
ItemInFile find_item(const Tracer& tracer, const RecordItem& item) {
  for (const RecordSeen& r : tracer.records()) {
    for (std::size_t k = 0; k < r.items.size(); ++k) {
      if (r.items[k] == item) return {r.seen[k].at.value_or(*r.first), r.seen[k].given};
    }
  }
  return {};
}

void sort_by_place(std::vector<ProblemWarning>& warnings) {
  std::stable_sort(
      warnings.begin(), warnings.end(), [](const ProblemWarning& a, const ProblemWarning& b) {
        return a.at.line != b.at.line ? a.at.line < b.at.line : a.at.column < b.at.column;
      });
}

// A file that fails to read often fails because of what the warnings of the
// records before the error tell (values left on a line, and the rest of the
// file read one record late): those warnings go on `err` before the place of
// the error, which then names them.
std::string warned_before_error(const Tracer& tracer, std::string error_line, std::FILE* err) {
  std::vector<ProblemWarning> warnings;
  std::vector<std::size_t> unread_lines;
  reader_warnings(tracer, {}, {}, warnings, &unread_lines);
  tracer.form().warn(warnings);
  sort_by_place(warnings);
  if (warnings.empty()) return error_line;
  for (const ProblemWarning& w : warnings) {
    std::fprintf(err, "%swarning: %s\n", place_prefix(w.at).c_str(), w.text.c_str());
  }
  std::string left_on;
  for (const std::size_t line : unread_lines) {
    left_on += (left_on.empty() ? "" : ", ") + std::to_string(line);
  }
  const std::string see = warnings.size() == 1 ? "see the warning above" : "see the warnings above";
  if (left_on.empty()) return error_line + " (" + see + ")";
  return error_line + " (values were left unread on line" +
         (left_on.find(',') == std::string::npos ? " " : "s ") + left_on + ": " + see + ")";
}

// Every warning on a file that reads, in the order of the file.
std::vector<ProblemWarning> warnings_of_file(const Tracer& tracer, const std::string& trailing,
                                             const Place& trailing_at, SearchKind search,
                                             double conductivity) {
  std::vector<ProblemWarning> warnings = problem_warnings(
      [&](const RecordItem& item) { return find_item(tracer, item); }, search, conductivity);
  reader_warnings(tracer, trailing, trailing_at, warnings);
  tracer.form().warn(warnings);
  sort_by_place(warnings);
  return warnings;
}

// Reads the problem file as the run does, watched, and looks past its last
// record; false when there is no file. Throws what the reading throws.
bool read_traced(Tracer& tracer, Place& reader_at, std::string& trailing, Place& trailing_at) {
  return with_existing_problem_file([&](FreeFormatReader& reader) {
    reader.observe(&tracer);
    try {
      read_problem(reader);
    } catch (...) {
      reader_at = reader.place();
      throw;
    }
    reader.observe(nullptr);
    try {
      trailing = reader.next_value_text(trailing_at, kLookBeyond);
    } catch (const FileFault&) {
      // What lies past the last record is no part of the problem.
    }
  });
}

std::string count_text(std::size_t n, const char* one, const char* many) {
  return n == 0 ? std::string("no ") + many : std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

int check_problem_file(const CircuitModel& model, std::FILE* out, std::FILE* err) {
  return check_problem_file(model, out, err, {});
}

int check_problem_file(const CircuitModel& model, std::FILE* out, std::FILE* err,
                       const std::function<std::vector<std::string>()>& notes, SearchKind search) {
  start_problem_state();
  Tracer tracer;
  Place reader_at;
  std::string trailing;
  Place trailing_at;
  try {
    if (!read_traced(tracer, reader_at, trailing, trailing_at)) {
      std::fprintf(err, "%s: no such file\n", kProblemFileName);
      return 1;
    }
  } catch (const FileFault& fault) {
    const int status = fault.report(out, err);
    std::string line = read_error_line(fault, tracer, reader_at);
    if (fault.statement() == "READ") line = warned_before_error(tracer, line, err);
    std::fprintf(err, "%s\n", line.c_str());
    return status;
  } catch (const InputRejected& rejected) {
    // The line with the place says all the run's report says: given alone.
    const std::string line = rejection_line(rejected, tracer);
    if (line == rejected.message()) return rejected.report(out, err);
    std::fprintf(err, "%s\n", line.c_str());
    std::fflush(err);
    return 1;
  }

  const auto& records = tracer.records();
  std::string text;
  for (std::size_t n = 0; n < records.size(); ++n) text += listing_line(n + 1, records[n]) + "\n";
  const std::vector<ProblemWarning> warnings =
      warnings_of_file(tracer, trailing, trailing_at, search, model.conductivity());
  for (const ProblemWarning& w : warnings) {
    text += place_prefix(w.at) + "warning: " + w.text + "\n";
  }
  if (notes) {
    for (const std::string& note : notes()) {
      text += std::string(kProblemFileName) + ": note: " + note + "\n";
    }
  }
  text += std::string(kProblemFileName) + ": " + count_text(records.size(), "record", "records") +
          ", " + count_text(warnings.size(), "warning", "warnings") + "; model: " + model.name() +
          "\n";
  return write_whole(text, out, err);
}

std::vector<std::string> read_problem_with_warnings(FreeFormatReader& reader, SearchKind search,
                                                    double conductivity) {
  start_problem_state();
  Tracer tracer;
  reader.observe(&tracer);
  read_problem(reader);
  reader.observe(nullptr);
  Place trailing_at;
  std::string trailing;
  try {
    trailing = reader.next_value_text(trailing_at, kLookBeyond);
  } catch (const FileFault&) {
    // What lies past the last record is no part of the problem.
  }
  std::vector<std::string> lines;
  for (const ProblemWarning& w :
       warnings_of_file(tracer, trailing, trailing_at, search, conductivity)) {
    lines.push_back(place_prefix(w.at) + "warning: " + w.text);
  }
  return lines;
}

}  // namespace tran
