#pragma once

#include <norbel/base/gk_linmap.h>
#include <norbel/curves/KVORBaseCurve.h>
#include <norbel/curves/KVORCurveDef.h>
#include <norbel/export.h>

#include <memory>

namespace norbel {

template <int Dim>
class CurveIndex;

/// What a B-spline curve works out from its knots and control points once, for `invert`: compared
/// with them on every use, and worked out again when any of them has changed, whichever holder
/// changed it. A copy starts empty. Like every query, not safe from two threads at once.
template <int Dim>
class NORBEL_API CurveIndexCache {
 public:
  CurveIndexCache() noexcept;
  CurveIndexCache(CurveIndexCache const&) noexcept;
  CurveIndexCache& operator=(CurveIndexCache const&) noexcept;
  ~CurveIndexCache();

  /// The index of `spline` as it stands; null for one without a span or whose control points do
  /// not match its knots in number.
  CurveIndex<Dim> const* of(CurveSpline<Dim> const& spline) const;

 private:
  mutable std::unique_ptr<CurveIndex<Dim>> index_;
};

extern template class CurveIndexCache<2>;
extern template class CurveIndexCache<3>;

/// A B-spline as a curve object; make a `KVORBSCurve2D` or a `KVORBSCurve3D`. It shares knots and
/// control points with the definition that it is made from, and with its copies but not its clones.
/// An empty one reports when it is evaluated, inverted or snapped, and answers zero or false.
template <int Dim>
class NORBEL_API SplineCurve : public BaseCurve<Dim>, public BSCurveDef<Dim> {
 public:
  SplineCurve() = default;
  explicit SplineCurve(BSCurveDef<Dim> const& definition) : BSCurveDef<Dim>(definition) {}

  /// A periodic curve folds t into its domain; beyond an open end, the end span continues. A record
  /// without entries stays so.
  Point<Dim> eval(double t, CurveDerivatives<Dim>* derivatives = nullptr) const override;

  /// The nearest point of the curve, to within `Gk_Def::FuzzPos` (times the coordinates where those
  /// exceed 1), on curves whose weights are positive. A curve whose largest coordinate lies below
  /// 2^−10 or at 2^65 and beyond is first brought to a size between 1 and 2 by an exact power of
  /// two, and the point with it, unless that point would then not be finite: there the tolerance is
  /// relative to that coordinate, and the answer is that of the scaled curve, which has the same
  /// parameters. The curve's size is worked out only where the largest coordinate of the point, or
  /// the larger of those of the point and of the first try's foot, lies outside those sizes, or
  /// where that foot is not finite; so a huge curve inverted near the origin goes unscaled.
  ///
  /// The first try is Newton's method from the nearest place on the legs beside the nearest
  /// control point, its steps damped unless the curve bends gently towards `point`; it is neither
  /// clamped nor folded into the domain, and it stands when it lies that near `point` and, on an
  /// open curve, within the domain. A first try beyond the ends of an open curve, where only the
  /// continuation of an end span may pass through `point`, gives way to a descent within them, and
  /// an open curve answers within its domain. Otherwise
  /// every span whose Bézier points' box comes nearer becomes a Bézier piece; pieces are halved
  /// while the hull of one may hold a nearer point (its box, or its extent along and across the
  /// way to the answer, says when none can), and an end nearer than the best so far starts a new
  /// descent within the domain. A piece along which the signs of the distance's slope, in
  /// Bernstein form, change at most once is not halved: it is nearest at an end or at its one dip,
  /// which a descent within it finds unless the first try's foot lies there. A descent stops only
  /// once its step is small both in the parameter and in the move of the curve point, so that on a
  /// short steep span it goes on to the foot. The answer depends on the curve and the point alone.
  /// A record comes back with three entries, evaluated at the answer: where the first try stands,
  /// on the Bézier piece there, which agrees with `eval` to rounding.
  ///
  /// The first query after any knot or control point changed, through whichever holder, works out
  /// the Bézier points of every span and boxes over them and over the control points, which the
  /// curve keeps (some seven times the control points' own storage for a cubic); every query first
  /// compares all knots and control points with those they were worked out from, and then looks
  /// only at the control points and spans whose boxes come near. Without a span, or with control
  /// points that do not match the knots in number, it scans them all.
  double invert(Point<Dim> const& point,
                CurveDerivatives<Dim>* derivatives = nullptr) const override;

  /// Moves the control points as little as possible, for all their holders. Refuses a point that
  /// is more than 0.1 away, in weighted coordinates.
  bool snapToPoint(Point<Dim> const& point, double t) override;

  /// An estimate: the two chords from the ends of `range` to its middle.
  double length(Gk_Domain const& range) const override;

  /// The domain, also of an open curve.
  Gk_Domain principalRange() const override;

  /// Moves the control points, for all their holders.
  void apply(Morph<Dim> const& morph) override;

  /// Sets `box` to that of all control points, whatever the range.
  KVOIResult GetBoundingBox(Gk_Domain const& range, Box<Dim>& box) const override;

  /// An independent copy of all the knots, whatever the range.
  [[nodiscard]] Gk_Partition partition(Gk_Domain const& range) const;

  /// The whole definition, shared, whatever the range.
  [[nodiscard]] CurveSpline<Dim> bspline(Gk_Domain const& range, double tol,
                                         double* error) const override;
  using BaseCurve<Dim>::bspline;

  /// Becomes its piece over `range`, in new storage; other holders keep the old curve as it was.
  void subset(Gk_Domain const& range);

  void traverse(CurveCallback<Dim>* callback) const override;

  /// One that snaps nothing.
  [[nodiscard]] Snapper<Dim>* getSnapper() const override;

  void dump(KVORStreamFormatter& out) const override;

 protected:
  using BSCurveDef<Dim>::data_;

 private:
  CurveIndexCache<Dim> index_;
};

extern template class SplineCurve<2>;
extern template class SplineCurve<3>;

}  // namespace norbel

/// A B-spline curve in the parameter plane of a surface.
class NORBEL_API KVORBSCurve2D : public norbel::SplineCurve<2> {
 public:
  using SplineCurve::SplineCurve;

  [[nodiscard]] KVORBaseCurve2DHandle clone() const override;

  /// Changes the parameter for all holders: the point that was at t is at map(t).
  void Apply(Gk_LinMap const& map);
};

/// A B-spline curve in model space.
class NORBEL_API KVORBSCurve3D : public norbel::SplineCurve<3> {
 public:
  using SplineCurve::SplineCurve;

  [[nodiscard]] KVORBaseCurve3DHandle clone() const override;
  int GetKVORCurveType() const override;

  /// There is none.
  bool GetParamScale(double& scale) const override;
};

using KVORBSCurve2DHandle = KVORHandle<KVORBSCurve2D>;
using KVORBSCurve3DHandle = KVORHandle<KVORBSCurve3D>;

namespace norbel {

template <int Dim>
using BSCurve = ByDimension<Dim, KVORBSCurve2D, KVORBSCurve3D>;

}  // namespace norbel
