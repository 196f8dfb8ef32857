#include "problem/free_format_reader.h"

#include <algorithm>
#include <cstdint>

#include "io/file_fault.h"
#include "problem/decimal_conversion.h"

namespace tran {

namespace {

using namespace file_errors;

// A text in apostrophes or a value in parentheses (a character or complex
// constant) where a number is expected.
bool starts_foreign_constant(std::string_view value) {
  return !value.empty() && (value.front() == '\'' || value.front() == '(');
}

}  // namespace

FreeFormatReader::FreeFormatReader(std::string_view text, std::string file_name)
    : text_(text), file_name_(std::move(file_name)) {}

FreeFormatReader::FreeFormatReader(Refill refill, std::string file_name)
    : refill_(std::move(refill)), ended_(false), file_name_(std::move(file_name)) {}

void FreeFormatReader::fail(const FileError& error) const {
  throw FileFault(error, "READ", file_name_);
}

void FreeFormatReader::check(NumberStatus status, const FileError& invalid,
                             const FileError& overflow) const {
  switch (status) {
    case NumberStatus::ok: return;
    case NumberStatus::invalid: fail(invalid);
    case NumberStatus::overflow: fail(overflow);
  }
}

// Whether the file has a byte at `pos`, reading further when it is not at hand.
bool FreeFormatReader::has(std::size_t pos) {
  while (pos - base_ >= text_.size() && !ended_) {
    // Let go of what lies before the first position still needed.
    const std::size_t passed = std::min(keep_, pos_) - base_;
    buffer_.erase(0, passed);
    base_ += passed;
    const std::size_t held = buffer_.size();
    if (!refill_(buffer_)) ended_ = true;
    if (observer_ != nullptr && buffer_.size() > held) {
      observer_->text_read(std::string_view(buffer_).substr(held));
    }
    text_ = buffer_;
  }
  return pos - base_ < text_.size();
}

// A line ends with LF, CR LF, or a CR that is the last byte of the file.
bool FreeFormatReader::at_line_end() {
  if (!has(pos_)) return false;
  const char c = at(pos_);
  if (c == '\n') return true;
  return c == '\r' && (!has(pos_ + 1) || at(pos_ + 1) == '\n');
}

void FreeFormatReader::skip_line_end() {
  if (at(pos_) == '\r') ++pos_;
  if (has(pos_)) ++pos_;
  ++line_;
  line_start_ = pos_;
}

void FreeFormatReader::skip_rest_of_line() {
  keep_ = SIZE_MAX;
  rest_.clear();
  // An observer is shown the start of what is skipped.
  constexpr std::size_t kShown = 256;
  while (has(pos_) && !at_line_end()) {
    if (observer_ != nullptr && rest_.size() < kShown) rest_ += at(pos_);
    ++pos_;
  }
  if (has(pos_)) skip_line_end();
}

std::string FreeFormatReader::next_value_text(Place& where, std::size_t limit) {
  const std::size_t stop = pos_ + limit;
  while (pos_ < stop && has(pos_)) {
    if (at_line_end()) {
      skip_line_end();
      continue;
    }
    const char c = at(pos_);
    if (is_blank(c) || c == ',' || c == '/') {
      ++pos_;
      continue;
    }
    where = place();
    std::string text;
    while (text.size() < 64 && has(pos_) && !at_line_end()) {
      const char d = at(pos_);
      if (is_blank(d) || d == ',' || d == '/') break;
      text += d;
      ++pos_;
    }
    return text;
  }
  return {};
}

std::string_view FreeFormatReader::scan_token() {
  const std::size_t start = pos_;
  keep_ = start;
  while (has(pos_) && !at_line_end()) {
    const char c = at(pos_);
    if (is_blank(c) || c == ',' || c == '/') break;
    ++pos_;
  }
  keep_ = SIZE_MAX;
  return text_.substr(start - base_, pos_ - start);
}

void FreeFormatReader::assign(const RecordItem& item, std::string_view value) const {
  if (starts_foreign_constant(value)) fail(kInvalidNumber);
  if (const auto* target = std::get_if<std::int32_t*>(&item)) {
    check(parse_integer(value, **target), kInvalidInteger, kIntegerOverflow);
  } else {
    check(parse_real(value, *std::get<float*>(item)), kInvalidReal, kRealOverflow);
  }
}

void FreeFormatReader::read_record(std::span<const RecordItem> items) {
  if (observer_ != nullptr) observer_->record_begins(items);
  std::size_t next = 0;
  // A comma right at the start of the record, or after another comma, is a
  // null value; a comma after a value only separates.
  bool after_value = false;
  bool after_comma = false;  // the byte before is a comma, for the observer
  while (next < items.size()) {
    if (!has(pos_)) fail(kEndOfFile);
    const char c = at(pos_);
    if (at_line_end()) {
      skip_line_end();
      after_comma = false;
      continue;
    }
    if (is_blank(c)) {
      ++pos_;
      after_comma = false;
      continue;
    }
    if (c == ',') {
      after_comma = true;
      if (!after_value && observer_ != nullptr) observer_->item_done(next, true, place());
      ++pos_;
      if (!after_value) ++next;
      after_value = false;
      continue;
    }
    if (c == '/') {
      end_record(true);
      return;
    }

    const Place token_place = place();
    const std::string_view token = scan_token();
    if (observer_ != nullptr) observer_->value_text(token, token_place, after_comma);
    std::string_view value = token;
    std::int32_t repeat = 1;
    if (starts_foreign_constant(token)) fail(kInvalidNumber);
    if (const std::size_t star = token.find('*'); star != std::string_view::npos) {
      check(parse_integer(token.substr(0, star), repeat), kInvalidInteger, kIntegerOverflow);
      if (repeat <= 0) fail(kRepeatNotPositive);
      value = token.substr(star + 1);
      if (value.find('*') != std::string_view::npos) fail(kMultipleRepeat);
    }
    // "r*" alone stands for r null values. A repetition ends with its record.
    for (std::int32_t k = 0; k < repeat && next < items.size(); ++k, ++next) {
      if (!value.empty()) assign(items[next], value);
      if (observer_ != nullptr) observer_->item_done(next, value.empty(), token_place);
    }
    after_value = true;
  }
  end_record(false);
}

void FreeFormatReader::end_record(bool slash) {
  const Place rest_place = place();
  skip_rest_of_line();
  if (observer_ != nullptr) observer_->record_ends(rest_, rest_place, slash);
}

}  // namespace tran
