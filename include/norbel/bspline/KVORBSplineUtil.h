#pragma once

#include <norbel/bspline/KVORBSplineDef.h>
#include <norbel/bspline/kinds.h>
#include <norbel/export.h>

#include <utility>

namespace norbel {

/// Turns a point near a curve into a parameter, by way of the nearest place on the control polygon.
/// A polygon without a leg of any length counts as its first point, and the empty definition gives
/// 0 and a zero point. A polygon whose largest coordinate lies below 2^−10 or at 2^65 and beyond,
/// where squares of coordinates overflow or vanish, is searched as a copy brought to a size between
/// 1 and 2 by an exact power of two, with the point; it is measured only where the point lies at
/// such a size, or where the search finds no place or no finite distance. Nothing else is
/// allocated.
template <class Kind>
class NORBEL_API BSplineUtil {
 public:
  using Element = typename Kind::Element;
  using Point = typename Kind::Point;

  /// Shares the curve's storage, and only reads it.
  explicit BSplineUtil(BSplineDef<Kind> curve) : curve_(std::move(curve)) {}

  /// Where to start inverting `point`: the Greville abscissae, blended as the place blends the
  /// control points. `place`, unless null, receives that weighted point.
  double guessKnotValue(Point const& point, Element* place) const;

  /// The knot whose single insertion makes that place a control point.
  double findKnotToInsert(Point const& point, Element* place) const;

 private:
  BSplineDef<Kind> curve_;
};

extern template class BSplineUtil<Weighted2D>;
extern template class BSplineUtil<Weighted3D>;

}  // namespace norbel

using KVORBSplineUtil2D = norbel::BSplineUtil<norbel::Weighted2D>;
using KVORBSplineUtil3D = norbel::BSplineUtil<norbel::Weighted3D>;
