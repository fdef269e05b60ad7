/*
 * Removes knots from B-splines held in plain arrays, and converts such knots to an expanded vector
 * or a kernel partition. Removal expands the knots into a scratch `FullKnots`, reworks the control
 * rows, and carries the outcome back as lower multiplicities and counts. `PlainKnots` passes by
 * value but points into its owner's arrays, so these change in place, while the new counts reach
 * the owner only through the returned view.
 */
#include "polynomials/plain_spline.h"

#include <cstdint>

namespace norbel {
namespace {

// A negative multiplicity counts as none. Handed to `insert` in `expand`, it would convert to a
// huge size.
int copiesOf(PlainKnots const& knots, int i) { return std::max(knots.multiplicities[i], 0); }

/// How many knots the breaks before `end` hold.
std::int64_t knotsBefore(PlainKnots const& knots, int end) {
  std::int64_t count = 0;
  for (int i = 0; i < end; ++i) count += copiesOf(knots, i);
  return count;
}

// Four cubic points need 4 + 3 + 1 = 8 knots: multiplicities 4, 4 are full form, while 3, 3 hold 6
// and lack one copy at each end.
bool isFullForm(PlainKnots const& knots) {
  return knotsBefore(knots, knots.breakCount) == std::int64_t{knots.pointCount} + knots.degree + 1;
}

std::vector<double> expand(PlainKnots const& knots, bool repeatFirst, bool repeatLast) {
  std::vector<double> expanded;
  if (knots.breakCount < 1) return expanded;
  expanded.reserve(knotsBefore(knots, knots.breakCount) + 2);
  if (repeatFirst) expanded.push_back(knots.values[0]);
  for (int i = 0; i < knots.breakCount; ++i) {
    expanded.insert(expanded.end(), copiesOf(knots, i), knots.values[i]);
  }
  if (repeatLast) expanded.push_back(knots.values[knots.breakCount - 1]);
  return expanded;
}

/// The knots expanded to full form, whichever form they are stored in.
struct FullKnots {
  explicit FullKnots(PlainKnots const& knots)
      : addedAtEachEnd(isFullForm(knots) ? 0 : 1),
        values(expand(knots, addedAtEachEnd > 0, addedAtEachEnd > 0)),
        pointCount(static_cast<int>(values.size()) - knots.degree - 1) {
    // The knots must imply more points than the degree and no more than are stored, so that a
    // removal stays within the rows. Otherwise the domain stays [0, 0], and as no value is both
    // above and below 0, `lowerBreak` and `thinBreaks` leave each break alone.
    if (knots.degree >= 0 && pointCount > knots.degree && pointCount <= knots.pointCount) {
      low = values[knots.degree];
      high = values[pointCount];
    }
  }

  // The next three are initialised in this order, each from those before it, so their declarations
  // must not be swapped.
  int addedAtEachEnd;
  std::vector<double> values;
  int pointCount;

  /// The domain, which is [0, 0] when the knots do not fit the control points.
  double low = 0.0;
  double high = 0.0;
};

/// Takes the copies that went off break i; returns whether they were its last.
bool takeCopies(PlainKnots& knots, int i, int removed) {
  knots.pointCount -= removed;
  knots.multiplicities[i] -= removed;
  return removed > 0 && knots.multiplicities[i] == 0;
}

// Compacts in place: `kept` never passes i, so no entry is overwritten before it is read.
// Multiplicities 4, 0, 2, 4 become 4, 2, 4.
void dropEmptyInnerBreaks(PlainKnots& knots) {
  int kept = 0;
  for (int i = 0; i < knots.breakCount; ++i) {
    if (knots.multiplicities[i] == 0 && i > 0 && i < knots.breakCount - 1) continue;
    knots.values[kept] = knots.values[i];
    knots.multiplicities[kept++] = knots.multiplicities[i];
  }
  knots.breakCount = kept;
}

bool requireRemovable(PlainKnots const& knots, FullKnots const& full, RemovalRules const& rules,
                      int i, int times) {
  // The short circuits below read a value only for 0 < i < breakCount - 1. With at least one
  // break, an index too high fails `beforeEnd` alone and a negative one `afterStart` alone.
  bool const exists = i >= 0 && i < knots.breakCount;
  bool const beforeEnd = i < knots.breakCount - 1 && (i <= 0 || knots.values[i] < full.high);
  bool const hasCopies = !exists || times <= knots.multiplicities[i];
  bool const afterStart = i > 0 && (!beforeEnd || knots.values[i] > full.low);
  require(beforeEnd, rules.notBeforeEnd);
  require(hasCopies, rules.tooManyCopies);
  require(afterStart, rules.notAfterStart);
  return beforeEnd && hasCopies && afterStart;
}

}  // namespace

double* PlainKnots::newKnotVector(bool full) const {
  // The test of `breakCount` must precede the read, because without breaks the last index is -1.
  auto const isShort = [&](int i) {
    return full && breakCount > 0 && multiplicities[i] != degree + 1;
  };
  std::vector<double> const expanded = expand(*this, isShort(0), isShort(breakCount - 1));
  auto* const array = new double[expanded.size()];
  std::ranges::copy(expanded, array);
  return array;
}

Gk_Partition PlainKnots::partition(double tolerance) const {
  return {degree, values, breakCount, multiplicities, breakCount, isFullForm(*this), tolerance};
}

PlainKnots lowerBreak(PlainKnots knots, ControlRows rows, RemovalRules const& rules, int i,
                      int times) {
  FullKnots full(knots);
  if (!requireRemovable(knots, full, rules, i, times)) return knots;

  // The index of the break's last copy in the expanded knots. Cubic multiplicities 3, 2, 3 expand
  // to 4, 2, 4, so break 1 ends at 1 + 5 - 1 = 5.
  int const last = full.addedAtEachEnd + static_cast<int>(knotsBefore(knots, i + 1)) - 1;
  RepeatedKnot const knot{knots.values[i], last, knots.multiplicities[i]};
  int const removed = removeKnot(knots.degree, full.pointCount, full.values.data(), rows,
                                 rules.atTolerance, knot, times);
  if (takeCopies(knots, i, removed)) dropEmptyInnerBreaks(knots);
  return knots;
}

PlainKnots thinBreaks(PlainKnots knots, ControlRows rows, RemovalRules const& rules) {
  if (knots.breakCount < 3) return knots;
  // Only here: an abort in the sweep would leave the gap open.
  Gk_ErrMgr::checkAbort();

  FullKnots full(knots);
  KnotRemoval removal(knots.degree, full.pointCount, full.values.data(), rows, rules.atTolerance);
  // Follows the last copy of the previous break while the knots shrink. For cubic multiplicities
  // 3, 2, 3 it starts at 3; break 1 then ends at 5, and at 4 once a copy has gone.
  int last = full.addedAtEachEnd + copiesOf(knots, 0) - 1;
  bool previousWent = false;
  bool anyWent = false;
  for (int i = 1; i < knots.breakCount - 1; ++i) {
    int const copies = copiesOf(knots, i);
    RepeatedKnot const knot{knots.values[i], last + copies, copies};
    bool const isTried = !previousWent && full.low < knot.value && knot.value < full.high;
    int const removed = isTried ? removal.remove(knot, copies - rules.copiesKeptByThinning) : 0;
    previousWent = takeCopies(knots, i, removed);
    anyWent |= previousWent;
    last = knot.last - removed;
  }
  removal.finish();

  // Empty breaks are dropped only after the sweep, because the loop indexes the arrays by their
  // old positions.
  if (anyWent) dropEmptyInnerBreaks(knots);
  return knots;
}

}  // namespace norbel
