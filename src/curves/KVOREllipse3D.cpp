#include <norbel/base/gk_def.h>
#include <norbel/curves/KVORCurveCallback.h>
#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/curves/gk_nurbsconic.h>

#include <cmath>
#include <utility>

#include "PrivateInterfaces/check.h"
#include "PrivateInterfaces/clamped_knots.h"
#include "PrivateInterfaces/sound_definition.h"

using namespace norbel;

namespace {

constexpr Check kNoLength{"KVOREllipse3D", 104, "an ellipse does not measure its length"};
constexpr Check kCenterNotFinite{"KVOREllipse3D", 20, "the centre of an ellipse is not finite"};
constexpr Check kNoAxis{"KVOREllipse3D", 21,
                        "an axis of an ellipse is zero, not finite or beyond measure"};
constexpr Check kParallelAxes{"KVOREllipse3D", 22,
                              "the axes of an ellipse lie along one line, and give it no normal"};

/// The values that coordinate i takes over a range of angles. It swings as a·cos t + b·sin t, so
/// its extremes lie at atan2(b, a) and half a turn from there.
Gk_Domain extent(KVOREllipse3D const& ellipse, int i, Gk_Domain const& range) {
  double const a = ellipse.majorAxis()[i];
  double const b = ellipse.minorAxis()[i];
  double const first = ellipse.eval(range.low())[i];
  Gk_Domain values(first, first);
  if (Gk_Func::equal(a, 0.0, Gk_Def::FuzzPos) && Gk_Func::equal(b, 0.0, Gk_Def::FuzzPos)) {
    return values;
  }

  values.extend(ellipse.eval(range.high())[i]);
  Gk_Domain const period(range.low(), range.low() + Gk_Def::KVOR2PI);
  double const peak = Gk_Func::atan2(b, a);
  for (double const extreme : {peak, peak + Gk_Def::KVORPI}) {
    double const t = period.principalParam(extreme);
    if (range.isContained(t)) values.extend(ellipse.eval(t)[i]);
  }
  return values;
}

}  // namespace

char const* KVOREllipse3D::fetchName() { return "Gk_Ellipse"; }

void KVOREllipse3D::reportIfUndefined() const {
  require(isFinitePoint(center()), kCenterNotFinite) &&
      require(isMeasurable(majorAxis()) && isMeasurable(minorAxis()), kNoAxis) &&
      require(areIndependent(majorAxis(), minorAxis()), kParallelAxes);
}

KVORBaseCurve3DHandle KVOREllipse3D::clone() const { return new KVOREllipse3D(*this); }

int KVOREllipse3D::GetKVORCurveType() const { return KVORCurveType::kEllipse; }

bool KVOREllipse3D::GetParamScale(double&) const { return false; }

KVORPoint3D KVOREllipse3D::eval(double t, KVORCurveDerivatives3D* derivatives) const {
  double cosine = std::cos(t);
  double sine = std::sin(t);
  KVORPoint3D const point = center() + cosine * majorAxis() + sine * minorAxis();
  if (!derivatives) return point;

  derivatives->setDerivative(0, point);
  for (int k = 1; k < derivatives->size(); ++k) {
    sine = std::exchange(cosine, -sine);  // Differentiating advances the angle by a quarter turn.
    derivatives->setDerivative(k, cosine * majorAxis() + sine * minorAxis());
  }
  return point;
}

double KVOREllipse3D::invert(KVORPoint3D const& point, KVORCurveDerivatives3D* derivatives) const {
  // The angle of the point's coordinates in the frame of the axes, which is exact on the curve
  // also where the axes are not perpendicular. Only a circle on perpendicular axes has its foot
  // there.
  KVORPoint3D const offset = point - center();
  double angle = 0.0;
  if (isSoundEllipse(*this)) [[likely]] {
    auto const [majorDual, minorDual] = dualAxes(majorAxis(), minorAxis());
    angle = Gk_Func::atan2(offset * minorDual, offset * majorDual);
  } else {
    angle = Gk_Func::atan2(shareAlong(minorAxis(), offset), shareAlong(majorAxis(), offset));
  }
  if (!(areAlike(majorRadius(), minorRadius()) && arePerpendicular(majorAxis(), minorAxis()))) {
    return invertNewton(point, derivatives, angle);
  }

  if (derivatives) eval(angle, derivatives);
  return angle;
}

double KVOREllipse3D::length(Gk_Domain const&) const {
  report(kNoLength);
  return 0.0;
}

Gk_Domain KVOREllipse3D::principalRange() const { return {0.0, Gk_Def::KVOR2PI}; }

void KVOREllipse3D::apply(KVORMorph3D const& morph) { KVOREllipseDef3D::apply(morph); }

KVOIResult KVOREllipse3D::GetBoundingBox(Gk_Domain const& range, KVORBox3D& box) const {
  Gk_Domain const arc = range.length() > Gk_Def::KVOR2PI ? principalRange() : range;
  box = {extent(*this, 0, arc), extent(*this, 1, arc), extent(*this, 2, arc)};
  return kSuccess;
}

Gk_Partition KVOREllipse3D::partition(Gk_Domain const& range) const { return segmentKnots(range); }

KVORBSplineDef3D KVOREllipse3D::bspline(Gk_Domain const& range, double, double* error) const {
  if (error) *error = 0.0;
  return KVORNurbsConicCurve3D().bspline(this, range);
}

void KVOREllipse3D::traverse(KVORCurveCallback3D* callback) const {
  if (callback) callback->doCallback(static_cast<KVOREllipseDef3D const&>(*this));
}

KVORSnapper3D* KVOREllipse3D::getSnapper() const { return new KVOREllipseSnapper3D(*this); }

void KVOREllipse3D::dump(KVORStreamFormatter& out) const { KVOREllipseDef3D::dump(out); }

KVOREllipseSnapper3D::KVOREllipseSnapper3D(KVOREllipse3D const& ellipse)
    : ellipse_(&ellipse),
      majorSnapper_(ellipse.majorAxis().Normalize()),
      minorSnapper_(ellipse.minorAxis().Normalize()),
      axisLine_(ellipse.center(), ellipse.normal()),
      axisLineSnapper_(axisLine_) {
  pushMember(axisLineSnapper_);
  pushMember(majorSnapper_);
  pushMember(minorSnapper_);
}

bool KVOREllipseSnapper3D::snapPoint(KVORPoint3D* point) {
  return snapOnto(ellipse_->center(), point) || KVORSnapperStack3D::snapPoint(point) ||
         snapOnto(ellipse_->eval(ellipse_->invert(*point)), point);
}
