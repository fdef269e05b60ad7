#pragma once

#include <norbel/bspline/KVORPolygon.h>
#include <norbel/curves/KVORBaseCurve.h>
#include <norbel/curves/KVORCurveDef.h>
#include <norbel/curves/KVORLine.h>
#include <norbel/curves/KVORSnapper.h>
#include <norbel/export.h>

/// An ellipse or a circle, whose parameter is the angle: center + cos t·major + sin t·minor.
///
/// The constructors from a definition report one that describes no ellipse: a centre that is not
/// finite, an axis that is not finite or too short or too long to be measured (its squared length
/// is 0 or no ordinary number, so outside about 1e-154 to 1e154), or two axes along one line, which
/// leave it no normal, also to rounding: an ellipse whose shortest radius is at most the rounding
/// of its longest is a segment. The ellipse keeps the definition as given, and numbers that are not
/// finite carry into the answers. An ellipse that was not reported answers finite values at finite
/// parameters and points.
class NORBEL_API KVOREllipse3D : public KVORBaseCurve3D, public KVOREllipseDef3D {
 public:
  KVOREllipse3D() = default;
  KVOREllipse3D(KVORPoint3D const& center, KVORPoint3D const& majorAxis,
                KVORPoint3D const& minorAxis)
      : KVOREllipseDef3D(center, majorAxis, minorAxis) {
    reportIfUndefined();
  }
  explicit KVOREllipse3D(KVOREllipseDef3D const& definition) : KVOREllipseDef3D(definition) {
    reportIfUndefined();
  }
  KVOREllipse3D(KVOREllipse3D const&) = default;
  KVOREllipse3D& operator=(KVOREllipse3D const&) = default;

  /// "Gk_Ellipse".
  static char const* fetchName();

  [[nodiscard]] KVORBaseCurve3DHandle clone() const override;
  int GetKVORCurveType() const override;

  /// There is none.
  bool GetParamScale(double& scale) const override;

  KVORPoint3D eval(double t, KVORCurveDerivatives3D* derivatives = nullptr) const override;

  /// On a circle, whose radii agree within `Gk_Def::FuzzPos` (and within that share of the radius
  /// below 1) and whose axes are perpendicular up to rounding, the angle, in [−π, π]. Otherwise
  /// `invertNewton` goes on from the angle of the point in the frame of the principal axes, which
  /// is exact on the curve however thin the ellipse or closely its axes lean, and may leave that
  /// range a little. A foot farther than a quarter of the least radius of curvature gives way to
  /// the nearest foot where that is nearer.
  double invert(KVORPoint3D const& point,
                KVORCurveDerivatives3D* derivatives = nullptr) const override;

  /// Not provided: reports and gives 0. A `KVORLengthApproximator` measures circles.
  double length(Gk_Domain const& range) const override;

  /// [0, 2π].
  Gk_Domain principalRange() const override;

  void apply(KVORMorph3D const& morph) override;

  /// Sets `box` to the exact box of the arc.
  KVOIResult GetBoundingBox(Gk_Domain const& range, KVORBox3D& box) const override;

  /// Knots of degree 1 at the two ends of `range`.
  [[nodiscard]] Gk_Partition partition(Gk_Domain const& range) const;

  /// The exact arc. Its parameter is not the angle: `Gk_NurbsConic` converts between the two.
  [[nodiscard]] KVORBSplineDef3D bspline(Gk_Domain const& range, double tol,
                                         double* error) const override;
  using KVORBaseCurve3D::bspline;

  void traverse(KVORCurveCallback3D* callback) const override;
  [[nodiscard]] KVORSnapper3D* getSnapper() const override;
  void dump(KVORStreamFormatter& out) const override;

 private:
  void reportIfUndefined() const;
};

using KVOREllipse3DHandle = KVORHandle<KVOREllipse3D>;

/// Snaps unit vectors to the axes and the normal of an ellipse, which must outlive it.
class NORBEL_API KVOREllipseSnapper3D : public KVORSnapperStack3D {
 public:
  explicit KVOREllipseSnapper3D(KVOREllipse3D const& ellipse);

  /// Onto the centre, or else the line through it along the normal, or else the curve.
  bool snapPoint(KVORPoint3D* point) override;

 private:
  KVOREllipse3D const* ellipse_;
  KVORUnitVectorSnapper3D majorSnapper_;
  KVORUnitVectorSnapper3D minorSnapper_;
  KVORLine3D axisLine_;
  KVORLineSnapper3D axisLineSnapper_;
};

/// Recognises circles. A snapper, if given, snaps the normal and the centre of the result.
class NORBEL_API KVOREllipseUtil {
 public:
  /// The half-angle tangent of `angle` about the middle of `range`. A range above 1.5π is halved
  /// until its pieces are short enough, and their parameters are joined end to end. A range that
  /// is not finite gives the angle itself.
  static double mapAngle(double angle, Gk_Domain const& range);

  /// The circle through three points that starts at `p1` and turns about the unit `normal`; null
  /// when they determine no centre.
  [[nodiscard]] static KVOREllipse3DHandle fitCircle(KVORPoint3D const& normal,
                                                     KVORPoint3D const& p1, KVORPoint3D const& p2,
                                                     KVORPoint3D const& p3, KVORSnapper3D* snapper);

  /// The circle that starts at the first point and runs along the others, or null unless all lie on
  /// it, within the tolerance of the snapper's controller or else `Gk_Def::FuzzPos`. Collinear
  /// points are also reported.
  [[nodiscard]] static KVOREllipse3DHandle fitCircle(KVORPolygon3D const& points,
                                                     KVORSnapper3D* snapper);

  /// Not provided: reports and gives null.
  [[nodiscard]] static KVOREllipse3DHandle fitEllipse(KVORPoint3D const& normal,
                                                      KVORPolygon3D const& points,
                                                      KVORSnapper3D* snapper);
};
