/*
 * Builds the curves of constant u or v for each kind of surface: lines, ellipses, moved copies of
 * a profile, or splines blended from a net. Ellipses are read off the derivatives of the surface
 * at the angle 0. A maker without a surface returns null, and so do most of those whose curve
 * would shrink to a point. Where a curve does not keep the surface's parameter, a companion map
 * converts it, and both must make the same choice of axes for the same t.
 */
#include <norbel/bspline/gk_polygonutil.h>
#include <norbel/curves/KVORPeriodicCurve3D.h>
#include <norbel/manifold/gk_curvetranslator.h>
#include <norbel/manifold/gk_isoparamlines.h>

#include "PrivateInterfaces/basis.h"
#include "PrivateInterfaces/profile.h"

using namespace norbel;

namespace {

constexpr double kQuarterTurn = 0.5 * Gk_Def::KVORPI;
constexpr double kCollapsedEdge = 2e-6;

enum class Fixed { kU, kV };

// Conics

/// The line of a surface whose other parameter is the angle of an ellipse. At the angle 0,
/// c + a cos θ + b sin θ has the derivatives b and −a. Unlike differences of points, these vanish
/// at a pole however far it lies from the origin.
KVOREllipseDef3D ellipseAt(Gk_BaseSurface3 const& surface, Fixed fixed, double t) {
  bool const fixedU = fixed == Fixed::kU;
  // The size counts the value itself, so 3 reaches the second derivatives.
  Gk_Flat3 flat(3);
  KVORPoint3D const start = surface.eval(fixedU ? KVORPoint2D(t, 0.0) : KVORPoint2D(0.0, t), &flat);
  auto const derivative = [&](int n) { return fixedU ? flat.elem(0, n) : flat.elem(n, 0); };
  // For c = (5, 0, 0), a = (2, 0, 0) and b = (0, 2, 0) the start is (7, 0, 0) and the second
  // derivative (-2, 0, 0), which gives back the centre (5, 0, 0) and the axes a and b.
  return {start + derivative(2), -derivative(2), derivative(1)};
}

KVOREllipse3DHandle unlessCollapsed(KVOREllipseDef3D const& ellipse) {
  // One vanishing radius is enough for null, as at the apex of a cone or the pole of an ellipsoid.
  if (std::min(ellipse.majorRadius(), ellipse.minorRadius()) <= Gk_Def::FuzzReal) return {};
  return new KVOREllipse3D(ellipse);
}

bool startsOnLongerAxis(KVOREllipseDef3D const& ellipse) {
  // Radii equal within the tolerance count as well, so rounding does not turn the axes of a
  // circle.
  return Gk_Func::lesseq(ellipse.minorRadius(), ellipse.majorRadius(), Gk_Def::FuzzReal);
}

/// The generator of a cone, with the direction ∂S/∂u.
KVORLineDef3D generatorAt(Gk_Cone3 const& cone, double v) {
  Gk_Flat3 flat(2);
  KVORPoint3D const root = cone.eval({0.0, v}, &flat);
  // The direction keeps its length, which isoVMap reads as the speed of the generator.
  return {root, flat.elem(1, 0)};
}

// Profiles

bool hasPeriod(KVORBaseCurve3D const* curve, Gk_Domain const& period) {
  return dynamic_cast<KVORPeriodicCurve3D const*>(curve) && curve->principalRange().isSame(period);
}

/// A moved copy of a profile, with its parameter and its period.
KVORCurve3DHandle movedProfile(KVORCurve3D const* profile, KVORMorph3D const& morph) {
  if (!profile) return {};
  Gk_CurveTranslator translator(Gk_Domain(), 1.0, morph);
  profile->traverse(&translator);
  KVORCurve3DHandle copy = translator.getResult();
  if (!copy || !copy->isDefined()) return {};

  // The definition tells neither that it is closed nor that a periodic curve repeats it.
  Gk_Domain period = profilePeriod(profile);
  // The period is known in the profile's parameter, while the curve to be wrapped is the base, so
  // it goes through the copy's map first.
  period.apply(copy->getMap());
  // A period that is not finite means that there is nothing to repeat, and a base that already
  // repeats over it must not be wrapped twice.
  if (!period.isFinite() || hasPeriod(copy->getBase(), period)) return copy;
  return KVORCurve3D::Create(new KVORPeriodicCurve3D(copy->getBase(), period), &copy->getMap());
}

KVORMorph3D rotationAbout(KVORLineDef3D const& axis, double angle) {
  KVORMorph3D const rotation(axis.direction(), angle);
  // Brings the root of the axis to the origin, turns there and moves back, so that points on the
  // axis stay where they are.
  return KVORMorph3D(-axis.rootPoint()).multiply(rotation.multiply(KVORMorph3D(axis.rootPoint())));
}

// Nets

/// The polygon that the basis of the fixed direction blends at t from the rows, or the columns.
KVORPolygonWeight3D blendAt(KVORBSplineNetDef3D const& net, Fixed fixed, double t) {
  bool const fixedU = fixed == Fixed::kU;
  Gk_Partition const& knots = fixedU ? net.uKnots() : net.vKnots();
  bool const periodic = fixedU ? net.isUPeriodic() : net.isVPeriodic();
  // A periodic direction takes a parameter from outside its domain: over [0, 1], 1.25 is folded to
  // 0.25.
  Basis const basis(knots, periodic ? periodParam(knots.domain(), t) : t);

  KVORPolygonWeight3D polygon(fixedU ? net.vSize() : net.uSize(), KVORWeightPoint3D());
  for (int i = 0; i < basis.size(); ++i) {
    int const line = basis.first() + i;
    for (int j = 0; j < polygon.size(); ++j) {
      polygon[j] += basis[i] * (fixedU ? net.controlPoint(line, j) : net.controlPoint(j, line));
    }
  }
  return polygon;
}

KVORBSCurve3DHandle splineAt(KVORBSplineNetDef3D const& net, Fixed fixed, double t) {
  if (net.isEmpty()) return {};
  KVORPolygonWeight3D const polygon = blendAt(net, fixed, t);
  // An edge of the net drawn together into a point, as at a pole, has no curve.
  if (Gk_PolygonUtil::isCollapsed(polygon, kCollapsedEdge)) return {};
  // The curve runs in the direction that is not fixed, and takes that direction's knots and
  // periodicity.
  return new KVORBSCurve3D(fixed == Fixed::kU
                               ? KVORBSplineDef3D(net.vKnots().Copy(), polygon, net.isVPeriodic())
                               : KVORBSplineDef3D(net.uKnots().Copy(), polygon, net.isUPeriodic()));
}

}  // namespace

KVORLine3DHandle Gk_PlaneIsoParamLine::isoU(double t) const {
  if (!plane_) return {};
  return new KVORLine3D(plane_->rootPoint() + t * plane_->uAxis(), plane_->vAxis());
}

KVORLine3DHandle Gk_PlaneIsoParamLine::isoV(double t) const {
  if (!plane_) return {};
  return new KVORLine3D(plane_->rootPoint() + t * plane_->vAxis(), plane_->uAxis());
}

KVOREllipse3DHandle Gk_ConeIsoParamLine::isoU(double t) const {
  if (!cone_) return {};
  return unlessCollapsed(ellipseAt(*cone_, Fixed::kU, t));
}

KVORLine3DHandle Gk_ConeIsoParamLine::isoV(double t) const {
  if (!cone_) return {};
  KVORLineDef3D const generator = generatorAt(*cone_, t);
  return new KVORLine3D(generator.rootPoint(), generator.direction().Normalize());
}

Gk_LinMap Gk_ConeIsoParamLine::isoVMap(double t) const {
  if (!cone_) return {};
  // For a generator of length 2, u = 3 on the cone lies at 6 on the unit-speed line.
  return {generatorAt(*cone_, t).direction().Length(), 0.0};
}

KVOREllipse3DHandle Gk_TorusIsoParamLine::isoU(double t) const {
  if (!torus_) return {};
  return new KVOREllipse3D(ellipseAt(*torus_, Fixed::kU, t));
}

KVOREllipse3DHandle Gk_TorusIsoParamLine::isoV(double t) const {
  if (!torus_) return {};
  // Only the circle at fixed v is tested, since it can shrink to a point where the tube meets the
  // axis.
  return unlessCollapsed(ellipseAt(*torus_, Fixed::kV, t));
}

KVOREllipse3DHandle Gk_EllipsoidIsoParamLine::isoU(double t) const {
  if (!ellipsoid_) return {};
  KVOREllipseDef3D const meridian = ellipseAt(*ellipsoid_, Fixed::kU, t);
  if (startsOnLongerAxis(meridian)) return new KVOREllipse3D(meridian);
  // Starts a quarter turn earlier, on the longer axis. With the axes -b and a, the old angle 0 is
  // found at π/2, where the sine term gives a; isoUMap adds that quarter turn.
  return new KVOREllipse3D(meridian.center(), -meridian.minorAxis(), meridian.majorAxis());
}

Gk_LinMap Gk_EllipsoidIsoParamLine::isoUMap(double t) const {
  if (!ellipsoid_) return {};
  return {1.0, startsOnLongerAxis(ellipseAt(*ellipsoid_, Fixed::kU, t)) ? 0.0 : kQuarterTurn};
}

KVOREllipse3DHandle Gk_EllipsoidIsoParamLine::isoV(double t) const {
  if (!ellipsoid_) return {};
  KVOREllipseDef3D const parallel = ellipseAt(*ellipsoid_, Fixed::kV, t);
  if (startsOnLongerAxis(parallel)) return unlessCollapsed(parallel);
  // Turned the other way from the meridian: with the axes b and -a, the old angle 0 is found at
  // -π/2, which isoVMap accounts for.
  return unlessCollapsed({parallel.center(), parallel.minorAxis(), -parallel.majorAxis()});
}

Gk_LinMap Gk_EllipsoidIsoParamLine::isoVMap(double t) const {
  if (!ellipsoid_) return {};
  return {1.0, startsOnLongerAxis(ellipseAt(*ellipsoid_, Fixed::kV, t)) ? 0.0 : -kQuarterTurn};
}

KVORLine3DHandle Gk_SweptSurfaceIsoParamLine::isoU(double t) const {
  if (!swept_) return {};
  // The direction loses its length here, so whoever passes a v of the surface must scale it by the
  // length of the sweep.
  return new KVORLine3D(evalProfile(swept_->SweptCurve(), t), swept_->direction().Normalize());
}

KVORCurve3DHandle Gk_SweptSurfaceIsoParamLine::isoV(double t) const {
  if (!swept_) return {};
  return movedProfile(swept_->SweptCurve(), KVORMorph3D(t * swept_->direction()));
}

KVOREllipse3DHandle Gk_SpunSurfaceIsoParamLine::isoU(double t) const {
  if (!spun_) return {};
  KVOREllipseDef3D const parallel = ellipseAt(*spun_, Fixed::kU, t);
  // A profile point on the axis sweeps no circle.
  if (parallel.majorRadius() < Gk_Def::FuzzPos) return {};
  return new KVOREllipse3D(parallel);
}

KVORCurve3DHandle Gk_SpunSurfaceIsoParamLine::isoV(double t) const {
  if (!spun_) return {};
  return movedProfile(spun_->RevolvedCurve(), rotationAbout(spun_->axis(), t));
}

KVORBSCurve3DHandle Gk_BSurfIsoParamline::isoU(double t) const {
  return splineAt(net_, Fixed::kU, t);
}

KVORBSCurve3DHandle Gk_BSurfIsoParamline::isoV(double t) const {
  return splineAt(net_, Fixed::kV, t);
}
