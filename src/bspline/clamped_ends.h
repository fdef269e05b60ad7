#pragma once

#include <norbel/bspline/KVORBSplineDef.h>

namespace norbel {

/// Whether the first and the last break and control point of a spline are those of its two ends.
/// `isClampedEnds` also admits idle knots and points beyond them.
template <class Kind>
bool endsAtItsEndPoints(BSplineDef<Kind> const& spline) {
  if (spline.isEmpty()) return false;
  Gk_Partition const& knots = spline.knots();
  int const p = knots.degree();
  int const last = knots.pointCount() - 1;
  auto const isSpan = [&](int k) { return knots.knot(k) - knots.knot(k - 1) > knots.tolerance(); };
  return knots.breaks().front().multiplicity == p && knots.breaks().back().multiplicity == p &&
         isSpan(p) && isSpan(last) && spline.controlPoints().size() == last + 1;
}

}  // namespace norbel
