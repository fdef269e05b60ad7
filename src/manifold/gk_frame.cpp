/*
 * Gives the local frame at a point of a trimming arc: tangent, surface normal and the direction
 * across both. The surface queries go through onSurface, which finds the surface parameter on
 * first need and sets a flag so that later calls skip the inversion. Without an arc or a surface
 * the flag stays unset.
 */
#include <norbel/base/gk_def.h>
#include <norbel/manifold/gk_frame.h>
#include <norbel/manifold/gk_jordon.h>

#include <algorithm>

namespace {

constexpr int kFirstDerivatives = 2;

bool facesAlongUCrossV(Gk_Surface3 const& surface) {
  // Two reversals cancel: a backward surface on a left-handed base compares false with false, and
  // its normal lies along u × v.
  return surface.isForward() == surface.getBase()->IsRightHandedUV();
}

}  // namespace

Gk_Frame::Gk_Frame() : Gk_Flat3(kFirstDerivatives) {}

Gk_Frame::Gk_Frame(Gk_Jordon const* arc, double t) : Gk_Ray3(arc, t), Gk_Flat3(kFirstDerivatives) {}

Gk_Frame::Gk_Frame(Gk_Jordon const* arc, KVORPoint3D const& point)
    : Gk_Ray3(arc, point), Gk_Flat3(kFirstDerivatives) {}

Gk_Jordon const* Gk_Frame::trimmingArc() const { return static_cast<Gk_Jordon const*>(arc_); }

Gk_Flat3 const& Gk_Frame::onSurface() {
  Gk_Jordon const* const arc = trimmingArc();
  if ((flags_ & kSurfaceParameterKnown) || !arc || !arc->getSurface()) return *this;

  Gk_Surface3 const& surface = *arc->getSurface();
  KVORCurve2D const* const pcurve = arc->getPCurve();
  surfaceParameter_ =
      pcurve ? surface.invertNewton(pos(), this, pcurve->eval(par())) : surface.invert(pos(), this);
  flags_ |= kSurfaceParameterKnown;
  return *this;
}

KVORPoint2D Gk_Frame::surfParam() {
  onSurface();
  return surfaceParameter_;
}

KVORPoint3D Gk_Frame::surfPos() { return onSurface().elem(0, 0); }

KVORPoint3D Gk_Frame::normal() {
  Gk_Flat3 const& flat = onSurface();
  KVORPoint3D const n = KVORPoint3D::VectorProduct(flat.elem(1, 0), flat.elem(0, 1));
  double const length = n.Length();
  // Where the tangents vanish or are parallel the product stays unscaled. The flag also proves
  // that the arc and its surface exist, which the next line relies on.
  if (length < Gk_Def::FuzzReal || !(flags_ & kSurfaceParameterKnown)) return n;
  return n / (facesAlongUCrossV(*trimmingArc()->getSurface()) ? length : -length);
}

KVORPoint3D Gk_Frame::in_direction() {
  // With the normal along z and the tangent along x this gives y, so the three columns of morphism
  // are right-handed.
  KVORPoint3D const left = KVORPoint3D::VectorProduct(normal(), tangent());
  double const length = left.Length();
  return length > Gk_Def::FuzzReal ? left / length : left;
}

KVORMorph3D Gk_Frame::morphism() {
  KVORAffine3D axes;
  axes.SetColumn(0, tangent());
  axes.SetColumn(1, in_direction());
  axes.SetColumn(2, normal());
  return {axes, surfPos(), 1.0};
}

KVORPoint2D Gk_Frame::surfParDir() {
  Gk_Flat3 const& flat = onSurface();
  KVORPoint3D const& su = flat.elem(1, 0);
  KVORPoint3D const& sv = flat.elem(0, 1);

  // The normal equations, whose matrix is the first fundamental form.
  double const e = su * su;
  double const f = su * sv;
  double const g = sv * sv;
  double const det = e * g - f * f;
  // A tangent lost beside the other, as at an apex, or tangents parallel next to the product that
  // the determinant falls short of: either means the same at every size.
  double const tol = Gk_Def::FuzzReal;
  if (std::min(e, g) <= tol * tol * std::max(e, g) || Gk_Func::equal(det, 0.0, tol * e * g)) {
    return {};
  }

  // Solves for the step (a, b) whose a·su + b·sv comes nearest to the tangent. For su = (2, 0, 0),
  // sv = (0, 1, 0) and tangent (1, 0, 0), e = 4, f = 0, g = 1, p = 2 and q = 0 give (0.5, 0).
  double const p = tangent() * su;
  double const q = tangent() * sv;
  return {(g * p - f * q) / det, (e * q - f * p) / det};
}
