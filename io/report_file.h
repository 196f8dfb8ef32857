// The report file: written a line at a time with CR LF line ends and closed;
// each failure is the file error report of its statement.
//
// The report reaches its name whole: its lines go to a temporary file in the
// report's folder, which is renamed onto the report once it is complete (or,
// after a fault part-way, once the lines written before the fault are in it),
// so a reader or a second run in the same folder never sees a report made of
// two. The bytes and every error report are those of a report written in place
// (created, or emptied, when the writer is made): wherever the temporary file
// cannot do that, the report is written in place, as it then is.
#pragma once

#include <csignal>
#include <string>
#include <string_view>
#include <vector>

#include "io/file_descriptor.h"

namespace tran {

inline constexpr const char* kReportFileName = "tran1.dat";

class ReportFile {
 public:
  // Opens the report `name` for writing; faults (OPEN) where a report written
  // in place could not be opened. An existing report keeps its content until
  // the report is complete.
  explicit ReportFile(std::string name);
  // A temporary file not renamed onto the report is removed.
  ~ReportFile();
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  // Writes the line and its CR LF at once, so that the file holds whole lines.
  void write_line(std::string_view line);
  // The report complete under its name; faults (CLOSE) as in place.
  void close();
  // After a fault part-way: the lines written so far under the report's name,
  // as a report written in place holds them when the fault is reported.
  void keep_written();

 private:
  [[noreturn]] void fail(const char* statement, int error) const;
  bool open_temporary();
  void open_in_place();
  void write_in_place(std::string_view record);
  bool rename_temporary();
  void discard_temporary();
  void fall_back_in_place();

  std::string name_;
  std::string target_;                    // what the temporary file is renamed onto
  std::string temporary_;                 // its name; empty: writing in place
  std::vector<std::string> records_;      // every record so far, for a fall-back
  struct sigaction file_size_signal_ {};  // the disposition of SIGXFSZ before
  FileDescriptor fd_;
};

}  // namespace tran
