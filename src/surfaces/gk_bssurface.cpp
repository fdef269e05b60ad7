/*
 * Adapts a B-spline net to the surface interface, mostly by handing work to the net it inherits.
 * Evaluation and snapping first fold the parameters into the surface through the same helper, so
 * both act on the same place. The conversion, the bounding box and the poles are read from the
 * whole net, whatever span the caller names.
 */
#include <norbel/surfaces/gk_bssurface.h>
#include <norbel/surfaces/gk_surfacecallback.h>

#include "PrivateInterfaces/basis.h"
#include "PrivateInterfaces/net_sweep.h"
#include "surfaces/surface_kit.h"

Gk_BaseSurface3Handle Gk_BSSurface3::clone() const { return new Gk_BSSurface3(Copy()); }

Gk_SurfaceType3 Gk_BSSurface3::GetGkSurfaceType3() const { return Gk_SurfaceType3::kBSpline; }

KVORPoint3D Gk_BSSurface3::eval(KVORPoint2D const& uv, Gk_Flat3* flat) const {
  KVORPoint2D const at = norbel::foldedInto(*this, uv);
  // The smaller side of the frame sets the order: a frame of 3 × 2 gets a matrix of 2 × 2. Without
  // a frame the size is 0 and the point alone is evaluated, so `flat` is not null further down.
  int const size = flat ? std::min(flat->uSize(), flat->vSize()) : 0;
  if (size == 0) return KVORBSplineNetDef3D::eval(at).GetCoords();

  KVORMatrixOfKVORWeightPoint3D homogeneous(size, size);
  evalDeriv(at, homogeneous);
  if (homogeneous.elem(0, 0).GetWeight() == 0.0) {
    // An empty net, or a point at infinity: there is no quotient to differentiate.
    norbel::setFrame(flat, homogeneous.elem(0, 0).GetCoords(), {}, {});
  } else {
    flat->extractDeriv(homogeneous);
  }
  return flat->elem(0, 0);
}

Gk_Domain Gk_BSSurface3::uPrincipalRange() const {
  return isUPeriodic() ? uKnots().domain() : Gk_Domain();
}

Gk_Domain Gk_BSSurface3::vPrincipalRange() const {
  return isVPeriodic() ? vKnots().domain() : Gk_Domain();
}

KVORBSplineNetDef3D Gk_BSSurface3::bspline(Gk_Span const&, Gk_ApproxInfo const*,
                                           Gk_SurfApproxInfoHandle* result) const {
  // The record names the full span twice because the net is returned as it is, neither trimmed to
  // the requested span nor reparametrized.
  if (result) {
    bool const rational = isURational() || isVRational();
    norbel::storeRecord(result, span(), span(),
                        rational ? Gk_ApproxInfo::kRational : Gk_ApproxInfo::kNonRational);
  }
  return *this;
}

KVOIResult Gk_BSSurface3::GetBoundingBox(Gk_Span const&, KVORBox3D& box) const {
  box.Reset();
  for (KVORPolygonWeight3D const& row : controlNet()) {
    // With positive weights the surface lies in the hull of these points, so the box holds it but
    // may be larger. An empty net leaves the box reset.
    for (KVORWeightPoint3D const& point : row) box.ExtendTo(point.GetCoords());
  }
  return norbel::kSuccess;
}

KVORDynamicArray<Gk_SurfacePole> Gk_BSSurface3::getPoles() const {
  KVORDynamicArray<Gk_SurfacePole> poles;
  // Without columns there is no control point to read below.
  if (vSize() == 0) return poles;

  Gk_Span const whole = span();
  auto const addSide = [&](int row, int column, int fromCorner, int toCorner) {
    poles.add(Gk_SurfacePole(controlPoint(row, column).GetCoords(), whole.corner(fromCorner),
                             whole.corner(toCorner)));
  };
  // A collapsed side has one place, so its first control point stands for it. Corners run around
  // the span: 0 to 3 is the side of low u, 0 to 1 that of low v.
  if (uPole() & kFirstPole) addSide(0, 0, 0, 3);
  if (uPole() & kLastPole) addSide(uSize() - 1, 0, 1, 2);
  if (vPole() & kFirstPole) addSide(0, 0, 0, 1);
  if (vPole() & kLastPole) addSide(0, vSize() - 1, 3, 2);
  return poles;
}

void Gk_BSSurface3::apply(KVORMorph3D const& morph) { Transform(morph, false); }

bool Gk_BSSurface3::snapToPoint(KVORPoint3D const& point, KVORPoint2D const& uv) {
  KVORPoint2D const at = norbel::foldedInto(*this, uv);
  KVORWeightPoint3D const present = KVORBSplineNetDef3D::eval(at);
  // The target takes the weight already present there, so that the correction moves the point and
  // not the weight.
  adjustError(at, KVORWeightPoint3D(point, present.GetWeight(), true) - present);
  return true;
}

void Gk_BSSurface3::traverse(Gk_SurfaceCallback3* callback) const {
  if (callback) callback->doCallback(static_cast<Gk_BSSurface3Def const&>(*this), true);
}

KVORSnapper3D* Gk_BSSurface3::getSnapper() const { return nullptr; }

void Gk_BSSurface3::dump(KVORStreamFormatter& out) const { KVORBSplineNetDef3D::dump(out); }
