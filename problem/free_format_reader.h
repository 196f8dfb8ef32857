// The free-format (list-directed) reading of the problem file.
//
// Each record is read by one call with its fixed list of items. A record
// starts on a new line; values are separated by blanks, tabs, a comma with
// optional blanks around it, or a line end; "r*c" repeats c r times and "r*"
// stands for r null values; a null value leaves its item unchanged; a slash
// ends the record. When all items are filled, the rest of the line on which
// the last value ended is skipped unexamined.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "problem/decimal_conversion.h"

namespace tran {

struct FileError;

// A blank between values: a space or a tab. A line end, a comma and a slash
// are separators of their own.
inline bool is_blank(char c) { return c == ' ' || c == '\t'; }

// One item of a record: the variable that receives the value.
using RecordItem = std::variant<std::int32_t*, float*>;

class FreeFormatReader {
 public:
  // Appends the next part of the file to `text`; false at the end of the file.
  using Refill = std::function<bool(std::string& text)>;

  // A position in the file for messages: 1-based line, and 1-based column
  // counted in bytes.
  struct Place {
    std::size_t line = 1;
    std::size_t column = 1;
  };

  // Sees what the reader does, for listing and checking a problem file. The
  // reading is the same with or without an observer.
  class Observer {
   public:
    virtual ~Observer() = default;
    // A record is about to be read into `items`.
    virtual void record_begins(std::span<const RecordItem> items) = 0;
    // A value text (with any repeat count) starts at `at`, right behind a
    // comma when `after_comma`; it is converted next.
    virtual void value_text(std::string_view text, Place at, bool after_comma) = 0;
    // Item `index` of the record took its value (`null`: a null value left it
    // unchanged); the value or separator stood at `at`.
    virtual void item_done(std::size_t index, bool null, Place at) = 0;
    // The record is complete (or ended by a slash); `rest` is the start of the
    // rest of the line, at `at`, which the reader skips unexamined.
    virtual void record_ends(std::string_view rest, Place at, bool slash) = 0;
    // The next part of the file, as it was read (only for a reader that reads
    // the file part by part), in order and each byte once.
    virtual void text_read(std::string_view part) { static_cast<void>(part); }
  };

  // `text` is the whole content of the file called `file_name`; it must
  // outlive the reader.
  FreeFormatReader(std::string_view text, std::string file_name);

  // The file is read as far as the records need it, part by part, and what
  // has been read and passed is let go.
  FreeFormatReader(Refill refill, std::string file_name);

  // Reads one record into the items; throws FileFault on a malformed value or
  // at the end of the file.
  void read_record(std::span<const RecordItem> items);

  // Lets `observer` (or nobody, with nullptr) watch the records read from now on.
  void observe(Observer* observer) { observer_ = observer; }

  // Where the reader stands.
  Place place() const { return {line_, pos_ - line_start_ + 1}; }

  // For a look past the last record: the start (at most 64 bytes) of the next
  // value within `limit` bytes, and its place in `at`; empty when there is none.
  std::string next_value_text(Place& at, std::size_t limit);

 private:
  [[noreturn]] void fail(const FileError& error) const;
  // Nothing for a value that converted; the error `invalid` or `overflow` otherwise.
  void check(NumberStatus status, const FileError& invalid, const FileError& overflow) const;
  bool has(std::size_t pos);
  char at(std::size_t pos) const { return text_[pos - base_]; }
  bool at_line_end();
  void skip_line_end();
  void skip_rest_of_line();
  void end_record(bool slash);
  std::string_view scan_token();
  void assign(const RecordItem& item, std::string_view value) const;

  std::string_view text_;  // the bytes from position base_ on that are at hand
  std::size_t base_ = 0;
  std::size_t pos_ = 0;          // position in the file
  std::size_t keep_ = SIZE_MAX;  // the first position still needed (a token's start)
  Refill refill_;
  std::string buffer_;  // what text_ shows when the file is read part by part
  bool ended_ = true;
  std::string file_name_;
  std::size_t line_ = 1;        // line number of pos_
  std::size_t line_start_ = 0;  // position of the first byte of that line
  Observer* observer_ = nullptr;
  std::string rest_;  // what the observer is shown of a skipped rest of line
};

}  // namespace tran
