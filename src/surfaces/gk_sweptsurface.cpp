/*
 * Models the surface profile(u) + v * direction, where v counts lengths of the direction vector,
 * not units of distance. Evaluation and the B-spline form follow directly from the profile.
 * Inversion guesses a ruling, refines it by Newton's iteration and, if the result misses the
 * point, tries again from the best of several sampled rulings.
 */
#include <norbel/surfaces/gk_surfacecallback.h>
#include <norbel/surfaces/gk_sweptsurface.h>

#include "PrivateInterfaces/profile.h"
#include "PrivateInterfaces/unwrap.h"
#include "surfaces/axial.h"
#include "surfaces/surface_kit.h"

using namespace norbel;

namespace {

// The definition takes its own copy because `apply` morphs the profile in place, which would
// otherwise change the caller's curve. Where the curve yields no clone, the original is shared
// after all.
KVORCurve3DHandle registeredClone(KVORBaseCurve3DHandle const& curve) {
  if (!curve) return {};
  KVORBaseCurve3DHandle const clone = curve->clone();
  return KVORCurve3D::Create(clone ? clone : curve, nullptr);
}

/// The foot of `point` on the ruling at u.
KVORPoint2D footOnRuling(Gk_SweptSurface3 const& surface, KVORPoint3D const& point, double u) {
  KVORPoint3D const& direction = surface.direction();
  double const square = direction * direction;
  // Dividing by the square gives v in multiples of the direction: for (0, 0, 2) and a point 6
  // above the profile, 12 / 4 = 3. A zero direction would divide by zero, so v stays 0.
  return {u, square == 0.0 ? 0.0 : (point - surface.eval({u, 0.0})) * direction / square};
}

/// Newton's iteration from the ruling at u, less the whole periods by which it strays.
KVORPoint2D footFrom(Gk_SweptSurface3 const& surface, KVORPoint3D const& point, Gk_Flat3* flat,
                     double u) {
  KVORPoint2D const foot = surface.invertNewton(point, flat, footOnRuling(surface, point, u));
  return {unwrap(foot[0], u, 0.5 * surface.uPrincipalRange().length()), foot[1]};
}

/// Of evenly spaced rulings, the u of the one that passes nearest to `point`.
double nearestRuling(Gk_SweptSurface3 const& surface, KVORPoint3D const& point,
                     Gk_Domain const& range) {
  KVORPoint3D const axis = surface.direction().Normalize();
  return nearestSample(range, [&](double u) {
    // Only the part of the gap across the sweep counts, so a point far along a ruling still finds
    // that ruling.
    return AxialParts(point - surface.eval({u, 0.0}), axis).radial.Length();
  });
}

}  // namespace

Gk_SweptSurface3Def::Gk_SweptSurface3Def(KVORBaseCurve3DHandle const& profile,
                                         KVORPoint3D const& direction)
    : Gk_SweptSurface3Def(registeredClone(profile), direction) {}

void Gk_SweptSurface3Def::apply(KVORMorph3D const& morph) {
  if (profile_) profile_->apply(morph);
  direction_.Transform(morph, true);
}

void Gk_SweptSurface3Def::dump(KVORStreamFormatter& out) const {
  out << out.margin() << "Swept Surface" << out.endLine();
  Indent const indent(out);
  out << out.margin() << "Sweep Curve: ";
  if (profile_) profile_->getBase()->dump(out);
  out << out.margin() << "Sweep Direction : " << direction_;
}

Gk_BaseSurface3Handle Gk_SweptSurface3::clone() const {
  KVORCurve3DHandle const profile = cloneProfile(profile_);
  return profile ? new Gk_SweptSurface3({profile, direction()}) : nullptr;
}

Gk_SurfaceType3 Gk_SweptSurface3::GetGkSurfaceType3() const { return Gk_SurfaceType3::kSwept; }

KVORPoint3D Gk_SweptSurface3::eval(KVORPoint2D const& uv, Gk_Flat3* flat) const {
  KVORCurveDerivatives3D section(highestOrder(flat) + 1);
  KVORPoint3D const point =
      evalProfile(profile_, uv[0], flat ? &section : nullptr) + uv[1] * direction();
  fillFrame(flat, [&](int i, int j) {
    if (j == 0) return i == 0 ? point : section[i];
    // The position is linear in v, so the direction is the sole derivative involving v that is not
    // zero; mixed ones such as (1, 1) vanish.
    return i == 0 && j == 1 ? direction() : KVORPoint3D();
  });
  return point;
}

KVORPoint2D Gk_SweptSurface3::invert(KVORPoint3D const& point, Gk_Flat3* flat) const {
  // Without a profile there is no curve to take a first u from, so the iteration starts at the
  // origin.
  if (!profile_) return invertNewton(point, flat, {});
  KVORPoint3D const target = point;  // It may be an element of the frame.
  KVORPoint2D const first = footFrom(*this, target, flat, profile_->invert(target));
  double const miss = eval(first).DistanceTo(target);

  // From a poor start the iteration may have run out of steps just short of the point.
  if (miss <= Gk_Def::FuzzPos) return invertNewton(target, flat, first);

  // Under an oblique sweep the nearest point of the profile may lie on quite another ruling.
  Gk_Domain const range = profile_->principalRange();
  // Samples can be spaced evenly only over a finite range; on an unbounded profile the first
  // answer stands, even if it misses.
  if (!range.isFinite()) return first;
  // This search gets no frame to fill, as it may lose; the frame is evaluated afterwards at
  // whichever foot wins. A tie keeps the first.
  KVORPoint2D const second = footFrom(*this, target, nullptr, nearestRuling(*this, target, range));
  KVORPoint2D const nearer = miss <= eval(second).DistanceTo(target) ? first : second;
  if (flat) eval(nearer, flat);
  return nearer;
}

Gk_Domain Gk_SweptSurface3::uPrincipalRange() const { return profilePeriod(profile_); }

Gk_Domain Gk_SweptSurface3::vPrincipalRange() const { return {}; }

KVORBSplineNetDef3D Gk_SweptSurface3::bspline(Gk_Span const& span, Gk_ApproxInfo const* request,
                                              Gk_SurfApproxInfoHandle*) const {
  // The approximation request goes to the profile alone, since extruding it adds a direction in
  // which the surface is straight.
  return extrudedNet(profileSpline(profile_, span.uDomain, request), direction(), span.vDomain);
}

KVOIResult Gk_SweptSurface3::GetBoundingBox(Gk_Span const&, KVORBox3D& box) const {
  return box.Reset();
}

void Gk_SweptSurface3::apply(KVORMorph3D const& morph) { Gk_SweptSurface3Def::apply(morph); }

void Gk_SweptSurface3::traverse(Gk_SurfaceCallback3* callback) const {
  // The cast hands over the definition part, which selects the callback for swept definitions.
  if (callback) callback->doCallback(static_cast<Gk_SweptSurface3Def const&>(*this), true);
}

KVORSnapper3D* Gk_SweptSurface3::getSnapper() const { return nullptr; }

void Gk_SweptSurface3::dump(KVORStreamFormatter& out) const { Gk_SweptSurface3Def::dump(out); }
