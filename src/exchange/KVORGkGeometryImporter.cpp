#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/curves/KVORLine.h>
#include <norbel/exchange/KVORGkGeometryImporter.h>

#include <algorithm>
#include <cmath>

#include "PrivateInterfaces/spline_arrays.h"

using norbel::kSuccess;

namespace {

KVORPoint3D pointOf(double const (&xyz)[3]) { return {xyz[0], xyz[1], xyz[2]}; }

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

  bool describesSpline() const {
    return isGiven_ && points_ &&
           !norbel::findKnotFault(degree_, pointCount_, knotCount_, knots_, multiplicities_);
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
  return new KVORLine3D(pointOf(root) + map.shift() * step, map.scale() * step);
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
  KVORPoint3D const minor = KVORPoint3D::VectorProduct(pointOf(normal), pointOf(major));
  KVOREllipseDef3D ellipse(pointOf(center), majorRadius * pointOf(major), minorRadius * minor);
  if (Parameterization(*exporter_, curve_).reverses()) ellipse.reverseMinorAxis();
  return new KVOREllipse3D(ellipse);
}

KVORBaseCurve3D* KVORGkGeometryImporter::CreateGKBSpline() const {
  if (!exporter_) return nullptr;
  NurbsAnswer const answer(*exporter_, curve_);
  if (!answer.describesSpline()) return nullptr;
  Gk_LinMap const map = Parameterization(*exporter_, curve_).map();
  if (!isInvertible(map)) return nullptr;

  KVORBSplineDef3D spline = answer.spline();
  spline.apply(map.inverse());
  // A far shift can crowd knots that the file kept apart, and a small scale carry them past the
  // largest number.
  if (spline.isEmpty() || !hasFiniteKnots(spline)) return nullptr;
  return new KVORBSCurve3D(KVORBSCurveDef3D(spline));
}
