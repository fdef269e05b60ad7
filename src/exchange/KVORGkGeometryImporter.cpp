#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/curves/KVORLine.h>
#include <norbel/exchange/KVORGkGeometryImporter.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "PrivateInterfaces/check.h"
#include "PrivateInterfaces/spline_arrays.h"

using norbel::Check;
using norbel::kSuccess;
using norbel::require;

namespace {

constexpr Check kRootNotFinite{"KVORGkGeometryImporter", 1, "the root point is not finite"};
constexpr Check kNoDirection{"KVORGkGeometryImporter", 2,
                             "the line's direction is zero, not finite or beyond measure"};
constexpr Check kBadRadius{"KVORGkGeometryImporter", 3, "a radius is not a finite positive number"};
constexpr Check kCenterNotFinite{"KVORGkGeometryImporter", 4, "the centre is not finite"};
constexpr Check kNormalAlongAxis{"KVORGkGeometryImporter", 5,
                                 "the normal is zero, not finite or along the major axis"};
constexpr Check kAxisUnmeasurable{"KVORGkGeometryImporter", 6,
                                  "an axis of the ellipse is zero or beyond measure"};
constexpr Check kMapNotInvertible{"KVORGkGeometryImporter", 7,
                                  "the parameterization cannot be inverted"};
constexpr Check kMapLeavesNoSpan{"KVORGkGeometryImporter", 8,
                                 "the parameterization leaves the knots no span"};
constexpr Check kWeightBeyondMeasure{"KVORGkGeometryImporter", 9,
                                     "a weight is too large or too small to be evaluated"};

/// Whether a weight's square, which rational derivatives divide by, and its reciprocal, by which
/// the Cartesian points are found, are both ordinary numbers: about 1.5e-154 to 1.3e154.
bool isMeasurableWeight(double weight) { return std::isnormal(weight * weight); }

KVORPoint3D pointOf(double const (&xyz)[3]) { return {xyz[0], xyz[1], xyz[2]}; }

bool isFinite(KVORPoint3D const& p) {
  return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

/// Whether a vector's length, as evaluation and inversion square it, is neither 0 nor lost to
/// overflow or underflow.
bool isMeasurable(KVORPoint3D const& v) { return std::isnormal(v * v); }

/// Whether two vectors are apart by more than the angle tolerance, however long they are.
bool areApart(KVORPoint3D const& a, KVORPoint3D const& b) {
  return KVORPoint3D::VectorProduct(a.Normalize(), b.Normalize()).Length() > Gk_Def::FuzzReal;
}

bool isInvertible(Gk_LinMap const& map) {
  return std::isnormal(map.scale()) && std::isfinite(map.inverse().shift());
}

bool hasFiniteKnots(KVORBSplineDef3D const& spline) {
  return std::ranges::all_of(spline.knots().breaks(),
                             [](Gk_BreakPt const& knot) { return std::isfinite(knot.value); });
}

/// What an exporter says of a curve's parameter; the identity where it says nothing.
struct Parameterization {
  Parameterization(KVORGeometryExporter& exporter, KVORIdentifier const& curve) {
    exporter.GetCurveParameterization(curve, scale, shift, sameSense);
  }

  Gk_LinMap map() const { return {sameSense ? scale : -scale, shift}; }
  bool reverses() const { return sameSense == (scale < 0.0); }

  double scale = 1.0;
  double shift = 0.0;
  bool sameSense = true;
};

/// An exporter's NURBS data of one curve, whose arrays go back to it at the end of the scope.
class NurbsAnswer {
 public:
  NurbsAnswer(KVORGeometryExporter& exporter, KVORIdentifier const& curve) : exporter_(exporter) {
    isGiven_ = exporter.GetNurbsCurveData(curve, degree_, pointCount_, points_, knotCount_, knots_,
                                          multiplicities_, weights_, closure_) == kSuccess;
  }
  NurbsAnswer(NurbsAnswer const&) = delete;
  NurbsAnswer& operator=(NurbsAnswer const&) = delete;
  ~NurbsAnswer() {
    if (isGiven_) exporter_.DeleteNurbsCurveData(points_, knots_, multiplicities_, weights_);
  }

  /// Reports what makes the answer no spline.
  bool describesSpline() const {
    if (!isGiven_ || !norbel::requireSplineArrays(degree_, pointCount_, points_, knotCount_, knots_,
                                                  multiplicities_)) {
      return false;
    }
    std::int64_t const used =
        std::accumulate(multiplicities_, multiplicities_ + knotCount_, std::int64_t{1} - degree_);
    if (!norbel::requireControlPoints(static_cast<int>(used), 3, points_, weights_)) return false;
    return !weights_ || require(std::all_of(weights_, weights_ + used, isMeasurableWeight),
                                kWeightBeyondMeasure);
  }

  KVORBSplineDef3D spline() const {
    bool const periodic =
        closure_ == KVORParamClosureType::kClosed || closure_ == KVORParamClosureType::kPeriodic;
    return {degree_, pointCount_, points_, knotCount_, knots_, multiplicities_, weights_, periodic};
  }

 private:
  KVORGeometryExporter& exporter_;
  bool isGiven_ = false;
  int degree_ = 0;
  int pointCount_ = 0;
  int knotCount_ = 0;
  double* points_ = nullptr;
  double* knots_ = nullptr;
  int* multiplicities_ = nullptr;
  double* weights_ = nullptr;
  KVORParamClosureType closure_ = KVORParamClosureType::kUnknown;
};

}  // namespace

KVORBaseCurve3D* KVORGkGeometryImporter::CreateGKCurve() const {
  auto type = KVOR3DCurveType::kUnknown;
  if (exporter_) exporter_->GetCurveType(curve_, type);
  switch (type) {
    case KVOR3DCurveType::kLine: return CreateGKLine();
    case KVOR3DCurveType::kEllipse: return CreateGKEllipse();
    case KVOR3DCurveType::kNurbs: return CreateGKBSpline();
    default: return nullptr;
  }
}

KVORBaseCurve3D* KVORGkGeometryImporter::CreateGKLine() const {
  double root[3] = {};
  double direction[3] = {};
  if (!exporter_ || exporter_->GetLinearCurveData(curve_, root, direction) != kSuccess) {
    return nullptr;
  }
  Gk_LinMap const map = Parameterization(*exporter_, curve_).map();
  KVORPoint3D const step = pointOf(direction);
  KVORPoint3D const start = pointOf(root) + map.shift() * step;
  KVORPoint3D const velocity = map.scale() * step;
  if (!require(isMeasurable(velocity), kNoDirection) || !require(isFinite(start), kRootNotFinite)) {
    return nullptr;
  }
  return new KVORLine3D(start, velocity);
}

KVORBaseCurve3D* KVORGkGeometryImporter::CreateGKEllipse() const {
  double majorRadius = 0.0;
  double minorRadius = 0.0;
  double center[3] = {};
  double major[3] = {};
  double normal[3] = {};
  if (!exporter_ || exporter_->GetEllipticalCurveData(curve_, majorRadius, minorRadius, center,
                                                      major, normal) != kSuccess) {
    return nullptr;
  }
  auto const isRadius = [](double r) { return r > 0.0 && std::isfinite(r); };
  KVORPoint3D const axis = pointOf(major);
  KVORPoint3D const up = pointOf(normal);
  if (!require(isRadius(majorRadius) && isRadius(minorRadius), kBadRadius) ||
      !require(isFinite(pointOf(center)), kCenterNotFinite) ||
      !require(isFinite(up) && isFinite(axis) && areApart(up, axis), kNormalAlongAxis)) {
    return nullptr;
  }
  // Files give the normal and the major direction to a few digits, so the direction is made
  // perpendicular to the normal, in the plane that the two span; the radii alone carry the sizes.
  KVORPoint3D const unitNormal = up.Normalize();
  KVORPoint3D const unitMajor =
      (axis.Normalize() - (axis.Normalize() * unitNormal) * unitNormal).Normalize();
  KVORPoint3D const unitMinor = KVORPoint3D::VectorProduct(unitNormal, unitMajor);
  KVOREllipseDef3D ellipse(pointOf(center), majorRadius * unitMajor, minorRadius * unitMinor);
  if (!require(isMeasurable(ellipse.majorAxis()) && isMeasurable(ellipse.minorAxis()),
               kAxisUnmeasurable)) {
    return nullptr;
  }
  if (Parameterization(*exporter_, curve_).reverses()) ellipse.reverseMinorAxis();
  return new KVOREllipse3D(ellipse);
}

KVORBaseCurve3D* KVORGkGeometryImporter::CreateGKBSpline() const {
  if (!exporter_) return nullptr;
  NurbsAnswer const answer(*exporter_, curve_);
  if (!answer.describesSpline()) return nullptr;
  Gk_LinMap const map = Parameterization(*exporter_, curve_).map();
  if (!require(isInvertible(map), kMapNotInvertible)) return nullptr;

  KVORBSplineDef3D spline = answer.spline();
  if (spline.isEmpty()) return nullptr;  // Refused, with the reason, by the definition.
  spline.apply(map.inverse());
  // A far shift can crowd knots that the file kept apart, and a small scale carry them past the
  // largest number.
  Gk_Domain const domain = spline.domain();
  if (!require(!spline.isEmpty() && hasFiniteKnots(spline) && std::isfinite(domain.length()) &&
                   domain.length() > Gk_Def::FuzzKnot,
               kMapLeavesNoSpan)) {
    return nullptr;
  }
  return new KVORBSCurve3D(KVORBSCurveDef3D(spline));
}
