/*
 * Sweeps a profile curve round an axis: u runs along the profile and v is the angle of turn.
 * Points are split into a part along the axis and a radial part, and only the radial part turns.
 * Evaluation works directly from that split, while inversion first guesses u by matching radius
 * and height against the profile, reads v from the angle between radial parts, and then refines
 * both by Newton steps. The axis direction is kept at unit length because the split relies on it.
 */
#include <norbel/curves/gk_nurbsconic.h>
#include <norbel/surfaces/gk_spunsurface.h>
#include <norbel/surfaces/gk_surfacecallback.h>

#include <cmath>

#include "PrivateInterfaces/profile.h"
#include "surfaces/axial.h"
#include "surfaces/surface_kit.h"

using namespace norbel;

namespace {

KVORLineDef3D unitAxis(KVORPoint3D const& root, KVORPoint3D const& direction) {
  return {root, direction.Normalize()};
}

AxialParts partsOf(KVORPoint3D const& point, KVORLineDef3D const& axis) {
  return {point - axis.rootPoint(), axis.direction()};
}

bool isOnAxis(AxialParts const& parts, double tol) { return parts.radial.Length() <= tol; }

/// The unit vector from the axis towards the side on which the profile lies: at the middle of its
/// range or, where that is on the axis, somewhere else. Zero when no side shows.
KVORPoint3D profileSide(KVORCurve3D const& profile, Gk_SpunSurface3Def const& spun) {
  // A degenerate range offers nothing to sample, so a stretch around zero stands in for it. For a
  // range of 0 to 4 the samples fall at 2, 4, 0, 2.8 and 0.8, ending at the first one off the
  // axis.
  Gk_Domain range = usedRange(spun);
  if (range.isDegenerate()) range = {-1.0, 1.0};

  KVORPoint3D side;
  for (double const fraction : {0.5, 1.0, 0.0, 0.7, 0.2}) {
    AxialParts const parts = partsOf(evalProfile(&profile, range.locate(fraction)), spun.axis());
    side = parts.radial.Normalize();
    if (!isOnAxis(parts, Gk_Def::FuzzPos)) break;
  }
  return side;
}

/// The distance from a point to the circle that the profile sweeps at u.
double distanceToParallel(KVORCurve3D const& profile, KVORLineDef3D const& axis,
                          AxialParts const& target, double u) {
  // Turning changes neither radius nor height, so comparing these two is enough and no angle is
  // needed. A target of radius 5 at height 3 against a section of radius 2 at height 7 differs by
  // (3, 4), a distance of 5.
  AxialParts const section = partsOf(evalProfile(&profile, u), axis);
  double const rise = target.along.DistanceTo(section.along);
  return KVORPoint2D(target.radial.Length() - section.radial.Length(), rise).Length();
}

/// The stretch of a line that lies within `radius` of `center`; its nearest point if none does.
Gk_Domain chordOf(KVORCurve3D const& line, KVORPoint3D const& center, double radius) {
  // Half the chord is a leg of the right triangle with hypotenuse radius and other leg gap;
  // dividing by speed turns length into parameter. With radius 5, gap 3 and speed 2, half is 4 / 2
  // = 2. This holds only for a curve of constant speed, such as a line.
  KVORCurveDerivatives3D nearest(2);
  double const u = line.invert(center, &nearest);
  double const gap = nearest[0].DistanceTo(center);
  double const speed = nearest[1].Length();
  double const half =
      gap < radius && speed > 0.0 ? std::sqrt(radius * radius - gap * gap) / speed : 0.0;
  return {u - half, u + half};
}

/// The range of u in which to look for the parallel through a point. That parallel meets the
/// profile at `radius` from the point's `foot` on the axis, which bounds the search along a line.
Gk_Domain searchRange(KVORCurve3D const& profile, Gk_SpunSurface3Def const& spun,
                      KVORPoint3D const& foot, double radius) {
  // The used range can be sampled when the profile's own range is finite. Otherwise the chord
  // supplies finite bounds, cut down to the domain if that is finite.
  if (profile.principalRange().isFinite()) return usedRange(spun);
  Gk_Domain const chord = chordOf(profile, foot, radius);
  return spun.domain().isFinite() ? chord.intersection(spun.domain()) : chord;
}

/// Inverts the profile for the point turned to the profile's side of the axis. Where that misses,
/// the opposite side finds the second sheet of a profile that crosses the axis, and samples find
/// the place on one that winds round it.
double guessParallel(KVORCurve3D const& profile, Gk_SpunSurface3Def const& spun,
                     AxialParts const& target) {
  auto const missAt = [&](double u) { return distanceToParallel(profile, spun.axis(), target, u); };
  KVORPoint3D const foot = spun.axis().rootPoint() + target.along;
  KVORPoint3D const radius = target.radial.Length() * profileSide(profile, spun);
  double best = profile.invert(foot + radius);
  // A hit within tolerance ends the work here, which spares the sampling below.
  if (missAt(best) <= Gk_Def::FuzzPos) return best;

  double const opposite = profile.invert(foot - radius);
  double const sampled = nearestSample(searchRange(profile, spun, foot, radius.Length()), missAt);
  for (double const u : {opposite, sampled}) {
    bool const isUsed = !spun.domain().isFinite() || spun.domain().isContained(u);
    // A candidate must beat the current best by more than the tolerance, so near ties keep the
    // earlier guess. Candidates outside a finite domain are passed over.
    if (isUsed && missAt(u) + Gk_Def::FuzzPos < missAt(best)) best = u;
  }
  return best;
}

KVORPoint2D guessParameters(KVORCurve3D const& profile, Gk_SpunSurface3Def const& spun,
                            KVORPoint3D const& point) {
  AxialParts const target = partsOf(point, spun.axis());
  // On the axis each angle gives the same point, so v is set to zero and the profile is inverted
  // for the point as it stands.
  if (isOnAxis(target, Gk_Def::FuzzReal)) return {profile.invert(point), 0.0};

  double const u = guessParallel(profile, spun, target);
  AxialParts const section = partsOf(evalProfile(&profile, u), spun.axis());
  // A section on the axis has no radial direction to measure an angle from.
  if (isOnAxis(section, Gk_Def::FuzzReal)) return {u, 0.0};
  // The two products are the sine and cosine parts of the turn from the section to the target.
  // With section radial (2,0,0), tangential (0,2,0) and target radial (0,3,0), this is atan2(6,
  // 0), a quarter turn.
  return {u, Gk_Func::atan2(target.radial * section.tangential, target.radial * section.radial)};
}

}  // namespace

Gk_SpunSurface3Def::Gk_SpunSurface3Def(KVORBaseCurve3DHandle const& profile,
                                       KVORPoint3D const& axisRoot,
                                       KVORPoint3D const& axisDirection, Gk_Domain const& domain)
    : profile_(KVORCurve3D::Create(profile, nullptr)),
      domain_(domain),
      axis_(unitAxis(axisRoot, axisDirection)) {}

// Keeps the handle it is given, so the curve is shared with the caller and a later apply changes
// it for both.
Gk_SpunSurface3Def::Gk_SpunSurface3Def(KVORCurve3DHandle const& profile,
                                       KVORPoint3D const& axisRoot,
                                       KVORPoint3D const& axisDirection, Gk_Domain const& domain)
    : profile_(profile), domain_(domain), axis_(unitAxis(axisRoot, axisDirection)) {}

KVORBaseCurve3DHandle Gk_SpunSurface3Def::spinCurve() const {
  return profile_ ? profile_->getBase() : KVORBaseCurve3DHandle();
}

// Profile and axis must move together or the surface would change shape. The direction is made
// unit again because a scaling morph alters its length.
void Gk_SpunSurface3Def::apply(KVORMorph3D const& morph) {
  if (profile_) profile_->apply(morph);
  axis_ = unitAxis(morph.mapPosition(axis_.rootPoint()), morph.mapVector(axis_.direction()));
}

void Gk_SpunSurface3Def::dump(KVORStreamFormatter& out) const {
  out << out.margin() << "Spun Surface" << out.endLine();
  Indent const indent(out);
  out << out.margin() << "Spin Curve: ";
  if (profile_) profile_->getBase()->dump(out);
  out << out.margin() << "Axis : ";
  axis_.dump(out);
}

// The profile is cloned too, since apply alters it in place and a shared one would move both
// surfaces. Without a profile the result is an empty handle.
Gk_BaseSurface3Handle Gk_SpunSurface3::clone() const {
  KVORCurve3DHandle const profile = cloneProfile(profile_);
  if (!profile) return {};
  return new Gk_SpunSurface3({profile, axis().rootPoint(), axis().direction(), domain()});
}

Gk_SurfaceType3 Gk_SpunSurface3::GetGkSurfaceType3() const { return Gk_SurfaceType3::kSpun; }

KVORPoint3D Gk_SpunSurface3::eval(KVORPoint2D const& uv, Gk_Flat3* flat) const {
  Angle const angle = Angle::of(uv[1]);
  // Entry 0 holds the point itself, hence one entry more than the highest order.
  KVORCurveDerivatives3D section(highestOrder(flat) + 1);
  AxialParts const parts = partsOf(evalProfile(profile_, uv[0], flat ? &section : nullptr), axis());
  KVORPoint3D const point = axis().rootPoint() + parts.along + parts.turned(angle);
  // i counts derivatives in u and j those in v. The part along the axis does not depend on v, so
  // it drops out as soon as j is above zero. section[i] is a vector, not a position, so the axis
  // root is not subtracted from it.
  fillFrame(flat, [&](int i, int j) {
    if (i == 0) return j == 0 ? point : parts.turned(angle.derivative(j));
    AxialParts const rate(section[i], axis().direction());
    return j == 0 ? rate.along + rate.turned(angle) : rate.turned(angle.derivative(j));
  });
  return point;
}

KVORPoint2D Gk_SpunSurface3::invert(KVORPoint3D const& point, Gk_Flat3* flat) const {
  // Newton needs a start near the solution, and the guess provides it; without a profile it starts
  // from a default point.
  KVORPoint2D const start = profile_ ? guessParameters(*profile_, *this, point) : KVORPoint2D();
  return invertNewton(point, flat, start);
}

Gk_Domain Gk_SpunSurface3::uPrincipalRange() const { return profilePeriod(profile_); }

Gk_Domain Gk_SpunSurface3::vPrincipalRange() const {
  return {0.0, Gk_Def::KVOR2PI, Gk_Def::FuzzReal};
}

KVORBSplineNetDef3D Gk_SpunSurface3::bspline(Gk_Span const& span, Gk_ApproxInfo const* request,
                                             Gk_SurfApproxInfoHandle*) const {
  if (profile_ && isTracedByAngle(*profile_)) return Gk_NurbsConic().bsplineUVConic(this, span);
  return revolvedNet(profileSpline(profile_, span.uDomain, request), axis(), span.vDomain);
}

KVOIResult Gk_SpunSurface3::GetBoundingBox(Gk_Span const&, KVORBox3D& box) const {
  return box.Reset();
}

KVORDynamicArray<Gk_SurfacePole> Gk_SpunSurface3::getPoles() const {
  KVORDynamicArray<Gk_SurfacePole> poles;
  // Only the two ends of the domain are tested for poles, so an unbounded domain yields an empty
  // list.
  if (!domain().isFinite()) return poles;
  for (double const end : {domain().low(), domain().high()}) {
    if (Gk_SurfacePole pole; fetchPole(end, pole)) poles.add(pole);
  }
  return poles;
}

bool Gk_SpunSurface3::fetchPole(double t, Gk_SurfacePole& pole) const {
  if (!profile_) return false;
  KVORPoint3D const point = evalProfile(profile_, t);
  if (!isOnAxis(partsOf(point, axis()), Gk_Def::FuzzPos)) return false;

  // u is taken from invert rather than from t, so the pole carries the parameter that inverting
  // its point gives. The whole line from v = 0 to a full turn collapses into this point. pole is
  // written only on success.
  double const u = invert(point)[0];
  pole = Gk_SurfacePole(point, {u, 0.0}, {u, Gk_Def::KVOR2PI});
  return true;
}

void Gk_SpunSurface3::apply(KVORMorph3D const& morph) { Gk_SpunSurface3Def::apply(morph); }

void Gk_SpunSurface3::traverse(Gk_SurfaceCallback3* callback) const {
  // The cast selects the callback by the definition type instead of the surface type.
  if (callback) callback->doCallback(static_cast<Gk_SpunSurface3Def const&>(*this), true);
}

// There is no snapper for this surface, so callers must expect null; Gk_SnapSys::pushSnapper
// ignores it.
KVORSnapper3D* Gk_SpunSurface3::getSnapper() const { return nullptr; }
