// The report file: opened for writing (created, or emptied), written a line at
// a time with CR LF line ends, and closed; each failure is the file error
// report of its statement.
#pragma once

#include <string>
#include <string_view>

#include "io/file_descriptor.h"

namespace tran {

inline constexpr const char* kReportFileName = "tran1.dat";

class ReportFile {
 public:
  explicit ReportFile(std::string name);
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  // Writes the line and its CR LF at once, so that the file holds whole lines.
  void write_line(std::string_view line);
  void close();

 private:
  [[noreturn]] void fail(const char* statement, int error) const;

  std::string name_;
  FileDescriptor fd_;
};

}  // namespace tran
