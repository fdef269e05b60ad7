#include "harness.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <string_view>
#include <vector>

namespace bench {
namespace {

constexpr int kLeastRounds = 7;
constexpr std::chrono::milliseconds kLeastTimePerRow{500};

using Clock = std::chrono::steady_clock;

struct Entry {
  std::string name;
  double target;
  Heap heap;
  std::function<Workload()> prepare;
};

std::vector<Entry>& entries() {
  static std::vector<Entry> all;
  return all;
}

/// The best that one side has done so far, per operation.
struct Best {
  double nanoseconds = std::numeric_limits<double>::infinity();
  double allocations = 0.0;

  void run(Side const& side) {
    std::size_t const allocationsBefore = allocationCount();
    auto const start = Clock::now();
    side.run();
    std::chrono::duration<double, std::nano> const time = Clock::now() - start;
    nanoseconds = std::min(nanoseconds, time.count() / side.operations);
    allocations = static_cast<double>(allocationCount() - allocationsBefore) / side.operations;
  }
};

/// Prints the row; false for a wrong answer or a miss. With `once` the time is not judged.
bool measure(Entry const& entry, bool once) {
  Workload const workload = entry.prepare();
  if (!workload.answerIsRight) {
    std::printf("%-44s WRONG ANSWER\n", entry.name.c_str());
    return false;
  }

  Best measured, reference;
  auto const deadline = Clock::now() + kLeastTimePerRow;
  int rounds = 0;
  do {
    measured.run(workload.measured);
    reference.run(workload.reference);
  } while (!once && (++rounds < kLeastRounds || Clock::now() < deadline));

  double const ratio = measured.nanoseconds / reference.nanoseconds;
  bool const ok =
      (once || ratio <= entry.target) && (entry.heap == Heap::kAny || measured.allocations == 0.0);
  std::printf("%-44s %12.1f %12.1f %7.2f %7.2f %9.2f  %s\n", entry.name.c_str(),
              measured.nanoseconds, reference.nanoseconds, ratio, entry.target,
              measured.allocations, !ok ? "MISS" : (once ? "ran" : "ok"));
  std::fflush(stdout);
  return ok;
}

}  // namespace

Row::Row(std::string name, double target, Heap heap, std::function<Workload()> prepare) {
  entries().push_back({std::move(name), target, heap, std::move(prepare)});
}

}  // namespace bench

int main(int argc, char** argv) {
  bool once = false;
  std::string_view filter;
  for (std::string_view const argument : std::vector<std::string_view>(argv + 1, argv + argc)) {
    if (argument == "--once") {
      once = true;
    } else {
      filter = argument;
    }
  }

  auto& entries = bench::entries();
  std::erase_if(entries, [&](auto const& e) { return e.name.find(filter) == std::string::npos; });
  if (entries.empty()) {
    std::fputs("no workload's name holds the filter\n", stderr);
    return 2;
  }

  std::printf("%-44s %12s %12s %7s %7s %9s\n", "workload", "ns/op", "reference", "ratio", "target",
              "allocs/op");
  bool allOk = true;
  for (auto const& entry : entries) allOk &= bench::measure(entry, once);
  return allOk ? 0 : 1;
}
