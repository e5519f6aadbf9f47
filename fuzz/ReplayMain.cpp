// Runs a fuzz target over files instead of under libFuzzer: every file named
// on the command line, and every file in every folder named there (in name
// order), is handed to LLVMFuzzerTestOneInput once. A missing folder is no
// error, but finding no input at all is. The test suite runs each target this way over its seed corpus and
// its crash reproducers.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void runFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A copy of exactly the file's size, so that a read past the end is seen.
  std::vector<std::uint8_t> input(bytes.begin(), bytes.end());
  LLVMFuzzerTestOneInput(input.data(), input.size());
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t count = 0;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path path = argv[i];
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
      std::vector<std::filesystem::path> files;
      for (const auto& entry : std::filesystem::directory_iterator(path, ec))
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') files.push_back(entry.path());
      std::sort(files.begin(), files.end());
      for (const auto& file : files) {
        runFile(file);
        ++count;
      }
    } else if (std::filesystem::is_regular_file(path, ec)) {
      runFile(path);
      ++count;
    }
  }
  std::printf("replayed %zu inputs\n", count);
  // A target replayed over nothing tests nothing: its seed corpus is missing.
  return count > 0 ? 0 : 1;
}
