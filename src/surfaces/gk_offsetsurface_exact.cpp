#include <norbel/base/gk_def.h>
#include <norbel/surfaces/gk_cone.h>
#include <norbel/surfaces/gk_ellipsoid.h>
#include <norbel/surfaces/gk_offsetsurface.h>
#include <norbel/surfaces/gk_plane.h>
#include <norbel/surfaces/gk_torus.h>

#include "PrivateInterfaces/check.h"

// An offset that takes the radius of a cone or a tube through zero turns Su × Sv round. Such a
// result is registered with the other sense, so that it keeps the normal of the offset surface.

using namespace norbel;

namespace {

constexpr Check kNotASphere{"gk_offsetsurface", 272,
                            "only a sphere has an ellipsoid as its offset"};
constexpr Check kNotCircular{"gk_offsetsurface", 286, "only a circular cone has a cone as offset"};
constexpr Check kNoInnerSurface{"gk_offsetsurface", 356, "the inner offset cannot be flattened"};

double negatedIf(bool condition, double x) { return condition ? -x : x; }

bool hasEqualAxes(Gk_Ellipsoid3Def const& shape) {
  return Gk_Func::equal(shape.xAxis.Length(), shape.yAxis.Length(), Gk_Def::FuzzReal) &&
         Gk_Func::equal(shape.yAxis.Length(), shape.zAxis.Length(), Gk_Def::FuzzReal);
}

bool isLeftHanded(Gk_Ellipsoid3Def const& shape) {
  return KVORPoint3D::VectorProduct(shape.xAxis, shape.yAxis) * shape.zAxis < 0.0;
}

/// Whether the sections of the cone, with `growth` added to each radius, have negative radii over
/// most of `range`. The radius is linear in u, so that is the sign at its middle: a face that
/// reaches across an apex is taken on the side where most of it lies, and is regular there. A
/// range without length stands for the side on which they are positive.
bool isInsideOut(Gk_Cone3Def const& cone, double growth, Gk_Domain const& range) {
  if (range.isDegenerate() && !cone.isCylinder()) return false;
  return cone.baseEllipse.majorRadius() + growth + range.locate(0.5) * cone.scale * cone.sine < 0.0;
}

/// The section at u of the cone that has been moved by d along cosine·e + sine·n, e being the unit
/// vector from the centre towards the base circle.
KVOREllipseDef3D offsetSection(Gk_Cone3Def const& cone, double d, double u) {
  KVOREllipseDef3D const& base = cone.baseEllipse;
  double const growth = d * cone.cosine + u * cone.scale * cone.sine;
  double const rise = d * cone.sine - u * cone.scale * cone.cosine;
  auto const lengthened = [&](KVORPoint3D const& axis) {
    return (axis.Length() + growth) * axis.Normalize();
  };
  return {base.center() + rise * base.normal(), lengthened(base.majorAxis()),
          lengthened(base.minorAxis())};
}

/// A u at which that section can serve as a base: 0, or else where it regains the old radius.
double baseParameter(Gk_Cone3Def const& cone, double growth) {
  if (cone.isCylinder() || cone.baseEllipse.majorRadius() + growth > Gk_Def::FuzzPos) return 0.0;
  return -growth / (cone.scale * cone.sine);
}

}  // namespace

void OffsetSurfaceCallback::doCallback(Gk_Plane3Def const& plane, bool) {
  Gk_Plane3Def const moved(plane.rootPoint() + definitionDistance() * plane.normal(), plane.uAxis(),
                           plane.vAxis());
  result_ = Gk_Surface3::Create(new Gk_Plane3(moved), sense_, map_);
}

void OffsetSurfaceCallback::doCallback(Gk_Ellipsoid3Def const& ellipsoid, bool) {
  if (!hasEqualAxes(ellipsoid)) report(kNotASphere);
  double const radius = ellipsoid.xAxis.Length();
  result_ = {};
  if (radius == 0.0) return;

  double const k = (radius + negatedIf(isLeftHanded(ellipsoid), definitionDistance())) / radius;
  Gk_Ellipsoid3Def const scaled(ellipsoid.center, k * ellipsoid.xAxis, k * ellipsoid.yAxis,
                                k * ellipsoid.zAxis);
  result_ = Gk_Surface3::Create(new Gk_Ellipsoid3(scaled), sense_, map_);
}

void OffsetSurfaceCallback::doCallback(Gk_Cone3Def const& cone, bool) {
  require(cone.baseEllipse.isCircle(), kNotCircular);
  Gk_Domain const range = definitionSpan().uDomain;
  bool const beyondApex = isInsideOut(cone, 0.0, range);
  double const d = negatedIf(beyondApex != (cone.scale < 0.0), definitionDistance());
  double const growth = d * cone.cosine;
  double const u0 = baseParameter(cone, growth);
  Gk_Cone3Def const widened(offsetSection(cone, d, u0), cone.cosine, cone.sine, cone.scale);
  result_ = {};
  if (widened.baseEllipse.majorRadius() == 0.0) return;

  bool const turnsRound = beyondApex != isInsideOut(cone, growth, range);
  Gk_BiLinMap shift({1.0, 0.0, u0}, Gk_LinMapExt(false));
  result_ =
      Gk_Surface3::Create(new Gk_Cone3(widened), sense_ != turnsRound, shift.compose(map_, true));
}

void OffsetSurfaceCallback::doCallback(Gk_Torus3Def const& torus, bool) {
  bool const wasNegative = torus.minorRadius() < 0.0;
  double const radius = torus.minorRadius() + negatedIf(wasNegative, definitionDistance());
  bool const turnsRound = wasNegative != (radius < 0.0);
  Gk_Torus3Def const thickened(torus.base(), radius, torus.type() != Gk_Torus3Def::kSpindle);
  result_ = Gk_Surface3::Create(new Gk_Torus3(thickened), sense_ != turnsRound, map_);
}

void OffsetSurfaceCallback::doCallback(Gk_OffsetSurface3Def const& inner, bool) {
  Gk_ApproxInfo const request(tolerance_);
  Gk_BaseSurface3Handle const flattened =
      Gk_OffsetSurface3(inner).flatten(definitionSpan(), &request, nullptr);
  if (require(flattened.IsValid(), kNoInnerSurface)) flattened->traverse(this);
}
