#pragma once

#include <norbel/base/gk_domain.h>
#include <norbel/bspline/KVORBSpline.h>
#include <norbel/export.h>

#include <utility>

namespace norbel {

/// Cuts pieces out of a B-spline. A piece is not periodic and has storage of its own; at an end
/// that was not cut it keeps the spline's outer knots.
template <class Kind>
class NORBEL_API SplitUtil {
 public:
  using Spline = BSpline<Kind>;

  /// Shares the spline's storage: cutting refines it for every holder, and keeps its shape.
  explicit SplitUtil(Spline spline) : spline_(std::move(spline)) {}

  /// Gives `left` the piece up to t and `right` the piece from t; an output whose piece is empty
  /// stays as it is. A t within the knot tolerance of a break parts there, and the break stays
  /// where it is. False, with no change, for a periodic spline.
  bool split(double t, Spline& left, Spline& right);

  /// The piece over `range`, cut as `split` cuts. A range that leaves the domain is reported, and
  /// gives what lies inside; on a periodic spline it may cross the seam, and gives at most one
  /// period. For the whole domain of a 3D curve the result is the held curve itself, shared and
  /// with its flag.
  [[nodiscard]] Spline subset(Gk_Domain const& range);

 private:
  Spline spline_;
};

extern template class SplitUtil<Weighted2D>;
extern template class SplitUtil<Weighted3D>;
extern template class SplitUtil<Rows3D>;

}  // namespace norbel

using KVORBSplineSplitUtilWeight2D = norbel::SplitUtil<norbel::Weighted2D>;
using KVORBSplineSplitUtilWeight3D = norbel::SplitUtil<norbel::Weighted3D>;
using KVORBSplineSplitUtilPolygonWeight3D = norbel::SplitUtil<norbel::Rows3D>;
