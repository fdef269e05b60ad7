#include <norbel/base/gk_def.h>
#include <norbel/curves/KVORCurveCallback.h>
#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/curves/gk_nurbsconic.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

#include "PrivateInterfaces/check.h"
#include "PrivateInterfaces/clamped_knots.h"
#include "PrivateInterfaces/principal_axes.h"
#include "PrivateInterfaces/sound_definition.h"

using namespace norbel;

namespace {

constexpr Check kNoLength{"KVOREllipse3D", 104, "an ellipse does not measure its length"};
constexpr Check kCenterNotFinite{"KVOREllipse3D", 20, "the centre of an ellipse is not finite"};
constexpr Check kNoAxis{"KVOREllipse3D", 21,
                        "an axis of an ellipse is zero, not finite or beyond measure"};
constexpr Check kParallelAxes{"KVOREllipse3D", 22,
                              "the axes of an ellipse lie along one line, and give it no normal"};

/// The size of the record that Newton's method fills: the point and two derivatives.
constexpr int kNewtonEntries = 3;

/// The share of the least radius of curvature within which a foot is taken as the nearest.
constexpr double kSureShare = 0.25;

/// The share by which squared distances of two feet may differ in rounding alone.
constexpr double kRoundingShare = 64 * std::numeric_limits<double>::epsilon();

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

PrincipalAxes principalAxes(KVOREllipse3D const& ellipse) {
  return principalAxesOf(ellipse.majorAxis(), ellipse.minorAxis(), ellipse.normal());
}

bool isSurelyNearest(KVOREllipse3D const& ellipse, KVORPoint3D const& point,
                     KVORPoint3D const& foot, double longSquare, double shortSquare) {
  // A foot within the least radius of curvature of the ellipse, b²/a, is the nearest point: the
  // disc of that radius about the point touches the curve there and holds none of it. A share of
  // it, squared.
  KVORPoint3D const miss = foot - point;
  double const reachSquared = (kSureShare * kSureShare) * (shortSquare / longSquare) * shortSquare;
  double const missSquared = miss * miss;
  if (missSquared <= reachSquared) return true;
  // Off the plane, by the miss in it: the foot of a point is that of its shadow there.
  double const height = (point - ellipse.center()) * ellipse.normal();
  return missSquared - height * height <= reachSquared;
}

double nearestOfFeet(KVOREllipse3D const& ellipse, KVORPoint3D const& point,
                     KVORCurveDerivatives3D* derivatives, double found, PrincipalAxes const& axes) {
  // Farther out an ellipse may have four feet, and Newton's method goes to the one whose basin
  // holds its start. The nearest lies where the point's shadow in the plane has its foot on the
  // ellipse in its principal frame, found by a bisection that works on any thinness; Newton's
  // method then takes it to rounding.
  KVORPoint3D const offset = point - ellipse.center();
  KVORPoint2D const principal = nearestOnEllipse(axes.longRadius, axes.shortRadius,
                                                 offset * axes.longAxis, offset * axes.shortAxis);
  double const exact = axes.angleOf(principal[0], principal[1]);
  double const polished = ellipse.invertNewton(point, nullptr, exact);
  auto const distanceSquared = [&](double t) {
    KVORPoint3D const miss = ellipse.eval(t) - point;
    return miss * miss;
  };
  double best = found;
  double bestDistance = distanceSquared(found);
  for (double const t : {exact, polished}) {
    double const d = distanceSquared(t);
    if (d < (1.0 - kRoundingShare) * bestDistance) std::tie(best, bestDistance) = std::tuple(t, d);
  }
  if (derivatives && best != found) ellipse.eval(best, derivatives);
  return best;
}

double invertOnLeaningAxes(KVOREllipse3D const& ellipse, KVORPoint3D const& point,
                           KVORCurveDerivatives3D* derivatives) {
  // The angle of the point in the frame of the principal axes, which is exact on the curve
  // however closely the axes lean, where that of the axes' own frame is off by the rounding of
  // the point over the short radius and the sine of the lean.
  PrincipalAxes const axes = principalAxes(ellipse);
  KVORPoint3D const offset = point - ellipse.center();
  double const x = (offset * axes.longAxis) / axes.longRadius;
  double const y = (offset * axes.shortAxis) / axes.shortRadius;
  KVORCurveDerivatives3D scratch(kNewtonEntries);
  KVORCurveDerivatives3D& at = derivatives ? *derivatives : scratch;
  double const foot = ellipse.invertNewton(point, &at, axes.angleOf(x, y));
  double const longSquare = axes.longRadius * axes.longRadius;
  double const shortSquare = axes.shortRadius * axes.shortRadius;
  if (isSurelyNearest(ellipse, point, at.location(), longSquare, shortSquare)) return foot;
  return nearestOfFeet(ellipse, point, derivatives, foot, axes);
}

}  // namespace

char const* KVOREllipse3D::fetchName() { return "Gk_Ellipse"; }

void KVOREllipse3D::reportIfUndefined() const {
  require(isFinitePoint(center()), kCenterNotFinite) &&
      require(isMeasurable(majorAxis()) && isMeasurable(minorAxis()), kNoAxis) &&
      require(areIndependent(majorAxis(), minorAxis()) && hasBreadth(*this), kParallelAxes);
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
  KVORPoint3D const offset = point - center();
  if (!isSoundEllipse(*this)) [[unlikely]] {
    double const angle =
        Gk_Func::atan2(shareAlong(minorAxis(), offset), shareAlong(majorAxis(), offset));
    return invertNewton(point, derivatives, angle);
  }
  if (!arePerpendicular(majorAxis(), minorAxis()))
    return invertOnLeaningAxes(*this, point, derivatives);

  // On perpendicular axes the dual axes are the principal ones, and the angle of the point in
  // their frame is exact on the curve. Only a circle has its foot there.
  auto const [majorDual, minorDual] = dualAxes(majorAxis(), minorAxis());
  double const angle = Gk_Func::atan2(offset * minorDual, offset * majorDual);
  if (areAlike(majorRadius(), minorRadius())) {
    if (derivatives) eval(angle, derivatives);
    return angle;
  }
  KVORCurveDerivatives3D scratch(kNewtonEntries);
  KVORCurveDerivatives3D& at = derivatives ? *derivatives : scratch;
  double const foot = invertNewton(point, &at, angle);
  auto const [shortSquare, longSquare] =
      std::minmax({majorAxis() * majorAxis(), minorAxis() * minorAxis()});
  if (isSurelyNearest(*this, point, at.location(), longSquare, shortSquare)) return foot;
  return nearestOfFeet(*this, point, derivatives, foot, principalAxes(*this));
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
