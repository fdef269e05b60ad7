#include <norbel/surfaces/gk_basesurf.h>

#include <utility>

#include "PrivateInterfaces/check.h"

namespace {

constexpr norbel::Check kNoWholeNet{"gk_basesurf", 312, "a surface needs a span to give a net"};
constexpr norbel::Check kNoNet{"gk_basesurf", 313, "the surface overrides no form of bspline"};

/// Marks a surface while its default `bspline` with a request has the one without running. Should
/// that be the default too, the two would call each other for ever.
class Forwarding {
 public:
  explicit Forwarding(Gk_BaseSurface3 const* surface) : outer_(std::exchange(current, surface)) {}
  Forwarding(Forwarding const&) = delete;
  Forwarding& operator=(Forwarding const&) = delete;
  ~Forwarding() { current = outer_; }

  static bool isUnderWay(Gk_BaseSurface3 const* surface) { return current == surface; }

 private:
  static inline constinit thread_local Gk_BaseSurface3 const* current = nullptr;
  Gk_BaseSurface3 const* outer_;
};

}  // namespace

bool Gk_BaseSurface3::IsRightHandedUV() const { return true; }

bool Gk_BaseSurface3::isDefined() const { return true; }

bool Gk_BaseSurface3::isAnalytic() const { return false; }

KVORBSplineNetDef3D Gk_BaseSurface3::bspline(Gk_Span const& span, Gk_ApproxInfo const*,
                                             Gk_SurfApproxInfoHandle*) const {
  Forwarding const forwarding(this);
  return bspline(span);
}

KVORBSplineNetDef3D Gk_BaseSurface3::bspline(Gk_Span const& span) const {
  if (Forwarding::isUnderWay(this)) {
    norbel::report(kNoNet);
    return {};
  }
  Gk_ApproxInfo const request(0.0);
  Gk_SurfApproxInfoHandle record;
  return bspline(span, &request, &record);
}

KVORBSplineNetDef3D Gk_BaseSurface3::bspline(Gk_ApproxInfo const*, Gk_SurfApproxInfoHandle*) const {
  norbel::report(kNoWholeNet);
  return {};
}

KVOIResult Gk_BaseSurface3::GetBoundingBox(Gk_Span const&, KVORBox3D& box) const {
  KVORAssert(false, "GetBoundingBox not implemented");
  box.Reset();
  return norbel::kNotSupplied;
}

bool Gk_BaseSurface3::snapToPoint(KVORPoint3D const&, KVORPoint2D&) { return false; }

KVORDynamicArray<Gk_SurfacePole> Gk_BaseSurface3::getPoles() const { return {}; }

void Gk_BaseSurface3::dump(KVORStreamFormatter&) const {}

unsigned long Gk_BaseSurface3::GetPersistentIdentifier() const {
  return reinterpret_cast<unsigned long>(this);
}

Gk_Span Gk_BaseSurface3::GetSpan() const { return {}; }

Gk_Span Gk_BaseSurface3::getSpanForAllFaces() const { return {}; }
