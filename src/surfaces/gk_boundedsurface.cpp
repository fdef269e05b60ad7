#include <norbel/surfaces/gk_boundedsurface.h>
#include <norbel/surfaces/gk_bssurface.h>

#include <algorithm>
#include <cmath>

namespace {

/// t, which lies outside `bounds`, moved by whole periods as near to them as possible.
double nearestTurn(double t, Gk_Domain const& bounds, Gk_Domain const& period) {
  if (period.isDegenerate()) return t;
  double const inset = 0.5 * std::min(bounds.length(), period.length());
  double const aim = t < bounds.low() ? bounds.low() + inset : bounds.high() - inset;
  return t + period.length() * std::round((aim - t) / period.length());
}

Gk_Domain periodWithin(Gk_Domain const& bounds, Gk_Domain const& period) {
  bool const isWhole =
      !period.isDegenerate() && bounds.isBoundary(period.low()) && bounds.isBoundary(period.high());
  return isWhole ? bounds : Gk_Domain();
}

}  // namespace

Gk_BoundedSurface3::Gk_BoundedSurface3(Gk_BaseSurface3Handle const& surface, Gk_Span const& span)
    : base_(surface.IsValid() ? surface.get() : new Gk_BSSurface3(Gk_BSSurface3Def())),
      span_(span) {}

Gk_SurfaceType3 Gk_BoundedSurface3::GetGkSurfaceType3() const { return base_->GetGkSurfaceType3(); }

bool Gk_BoundedSurface3::IsRightHandedUV() const { return base_->IsRightHandedUV(); }

KVORPoint3D Gk_BoundedSurface3::eval(KVORPoint2D const& uv, Gk_Flat3* flat) const {
  return base_->eval(span_.stick(uv), flat);
}

KVORPoint2D Gk_BoundedSurface3::invert(KVORPoint3D const& point, Gk_Flat3* flat) const {
  return bringWithin(base_->invert(point, flat), flat);
}

KVORPoint2D Gk_BoundedSurface3::invertNewton(KVORPoint3D const& point, Gk_Flat3* flat,
                                             KVORPoint2D start) const {
  return bringWithin(base_->invertNewton(point, flat, start), flat);
}

Gk_Domain Gk_BoundedSurface3::uPrincipalRange() const {
  return periodWithin(span_.uDomain, base_->uPrincipalRange());
}

Gk_Domain Gk_BoundedSurface3::vPrincipalRange() const {
  return periodWithin(span_.vDomain, base_->vPrincipalRange());
}

KVORBSplineNetDef3D Gk_BoundedSurface3::bspline(Gk_Span const& span) const {
  return base_->bspline(span, nullptr, nullptr);
}

KVOIResult Gk_BoundedSurface3::GetBoundingBox(Gk_Span const& span, KVORBox3D& box) const {
  return base_->GetBoundingBox(span, box);
}

void Gk_BoundedSurface3::apply(KVORMorph3D const& morph) { base_->apply(morph); }

void Gk_BoundedSurface3::traverse(Gk_SurfaceCallback3* callback) const {
  base_->traverse(callback);
}

KVORSnapper3D* Gk_BoundedSurface3::getSnapper() const { return base_->getSnapper(); }

KVORDynamicArray<Gk_SurfacePole> Gk_BoundedSurface3::getPoles() const { return base_->getPoles(); }

KVORPoint2D Gk_BoundedSurface3::bringWithin(KVORPoint2D const& uv, Gk_Flat3* flat) const {
  auto const& [u, v] = span_;
  KVORPoint2D const within =
      span_.stick({u.isContained(uv[0]) ? uv[0] : nearestTurn(uv[0], u, base_->uPrincipalRange()),
                   v.isContained(uv[1]) ? uv[1] : nearestTurn(uv[1], v, base_->vPrincipalRange())});
  if (flat) eval(within, flat);
  return within;
}

KVORStreamFormatter& operator<<(KVORStreamFormatter& out, Gk_BoundedSurface3 const& surface) {
  surface.dump(out);
  return out;
}
