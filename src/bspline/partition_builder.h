#pragma once

#include <norbel/bspline/gk_partition.h>

#include <algorithm>
#include <limits>

namespace norbel {

/// Writes the breaks of a knot vector that has none, in ascending order and with their knots, in
/// one pass and with room made once.
class PartitionBuilder {
 public:
  /// Room for at most that many breaks and knots.
  PartitionBuilder(Gk_Partition& knots, int mostBreaks, int mostKnots) : knots_(knots) {
    knots.breaks_.resizeForOverwrite(mostBreaks);
    knots.lastKnots_.resizeForOverwrite(mostBreaks);
    knots.knots_.resizeForOverwrite(mostKnots);
    nextBreak_ = knots.breaks_.data();
    nextLast_ = knots.lastKnots_.data();
    firstKnot_ = nextKnot_ = knots.knots_.data();
  }

  PartitionBuilder(PartitionBuilder const&) = delete;
  PartitionBuilder& operator=(PartitionBuilder const&) = delete;

  /// Cuts the arrays to what was appended.
  ~PartitionBuilder() {
    int const breakCount = static_cast<int>(nextBreak_ - knots_.breaks_.data());
    knots_.breaks_.resize(breakCount);
    knots_.lastKnots_.resize(breakCount);
    knots_.knots_.resize(static_cast<int>(nextKnot_ - firstKnot_));
  }

  /// The value of the last break, or NaN before the first.
  double lastValue() const {
    return nextBreak_ == knots_.breaks_.data() ? std::numeric_limits<double>::quiet_NaN()
                                               : nextBreak_[-1].value;
  }

  /// Raises the last break to `multiplicity` unless it has as many knots.
  void raiseLast(int multiplicity) {
    Gk_BreakPt& last = nextBreak_[-1];
    if (multiplicity <= last.multiplicity) return;
    nextKnot_ = std::fill_n(nextKnot_, multiplicity - last.multiplicity, last.value);
    last.multiplicity = multiplicity;
    nextLast_[-1] = static_cast<int>(nextKnot_ - firstKnot_) - 1;
  }

  /// One more knot at the last break.
  void addToLast() {
    *nextKnot_++ = nextBreak_[-1].value;
    ++nextBreak_[-1].multiplicity;
    ++nextLast_[-1];
  }

  /// A break after the last one; a negative multiplicity counts as 0.
  void append(Gk_BreakPt const& added) {
    int const multiplicity = std::max(added.multiplicity, 0);
    *nextBreak_++ = {added.value, multiplicity};
    if (multiplicity == 1) {  // Most are, and spare the set-up of a loop.
      *nextKnot_++ = added.value;
    } else {
      nextKnot_ = std::fill_n(nextKnot_, multiplicity, added.value);
    }
    *nextLast_++ = static_cast<int>(nextKnot_ - firstKnot_) - 1;
  }

 private:
  Gk_Partition& knots_;
  Gk_BreakPt* nextBreak_;
  int* nextLast_;
  double* firstKnot_;
  double* nextKnot_;
};

}  // namespace norbel
