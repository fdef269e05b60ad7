#include <norbel/surfaces/gk_surfacecallback.h>
#include <norbel/surfaces/gk_sweptsurface.h>

#include <limits>

#include "PrivateInterfaces/profile.h"
#include "surfaces/axial.h"
#include "surfaces/surface_kit.h"

using namespace norbel;

namespace {

constexpr int kSampleIntervals = 32;

KVORCurve3DHandle registeredClone(KVORBaseCurve3DHandle const& curve) {
  if (!curve) return {};
  KVORBaseCurve3DHandle const clone = curve->clone();
  return KVORCurve3D::Create(clone ? clone : curve, nullptr);
}

/// The foot of `point` on the ruling at u.
KVORPoint2D footOnRuling(Gk_SweptSurface3 const& surface, KVORPoint3D const& point, double u) {
  KVORPoint3D const& direction = surface.direction();
  double const square = direction * direction;
  return {u, square == 0.0 ? 0.0 : (point - surface.eval({u, 0.0})) * direction / square};
}

/// Of evenly spaced rulings, the u of the one that passes nearest to `point`.
double nearestRuling(Gk_SweptSurface3 const& surface, KVORPoint3D const& point,
                     Gk_Domain const& range) {
  KVORPoint3D const axis = surface.direction().Normalize();
  double nearest = range.low();
  double least = std::numeric_limits<double>::infinity();
  for (int i = 0; i <= kSampleIntervals; ++i) {
    double const u = range.locate(double(i) / kSampleIntervals);
    double const distance = AxialParts(point - surface.eval({u, 0.0}), axis).radial.Length();
    if (distance < least) {
      nearest = u;
      least = distance;
    }
  }
  return nearest;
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
    return i == 0 && j == 1 ? direction() : KVORPoint3D();
  });
  return point;
}

KVORPoint2D Gk_SweptSurface3::invert(KVORPoint3D const& point, Gk_Flat3* flat) const {
  if (!profile_) return invertNewton(point, flat, {});
  auto const refine = [&](double u, Gk_Flat3* frame) {
    return invertNewton(point, frame, footOnRuling(*this, point, u));
  };
  KVORPoint2D const first = refine(profile_->invert(point), flat);
  double const miss = eval(first).DistanceTo(point);
  Gk_Domain const range = profile_->principalRange();
  if (miss <= Gk_Def::FuzzPos || !range.isFinite()) return first;

  // Under an oblique sweep the nearest point of the profile may lie on quite another ruling.
  KVORPoint2D const second = refine(nearestRuling(*this, point, range), nullptr);
  if (miss <= eval(second).DistanceTo(point)) return first;
  if (flat) eval(second, flat);
  return second;
}

Gk_Domain Gk_SweptSurface3::uPrincipalRange() const { return profilePeriod(profile_); }

Gk_Domain Gk_SweptSurface3::vPrincipalRange() const { return {}; }

KVORBSplineNetDef3D Gk_SweptSurface3::bspline(Gk_Span const& span, Gk_ApproxInfo const* request,
                                              Gk_SurfApproxInfoHandle*) const {
  return extrudedNet(profileSpline(profile_, span.uDomain, request), direction(), span.vDomain);
}

KVOIResult Gk_SweptSurface3::GetBoundingBox(Gk_Span const&, KVORBox3D& box) const {
  return box.Reset();
}

void Gk_SweptSurface3::apply(KVORMorph3D const& morph) { Gk_SweptSurface3Def::apply(morph); }

void Gk_SweptSurface3::traverse(Gk_SurfaceCallback3* callback) const {
  if (callback) callback->doCallback(static_cast<Gk_SweptSurface3Def const&>(*this), true);
}

KVORSnapper3D* Gk_SweptSurface3::getSnapper() const { return nullptr; }

void Gk_SweptSurface3::dump(KVORStreamFormatter& out) const { Gk_SweptSurface3Def::dump(out); }
