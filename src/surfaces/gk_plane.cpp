/*
 * Represents a plane as a root point and two axes that need be neither unit nor perpendicular: a
 * point is root + u * uAxis + v * vAxis. The normal is not stored but derived from the axes, so it
 * follows them through a morph. eval applies the formula and invert solves it backwards, passing
 * to footAlongUnitAxes where the direct solution would lose precision. The snapper works on the
 * same plane through a pointer.
 */
#include <norbel/base/gk_def.h>
#include <norbel/surfaces/gk_plane.h>
#include <norbel/surfaces/gk_surfacecallback.h>

#include <algorithm>
#include <cmath>

#include "PrivateInterfaces/check.h"
#include "PrivateInterfaces/clamped_knots.h"
#include "PrivateInterfaces/sound_definition.h"
#include "surfaces/surface_kit.h"

using namespace norbel;

namespace {

constexpr Check kRootNotFinite{"gk_plane", 20, "the root point of a plane is not finite"};
constexpr Check kNoAxis{"gk_plane", 21,
                        "the normal or an axis of a plane is zero, not finite or beyond measure"};
constexpr Check kParallelAxes{"gk_plane", 22, "the axes of a plane lie along one line"};

}  // namespace

// vAxis_ is built from uAxis_, so uAxis_ has to be initialised first. Taking normal x uAxis, in
// that order, makes uAxis x vAxis point back along the given normal; the other order would reverse
// normal().
Gk_Plane3Def::Gk_Plane3Def(KVORPoint3D const& root, KVORPoint3D const& normal)
    : root_(root),
      uAxis_(normal.Orthogonalize()),
      vAxis_(KVORPoint3D::VectorProduct(normal, uAxis_)) {}

KVORPoint3D Gk_Plane3Def::normal() const {
  return KVORPoint3D::VectorProduct(uAxis_, vAxis_).Normalize();
}

void Gk_Plane3Def::apply(KVORMorph3D const& morph) {
  *this = {morph.mapPosition(root_), morph.mapVector(uAxis_), morph.mapVector(vAxis_)};
}

// The columns send (u, v, w) to root + u * uAxis + v * vAxis + w * normal, so (u, v, 0) lands
// where eval puts (u, v). The third column is unit, while the first two keep the lengths of the
// axes.
KVORMorph3D Gk_Plane3Def::fetchMorph() const {
  KVORAffine3D axes;
  axes.SetColumn(0, uAxis_);
  axes.SetColumn(1, vAxis_);
  axes.SetColumn(2, normal());
  return {axes, root_, 1.0};
}

void Gk_Plane3Def::dump(KVORStreamFormatter& out) const {
  out << out.margin() << "Plane" << out.endLine();
  Indent const indent(out);
  out << out.margin() << "RootPoint: " << root_ << out.endLine();
  out << out.margin() << "U-Axis: " << uAxis_ << out.endLine();
  out << out.margin() << "V-Axis: " << vAxis_ << out.endLine();
}

// The chain stops at the first requirement that yields false, so the axes are compared for
// independence only once both are known to be measurable. A null normal is left out of the test.
void Gk_Plane3::reportIfUndefined(KVORPoint3D const* normal) const {
  require(isFinitePoint(rootPoint()), kRootNotFinite) &&
      require((!normal || isMeasurable(*normal)) && isMeasurable(uAxis()) && isMeasurable(vAxis()),
              kNoAxis) &&
      require(areIndependent(uAxis(), vAxis()), kParallelAxes);
}

Gk_BaseSurface3Handle Gk_Plane3::clone() const { return new Gk_Plane3(*this); }

Gk_SurfaceType3 Gk_Plane3::GetGkSurfaceType3() const { return Gk_SurfaceType3::kPlane; }

bool Gk_Plane3::isAnalytic() const { return true; }

KVORPoint3D Gk_Plane3::eval(KVORPoint2D const& uv, Gk_Flat3* flat) const {
  KVORPoint3D const point = rootPoint() + uv[0] * uAxis() + uv[1] * vAxis();
  setFrame(flat, point, uAxis(), vAxis());
  return point;
}

// Solves the two equations got by multiplying the offset by each axis, which gives the foot of the
// perpendicular for a point off the plane. With axes (2,0,0) and (1,1,0) and offset (5,1,0): a =
// 10, b = 6, det = 4 * 2 - 2 * 2 = 4, so uv = (8, 4) / 4 = (2, 1).
KVORPoint2D Gk_Plane3::invert(KVORPoint3D const& point, Gk_Flat3* flat) const {
  KVORPoint3D const offset = point - rootPoint();
  double const a = offset * uAxis();
  double const b = offset * vAxis();
  double const guu = uAxis() * uAxis();
  double const guv = uAxis() * vAxis();
  double const gvv = vAxis() * vAxis();
  // det / (guu * gvv) is the squared sine of the angle between the axes, so the limit of 1e-4 asks
  // for a sine of at least 0.01.
  double const det = guu * gvv - guv * guv;

  // The determinant of the products cancels where the axes lean close together.
  bool const isSolvable = std::isnormal(det) && det >= 1e-4 * (guu * gvv);
  KVORPoint2D const uv = isSolvable ? KVORPoint2D(a * gvv - b * guv, b * guu - a * guv) / det
                                    : footAlongUnitAxes(offset);
  // The frame is filled at the foot on the plane, not at the given point.
  if (flat) eval(uv, flat);
  return uv;
}

// Where the products of the squares overflow or underflow, or the axes lean close together, the
// same solution by the dual axes of the axes made unit, whose cross products do not cancel, with
// the lengths divided out at the end.
KVORPoint2D Gk_Plane3::footAlongUnitAxes(KVORPoint3D const& offset) const {
  double const uLength = lengthOf(uAxis());
  double const vLength = lengthOf(vAxis());
  if (!std::isfinite(uLength) || !std::isfinite(vLength)) return {};
  // An axis without length stays a zero vector instead of being divided by zero; the independence
  // test then returns before the final divisions.
  KVORPoint3D const u = uLength > 0.0 ? uAxis() / uLength : KVORPoint3D();
  KVORPoint3D const v = vLength > 0.0 ? vAxis() / vLength : KVORPoint3D();
  if (!areIndependent(u, v)) {
    // Axes along one line, or without a length, leave no plane.
    return {};
  }
  auto const [uDual, vDual] = dualAxes(u, v);
  // The products are distances along unit axes; dividing by the length turns them into parameters.
  // A distance of 6 along an axis of length 2 is parameter 3.
  return {(offset * uDual) / uLength, (offset * vDual) / vLength};
}

// An empty domain means that the parameter has no period.
Gk_Domain Gk_Plane3::uPrincipalRange() const { return {}; }

Gk_Domain Gk_Plane3::vPrincipalRange() const { return {}; }

KVORBSplineNetDef3D Gk_Plane3::bspline(Gk_Span const& span, Gk_ApproxInfo const*,
                                       Gk_SurfApproxInfoHandle* result) const {
  // One infinite length makes the sum infinite or NaN, so a single test covers both directions; an
  // unbounded span has no corners to build a net from.
  if (!std::isfinite(span.uDomain.length() + span.vDomain.length())) return {};

  // The knots ascend, whichever way round the ends are given.
  double u[2];
  double v[2];
  span.GetDoubles(u, v);
  std::ranges::sort(u);
  std::ranges::sort(v);
  auto const corner = [&](int i, int j) {
    return KVORWeightPoint3D(eval({u[i], v[j]}), 1.0, true);
  };
  // The outer index runs along u and the inner one along v. As eval is linear in each parameter,
  // four corners of equal weight reproduce the plane exactly.
  KVORPolygonNetWeight3D const corners{KVORPolygonWeight3D{corner(0, 0), corner(0, 1)},
                                       KVORPolygonWeight3D{corner(1, 0), corner(1, 1)}};
  storeRecord(result, span, span, Gk_ApproxInfo::kNonRational);
  return {segmentKnots(span.uDomain), segmentKnots(span.vDomain), corners, false, false};
}

KVOIResult Gk_Plane3::GetBoundingBox(Gk_Span const&, KVORBox3D& box) const { return box.Reset(); }

void Gk_Plane3::apply(KVORMorph3D const& morph) { Gk_Plane3Def::apply(morph); }

void Gk_Plane3::traverse(Gk_SurfaceCallback3* callback) const {
  if (callback) callback->doCallback(*this, true);
}

KVORSnapper3D* Gk_Plane3::getSnapper() const { return new Gk_Plane3Snapper(*this); }

void Gk_Plane3::dump(KVORStreamFormatter& out) const { Gk_Plane3Def::dump(out); }

// Stores the address of the plane, which must therefore outlive the snapper. The three directions
// are taken once, here, whereas snapPoint reads the plane at each call.
Gk_Plane3Snapper::Gk_Plane3Snapper(Gk_Plane3 const& plane)
    : plane_(&plane),
      uAxisSnapper_(plane.uAxis().Normalize()),
      vAxisSnapper_(plane.vAxis().Normalize()),
      normalSnapper_(plane.normal()) {
  pushMember(uAxisSnapper_);
  pushMember(vAxisSnapper_);
  pushMember(normalSnapper_);
}

bool Gk_Plane3Snapper::snapPoint(KVORPoint3D* point) {
  return snapOnto(footOn(*plane_, *point), point);
}
