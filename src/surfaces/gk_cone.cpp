#include <norbel/base/gk_def.h>
#include <norbel/curves/gk_nurbsconic.h>
#include <norbel/surfaces/gk_cone.h>
#include <norbel/surfaces/gk_surfacecallback.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>

#include "PrivateInterfaces/check.h"
#include "PrivateInterfaces/principal_axes.h"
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

/// Generators of an elliptic cone at even angles, each a start for the search of a far point's
/// foot.
constexpr int kGeneratorSamples = 16;

/// Enough to narrow a bracket of angles below a millionth of it.
constexpr int kGoldenSections = 30;

/// The share of the least radius of curvature within which a foot is taken as the nearest.
constexpr double kSureShare = 0.25;

/// The share by which squared distances of two feet may differ in rounding alone.
constexpr double kRoundingShare = 64 * std::numeric_limits<double>::epsilon();

/// Where a point lies against the base, in a frame of axes in which the base is the unit circle:
/// its coordinates x and y there, its height along the normal, and the squared radius of the base
/// towards it.
struct Placement {
  double x;
  double y;
  double height;
  double rhoSquared;
};

/// On a round base, by the dual axes, which are exact there.
template <class Prepared>
Placement placeOnRoundBase(KVORPoint3D const& center, KVORPoint3D const& point,
                           Prepared const& prepared) {
  // The offset from the centre coordinate by coordinate, as no point object is needed for it.
  double const d0 = point[0] - center[0];
  double const d1 = point[1] - center[1];
  double const d2 = point[2] - center[2];
  auto const along = [&](KVORPoint3D const& axis) {
    return (d0 * axis[0] + d1 * axis[1]) + d2 * axis[2];
  };
  return {along(prepared.majorDual), along(prepared.minorDual), along(prepared.normal),
          prepared.majorSquare};
}

/// On any other base, by its principal axes: perpendicular, so that the coordinates along them are
/// as exact as the offset however close the base's own axes lean or however far their lengths lie
/// apart.
template <class Prepared>
Placement placeOnBase(KVORPoint3D const& offset, Prepared const& prepared) {
  double const along = offset * prepared.longAxis;
  double const across = offset * prepared.shortAxis;
  double const x = along / prepared.longRadius;
  double const y = across / prepared.shortRadius;
  double const reach = std::hypot(x, y);
  double const rho = reach > 0.0 ? std::hypot(along, across) / reach : prepared.longRadius;
  return {x, y, offset * prepared.normal, rho * rho};
}

/// The angle v of the direction (x, y) in the frame of the principal axes, or of the dual axes of
/// a round base. The phase is turned in by its cosine and sine, which hold it more closely than an
/// angle near a quarter turn could: on a thin base a sliver of v moves a point far.
template <bool kRound, class Prepared>
double angleOnBase(double x, double y, Prepared const& prepared) {
  if constexpr (kRound) return Gk_Func::atan2(y, x);
  double const c = prepared.phaseCosine;
  double const s = prepared.phaseSine;
  return Gk_Func::atan2(x * s + y * c, x * c - y * s);
}

/// The foot on the nearer of the two generators that lie in one plane with the axis and the point.
/// It is exact for every point of the surface, and on a circular base for every point. A round base
/// takes the shorter way, which matters on the hot path of inversion.
template <bool kRound, class Prepared>
KVORPoint2D footInAxialPlane(Placement const& at, Prepared const& prepared) {
  // In that plane the base has the radius ρ and the point lies at (reach·ρ, height). The facing
  // generator starts at (ρ, 0) with the direction (k·ρ, −w); the other is its mirror image.
  double const x = at.x;
  double const y = at.y;
  double const height = at.height;
  double const rhoSquared = at.rhoSquared;
  double const reach = kRound ? std::sqrt(x * x + y * y) : std::hypot(x, y);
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
  double const toSpeed = kRound ? prepared.toSpeed : 1.0 / speedSquared();
  return {((side * reach - 1.0) * k * rhoSquared - w * height) * toSpeed,
          angleOnBase<kRound>(side * x, side * y, prepared)};
}

/// The foot in the section of the cone at the point's height: exact for every point of the surface,
/// however thin the base, where the axial plane may miss one that lies off the base's long axis by
/// less than the rounding of its coordinates. None on a flat cone, whose sections are all at 0.
template <class Prepared>
std::optional<KVORPoint2D> footInSection(Placement const& at, Prepared const& prepared) {
  double const u = -at.height / prepared.axialRate;
  double const grown = 1.0 + u * prepared.radial;
  if (!std::isfinite(u) || !(grown != 0.0)) return std::nullopt;
  double const size = std::abs(grown);
  double const x = at.x * prepared.longRadius;
  double const y = at.y * prepared.shortRadius;
  // Beyond the apex the section is the base turned half a turn.
  KVORPoint2D const foot =
      std::copysign(1.0, grown) *
      nearestOnEllipse(size * prepared.longRadius, size * prepared.shortRadius, x, y);
  return KVORPoint2D(u, angleOnBase<false>(foot[0], foot[1], prepared));
}

/// A start for the search of a foot: its parameters, and its squared distance from the point.
struct Candidate {
  KVORPoint2D uv;
  double distanceSquared;
};

/// The angle about the base's own axes of one about its principal axes.
template <class Prepared>
Angle turned(Angle principal, Prepared const& prepared) {
  double const c = prepared.phaseCosine;
  double const s = prepared.phaseSine;
  return {principal.cosine * c - principal.sine * s, principal.cosine * s + principal.sine * c};
}

/// The squared distance of a point at `offset` from the centre to the generator at the angle v,
/// and the parameter u of its foot there.
template <class Prepared>
std::pair<double, double> missOfGenerator(Gk_Cone3Def const& cone, Prepared const& prepared,
                                          KVORPoint3D const& offset, Angle v) {
  KVORPoint3D const radius = v.on(cone.baseEllipse.majorAxis(), cone.baseEllipse.minorAxis());
  KVORPoint3D const direction = prepared.radial * radius + prepared.axial;
  KVORPoint3D const fromStart = offset - radius;
  double const u = (fromStart * direction) / (direction * direction);
  KVORPoint3D const miss = fromStart - u * direction;
  return {miss * miss, u};
}

/// The angles about the principal axes at which generators are tried: even ones, and those where
/// the normals of the base point at even angles, which crowd at the ends of a long base, where it
/// turns fastest.
template <class Prepared, class Try>
void tryGenerators(Prepared const& prepared, Try const& attempt) {
  static std::array<Angle, kGeneratorSamples> const evenAngles = [] {
    std::array<Angle, kGeneratorSamples> angles;
    for (int i = 0; i < kGeneratorSamples; ++i) {
      angles[i] = Angle::of(Gk_Def::KVOR2PI * (i + 0.5) / kGeneratorSamples - Gk_Def::KVORPI);
    }
    return angles;
  }();
  for (Angle const& even : evenAngles) {
    attempt(even);
    attempt(Angle::towards(prepared.shortRadius * even.cosine, prepared.longRadius * even.sine));
  }
}

/// The squared distance within which a foot at u is the nearest point: a share of the least
/// radius of curvature of the section there, g·b²/a on a base of radii a ≥ b grown by g, which no
/// normal section of the surface has less of, shrunk by the cosine of the steepest generator, as
/// the other nappe draws near where the cone opens flat.
template <class Prepared>
double sureReachSquared(Prepared const& prepared, double u) {
  double const grown = std::abs(1.0 + u * prepared.radial);
  double const a = prepared.longRadius;
  double const b = prepared.shortRadius;
  double const w = prepared.axialRate;
  double const k = prepared.radial;
  double const reach = kSureShare * grown * (b / a) * b * std::abs(w) / std::hypot(w, k * a);
  return reach * reach;
}

/// The generator nearest to a point at `offset` from the centre, between the neighbours of the
/// nearest of those tried, by golden sections.
template <class Prepared>
Candidate nearestGenerator(Gk_Cone3Def const& cone, Prepared const& prepared,
                           KVORPoint3D const& offset) {
  auto const at = [&](double principal) {
    Angle const v = turned(Angle::of(principal), prepared);
    auto const [distanceSquared, u] = missOfGenerator(cone, prepared, offset, v);
    return Candidate{{u, Gk_Func::atan2(v.sine, v.cosine)}, distanceSquared};
  };
  struct Sample {
    double angle;
    Angle direction;
  };
  std::array<Sample, 2 * kGeneratorSamples + 1> samples;
  auto next = samples.begin();
  tryGenerators(prepared, [&](Angle v) { *next++ = {Gk_Func::atan2(v.sine, v.cosine), v}; });
  std::sort(samples.begin(), samples.end() - 1,
            [](Sample const& a, Sample const& b) { return a.angle < b.angle; });
  samples.back() = {samples.front().angle + Gk_Def::KVOR2PI, samples.front().direction};

  int nearest = 0;
  double distance = HUGE_VAL;
  for (int i = 0; i + 1 < static_cast<int>(samples.size()); ++i) {
    Angle const v = turned(samples[i].direction, prepared);
    double const d = missOfGenerator(cone, prepared, offset, v).first;
    if (d < distance) std::tie(nearest, distance) = std::tuple(i, d);
  }
  auto const angleAt = [&](int i) { return samples[i].angle; };
  double low = nearest == 0 ? angleAt(samples.size() - 2) - Gk_Def::KVOR2PI : angleAt(nearest - 1);
  double high = angleAt(nearest + 1);
  constexpr double kGolden = 0.6180339887498949;
  double left = high - kGolden * (high - low);
  double right = low + kGolden * (high - low);
  double atLeft = at(left).distanceSquared;
  double atRight = at(right).distanceSquared;
  for (int i = 0; i < kGoldenSections; ++i) {
    if (atLeft < atRight) {
      std::tie(high, right, atRight) = std::tuple(right, left, atLeft);
      left = high - kGolden * (high - low);
      atLeft = at(left).distanceSquared;
    } else {
      std::tie(low, left, atLeft) = std::tuple(left, right, atRight);
      right = low + kGolden * (high - low);
      atRight = at(right).distanceSquared;
    }
  }
  Candidate const refined = at(0.5 * (low + high));
  return refined.distanceSquared < distance ? refined : at(angleAt(nearest));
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
  require(
      isFinitePoint(baseEllipse.center()) && isSweepBase(baseEllipse) && hasBreadth(baseEllipse),
      kBaseNotEllipse) &&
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
  if (!prepared.isRound) return invertOnEllipticBase(point, flat);
  KVORPoint2D const uv =
      footInAxialPlane<true>(placeOnRoundBase(baseEllipse.center(), point, prepared), prepared);
  if (!(prepared.radiusGap <= Gk_Def::FuzzPos * prepared.circleScale && prepared.isPerpendicular)) {
    return invertNewton(point, flat, uv);
  }

  if (flat) eval(uv, flat);
  return uv;
}

KVORPoint2D Gk_Cone3::invertOnEllipticBase(KVORPoint3D const& point, Gk_Flat3* flat) const {
  Prepared const& prepared = shape();
  KVORPoint3D const offset = point - baseEllipse.center();
  auto const distanceSquared = [&](KVORPoint2D const& uv) {
    KVORPoint3D const miss = eval(uv) - point;
    return miss * miss;
  };
  Placement const at = placeOnBase(offset, prepared);
  KVORPoint2D start = footInAxialPlane<false>(at, prepared);
  double startDistance = distanceSquared(start);
  if (startDistance > sureReachSquared(prepared, start[0])) {
    if (std::optional<KVORPoint2D> const inSection = footInSection(at, prepared)) {
      double const d = distanceSquared(*inSection);
      if (d < startDistance) std::tie(start, startDistance) = std::tuple(*inSection, d);
    }
  }
  KVORPoint2D const uv = invertNewton(point, flat, start);
  double const found = distanceSquared(uv);
  if (found <= sureReachSquared(prepared, uv[0])) return uv;

  // Farther out an elliptic cone has feet that no plane through the point tells, and Newton's
  // method goes to the one whose basin holds its start. The nearest of all the feet tried is kept,
  // the first of those that are as near to rounding.
  KVORPoint2D best = uv;
  double bestDistance = found;
  auto const consider = [&](KVORPoint2D const& foot, double d) {
    if (d < (1.0 - kRoundingShare) * bestDistance)
      std::tie(best, bestDistance) = std::tuple(foot, d);
  };
  consider(start, startDistance);
  Candidate const nearest = nearestGenerator(*this, prepared, offset);
  if (nearest.distanceSquared < bestDistance) {
    consider(nearest.uv, nearest.distanceSquared);
    KVORPoint2D const again = invertNewton(point, nullptr, nearest.uv);
    consider(again, distanceSquared(again));
  }
  if (flat && !(best == uv)) eval(best, flat);
  return best;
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
  findPrincipalAxes(cone.baseEllipse);
  axialRate = cone.scale * cone.cosine;
  toSpeed = 1.0 / (radial * radial * majorSquare + axialRate * axialRate);
  isSound = isSweepBase(cone.baseEllipse) && hasBreadth(cone.baseEllipse) && hasGenerators(cone);
}

void Gk_Cone3::Prepared::findPrincipalAxes(KVOREllipseDef3D const& base) {
  PrincipalAxes const axes = principalAxesOf(base.majorAxis(), base.minorAxis(), normal);
  longRadius = axes.longRadius;
  shortRadius = axes.shortRadius;
  phaseCosine = axes.phaseCosine;
  phaseSine = axes.phaseSine;
  longAxis = axes.longAxis;
  shortAxis = axes.shortAxis;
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
