// The built program against the file system: failures to open or write the
// report, a problem file that is not a file, and what a run leaves behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "io/temporary_file.h"
#include "tests/support/test_support.h"

namespace tran::testing {
namespace {

namespace fs = std::filesystem;

const std::string kOneJunction = "0 0 0\n0 0 0 0 0\n50 75 0 1 0\n100\n";

std::set<std::string> listing_of(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

std::string file_report(const std::string& number, const std::string& statement,
                        const std::string& file, const std::string& reason) {
  return "\r\nrun-time error F" + number + ": " + statement + "(" + file + ")\r\n- " + reason +
         "\r\n";
}

struct FileCase {
  const char* name;
  std::function<void(const TempDir&)> prepare;
  std::string expected_err;
};

TEST(ProgramFiles, FailuresOfTheFilesGiveTheirReports) {
  const FileCase cases[] = {
      {"report is a directory",
       [](const TempDir& d) {
         write_file(d.file("tran.dat"), kOneJunction);
         fs::create_directory(d.file("tran1.dat"));
       },
       file_report("6414", "OPEN", "tran1.dat", "access denied")},
      {"disk full",
       [](const TempDir& d) {
         write_file(d.file("tran.dat"), kOneJunction);
         fs::create_symlink("/dev/full", d.file("tran1.dat"));
       },
       file_report("6422", "WRITE", "tran1.dat", "disk full")},
      {"problem file is a directory",
       [](const TempDir& d) { fs::create_directory(d.file("tran.dat")); },
       file_report("6414", "OPEN", "tran.dat", "access denied")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.prepare(dir);
    const RunResult run = run_tran(dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.expected_err);
  }
}

// Runs the program on `problem` where an earlier report "old" lies, made
// read-only when asked.
RunResult run_over_old_report(const std::string& problem, bool read_only = false) {
  TempDir dir;
  write_file(dir.file("tran.dat"), problem);
  write_file(dir.file("tran1.dat"), "old\r\n");
  if (read_only) {
    fs::permissions(dir.file("tran1.dat"), fs::perms::owner_read | fs::perms::group_read);
  }
  return run_tran(dir.path());
}

TEST(ProgramFiles, ReadOnlyReportIsAnOpenFailure) {
  const RunResult run = run_over_old_report(kOneJunction, true);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, file_report("6414", "OPEN", "tran1.dat", "access denied"));
  EXPECT_EQ(run.report, "old\r\n");
}

TEST(ProgramFiles, AReadFailureLeavesAnOldReportUntouched) {
  const RunResult run = run_over_old_report("0 0 0\n0 0 0 0 0\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.report, "old\r\n");
}

TEST(ProgramFiles, AFaultInTheSweepKeepsTheLinesWrittenBeforeIt) {
  // The second frequency makes 2*pi*f overflow single precision.
  const RunResult run = run_tran_with("0 0 0\n0 0 0 0 0\n50 75 0 2 0\n100\n3e38\n");
  EXPECT_EQ(run.status, 132);
  EXPECT_EQ(run.err, "\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r\n");
  EXPECT_EQ(run.report,
            "    2.000000E-01    0.000000E+00    2.000000E-01\r\n"
            "    9.797959E-01    0.000000E+00    9.797959E-01\r\n"
            "   -2.000000E-01    0.000000E+00    2.000000E-01\r\n");
}

// Nothing after the last record is read: a pipe whose writer stays open
// does not keep the program waiting.
TEST(ProgramFiles, NothingAfterTheLastRecordIsRead) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("tran.dat").c_str(), 0600), 0);
  std::promise<void> finished;
  std::thread writer([&] {
    const int fd = ::open(dir.file("tran.dat").c_str(), O_WRONLY);
    if (fd < 0) return;
    const std::string text = kOneJunction + "more text that is never read\n";
    if (::write(fd, text.data(), text.size()) < 0) {
      // The reader went away; nothing to do.
    }
    finished.get_future().wait();
    ::close(fd);
  });
  const RunResult run = run_tran(dir.path());
  finished.set_value();
  writer.join();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.report,
            "    2.000000E-01    0.000000E+00    2.000000E-01\r\n"
            "    9.797959E-01    0.000000E+00    9.797959E-01\r\n"
            "   -2.000000E-01    0.000000E+00    2.000000E-01\r\n");
}

TEST(ProgramFiles, AnEmptySweepEmptiesAnOldReport) {
  const RunResult run = run_over_old_report("0 0 0\n0 0 0 0 0\n50 75 0 0 0\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.report, "");
}

// How the report reaches its name. It is written whole, through a temporary
// file renamed onto it: a reader who opened the old report keeps reading all
// of the old one, and the name holds the new one, with the old one's mode,
// once the run is over. Where that would change what the file is (a second
// hard link) or the folder takes no new file, it is written in place, and
// every error report is the one of a report written in place.
const std::string kOneJunctionReport =
    "    2.000000E-01    0.000000E+00    2.000000E-01\r\n"
    "    9.797959E-01    0.000000E+00    9.797959E-01\r\n"
    "   -2.000000E-01    0.000000E+00    2.000000E-01\r\n";
const std::string kOldReport = "old report\r\n";

std::uint64_t inode(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

fs::perms mode_of(const std::string& path) { return fs::status(path).permissions(); }

struct ReportCase {
  const char* name;
  std::string problem;
  std::function<void(const TempDir&)> prepare;  // tran.dat is there already
  bool as_other_user;  // run as another user than the one who made the files
  // Run where the program runs, just before it starts: limits, and whether the
  // case can be arranged (false: it cannot, for this user).
  std::function<bool()> in_child;
  int status;
  std::string err;
  // What the folder holds afterwards; `replaced`: tran1.dat is another file
  // than before the run.
  std::function<void(const TempDir&, bool replaced)> check;
};

TEST(ProgramFiles, TheReportReachesItsNameWholeAsItWouldInPlace) {
  const auto report_is = [](const std::string& expected, bool replaced_expected) {
    return [=](const TempDir& d, bool replaced) {
      EXPECT_EQ(read_file_if_exists(d.file("tran1.dat")), expected);
      EXPECT_EQ(replaced, replaced_expected);
    };
  };
  const auto old_report = [](fs::perms mode) {
    return [=](const TempDir& d) {
      write_file(d.file("tran1.dat"), kOldReport);
      fs::permissions(d.file("tran1.dat"), mode);
    };
  };
  const auto refuses_new_files = [] { return ::access(".", W_OK) != 0; };
  const auto folder_refuses_new_files = [](const TempDir& d) {
    fs::permissions(d.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  };
  const fs::perms rw_r = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  const fs::perms everyone_rw = fs::perms::owner_read | fs::perms::owner_write |
                                fs::perms::group_read | fs::perms::group_write |
                                fs::perms::others_read | fs::perms::others_write;
  const std::string overflow_at_second = "0 0 0\n0 0 0 0 0\n50 75 0 2 0\n100\n3e38\n";
  const ReportCase cases[] = {
      {"a missing report is created",
       kOneJunction,
       [](const TempDir&) {},
       false,
       {},
       0,
       "",
       [](const TempDir& d, bool) {
         EXPECT_EQ(read_file(d.file("tran1.dat")), kOneJunctionReport);
         const mode_t mask = ::umask(0);
         ::umask(mask);
         EXPECT_EQ(mode_of(d.file("tran1.dat")), static_cast<fs::perms>(0666 & ~mask));
       }},
      {"an old report is replaced and keeps its mode",
       kOneJunction,
       old_report(rw_r),
       false,
       {},
       0,
       "",
       [&](const TempDir& d, bool replaced) {
         report_is(kOneJunctionReport, true)(d, replaced);
         EXPECT_EQ(mode_of(d.file("tran1.dat")), rw_r);
       }},
      {"a link stays a link to the replaced file",
       kOneJunction,
       [](const TempDir& d) {
         fs::create_directory(d.file("keep"));
         write_file(d.file("keep/report"), kOldReport);
         fs::create_symlink("keep/report", d.file("tran1.dat"));
       },
       false,
       {},
       0,
       "",
       [](const TempDir& d, bool) {
         EXPECT_TRUE(fs::is_symlink(d.file("tran1.dat")));
         EXPECT_EQ(read_file(d.file("keep/report")), kOneJunctionReport);
         EXPECT_EQ(listing_of(d.file("keep")), std::set<std::string>{"report"});
       }},
      {"a link to a missing file creates it",
       kOneJunction,
       [](const TempDir& d) { fs::create_symlink("made", d.file("tran1.dat")); },
       false,
       {},
       0,
       "",
       [](const TempDir& d, bool) {
         EXPECT_TRUE(fs::is_symlink(d.file("tran1.dat")));
         EXPECT_EQ(read_file(d.file("made")), kOneJunctionReport);
       }},
      {"a second hard link is written in place",
       kOneJunction,
       [](const TempDir& d) {
         write_file(d.file("tran1.dat"), kOldReport);
         fs::create_hard_link(d.file("tran1.dat"), d.file("other"));
       },
       false,
       {},
       0,
       "",
       [](const TempDir& d, bool replaced) {
         EXPECT_FALSE(replaced);
         EXPECT_EQ(read_file(d.file("other")), kOneJunctionReport);
         EXPECT_EQ(read_file(d.file("tran1.dat")), kOneJunctionReport);
       }},
      {"a folder that takes no new file: the report is written in place", kOneJunction,
       [&](const TempDir& d) {
         old_report(everyone_rw)(d);
         folder_refuses_new_files(d);
       },
       true, refuses_new_files, 0, "", report_is(kOneJunctionReport, false)},
      {"a folder that takes no new file and no report there", kOneJunction,
       folder_refuses_new_files, true, refuses_new_files, 1,
       file_report("6414", "OPEN", "tran1.dat", "access denied"),
       [](const TempDir& d, bool) { EXPECT_FALSE(fs::exists(d.file("tran1.dat"))); }},
      {"a report this user may not write, in a folder open to all, stays", kOneJunction,
       [&](const TempDir& d) {
         old_report(rw_r)(d);
         fs::permissions(d.path(), fs::perms::all);
       },
       true, [] { return ::access(".", W_OK) == 0 && ::access("tran1.dat", W_OK) != 0; }, 1,
       file_report("6414", "OPEN", "tran1.dat", "access denied"), report_is(kOldReport, false)},
      {"a fault part-way leaves the lines before it",
       overflow_at_second,
       old_report(rw_r),
       false,
       {},
       132,
       "\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r\n",
       report_is(kOneJunctionReport, true)},
      {"a fault part-way, written in place", overflow_at_second,
       [&](const TempDir& d) {
         old_report(everyone_rw)(d);
         folder_refuses_new_files(d);
       },
       true, refuses_new_files, 132,
       "\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r\n",
       report_is(kOneJunctionReport, false)},
      {"a file size limit ends the run where it would in place", kOneJunction, old_report(rw_r),
       false,
       [] {
         const rlimit limit{100, 100};
         return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
       },
       128 + SIGXFSZ, "", report_is(kOneJunctionReport.substr(0, 100), false)},
  };
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("tran.dat"), c.problem);
    // The problem file is opened as it is read by every user.
    fs::permissions(dir.file("tran.dat"), fs::perms::all & ~fs::perms::owner_exec &
                                              ~fs::perms::group_exec & ~fs::perms::others_exec);
    c.prepare(dir);
    const std::uint64_t before = inode(dir.file("tran1.dat"));
    const int old_reader = ::open(dir.file("tran1.dat").c_str(), O_RDONLY);
    const std::function<bool()> in_child = [&] {
      if (c.as_other_user && ::geteuid() == 0) {
        // That user may not reach the build (a clone only its owner may enter).
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) return false;
        if (::access(tran_binary().c_str(), X_OK) != 0) return false;
      }
      return !c.in_child || c.in_child();
    };
    const RunResult run = run_tran(dir.path(), {}, {}, in_child);
    if (run.status == 77) {
      std::printf("skipped: cannot arrange \"%s\" here\n", c.name);
      continue;
    }
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    c.check(dir, before != 0 && inode(dir.file("tran1.dat")) != before);
    if (old_reader >= 0) {
      char held[64] = {};
      const ssize_t n = ::pread(old_reader, held, sizeof held, 0);
      const std::string old_content(held, n > 0 ? static_cast<std::size_t>(n) : 0);
      if (inode(dir.file("tran1.dat")) != before) {
        EXPECT_EQ(old_content, kOldReport);
      }
      ::close(old_reader);
    }
    fs::permissions(dir.path(), fs::perms::owner_all);
    for (const std::string& name : listing_of(dir.path())) {
      EXPECT_FALSE(name.starts_with(".tran-")) << name << " left behind";
    }
  }
}

// A run killed while writing leaves its temporary file behind; the next run
// that writes into that folder removes it once its process is gone, silently
// (the plain run too), and leaves those of live runs and of other hosts.
TEST(ProgramFiles, TemporaryFilesOfRunsThatAreGoneAreRemoved) {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  const pid_t alive = ::getpid();
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string folder;  // where the temporary files lie, in the run's folder
  };
  const Case cases[] = {
      {"the plain run, beside its report", {}, "."},
      {"an export, beside the file it writes", {"--touchstone", "exports/t.s2p"}, "exports"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("tran.dat"), kOneJunction);
    fs::create_directories(dir.file("exports"));
    const std::string folder = dir.file(c.folder) + "/";
    const std::string stale = temporary_file_name(gone, 0);
    const std::string stale_again = temporary_file_name(gone, 3);
    const std::string live = temporary_file_name(alive, 0);
    const std::string other_host = ".tran-another.host-" + std::to_string(gone) + "-0";
    const std::string not_one = ".tran-" + std::to_string(gone) + "-0";
    for (const std::string& name : {stale, stale_again, live, other_host, not_one}) {
      write_file(folder + name, "part of a report\r\n");
    }
    fs::create_directory(folder + temporary_file_name(gone, 1));  // not a file it made
    const RunResult run = run_tran(dir.path(), c.args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.report, kOneJunctionReport);
    std::set<std::string> left;
    for (const std::string& name : listing_of(folder)) {
      if (name.starts_with(".tran-")) left.insert(name);
    }
    EXPECT_EQ(left,
              (std::set<std::string>{live, other_host, not_one, temporary_file_name(gone, 1)}));
  }
}

}  // namespace
}  // namespace tran::testing
