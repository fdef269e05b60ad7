// Feeds each file of the given folders to the target once, in name order, as the fuzzer would, and
// fails on an input that takes longer than `-timeout=` seconds. A broken invariant or a sanitizer
// ends the run by itself.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size);

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  double limit = 1.0;
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    std::string_view const argument = argv[i];
    if (argument.starts_with("-timeout=")) {
      limit = std::atof(argv[i] + 9);
    } else if (fs::is_directory(argument)) {
      for (fs::directory_entry const& entry : fs::directory_iterator(argument)) {
        if (entry.is_regular_file()) inputs.push_back(entry.path());
      }
    } else {
      inputs.emplace_back(argument);
    }
  }
  std::ranges::sort(inputs);
  if (inputs.empty()) {
    std::fprintf(stderr, "replay: no inputs\n");
    return 1;
  }

  int slow = 0;
  for (fs::path const& input : inputs) {
    std::ifstream file(input, std::ios::binary);
    std::string const bytes{std::istreambuf_iterator<char>(file), {}};
    std::fprintf(stderr, "replay: %s\n", input.c_str());
    auto const start = std::chrono::steady_clock::now();
    LLVMFuzzerTestOneInput(reinterpret_cast<std::uint8_t const*>(bytes.data()), bytes.size());
    std::chrono::duration<double> const taken = std::chrono::steady_clock::now() - start;
    if (taken.count() > limit) {
      std::fprintf(stderr, "replay: %s took %.2f s\n", input.c_str(), taken.count());
      ++slow;
    }
  }
  std::fprintf(stderr, "replay: %zu inputs, %d too slow\n", inputs.size(), slow);
  return slow ? 1 : 0;
}
