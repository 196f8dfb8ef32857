// Replays inputs through a fuzz target's checks without libFuzzer, so that
// any compiler runs a corpus as part of the test suite. Linked with one
// target's LLVMFuzzerTestOneInput:
//
//   NAME DIR_OR_FILE...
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
#include <string>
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
  const std::string name = argc > 0 ? fs::path(argv[0]).filename().string() : "corpus_replay";
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    if (!collect(argv[i], inputs)) {
      std::fprintf(stderr, "%s: cannot read %s\n", name.c_str(), argv[i]);
      return 1;
    }
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "%s: no inputs\n", name.c_str());
    return 1;
  }
  for (const auto& path : inputs) {
    if (!replay(path)) {
      std::fprintf(stderr, "%s: cannot read %s\n", name.c_str(), path.string().c_str());
      return 1;
    }
  }
  std::printf("%s: %zu inputs, no finding\n", name.c_str(), inputs.size());
  return 0;
}
