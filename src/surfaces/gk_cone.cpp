#include <norbel/base/gk_def.h>
#include <norbel/curves/gk_nurbsconic.h>
#include <norbel/surfaces/gk_cone.h>
#include <norbel/surfaces/gk_surfacecallback.h>

#include <array>
#include <cmath>
#include <limits>

#include "PrivateInterfaces/check.h"
#include "PrivateInterfaces/sound_definition.h"
#include "surfaces/angle.h"
#include "surfaces/surface_kit.h"

using namespace norbel;

namespace {

constexpr Check kNoApex{"gk_conedef", 47, "a cylinder has no apex"};
constexpr Check kNegativeAngle{"gk_cone", 98, "the cosine or the sine of a cone is negative"};
constexpr Check kBaseNotEllipse{"gk_cone", 20,
                                "the base of a cone has a centre that is not finite, or axes that "
                                "are zero, not finite, beyond measure or along one line"};
constexpr Check kNoGenerator{"gk_cone", 21,
                             "the angle or the scale of a cone is not finite, or leaves its "
                             "generators no length"};

/// The foot on the nearer of the two generators that lie in one plane with the axis and the point.
/// It is exact for every point of the surface, and on a circular base for every point.
template <class Prepared>
KVORPoint2D footInAxialPlane(Gk_Cone3Def const& cone, Prepared const& prepared,
                             KVORPoint3D const& point) {
  // The offset from the centre in the frame of the axes and the normal, coordinate by coordinate.
  KVORPoint3D const& center = cone.baseEllipse.center();
  double const d0 = point[0] - center[0];
  double const d1 = point[1] - center[1];
  double const d2 = point[2] - center[2];
  auto const along = [&](KVORPoint3D const& axis) {
    return (d0 * axis[0] + d1 * axis[1]) + d2 * axis[2];
  };
  double const x = along(prepared.majorDual);
  double const y = along(prepared.minorDual);
  double const height = along(prepared.normal);

  // In that plane the base has the radius ρ and the point lies at (reach·ρ, height). The facing
  // generator starts at (ρ, 0) with the direction (k·ρ, −w); the other is its mirror image.
  double const aa = prepared.majorSquare;
  double const reach = std::sqrt(x * x + y * y);
  double const rhoSquared =
      prepared.isRound || !(reach > 0.0)
          ? aa
          : ((x * x * aa + 2.0 * x * y * prepared.axesProduct) + y * y * prepared.minorSquare) /
                (x * x + y * y);
  double const k = prepared.radial;
  double const w = prepared.axialRate;
  auto const speedSquared = [&] { return k * k * rhoSquared + w * w; };

  // The other generator is nearer where the offsets from the apex height and from the axis have
  // one sign, as |s + t| − |s − t| = 2·min(|s|, |t|)·sign(s·t) tells; it takes the point when it
  // is nearer by more than rounding, in units of ρ/speed.
  double const aboveApex = k * height - w;
  double const fromAxis = w * reach;
  auto const isFarNearer = [&] {
    double const gain = std::abs(aboveApex + fromAxis) - std::abs(aboveApex - fromAxis);
    return gain * std::sqrt(rhoSquared / speedSquared()) > Gk_Def::FuzzReal;
  };
  bool const isBehind = aboveApex * fromAxis > 0.0 && isFarNearer();
  double const side = isBehind ? -1.0 : 1.0;
  double const toSpeed = prepared.isRound ? prepared.toSpeed : 1.0 / speedSquared();
  return {((side * reach - 1.0) * k * rhoSquared - w * height) * toSpeed,
          Gk_Func::atan2(side * y, side * x)};
}

}  // namespace

bool Gk_Cone3Def::isCylinder() const { return Gk_Func::equal(sine, 0.0, Gk_Def::FuzzReal); }

KVORPoint3D Gk_Cone3Def::getApex() const {
  require(!isCylinder(), kNoApex);
  return baseEllipse.center() + (baseEllipse.majorRadius() * cosine / sine) * baseEllipse.normal();
}

void Gk_Cone3Def::apply(KVORMorph3D const& morph) {
  baseEllipse.apply(morph);
  if (morph.isMirror()) baseEllipse.reverseMinorAxis();
}

void Gk_Cone3Def::dump(KVORStreamFormatter& out) const {
  out << out.margin() << "Cone :" << out.endLine();
  Indent const indent(out);
  out << baseEllipse << out.endLine();
  out << out.margin() << "Cosine: " << cosine << "Sine: " << sine << out.endLine();
}

KVORStreamFormatter& operator<<(KVORStreamFormatter& out, Gk_Cone3Def const& cone) {
  cone.dump(out);
  return out;
}

namespace {

/// Whether a generator's length per unit of u, scale·√(cosine² + sine²), can be measured.
bool hasGenerators(Gk_Cone3Def const& cone) {
  bool const finite = std::isfinite(cone.cosine) && std::isfinite(cone.sine);
  return finite && isSweepLength(cone.scale) &&
         isSweepLength(cone.scale * std::hypot(cone.cosine, cone.sine));
}

}  // namespace

void Gk_Cone3::reportIfUndefined() const {
  require(isFinitePoint(baseEllipse.center()) && isSweepBase(baseEllipse), kBaseNotEllipse) &&
      require(hasGenerators(*this), kNoGenerator);
}

Gk_BaseSurface3Handle Gk_Cone3::clone() const { return new Gk_Cone3(*this); }

Gk_SurfaceType3 Gk_Cone3::GetGkSurfaceType3() const { return Gk_SurfaceType3::kCone; }

bool Gk_Cone3::isAnalytic() const { return true; }

Gk_Cone3::Prepared const& Gk_Cone3::shape() const {
  if (!prepared_.fits(*this)) [[unlikely]]
    prepareAgain();
  return prepared_;
}

void Gk_Cone3::prepareAgain() const { prepared_ = Prepared(*this); }

KVORPoint3D Gk_Cone3::eval(KVORPoint2D const& uv, Gk_Flat3* flat) const {
  require(sine >= 0.0 && cosine >= 0.0, kNegativeAngle);
  Prepared const& prepared = shape();
  if (!prepared.isSound) [[unlikely]]
    return standStill(baseEllipse.center(), flat);
  double const k = prepared.radial;
  KVORPoint3D const& axial = prepared.axial;
  double const u = uv[0];
  Angle const v = Angle::of(uv[1]);

  auto const radius = [&](int order) {
    return v.derivative(order).on(baseEllipse.majorAxis(), baseEllipse.minorAxis());
  };
  double const grown = 1.0 + u * k;
  if (flat && flat->uSize() == 2 && flat->vSize() == 2) {
    // The usual frame, coordinate by coordinate: the radius vector of the section, and its
    // derivative in v.
    KVORPoint3D const& a = baseEllipse.majorAxis();
    KVORPoint3D const& b = baseEllipse.minorAxis();
    KVORPoint3D const& center = baseEllipse.center();
    KVORPoint3D point, inU, inV, twist;
    for (int c = 0; c < 3; ++c) {
      double const along = v.cosine * a[c] + v.sine * b[c];
      double const across = v.cosine * b[c] - v.sine * a[c];
      point[c] = (center[c] + grown * along) + u * axial[c];
      inU[c] = k * along + axial[c];
      inV[c] = grown * across;
      twist[c] = k * across;
    }
    flat->elem(0, 0) = point;
    flat->elem(0, 1) = inV;
    flat->elem(1, 0) = inU;
    flat->elem(1, 1) = twist;
    return point;
  }
  KVORPoint3D const point = (baseEllipse.center() + grown * radius(0)) + u * axial;
  fillFrame(flat, [&](int i, int j) {
    if (i == 0) return j == 0 ? point : grown * radius(j);
    if (i == 1) return j == 0 ? k * radius(0) + axial : k * radius(j);
    return KVORPoint3D();
  });
  return point;
}

KVORPoint2D Gk_Cone3::invert(KVORPoint3D const& point, Gk_Flat3* flat) const {
  Prepared const& prepared = shape();
  if (!prepared.isSound) [[unlikely]] {
    if (flat) eval({}, flat);
    return {};
  }
  KVORPoint2D const uv = footInAxialPlane(*this, prepared, point);
  if (!(prepared.radiusGap <= Gk_Def::FuzzPos * prepared.circleScale && prepared.isPerpendicular)) {
    return invertNewton(point, flat, uv);
  }

  if (flat) eval(uv, flat);
  return uv;
}

Gk_Domain Gk_Cone3::uPrincipalRange() const { return {}; }

Gk_Domain Gk_Cone3::vPrincipalRange() const { return fullTurn(); }

KVORBSplineNetDef3D Gk_Cone3::bspline(Gk_Span const& span, Gk_ApproxInfo const*,
                                      Gk_SurfApproxInfoHandle* result) const {
  Gk_NurbsConic conic;
  std::array ends{span.uDomain.low(), span.uDomain.high()};
  KVORBSplineNetDef3D net = conic.bsplineVConic(this, span, ends.data(), ends.size(), Gk_LinMap());
  if (net.isEmpty()) return net;

  Gk_Domain const& angles = span.vDomain;
  Gk_Domain const arcs(conic.mapAngle(angles.low(), angles), conic.mapAngle(angles.high(), angles));
  storeRecord(result, {span.uDomain, arcs}, span, Gk_ApproxInfo::kRational);
  return net;
}

KVOIResult Gk_Cone3::GetBoundingBox(Gk_Span const&, KVORBox3D& box) const { return box.Reset(); }

void Gk_Cone3::apply(KVORMorph3D const& morph) {
  Gk_Cone3Def::apply(morph);
  prepareAgain();
}

Gk_Cone3::Prepared::Prepared(Gk_Cone3Def const& cone)
    : major(cone.baseEllipse.majorAxis()),
      minor(cone.baseEllipse.minorAxis()),
      cosine(cone.cosine),
      sine(cone.sine),
      scale(cone.scale),
      normal(cone.baseEllipse.normal()),
      axial(-(cone.scale * cone.cosine) * normal),
      radial(cone.scale * cone.sine / cone.baseEllipse.majorRadius()),
      majorSquare(cone.baseEllipse.majorAxis() * cone.baseEllipse.majorAxis()),
      minorSquare(cone.baseEllipse.minorAxis() * cone.baseEllipse.minorAxis()),
      majorDual(dualAxes(cone.baseEllipse.majorAxis(), cone.baseEllipse.minorAxis()).first),
      minorDual(dualAxes(cone.baseEllipse.majorAxis(), cone.baseEllipse.minorAxis()).second),
      axesProduct(cone.baseEllipse.majorAxis() * cone.baseEllipse.minorAxis()),
      isPerpendicular(arePerpendicular(cone.baseEllipse.majorAxis(), cone.baseEllipse.minorAxis())),
      circleScale(std::min(1.0, cone.baseEllipse.majorRadius())),
      radiusGap(std::abs(cone.baseEllipse.majorRadius() - cone.baseEllipse.minorRadius())) {
  double const rounding = 8 * std::numeric_limits<double>::epsilon() * majorSquare;
  isRound = std::abs(cone.baseEllipse.majorAxis() * cone.baseEllipse.minorAxis()) <= rounding &&
            std::abs(minorSquare - majorSquare) <= rounding;
  axialRate = cone.scale * cone.cosine;
  toSpeed = 1.0 / (radial * radial * majorSquare + axialRate * axialRate);
  isSound = isSweepBase(cone.baseEllipse) && hasGenerators(cone);
}

void Gk_Cone3::traverse(Gk_SurfaceCallback3* callback) const {
  if (callback) callback->doCallback(*this, true);
}

KVORSnapper3D* Gk_Cone3::getSnapper() const { return new Gk_Cone3Snapper(*this); }

KVORDynamicArray<Gk_SurfacePole> Gk_Cone3::getPoles() const {
  if (sine == 0.0) return {};
  double const u = -1.0 / shape().radial;
  return {Gk_SurfacePole(getApex(), {u, 0.0}, {u, Gk_Def::KVOR2PI})};
}
