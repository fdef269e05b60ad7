#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Machines are noisy, so every figure is a ratio from one run: the library against a reference, or
// one size against another. The two sides take turns, and each counts with its best time.
namespace bench {

/// One side of a comparison: a batch of work, and how many operations it stands for. `prepare`,
/// when given, runs before each batch and is not timed: it gives the batch fresh input where the
/// work uses its input up, as an edit in place does.
struct Side {
  double operations;
  std::function<void()> run;
  std::function<void()> prepare = {};
};

/// A prepared comparison. Its functions own the data that they work on.
struct Workload {
  bool answerIsRight;  ///< Whether the library's answer agreed with the reference's.
  Side measured;
  Side reference;
};

enum class Heap { kAny, kNone };

/// A row of the table. It enlists itself, so define it as a static.
struct Row {
  /// `name` is "area/workload". `target` bounds the measured time per operation, in units of the
  /// reference's. With `Heap::kNone` the measured side must not allocate.
  Row(std::string name, double target, Heap heap, std::function<Workload()> prepare);
};

/// A comparison made query by query, for workloads whose queries differ widely in cost: each query
/// is timed alone on both sides, so that the median ratio, the tail and the slowest query show.
struct Queries {
  bool answerIsRight;  ///< Whether every answer of the library was right.
  int count;
  std::function<void(int)> measured;  ///< Answers query k.
  std::function<void(int)> reference;
  /// Where the reference answers right: the median ratio is taken over these queries alone.
  std::vector<bool> referenceIsRight;
};

/// The bounds of a `QueryRow`: of the median, over the queries that the reference answers right,
/// of the ratio of each query's time to the reference's; of the 99th percentile of the library's
/// times to their median; and of the library's slowest query, in microseconds.
struct Spread {
  double medianRatio;
  double tailRatio;
  double slowestMicroseconds;
};

/// A row of the table of spreads. It enlists itself, so define it as a static.
struct QueryRow {
  QueryRow(std::string name, Spread target, std::function<Queries()> prepare);
};

/// Keeps the compiler from dropping the computation of a value.
template <class T>
void keep(T const& value) {
  benchmark::DoNotOptimize(value);
}

/// Brings malloc into the state that a converter's heap reaches once it has freed a large block.
void warmHeap();

/// The calls of `operator new` so far.
std::size_t allocationCount();

/// While one of these lives, allocations and frees keep a count of the bytes in use, which
/// `heapBytesInUse` reads: two readings within its life differ by what was allocated and not freed
/// in between. Timed calls run without one, so that they pay only for the count of calls.
struct HeapBytesTracked {
  HeapBytesTracked();
  ~HeapBytesTracked();
  HeapBytesTracked(HeapBytesTracked const&) = delete;
  HeapBytesTracked& operator=(HeapBytesTracked const&) = delete;
};
std::size_t heapBytesInUse();

}  // namespace bench
