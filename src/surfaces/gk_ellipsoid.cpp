#include <norbel/base/gk_def.h>
#include <norbel/curves/gk_nurbsconic.h>
#include <norbel/surfaces/gk_ellipsoid.h>
#include <norbel/surfaces/gk_surfacecallback.h>

#include <algorithm>
#include <cmath>

#include "PrivateInterfaces/check.h"
#include "PrivateInterfaces/sound_definition.h"
#include "surfaces/angle.h"
#include "surfaces/surface_kit.h"

using namespace norbel;

namespace {

constexpr Check kCenterNotFinite{"gk_ellipsoid", 20, "the centre of an ellipsoid is not finite"};
constexpr Check kNoAxis{"gk_ellipsoid", 21,
                        "an axis of an ellipsoid is zero, not finite or beyond measure"};
constexpr Check kFlatAxes{"gk_ellipsoid", 22, "the axes of an ellipsoid do not span space"};

constexpr int kMaxMultiplierSteps = 100;

/// The scalar products of a vector with the three axes: Mᵀ·vector, where M has the axes as columns.
KVORPoint3D alongAxes(Gk_Ellipsoid3Def const& shape, KVORPoint3D const& vector) {
  return {shape.xAxis * vector, shape.yAxis * vector, shape.zAxis * vector};
}

/// MᵀM + λI.
KVORAffine3D shiftedGram(Gk_Ellipsoid3Def const& shape, double lambda) {
  KVORAffine3D gram;
  gram.SetColumn(0, alongAxes(shape, shape.xAxis) + KVORPoint3D(lambda, 0.0, 0.0));
  gram.SetColumn(1, alongAxes(shape, shape.yAxis) + KVORPoint3D(0.0, lambda, 0.0));
  gram.SetColumn(2, alongAxes(shape, shape.zAxis) + KVORPoint3D(0.0, 0.0, lambda));
  return gram;
}

bool isPositiveDefinite(KVORAffine3D const& m) {
  KVORPoint3D const& a = m.GetRow(0);
  KVORPoint3D const& b = m.GetRow(1);
  return a[0] > 0.0 && a[0] * b[1] > a[1] * b[0] && m.determinant() > 0.0;
}

/// The direction s of the foot center + M·s of a point; zero for the centre.
///
/// The nearest foot solves (MᵀM + λI)·s = Mᵀ·(point − center) with |s| = 1 and a positive definite
/// matrix. Newton's method on 1/|s| finds λ from any distance, which in (u, v) it would not: there
/// it is also caught by the poles. Points of the surface have λ = 0, and a sphere takes one step.
KVORPoint3D footDirection(Gk_Ellipsoid3Def const& shape, KVORPoint3D const& point) {
  KVORPoint3D const target = alongAxes(shape, point - shape.center);
  KVORPoint3D s;
  double lambda = 0.0;
  double step = 0.0;
  for (int i = 0; i < kMaxMultiplierSteps; ++i) {
    KVORAffine3D const matrix = shiftedGram(shape, lambda + step);
    if (!isPositiveDefinite(matrix)) {
      step *= 0.5;
      continue;
    }
    lambda += step;
    KVORAffine3D const inverse = matrix.inverse();
    s = inverse * target;
    double const length = s.Length();
    if (length == 0.0 || Gk_Func::equal(length, 1.0, Gk_Def::FuzzReal)) break;
    step = (length - 1.0) * (s * s) / (s * (inverse * s));
  }
  return s;
}

/// The Gram matrix holds squares of the axes and its determinant their sixth powers, so an
/// ellipsoid far from unit size is scaled to it first; the foot's direction stays the same.
constexpr double kOrdinarySize = 1e50;

double sizeOf(Gk_Ellipsoid3Def const& shape) {
  return std::max({lengthOf(shape.xAxis), lengthOf(shape.yAxis), lengthOf(shape.zAxis)});
}

bool needsScaling(double size) {
  return std::isfinite(size) && size > 0.0 && (size > kOrdinarySize || size < 1 / kOrdinarySize);
}

Gk_Ellipsoid3Def ofOrdinarySize(Gk_Ellipsoid3Def const& shape) {
  double const size = sizeOf(shape);
  if (!needsScaling(size)) return shape;
  return {shape.center / size, shape.xAxis / size, shape.yAxis / size, shape.zAxis / size};
}

KVORPoint3D ofOrdinarySize(Gk_Ellipsoid3Def const& shape, KVORPoint3D const& point) {
  double const size = sizeOf(shape);
  return needsScaling(size) ? point / size : point;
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

void Gk_Ellipsoid3::reportIfUndefined() const {
  auto const spansSpace = [&] {
    KVORPoint3D const normal =
        KVORPoint3D::VectorProduct(xAxis.Normalize(), yAxis.Normalize()).Normalize();
    return std::abs(normal * zAxis.Normalize()) > Gk_Def::FuzzReal;
  };
  require(isFinitePoint(center), kCenterNotFinite) &&
      require(isMeasurable(xAxis) && isMeasurable(yAxis) && isMeasurable(zAxis), kNoAxis) &&
      require(areIndependent(xAxis, yAxis) && spansSpace(), kFlatAxes);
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
  KVORPoint3D s = footDirection(ofOrdinarySize(*this), ofOrdinarySize(*this, point));
  // Axes that do not span space, or lengths beyond measure, leave the foot undetermined.
  if (!isFinitePoint(s)) s = {};
  KVORPoint2D const uv(Gk_Func::atan2(s[1], s[0]), Gk_Func::atan2(s[2], std::hypot(s[0], s[1])));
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
