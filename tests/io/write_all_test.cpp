// The write loop of the report file and the whole-file writer: everything
// reaches the file, and a failing write leaves its reason in errno.
#include "io/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "io/file_descriptor.h"

namespace tran {
namespace {

TEST(WriteAll, TheWholeBufferReachesTheFile) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), &std::fclose);
  // More than a pipe or a single write may take at once.
  const std::string content = std::string(1 << 20, 'x') + "end\r\n";
  ASSERT_TRUE(write_all(fileno(file.get()), content));
  std::rewind(file.get());
  std::string back(content.size() + 1, '\0');
  EXPECT_EQ(std::fread(back.data(), 1, back.size(), file.get()), content.size());
  back.resize(content.size());
  EXPECT_EQ(back, content);
}

TEST(WriteAll, AFailedWriteGivesItsReason) {
  struct Case {
    const char* what;
    int fd;
    int error;
  };
  const FileDescriptor full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
  const FileDescriptor read_only(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  ASSERT_GE(full.get(), 0);
  ASSERT_GE(read_only.get(), 0);
  const Case cases[] = {
      {"a full disk", full.get(), ENOSPC},
      {"a descriptor open for reading", read_only.get(), EBADF},
      {"no descriptor", -1, EBADF},
  };
  for (const Case& c : cases) {
    errno = 0;
    EXPECT_FALSE(write_all(c.fd, "line\r\n")) << c.what;
    EXPECT_EQ(errno, c.error) << c.what;
  }
  // Nothing to write: no write is made, so nothing can fail.
  EXPECT_TRUE(write_all(-1, ""));
}

}  // namespace
}  // namespace tran
