#include <norbel/base/gk_def.h>
#include <norbel/curves/gk_nurbsconic.h>
#include <norbel/surfaces/gk_ellipsoid.h>
#include <norbel/surfaces/gk_surfacecallback.h>

#include <cmath>

#include "surfaces/angle.h"
#include "surfaces/surface_kit.h"

using namespace norbel;

namespace {

bool isSphere(Gk_Ellipsoid3Def const& shape) {
  auto const spanCircle = [](KVORPoint3D const& a, KVORPoint3D const& b) {
    return Gk_Func::equal(a.Length(), b.Length(), Gk_Def::FuzzPos) &&
           Gk_Func::equal(a * b, 0.0, Gk_Def::FuzzPos * a.Length());
  };
  return spanCircle(shape.xAxis, shape.yAxis) && spanCircle(shape.yAxis, shape.zAxis) &&
         spanCircle(shape.zAxis, shape.xAxis);
}

/// The parameters at which the ray from the centre through `point` meets the surface.
KVORPoint2D centralProjection(Gk_Ellipsoid3Def const& shape, KVORPoint3D const& point) {
  // Cramer's rule for the coordinates in the basis X, Y, Z. Angles need only the determinant's
  // sign.
  KVORPoint3D const xy = KVORPoint3D::VectorProduct(shape.xAxis, shape.yAxis);
  KVORPoint3D const offset = std::copysign(1.0, xy * shape.zAxis) * (point - shape.center);
  double const x = offset * KVORPoint3D::VectorProduct(shape.yAxis, shape.zAxis);
  double const y = offset * KVORPoint3D::VectorProduct(shape.zAxis, shape.xAxis);
  double const z = offset * xy;
  return {Gk_Func::atan2(y, x), Gk_Func::atan2(z, std::hypot(x, y))};
}

/// Newton's steps may pass over a pole, and from afar may end on the wrong side of the body.
KVORPoint2D refinedFoot(Gk_Ellipsoid3 const& ellipsoid, KVORPoint3D const& point,
                        KVORPoint2D const& start) {
  KVORPoint2D const uv = ellipsoid.invertNewton(point, nullptr, start);
  if (uv == start) return start;

  KVORPoint3D const foot = ellipsoid.eval(uv);
  bool const isNearer = Gk_Func::lesseq(foot.DistanceTo(point),
                                        ellipsoid.eval(start).DistanceTo(point), Gk_Def::FuzzPos);
  return isNearer ? centralProjection(ellipsoid, foot) : start;
}

}  // namespace

void Gk_Ellipsoid3Def::apply(KVORMorph3D const& morph) {
  *this = {morph.mapPosition(center), morph.mapVector(xAxis), morph.mapVector(yAxis),
           morph.mapVector(zAxis)};
}

void Gk_Ellipsoid3Def::dump(KVORStreamFormatter& out) const {
  out << out.margin() << "Ellipsoid :" << out.endLine();
  out << "X Axis " << xAxis << out.endLine();
  out << "Y Axis " << yAxis << out.endLine();
  out << "Z Axis " << zAxis << out.endLine();
  out << "Center " << center << out.endLine();
}

KVORStreamFormatter& operator<<(KVORStreamFormatter& out, Gk_Ellipsoid3Def const& ellipsoid) {
  ellipsoid.dump(out);
  return out;
}

Gk_BaseSurface3Handle Gk_Ellipsoid3::clone() const { return new Gk_Ellipsoid3(*this); }

Gk_SurfaceType3 Gk_Ellipsoid3::GetGkSurfaceType3() const { return Gk_SurfaceType3::kEllipsoid; }

bool Gk_Ellipsoid3::isAnalytic() const { return true; }

KVORPoint3D Gk_Ellipsoid3::eval(KVORPoint2D const& uv, Gk_Flat3* flat) const {
  Angle const u = Angle::of(uv[0]);
  Angle const v = Angle::of(uv[1]);
  KVORPoint3D const equator = u.on(xAxis, yAxis);
  KVORPoint3D const point = center + v.on(equator, zAxis);
  fillFrame(flat, [&](int i, int j) {
    if (i == 0) return j == 0 ? point : v.derivative(j).on(equator, zAxis);
    return v.derivative(j).cosine * u.derivative(i).on(xAxis, yAxis);
  });
  return point;
}

KVORPoint2D Gk_Ellipsoid3::invert(KVORPoint3D const& point, Gk_Flat3* flat) const {
  KVORPoint2D uv = centralProjection(*this, point);
  if (!isSphere(*this)) uv = refinedFoot(*this, point, uv);
  if (flat) eval(uv, flat);
  return uv;
}

Gk_Domain Gk_Ellipsoid3::uPrincipalRange() const { return fullTurn(); }

Gk_Domain Gk_Ellipsoid3::vPrincipalRange() const { return {}; }

KVORBSplineNetDef3D Gk_Ellipsoid3::bspline(Gk_Span const& span, Gk_ApproxInfo const*,
                                           Gk_SurfApproxInfoHandle*) const {
  return Gk_NurbsConic().bsplineUVConic(this, span);
}

KVOIResult Gk_Ellipsoid3::GetBoundingBox(Gk_Span const&, KVORBox3D& box) const {
  return box.Reset();
}

void Gk_Ellipsoid3::apply(KVORMorph3D const& morph) { Gk_Ellipsoid3Def::apply(morph); }

void Gk_Ellipsoid3::traverse(Gk_SurfaceCallback3* callback) const {
  if (callback) callback->doCallback(*this, true);
}

KVORSnapper3D* Gk_Ellipsoid3::getSnapper() const { return new Gk_Ellipsoid3Snapper(*this); }

void Gk_Ellipsoid3::dump(KVORStreamFormatter& out) const { Gk_Ellipsoid3Def::dump(out); }

bool Gk_Ellipsoid3Snapper::snapPoint(KVORPoint3D* point) {
  KVORSnapController3D const* const controller = getCntl();
  if (!controller) return false;
  if (snapOnto(ellipsoid_->center, point)) return true;

  KVORPoint3D const axis = ellipsoid_->zAxis.Normalize();
  KVORPoint3D const direction = (*point - ellipsoid_->center).Normalize();
  double const offAxis = (direction - (axis * direction) * axis).Length();
  return offAxis > controller->getVecTol() && snapOnto(footOn(*ellipsoid_, *point), point);
}
