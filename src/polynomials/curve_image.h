#pragma once

#include <norbel/polynomials/vave_crv_2dto3d.h>
#include <norbel/surfaces/gk_bssurface.h>

// What the constructions of curves on one surface and on two have in common.
namespace norbel {

/// The curve that a parameter curve traces on a surface. Both must outlive it.
struct CurveImage {
  KVORPoint3D operator()(double t) const { return surface.eval(curve.eval(t)); }

  /// Whether the middle and the end both lie within the VAVE zero of the start.
  bool isCollapsed() const;

  KVORBSCurve2D const& curve;
  Gk_BaseSurface3 const& surface;
};

/// Objects to evaluate, with knots of their own.
KVORBSCurve2D evaluatorOf(KVORBSplineDef2D const& curve);
Gk_BSSurface3 evaluatorOf(KVORBSplineNetDef3D const& net);

/// How many samples a knot span of `curve` takes on a surface of this total degree.
int stepsPerSpan(KVORBSplineDef2D const& curve, int surfaceDegree);

/// Gives a snapper a default controller while it lives, and leaves it with none.
class DefaultSnapping {
 public:
  explicit DefaultSnapping(KVORSnapper3D& snapper) : snapper_(snapper) {
    snapper_.setCntl(&controller_);
  }
  DefaultSnapping(DefaultSnapping const&) = delete;
  DefaultSnapping& operator=(DefaultSnapping const&) = delete;
  ~DefaultSnapping() { snapper_.setCntl(nullptr); }

 private:
  KVORSnapController3D controller_;
  KVORSnapper3D& snapper_;
};

inline KVORPoint3D snapped(KVORPoint3D point, KVORSnapper3D& snapper) {
  snapper.snapPoint(&point);
  return point;
}

/// The outcome of a construction; by default a failure.
struct BuiltCurve {
  KVORBaseCurve3DHandle base;
  Gk_Domain domain{0.0, 0.0};
};

/// The cubic through the thinned samples, by chord length over `range`.
BuiltCurve cubicThrough(KVORPolygon3D const& samples, double tol, Gk_Domain const& range);

/// Runs a construction and registers its curve. The optional `domain` is that of a failure until
/// then, so that it also is after an abort.
template <class Construction>
KVORCurve3DHandle construct(Gk_Domain* domain, Construction build) {
  if (domain) *domain = BuiltCurve().domain;
  BuiltCurve const built = build();
  if (domain) *domain = built.domain;
  return KVORCurve3D::Create(built.base, nullptr);
}

}  // namespace norbel
