#pragma once

#include <norbel/bspline/KVORBSplineDef.h>
#include <norbel/export.h>

namespace norbel {

/// Makes a curve tangent-continuous (G1) at its joints: the inner breaks whose multiplicity is the
/// degree. The repairs change the shape, and round off real corners too.
template <class Kind>
class NORBEL_API DiscUtil {
 public:
  using Element = typename Kind::Element;
  using Point = typename Kind::Point;

  /// Works on the caller's definition; on a null or empty one nothing happens and every test is
  /// false. Up to a deviation ratio of `ratioTolerance` a joint counts as smooth.
  DiscUtil(BSplineDef<Kind>* definition, double ratioTolerance)
      : ratioTolerance_(ratioTolerance), definition_(definition) {}

  /// `makeG1KnotRemoval`, then `makeG1BezFootTweak`.
  void makeG1();

  /// Takes from every joint of a non-rational curve one knot and its control point, wherever that
  /// lies. The result has storage of its own, so other holders keep the old curve.
  void makeG1KnotRemoval();

  /// Moves the control point of every joint that is not smooth onto the chord of its neighbours,
  /// and that of the seam when `isG1AtSeam()`: in place, for every holder. Weights stay.
  void makeG1BezFootTweak();

  /// Whether the curve is periodic, clamped at its first and last control point, closed there
  /// within `Gk_Def::FuzzPos`, and smooth.
  bool isG1AtSeam() const;

  /// Replaces a curve of degree 0 or 1 by the straight, open span between its end points.
  void removeFirstOrderKnots();

  /// The distance of b from the line through a and c, over the distance from a to c. Where that is
  /// below `Gk_Def::FuzzPos` it is reported, and the ratio is 0.
  static double getDeviationRatio(Point const& a, Point const& b, Point const& c);

  /// Moves b to the homogeneous blend of a and c at t, and leaves it its weight.
  static void modifyBezPoints(Element const& a, Element& b, Element const& c, double t);

 protected:
  bool hasCurve() const { return definition_ && !definition_->isEmpty(); }

  double ratioTolerance_;
  BSplineDef<Kind>* definition_;
};

extern template class DiscUtil<Weighted2D>;
extern template class DiscUtil<Weighted3D>;

}  // namespace norbel

using KVORBSplineDiscUtil2D = norbel::DiscUtil<norbel::Weighted2D>;

/// The repair of a space curve, which can also tell whether it is needed.
class NORBEL_API KVORBSplineDiscUtil3D : public norbel::DiscUtil<norbel::Weighted3D> {
 public:
  using DiscUtil::DiscUtil;

  /// The sine of the turn from the leg a → b to the leg b → c. It is 1 for more than a right angle,
  /// and for a leg no longer than the ratio tolerance.
  double getAngDeviationRatio(KVORPoint3D const& a, KVORPoint3D const& b,
                              KVORPoint3D const& c) const;

  /// Whether at every joint both ratios are within the tolerance.
  bool isG1AtAllKnotDegreeMultiplicities() const;
};
