/*
 * Collects benchmark rows, runs them and reports whether they meet their targets. The constructors
 * of Row and QueryRow only file an entry in one of two lists; nothing is prepared until main has
 * dropped the entries that the filter leaves out. measure then compares the best time per
 * operation of two sides, while measureQueries times single queries and judges how those times
 * spread. The exit code is 0 when all rows pass, 1 after a miss or a wrong answer, and 2 when the
 * filter leaves no entry.
 */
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
  // A static inside the function is built on first use, so rows in other source files can register
  // during static initialization, whichever file comes first.
  static std::vector<Entry> all;
  return all;
}

/// The best that one side has done so far, per operation.
struct Best {
  double nanoseconds = std::numeric_limits<double>::infinity();
  double allocations = 0.0;

  void run(Side const& side) {
    if (side.prepare) side.prepare();
    std::size_t const allocationsBefore = allocationCount();
    auto const start = Clock::now();
    side.run();
    std::chrono::duration<double, std::nano> const time = Clock::now() - start;
    nanoseconds = std::min(nanoseconds, time.count() / side.operations);
    // Unlike the time, this keeps the latest round, not the least. What a side allocates only in
    // its first round therefore drops out, except with `--once`, where that round is the only one.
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
  // The sides take turns, so that a slow phase of the machine touches both. Rounds go on until
  // there are at least 7 and 500 ms have passed: a pair that takes 200 ms runs 7 times, one that
  // takes 1 ms about 500 times.
  do {
    measured.run(workload.measured);
    reference.run(workload.reference);
  } while (!once && (++rounds < kLeastRounds || Clock::now() < deadline));

  double const ratio = measured.nanoseconds / reference.nanoseconds;
  // The heap rule holds even with `once`: unless the row allows any use, a single allocation in
  // the last round is a miss.
  bool const ok =
      (once || ratio <= entry.target) && (entry.heap == Heap::kAny || measured.allocations == 0.0);
  std::printf("%-44s %12.1f %12.1f %7.2f %7.2f %9.2f  %s\n", entry.name.c_str(),
              measured.nanoseconds, reference.nanoseconds, ratio, entry.target,
              measured.allocations, !ok ? "MISS" : (once ? "ran" : "ok"));
  std::fflush(stdout);
  return ok;
}

struct QueryEntry {
  std::string name;
  Spread target;
  std::function<Queries()> prepare;
};

std::vector<QueryEntry>& queryEntries() {
  static std::vector<QueryEntry> all;
  return all;
}

constexpr int kQueryRounds = 5;

/// The least time of each query over the rounds, in nanoseconds, less that of an empty call.
void queryTimes(std::function<void(int)> const& run, int count, double overhead,
                std::vector<double>& times) {
  // A round passes over all queries before any is repeated, so the timings of one query lie apart
  // and a brief disturbance rarely spoils them all.
  for (int k = 0; k < count; ++k) {
    auto const start = Clock::now();
    run(k);
    std::chrono::duration<double, std::nano> const time = Clock::now() - start;
    // The floor of 1 ns keeps a query quicker than the overhead from counting as zero or negative,
    // and so keeps the ratios finite. With an overhead of 20 ns, 45 ns counts as 25 and 15 ns as
    // 1.
    times[k] = std::min(times[k], std::max(time.count() - overhead, 1.0));
  }
}

/// The time of an empty call through the same function type, the least of many.
double callOverhead() {
  std::function<void(int)> const empty = [](int k) { keep(k); };
  double least = std::numeric_limits<double>::infinity();
  for (int k = 0; k < 10000; ++k) {
    auto const start = Clock::now();
    empty(k);
    std::chrono::duration<double, std::nano> const time = Clock::now() - start;
    least = std::min(least, time.count());
  }
  return least;
}

double quantile(std::vector<double> values, double fraction) {
  // An empty list gives NaN, which fails every `<=` against a target, so a query row with nothing
  // to judge is a miss unless it runs once. Otherwise the index is rounded down: 0.99 of 200
  // values is 197.01, so index 197. The vector is a copy because nth_element reorders it.
  if (values.empty()) return std::numeric_limits<double>::quiet_NaN();
  auto const at = values.begin() + static_cast<std::ptrdiff_t>(fraction * (values.size() - 1));
  std::nth_element(values.begin(), at, values.end());
  return *at;
}

bool measureQueries(QueryEntry const& entry, bool once) {
  Queries const queries = entry.prepare();
  if (!queries.answerIsRight) {
    std::printf("%-44s WRONG ANSWER\n", entry.name.c_str());
    return false;
  }
  double const overhead = callOverhead();
  int const count = queries.count;
  std::vector<double> measured(count, std::numeric_limits<double>::infinity());
  std::vector<double> reference = measured;
  for (int round = 0; round < (once ? 1 : kQueryRounds); ++round) {
    queryTimes(queries.measured, count, overhead, measured);
    queryTimes(queries.reference, count, overhead, reference);
  }
  std::vector<double> ratios;
  for (int k = 0; k < count; ++k) {
    // Queries that the reference gets wrong are left out of the ratios, but they still count for
    // the tail and the slowest time, which look at the measured side alone.
    if (queries.referenceIsRight[k]) ratios.push_back(measured[k] / reference[k]);
  }
  double const median = quantile(ratios, 0.5);
  double const tail = quantile(measured, 0.99) / quantile(measured, 0.5);
  double const slowest = *std::max_element(measured.begin(), measured.end()) / 1000.0;
  Spread const& target = entry.target;
  bool const ok = once || (median <= target.medianRatio && tail <= target.tailRatio &&
                           slowest <= target.slowestMicroseconds);
  std::printf("%-44s %7.2f %7.2f %7.2f %7.2f %10.1f %9.1f %6d %6zu  %s\n", entry.name.c_str(),
              median, target.medianRatio, tail, target.tailRatio, slowest,
              target.slowestMicroseconds, count, ratios.size(),
              !ok ? "MISS" : (once ? "ran" : "ok"));
  std::fflush(stdout);
  return ok;
}

}  // namespace

QueryRow::QueryRow(std::string name, Spread target, std::function<Queries()> prepare) {
  queryEntries().push_back({std::move(name), target, std::move(prepare)});
}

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
  auto& queryEntries = bench::queryEntries();
  // Any part of a name matches, and an empty filter matches every name. If several filters are
  // given, the last one counts.
  auto const isLeftOut = [&](auto const& e) { return e.name.find(filter) == std::string::npos; };
  std::erase_if(entries, isLeftOut);
  std::erase_if(queryEntries, isLeftOut);
  if (entries.empty() && queryEntries.empty()) {
    std::fputs("no workload's name holds the filter\n", stderr);
    return 2;
  }

  bench::warmHeap();
  bool allOk = true;
  if (!entries.empty()) {
    std::printf("%-44s %12s %12s %7s %7s %9s\n", "workload", "ns/op", "reference", "ratio",
                "target", "allocs/op");
  }
  // `&=` does not short-circuit, so the remaining rows still run after a miss.
  for (auto const& entry : entries) allOk &= bench::measure(entry, once);
  if (!queryEntries.empty()) {
    std::printf("\n%-44s %7s %7s %7s %7s %10s %9s %6s %6s\n", "query by query", "median", "target",
                "p99/med", "target", "slowest us", "target", "count", "judged");
  }
  for (auto const& entry : queryEntries) allOk &= bench::measureQueries(entry, once);
  return allOk ? 0 : 1;
}
