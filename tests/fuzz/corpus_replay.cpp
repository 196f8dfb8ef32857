// Replays inputs through the fuzz target's checks without libFuzzer, so that
// any compiler runs the corpus as part of the test suite.
//
//   reader_fuzz_replay DIR_OR_FILE...
//
// Each argument is a file or a folder whose files are all replayed, in name
// order. A finding aborts inside the fuzz target; a missing or unreadable
// input, or no input at all, is exit status 1.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

bool collect(const fs::path& path, std::vector<fs::path>& inputs) {
  std::error_code error;
  if (fs::is_directory(path, error)) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(path, error)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
    if (error) return false;
    std::sort(files.begin(), files.end());
    inputs.insert(inputs.end(), files.begin(), files.end());
    return true;
  }
  if (!fs::is_regular_file(path, error)) return false;
  inputs.push_back(path);
  return true;
}

bool replay(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Exactly the input's size, so that a read past its end is caught by
  // AddressSanitizer, as under libFuzzer.
  std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  LLVMFuzzerTestOneInput(data.data(), data.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    if (!collect(argv[i], inputs)) {
      std::fprintf(stderr, "reader_fuzz_replay: cannot read %s\n", argv[i]);
      return 1;
    }
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "reader_fuzz_replay: no inputs\n");
    return 1;
  }
  for (const auto& path : inputs) {
    if (!replay(path)) {
      std::fprintf(stderr, "reader_fuzz_replay: cannot read %s\n", path.string().c_str());
      return 1;
    }
  }
  std::printf("reader_fuzz_replay: %zu inputs, no finding\n", inputs.size());
  return 0;
}
