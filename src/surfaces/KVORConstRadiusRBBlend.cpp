#include <norbel/surfaces/KVORConstRadiusRBBlend.h>
#include <norbel/surfaces/gk_surfacecallback.h>

#include <algorithm>

namespace {

Gk_Surface3Handle registered(Gk_BaseSurface3Handle const& support) {
  return Gk_Surface3::Create(support, true, Gk_BiLinMap());
}

KVORCurve3DHandle registered(KVORBaseCurve3DHandle const& spine) {
  return KVORCurve3D::Create(spine, nullptr);
}

}  // namespace

KVORConstRadiusRBBlendDef::KVORConstRadiusRBBlendDef(
    Gk_Surface3Handle const& first, Gk_Surface3Handle const& second, KVORCurve3DHandle const& spine,
    double const* radii, double firstOffset, double secondOffset, KVORConstRadiusRBBlendType type)
    : firstSupport_(first),
      secondSupport_(second),
      spine_(spine),
      radii_{radii[0], radii[1]},
      type_(type),
      firstSupportOffset_(firstOffset),
      secondSupportOffset_(secondOffset) {}

KVORConstRadiusRBBlendDef::KVORConstRadiusRBBlendDef(Gk_BaseSurface3Handle const& first,
                                                     Gk_BaseSurface3Handle const& second,
                                                     KVORBaseCurve3DHandle const& spine,
                                                     double const* radii, double firstOffset,
                                                     double secondOffset,
                                                     KVORConstRadiusRBBlendType type)
    : KVORConstRadiusRBBlendDef(registered(first), registered(second), registered(spine), radii,
                                firstOffset, secondOffset, type) {}

void KVORConstRadiusRBBlendDef::GetRadii(double* radii) const { std::ranges::copy(radii_, radii); }

KVOIResult KVORConstRadiusRBBlendDef::GetBoundingBox(Gk_Span const&, KVORBox3D&) const {
  return norbel::kSuccess;
}

KVORConstRadiusRBBlend* KVORConstRadiusRBBlend::Copy() const {
  return new KVORConstRadiusRBBlend(*this);
}

Gk_BaseSurface3Handle KVORConstRadiusRBBlend::clone() const { return Copy(); }

Gk_SurfaceType3 KVORConstRadiusRBBlend::GetGkSurfaceType3() const {
  return Gk_SurfaceType3::kBlend;
}

KVORPoint3D KVORConstRadiusRBBlend::eval(KVORPoint2D const&, Gk_Flat3*) const { return {}; }

KVORPoint2D KVORConstRadiusRBBlend::invert(KVORPoint3D const&, Gk_Flat3*) const { return {}; }

Gk_Domain KVORConstRadiusRBBlend::uPrincipalRange() const { return {}; }

Gk_Domain KVORConstRadiusRBBlend::vPrincipalRange() const { return {}; }

KVORBSplineNetDef3D KVORConstRadiusRBBlend::bspline(Gk_Span const&, Gk_ApproxInfo const*,
                                                    Gk_SurfApproxInfoHandle*) const {
  return {};
}

KVOIResult KVORConstRadiusRBBlend::GetBoundingBox(Gk_Span const&, KVORBox3D& box) const {
  return box.Reset();
}

void KVORConstRadiusRBBlend::apply(KVORMorph3D const& morph) { Apply(morph); }

void KVORConstRadiusRBBlend::traverse(Gk_SurfaceCallback3* callback) const {
  if (callback) callback->doCallback(static_cast<KVORConstRadiusRBBlendDef const&>(*this), true);
}

KVORSnapper3D* KVORConstRadiusRBBlend::getSnapper() const { return new KVORSnapper3D; }
