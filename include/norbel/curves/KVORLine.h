#pragma once

#include <norbel/bspline/KVORPolygon.h>
#include <norbel/curves/KVORBaseCurve.h>
#include <norbel/curves/KVORCurveDef.h>
#include <norbel/curves/KVORSnapper.h>
#include <norbel/export.h>

namespace norbel {

/// A straight line that is at its root point at parameter 0. In 3D it runs at unit speed, in 2D at
/// the speed of its direction vector. Make a `KVORLine2D` or a `KVORLine3D`.
///
/// The constructors from a definition report one that describes no line: a root point that is not
/// finite, or a direction that is not finite, or too short or too long to be measured (its squared
/// length is 0 or no ordinary number, so outside about 1e-154 to 1e154). The line keeps it as
/// given: a line without a direction stays at its root point, and numbers that are not finite
/// carry into the answers. A line that was not reported answers finite values at finite
/// parameters and points, wherever the true answer is finite.
template <int Dim>
class NORBEL_API StraightCurve : public BaseCurve<Dim>, public LineDef<Dim> {
 public:
  StraightCurve() = default;
  StraightCurve(Point<Dim> const& rootPoint, Point<Dim> const& direction)
      : LineDef<Dim>(rootPoint, direction) {
    reportIfUndefined();
  }
  explicit StraightCurve(LineDef<Dim> const& definition) : LineDef<Dim>(definition) {
    reportIfUndefined();
  }
  StraightCurve(StraightCurve const&) = default;
  StraightCurve& operator=(StraightCurve const&) = default;

  /// A record without entries receives the location in 3D, and stays empty in 2D.
  Point<Dim> eval(double t, CurveDerivatives<Dim>* derivatives = nullptr) const override;

  /// The exact foot; 0 on a line without a direction.
  double invert(Point<Dim> const& point,
                CurveDerivatives<Dim>* derivatives = nullptr) const override;

  double length(Gk_Domain const& range) const override;
  void apply(Morph<Dim> const& morph) override;

  /// Extends `box` by the two ends of the segment, without emptying it first.
  KVOIResult GetBoundingBox(Gk_Domain const& range, Box<Dim>& box) const override;

  /// The knots of the segment's B-spline: degree 1, with the two ends of `range`.
  [[nodiscard]] Gk_Partition partition(Gk_Domain const& range) const;

  /// The exact segment, with the line's parameter. Empty unless `range` has a finite length other
  /// than 0.
  [[nodiscard]] CurveSpline<Dim> bspline(Gk_Domain const& range, double tol,
                                         double* error) const override;
  using BaseCurve<Dim>::bspline;

  void traverse(CurveCallback<Dim>* callback) const override;
  [[nodiscard]] Snapper<Dim>* getSnapper() const override;
  void dump(KVORStreamFormatter& out) const override;

 private:
  Point<Dim> velocity() const;
  void reportIfUndefined() const;
};

/// Snaps points onto a line, and unit vectors to its direction. The line must outlive it.
template <int Dim>
class NORBEL_API LineSnapper : public SnapperStack<Dim> {
 public:
  explicit LineSnapper(StraightCurve<Dim> const& line);

  bool snapPoint(Point<Dim>* point) override;

 private:
  StraightCurve<Dim> const* line_;
  UnitVectorSnapper<Dim> directionSnapper_;
};

extern template class StraightCurve<2>;
extern template class StraightCurve<3>;
extern template class LineSnapper<2>;
extern template class LineSnapper<3>;

}  // namespace norbel

/// The line root + t·direction.
class NORBEL_API KVORLine2D : public norbel::StraightCurve<2> {
 public:
  using StraightCurve::StraightCurve;

  [[nodiscard]] KVORBaseCurve2DHandle clone() const override;
};

/// The line root + t·direction/|direction|.
class NORBEL_API KVORLine3D : public norbel::StraightCurve<3> {
 public:
  using StraightCurve::StraightCurve;

  [[nodiscard]] KVORBaseCurve3DHandle clone() const override;
  int GetKVORCurveType() const override;

  /// |direction|, so that a line registered without a map is root + t·direction; none, and false,
  /// for a direction that cannot be measured.
  bool GetParamScale(double& scale) const override;
};

using KVORLine2DHandle = KVORHandle<KVORLine2D>;
using KVORLine3DHandle = KVORHandle<KVORLine3D>;
using KVORLineSnapper2D = norbel::LineSnapper<2>;
using KVORLineSnapper3D = norbel::LineSnapper<3>;

namespace norbel {

template <int Dim>
using Line = ByDimension<Dim, KVORLine2D, KVORLine3D>;

/// Recognises straight polygons.
template <int Dim>
class NORBEL_API LineUtil {
 public:
  /// The unit-speed line from the first point through the last (of a closed polygon, the last but
  /// one), or null unless all points lie on it. A snapper, if given, first snaps those two points;
  /// the tolerance is its controller's, or else `Gk_Def::FuzzPos`.
  [[nodiscard]] static KVORHandle<Line<Dim>> fitLine(Polygon<Point<Dim>> const& polygon,
                                                     Snapper<Dim>* snapper);
};

extern template class LineUtil<2>;
extern template class LineUtil<3>;

}  // namespace norbel

using KVORLineUtil2D = norbel::LineUtil<2>;
using KVORLineUtil3D = norbel::LineUtil<3>;
