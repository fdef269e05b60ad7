/*
 * Makes knot partitions whose two end breaks repeat degree times, and tests a partition and point
 * count for that shape.
 */
#include "PrivateInterfaces/clamped_knots.h"

#include <norbel/base/small_array.h>

#include <cmath>

namespace norbel {

Gk_Partition segmentKnots(Gk_Domain const& range, int degree) {
  Gk_Partition knots(degree, Gk_Def::FuzzKnot);
  knots.insert(range.low(), degree);
  knots.insert(range.high(), degree);
  return knots;
}

// The values 0, 1, 2 with an inner multiplicity of 1 give multiplicities 3, 1, 3. Fewer than two
// values, a step within the fuzz or a non-finite value gives a partition without breaks.
Gk_Partition cubicKnots(std::span<double const> values, int innerMultiplicity) {
  constexpr int kUsualCount = 32;
  int const count = static_cast<int>(values.size());
  SmallArray<Gk_BreakPt, kUsualCount> breaks(count);
  for (int i = 0; i < count; ++i) {
    bool const ascends = i == 0 || values[i] - values[i - 1] > Gk_Def::FuzzKnot;
    if (count < 2 || !ascends || !std::isfinite(values[i])) return {kCubic, Gk_Def::FuzzKnot};
    breaks[i] = {values[i], i == 0 || i == count - 1 ? kCubic : innerMultiplicity};
  }
  return {kCubic, breaks, Gk_Def::FuzzKnot};
}

bool endsAtItsEndPoints(Gk_Partition const& knots, int pointCount) {
  if (!knots.hasSpan() || pointCount != knots.pointCount()) return false;
  int const p = knots.degree();
  // With p knots at each end, knots p − 1 and p bound the first span.
  auto const isSpan = [&](int k) { return knots.knot(k) - knots.knot(k - 1) > knots.tolerance(); };
  return knots.breaks().front().multiplicity == p && knots.breaks().back().multiplicity == p &&
         isSpan(p) && isSpan(pointCount - 1);
}

}  // namespace norbel
