#pragma once

#include <cstdint>

// Bisection over ascending values: the knots of a spline, the breaks of a piecewise curve, or
// records ordered by one of their fields.
namespace norbel {

/// Asks for the memory of `count` records from index `first` of `records` on, which need not all
/// lie within the array.
template <class Record>
inline void fetchRecords(Record const* records, int first, int count) {
  constexpr std::uintptr_t kLine = 64;
  auto const begin = reinterpret_cast<std::uintptr_t>(records) + first * sizeof(Record);
  std::uintptr_t const end = begin + count * sizeof(Record);
  for (std::uintptr_t at = begin & ~(kLine - 1); at < end; at += kLine) {
    __builtin_prefetch(reinterpret_cast<void const*>(at));
  }
}

/// Beyond this many values an array is taken to lie outside the first caches.
constexpr int kCachedValues = 2048;

/// What a search may fetch beside its values: nothing.
struct NothingBeside {
  void operator()(int, int) const {}
};

/// Once the values left to search are this few, a search asks for what lies beside them.
constexpr unsigned kNearWindow = 16;

/// One step of the halving in a large array, which lies beyond the first caches. Each probe then
/// waits on memory, and its outcome picks one of two values for the next probe: asking for both at
/// once lets their fetches overlap this wait.
template <class Value, class IsBefore>
inline void halveAhead(Value const*& base, unsigned& left, IsBefore const& isBefore) {
  unsigned const half = left / 2;  // Unsigned, so that halving is a shift.
  unsigned const nextHalf = (left - half) / 2;
  __builtin_prefetch(base + nextHalf);
  __builtin_prefetch(base + half + nextHalf);
  base += isBefore(base[half]) ? half : 0;
  left -= half;
}

/// As `lastBefore`, for a large array. When at most `kNearWindow` values are left, from index
/// `first` on, `fetchBeside(first, count)` may ask for the records that belong to them, which then
/// arrive with the last values. Kept out of line, so that the loop for small arrays stays small
/// where it is inlined.
template <class Value, class IsBefore, class FetchBeside>
[[gnu::noinline]] Value const* lastBeforeInLarge(Value const* values, int count, IsBefore isBefore,
                                                 FetchBeside fetchBeside) {
  Value const* base = values;
  auto left = static_cast<unsigned>(count);
  while (left > kNearWindow) halveAhead(base, left, isBefore);
  fetchBeside(static_cast<int>(base - values), static_cast<int>(left));
  while (left > 1) halveAhead(base, left, isBefore);
  return base;
}

/// The last of the `count` values from `values` for which `isBefore` holds, or `values` itself
/// when that is none of them but the first; `isBefore` must hold for a prefix of them. The first
/// value is not tested. The halving has no branch, since its outcome could not be predicted. In a
/// large array, `fetchBeside` is told where the last few values lie, as `lastBeforeInLarge` says.
template <class Value, class IsBefore, class FetchBeside = NothingBeside>
inline Value const* lastBefore(Value const* values, int count, IsBefore isBefore,
                               FetchBeside fetchBeside = {}) {
  if (count > kCachedValues) [[unlikely]] {
    return lastBeforeInLarge(values, count, isBefore, fetchBeside);
  }
  Value const* base = values;
  while (count > 1) {
    int const half = count / 2;
    base += isBefore(base[half]) ? half : 0;
    count -= half;
  }
  return base;
}

/// How many of the leading `count` values satisfy `isBefore`, which holds for a prefix of them.
template <class Value, class IsBefore, class FetchBeside = NothingBeside>
inline int leadingCount(Value const* values, int count, IsBefore isBefore,
                        FetchBeside fetchBeside = {}) {
  if (count <= 0) return 0;
  Value const* const last = lastBefore(values, count, isBefore, fetchBeside);
  return static_cast<int>(last - values) + (isBefore(*last) ? 1 : 0);
}

}  // namespace norbel
