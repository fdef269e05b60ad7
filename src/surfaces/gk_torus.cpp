#include <norbel/base/gk_def.h>
#include <norbel/curves/gk_nurbsconic.h>
#include <norbel/surfaces/gk_surfacecallback.h>
#include <norbel/surfaces/gk_torus.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "PrivateInterfaces/check.h"
#include "PrivateInterfaces/sound_definition.h"
#include "surfaces/angle.h"
#include "surfaces/surface_kit.h"

using namespace norbel;

namespace {

constexpr Check kBaseNotEllipse{"gk_torus", 20,
                                "the major circle of a torus has a centre that is not finite, or "
                                "axes that are zero, not finite, beyond measure or along one line"};
constexpr Check kNoMinorRadius{"gk_torus", 21,
                               "the minor radius of a torus is zero, not finite or beyond measure"};

Gk_Torus3Def::Type typeOf(bool isSpindle, bool flag) {
  if (!isSpindle) return Gk_Torus3Def::kRing;
  return flag ? Gk_Torus3Def::kFlaggedSpindle : Gk_Torus3Def::kSpindle;
}

/// A minor circle in its plane: x runs outwards from its centre, and y along the normal. Where the
/// major circle is an ellipse, the half axes differ.
struct MinorCircle {
  /// A negative radius puts the point of an angle on the other side.
  double angleOf(double x, double y) const {
    return Gk_Func::atan2(y, x) + (yRadius < 0.0 ? Gk_Def::KVORPI : 0.0);
  }

  /// From (x, y) to the point of the circle in its direction.
  double squaredDistance(double x, double y) const {
    double const square = x * x + y * y;
    double const inverse = 1.0 / std::sqrt(square);
    Angle const v = square > 0.0 && std::isfinite(square) ? Angle{x * inverse, y * inverse}
                                                          : Angle::towards(x, y);
    double const gapX = x - std::abs(xRadius) * v.cosine;
    double const gapY = y - std::abs(yRadius) * v.sine;
    return gapX * gapX + gapY * gapY;
  }

  /// Whether the point (x − reach, y) of the near tube lies nearer the far tube, at −x − reach.
  bool isFarNearer(double x, double reach, double y) const {
    double const nearX = x - reach;
    double const farX = -x - reach;
    if (std::abs(xRadius) != std::abs(yRadius) || !(x * reach > 0.0)) {
      return squaredDistance(farX, y) < squaredDistance(nearX, y);
    }
    // On a round tube the distances are |d − r| for the distances d from the centres. The far d
    // is the larger, so the far tube is nearer just where the two d add up to less than 2r: never
    // once the far d reaches 2r, which needs no root.
    double const r = std::abs(xRadius);
    double const farSquare = farX * farX + y * y;
    if (!(farSquare < 4.0 * r * r)) return false;
    return std::sqrt(farSquare) + std::sqrt(nearX * nearX + y * y) < 2.0 * r;
  }

  double xRadius;
  double yRadius;
};

/// The ellipse's own inversion, kept apart from the circle's few steps.
[[gnu::noinline]] double angleOnEllipse(KVOREllipseDef3D const& ellipse, KVORPoint3D const& point) {
  // Not through the constructor from a definition: the torus has reported its circle already.
  KVOREllipse3D curve;
  static_cast<KVOREllipseDef3D&>(curve) = ellipse;
  return curve.invert(point);
}

}  // namespace

Gk_Torus3Def::Gk_Torus3Def(KVORPoint3D const& center, KVORPoint3D const& normal,
                           KVORPoint3D const& majorAxis, double minorRadius, bool flag)
    : majorCircle_(center, majorAxis, KVORPoint3D::VectorProduct(normal.Normalize(), majorAxis)),
      minorRadius_(minorRadius),
      type_(typeOf(minorRadius - Gk_Def::FuzzReal > majorAxis.Length(), flag)) {
  prepare();
}

Gk_Torus3Def::Gk_Torus3Def(KVOREllipseDef3D const& majorCircle, double minorRadius, bool flag)
    : majorCircle_(majorCircle),
      minorRadius_(minorRadius),
      type_(typeOf(minorRadius > majorCircle.majorRadius(), flag)) {
  prepare();
}

Gk_Torus3Def::~Gk_Torus3Def() = default;

void Gk_Torus3Def::apply(KVORMorph3D const& morph) {
  majorCircle_.apply(morph);
  minorRadius_ *= morph.scaleFactor();
  prepare();
}

void Gk_Torus3Def::prepare() {
  KVORPoint3D const& a = majorCircle_.majorAxis();
  KVORPoint3D const& b = majorCircle_.minorAxis();
  KVORPoint3D const normal = majorCircle_.normal();
  double const square = a * a;
  double const rounding = 8 * std::numeric_limits<double>::epsilon() * square;
  auto const [majorDual, minorDual] = dualAxes(a, b);
  prepared_ = {normal,
               minorRadius_ * normal,
               majorDual,
               minorDual,
               majorCircle_.majorRadius(),
               minorRadius_ / majorCircle_.majorRadius(),
               majorCircle_.isCircle(),
               square > 0.0 && std::abs(a * b) <= rounding && std::abs(b * b - square) <= rounding,
               isSweepBase(majorCircle_) && isSweepLength(minorRadius_)};
}

void Gk_Torus3Def::dump(KVORStreamFormatter& out) const {
  out << out.margin() << "Torus :" << out.endLine();
  Indent const indent(out);
  out << majorCircle_ << out.endLine();
  out << out.margin() << "Minor Radius: " << minorRadius_ << out.endLine();
}

KVORStreamFormatter& operator<<(KVORStreamFormatter& out, Gk_Torus3Def const& torus) {
  torus.dump(out);
  return out;
}

void Gk_Torus3::reportIfUndefined() const {
  require(isFinitePoint(base().center()) && isSweepBase(base()), kBaseNotEllipse) &&
      require(isSweepLength(minorRadius()), kNoMinorRadius);
}

Gk_BaseSurface3Handle Gk_Torus3::clone() const { return new Gk_Torus3(*this); }

Gk_SurfaceType3 Gk_Torus3::GetGkSurfaceType3() const { return Gk_SurfaceType3::kTorus; }

bool Gk_Torus3::isAnalytic() const { return true; }

KVORPoint3D Gk_Torus3::eval(KVORPoint2D const& uv, Gk_Flat3* flat) const {
  if (!prepared_.isSound) [[unlikely]]
    return standStill(base().center(), flat);
  double const k = prepared_.ratio;
  KVORPoint3D const& up = prepared_.up;
  Angle const u = Angle::of(uv[0]);
  Angle const v = Angle::of(uv[1]);

  // Of the position relative to the centre.
  auto const partial = [&](int i, int j) {
    Angle const tube = v.derivative(j);
    double const reach = (j == 0 ? 1.0 : 0.0) + k * tube.cosine;
    KVORPoint3D const radial = reach * u.derivative(i).on(base().majorAxis(), base().minorAxis());
    return i == 0 ? radial + tube.sine * up : radial;
  };
  if (flat && flat->uSize() == 2 && flat->vSize() == 2) {
    // The usual frame, coordinate by coordinate: the radius of the major circle and its derivative,
    // and the reach of the tube and its derivative.
    KVORPoint3D const& a = base().majorAxis();
    KVORPoint3D const& b = base().minorAxis();
    double const reach = 1.0 + k * v.cosine;
    double const sinking = k * -v.sine;
    KVORPoint3D point, inU, inV, twist;
    for (int c = 0; c < 3; ++c) {
      double const along = u.cosine * a[c] + u.sine * b[c];
      double const across = u.cosine * b[c] - u.sine * a[c];
      point[c] = base().center()[c] + (reach * along + v.sine * up[c]);
      inV[c] = sinking * along + v.cosine * up[c];
      inU[c] = reach * across;
      twist[c] = sinking * across;
    }
    flat->elem(0, 0) = point;
    flat->elem(0, 1) = inV;
    flat->elem(1, 0) = inU;
    flat->elem(1, 1) = twist;
    return point;
  }
  KVORPoint3D const point = base().center() + partial(0, 0);
  fillFrame(flat, [&](int i, int j) { return i + j == 0 ? point : partial(i, j); });
  return point;
}

// The plane through the axis and the point cuts the torus in two minor circles.
KVORPoint2D Gk_Torus3::invert(KVORPoint3D const& point, Gk_Flat3* flat) const {
  if (!prepared_.isSound) [[unlikely]] {
    if (flat) eval({}, flat);
    return {};
  }
  KVORPoint3D const offset = point - base().center();

  // The angle on the major circle, its distance from the centre there, and the point's distance
  // from the axis in that direction. On a circle the angle is that of the point's shares of the
  // axes, as the circle inverts.
  double u = 0.0;
  double reach = 0.0;
  double x = 0.0;
  double const a = offset * prepared_.majorDual;
  double const b = offset * prepared_.minorDual;
  if (prepared_.isRound) {
    u = Gk_Func::atan2(b, a);
    reach = prepared_.majorRadius;
    x = reach * std::sqrt(a * a + b * b);
  } else {
    KVORPoint3D radius = base().majorAxis();
    double scale = 1.0;  // Of `radius`, against the radius of the circle.
    if (prepared_.isCircle) {
      u = Gk_Func::atan2(b, a);
      if (double const length = std::sqrt(a * a + b * b); length > 0.0) {
        radius = a * base().majorAxis() + b * base().minorAxis();
        scale = length;
      }
    } else {
      u = angleOnEllipse(base(), point);
      radius = Angle::of(u).on(base().majorAxis(), base().minorAxis());
    }
    double const length = radius.Length();
    reach = length / scale;
    x = (offset * radius) / length;
  }
  // A round torus has a round tube.
  MinorCircle const tube{prepared_.isRound ? minorRadius() : prepared_.ratio * reach,
                         minorRadius()};

  double const y = offset * prepared_.normal;
  bool const isBehind = tube.isFarNearer(x, reach, y);
  KVORPoint2D const uv = isBehind ? KVORPoint2D(u + Gk_Def::KVORPI, tube.angleOf(-x - reach, y))
                                  : KVORPoint2D(u, tube.angleOf(x - reach, y));
  if (flat) eval(uv, flat);
  return uv;
}

Gk_Domain Gk_Torus3::uPrincipalRange() const { return fullTurn(); }

Gk_Domain Gk_Torus3::vPrincipalRange() const { return fullTurn(); }

KVORBSplineNetDef3D Gk_Torus3::bspline(Gk_Span const& span, Gk_ApproxInfo const*,
                                       Gk_SurfApproxInfoHandle*) const {
  return Gk_NurbsConic().bsplineUVConic(this, span);
}

KVOIResult Gk_Torus3::GetBoundingBox(Gk_Span const&, KVORBox3D& box) const { return box.Reset(); }

void Gk_Torus3::apply(KVORMorph3D const& morph) { Gk_Torus3Def::apply(morph); }

void Gk_Torus3::traverse(Gk_SurfaceCallback3* callback) const {
  if (callback) callback->doCallback(*this, true);
}

KVORSnapper3D* Gk_Torus3::getSnapper() const { return new Gk_Torus3Snapper(*this); }

KVORDynamicArray<Gk_SurfacePole> Gk_Torus3::getPoles() const {
  if (type() == kRing) return {};

  // Rounding in `apply` may leave the major radius of a bare spindle above the minor one.
  double const phi = std::acos(std::min(base().majorRadius() / minorRadius(), 1.0));
  auto const poleAt = [&](double v) {
    return Gk_SurfacePole(eval({0.5 * Gk_Def::KVORPI, v}), {0.0, v}, {Gk_Def::KVOR2PI, v});
  };
  return {poleAt(Gk_Def::KVORPI - phi), poleAt(Gk_Def::KVORPI + phi)};
}
