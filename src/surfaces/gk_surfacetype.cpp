/*
 * Sorts surfaces by how they close and where they shrink to a point, not by exact shape. A net is
 * judged by its periodicity and pole codes, a spun or swept surface by its profile, and an offset
 * surface by the surface it refers to. The profile's closure comes from Gk_CheckPeriodicity, which
 * is sent through the curve and then asked for its result.
 */
#include <norbel/surfaces/gk_bssurfacedef.h>
#include <norbel/surfaces/gk_offsetsurface.h>
#include <norbel/surfaces/gk_spunsurface.h>
#include <norbel/surfaces/gk_surfacetype.h>
#include <norbel/surfaces/gk_sweptsurface.h>

#include <cmath>

#include "surfaces/axial.h"

namespace {

using enum Gk_SurfaceType3::Code;
using Net = KVORBSplineNetDef3D;

Gk_SurfaceType3::Code topologyOf(Net const& net) {
  // Equal periodicity decides before the pole codes are looked at, so a net open both ways is a
  // plane even where an edge collapses.
  if (net.isUPeriodic() == net.isVPeriodic()) return net.isUPeriodic() ? kTorus : kPlane;
  if (net.uPole() != Net::kNoPole && net.vPole() != Net::kNoPole) return kOther;

  // At most one direction has poles by now, and its code is the one read.
  switch (net.uPole() != Net::kNoPole ? net.uPole() : net.vPole()) {
    case Net::kNoPole: return kCylinder;
    case Net::kFirstPole:
    case Net::kLastPole: return kCone;
    case Net::kBothPoles: return kEllipsoid;
    default: return kOther;
  }
}

bool closesOver(KVORCurve3D const& profile, Gk_Domain const& domain) {
  Gk_CheckPeriodicity check(domain);
  profile.traverse(&check);
  return check.isPeriodic();
}

bool isOnAxis(KVORPoint3D const& point, KVORLineDef3D const& axis) {
  norbel::AxialParts const parts(point - axis.rootPoint(), axis.direction());
  return parts.radial.Length() <= Gk_Def::FuzzPos;
}

Gk_SurfaceType3::Code topologyOf(Gk_SpunSurface3Def const& spun) {
  KVORCurve3DHandle const profile = spun.RevolvedCurve();
  if (!profile) return kOther;
  if (closesOver(*profile, spun.domain())) return kTorus;
  // An unbounded profile has no ends to evaluate, so this must precede the pole tests.
  if (!spun.domain().isFinite()) return kCylinder;

  bool const lowPole = isOnAxis(profile->eval(spun.domain().low()), spun.axis());
  bool const highPole = isOnAxis(profile->eval(spun.domain().high()), spun.axis());
  // A half circle with both ends on the axis gives a sphere, a slanted segment with one end there
  // a cone.
  if (lowPole && highPole) return kSphere;
  return lowPole || highPole ? kCone : kCylinder;
}

Gk_SurfaceType3::Code topologyOf(Gk_SweptSurface3Def const& swept) {
  KVORCurve3DHandle const profile = swept.SweptCurve();
  if (!profile) return kOther;
  return closesOver(*profile, Gk_Domain()) ? kCylinder : kPlane;
}

bool endsMeet(KVORBSplineDef3D const& spline) {
  KVORPoint3D const start = spline.eval(spline.domain().low()).GetCoords();
  KVORPoint3D const end = spline.eval(spline.domain().high()).GetCoords();
  return start.IsWithinTolerance(end, Gk_Def::FuzzPos);
}

}  // namespace

void Gk_SurfaceTplgyClass::doCallback(Gk_BSSurface3Def const& net, bool) {
  type_ = topologyOf(net);
}

void Gk_SurfaceTplgyClass::doCallback(Gk_SpunSurface3Def const& spun, bool) {
  type_ = topologyOf(spun);
}

void Gk_SurfaceTplgyClass::doCallback(Gk_SweptSurface3Def const& swept, bool) {
  type_ = topologyOf(swept);
}

void Gk_SurfaceTplgyClass::doCallback(Gk_OffsetSurface3Def const& offset, bool) {
  if (Gk_Surface3Handle const reference = offset.ReferenceSurface()) {
    // The callback passes itself on, so an offset of an offset unwinds until another kind of
    // surface sets the type.
    reference->getBase()->traverse(this);
  } else {
    type_ = kOther;
  }
}

void Gk_CheckPeriodicity::doCallback(KVORLineDef3D const&) { periodic_ = false; }

void Gk_CheckPeriodicity::doCallback(KVOREllipseDef3D const&) {
  // A bounded arc counts as closed only at exactly one turn within tolerance: half a turn and two
  // turns both fail.
  periodic_ = !domain_.isFinite() || domainSpans(Gk_Def::KVOR2PI);
}

void Gk_CheckPeriodicity::doCallback(KVORBSCurveDef3D const& curve) {
  KVORBSplineDef3D const& spline = curve.getData();
  if (!domain_.isFinite()) {
    periodic_ = spline.isPeriodic();
  } else {
    // A finite range must cover the whole spline. Coinciding ends then count as closure even
    // without the periodic flag, but a spline of degree 1 is refused.
    periodic_ = spline.degree() > 1 && domainSpans(spline.domain().length()) &&
                (spline.isPeriodic() || endsMeet(spline));
  }
}

/// Whether the domain has that length in the parameter of the definition.
bool Gk_CheckPeriodicity::domainSpans(double length) const {
  // The scale converts the range to the definition's parameter: a length of 3 at scale -2 spans 6.
  // The absolute value is needed because a reversing map has a negative scale.
  return Gk_Func::equal(std::abs(map_.scale()) * domain_.length(), length, Gk_Def::FuzzReal);
}
