/*
 * Gives reference values for conic shapes: how far points lie off them, sample points with
 * normals, and random thin axes. Most residuals divide an implicit function by its gradient; cones
 * and spun ellipses are first reduced to a plane ellipse, while the torus is measured directly.
 * The sample points, the searched distance and the base's breadth are worked in long double and
 * rounded at the end.
 */
#include "support/conics.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "support/random.h"

namespace {

/// A basis and its dual: dual[i]·axis[j] is 1 for i = j and 0 otherwise.
struct Frame {
  // The axes may lean but must be independent, or a triple product of zero is divided by. For (2,
  // 0, 0), (1, 1, 0), (0, 0, 1) the first two duals are (0.5, -0.5, 0) and (0, 1, 0).
  Frame(KVORPoint3D const& a, KVORPoint3D const& b, KVORPoint3D const& c)
      : dual{KVORPoint3D::VectorProduct(b, c) / (a * KVORPoint3D::VectorProduct(b, c)),
             KVORPoint3D::VectorProduct(c, a) / (b * KVORPoint3D::VectorProduct(c, a)),
             KVORPoint3D::VectorProduct(a, b) / (c * KVORPoint3D::VectorProduct(a, b))} {}

  KVORPoint3D coordinates(KVORPoint3D const& v) const {
    return {dual[0] * v, dual[1] * v, dual[2] * v};
  }

  KVORPoint3D dual[3];
};

}  // namespace

// To first order, the distance to the surface f = 0 is |f| / |∇f|. With p − centre =
// Σ x_i·a_i, f = Σ x_i² − 1 has the gradient 2·Σ x_i·a*_i, the a*_i being the dual basis.
double offEllipse(KVOREllipseDef3D const& ellipse, KVORPoint3D const& point) {
  KVORPoint3D const& a = ellipse.majorAxis();
  KVORPoint3D const& b = ellipse.minorAxis();
  KVORPoint3D const n = KVORPoint3D::VectorProduct(a, b);
  KVORPoint3D const v = point - ellipse.center();
  Frame const frame(a, b, n);
  KVORPoint3D const xyz = frame.coordinates(v);
  double const level = xyz[0] * xyz[0] + xyz[1] * xyz[1] - 1.0;
  // The slope is zero on the line through the centre along n, where the quotient becomes infinite.
  // On a circle of radius 2, a point 2.1 from the centre has level 0.1025 and slope 1.05, giving
  // 0.098 for a true 0.1.
  double const slope = 2.0 * (xyz[0] * frame.dual[0] + xyz[1] * frame.dual[1]).Length();
  // n is not of unit length, so its coordinate is scaled back to a distance before the in-plane
  // and out-of-plane parts are combined.
  return std::hypot(level / slope, xyz[2] * n.Length());
}

double offEllipsoid(Gk_Ellipsoid3Def const& ellipsoid, KVORPoint3D const& point) {
  Frame const frame(ellipsoid.xAxis, ellipsoid.yAxis, ellipsoid.zAxis);
  KVORPoint3D const xyz = frame.coordinates(point - ellipsoid.center);
  double const level = xyz * xyz - 1.0;
  KVORPoint3D const gradient =
      2.0 * (xyz[0] * frame.dual[0] + xyz[1] * frame.dual[1] + xyz[2] * frame.dual[2]);
  return std::abs(level) / gradient.Length();
}

// P(u, v) = C + (1 + u·k)·(E(v) − C) − u·w·n, k = scale·sine/L, w = scale·cosine.
double offCone(Gk_Cone3Def const& cone, KVORPoint3D const& point) {
  KVOREllipseDef3D const& base = cone.baseEllipse;
  KVORPoint3D const n = base.normal();
  double const height = (point - base.center()) * n;
  double const u = -height / (cone.scale * cone.cosine);
  // The scale cancels out: sine 0.6, cosine 0.8, major radius 3 and height 2 give 1 - 2·0.75/3 =
  // 0.5. Beyond the apex the factor is negative, which flips both axes but leaves the same
  // ellipse.
  double const grown = 1.0 + u * cone.scale * cone.sine / base.majorRadius();
  KVOREllipseDef3D const section(base.center() + height * n, grown * base.majorAxis(),
                                 grown * base.minorAxis());
  return offEllipse(section, point);
}

namespace {

using Wide = long double;

struct WideVector {
  Wide x, y, z;
  explicit WideVector(KVORPoint3D const& p) : x(p[0]), y(p[1]), z(p[2]) {}
  WideVector(Wide x0, Wide y0, Wide z0) : x(x0), y(y0), z(z0) {}
  WideVector operator+(WideVector const& o) const { return {x + o.x, y + o.y, z + o.z}; }
  WideVector operator*(Wide f) const { return {f * x, f * y, f * z}; }
  Wide dot(WideVector const& o) const { return x * o.x + y * o.y + z * o.z; }
  WideVector cross(WideVector const& o) const {
    return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
  }
  Wide length() const { return std::sqrt(dot(*this)); }
  KVORPoint3D narrow() const {
    return {static_cast<double>(x), static_cast<double>(y), static_cast<double>(z)};
  }
};

}  // namespace

ConePoint coneAt(Gk_Cone3Def const& cone, double u, double v) {
  WideVector const center(cone.baseEllipse.center());
  WideVector const a(cone.baseEllipse.majorAxis());
  WideVector const b(cone.baseEllipse.minorAxis());
  WideVector const axis = a.cross(b);
  WideVector const n = axis * (1 / axis.length());
  Wide const k = Wide(cone.scale) * cone.sine / a.length();
  Wide const w = Wide(cone.scale) * cone.cosine;
  Wide const c = std::cos(Wide(v));
  Wide const s = std::sin(Wide(v));
  WideVector const radius = a * c + b * s;
  WideVector const turn = a * -s + b * c;
  Wide const grown = 1 + Wide(u) * k;
  WideVector const inU = radius * k + n * -w;
  WideVector const inV = turn * grown;
  WideVector const across = inU.cross(inV);
  Wide const breadth = across.length();
  // At the apex grown is zero, so inV vanishes and the normal stays zero instead of being divided
  // by zero.
  return {(center + radius * grown + n * (-Wide(u) * w)).narrow(), inU.narrow(), inV.narrow(),
          breadth > 0 ? (across * (1 / breadth)).narrow() : KVORPoint3D()};
}

ThinAxes drawThinAxes(Random& random) {
  KVORPoint3D const e1 = KVORPoint3D(random.real(-1, 1), random.real(-1, 1), 1).Normalize();
  // With one coordinate fixed at 1 here and another in e1, the two are parallel only at the
  // extreme ends of the drawn ranges.
  KVORPoint3D const any(random.real(-1, 1), 1, random.real(-1, 1));
  KVORPoint3D const e2 = (any - (any * e1) * e1).Normalize();
  double const lean =
      random.integer(0, 3) == 0 ? std::numbers::pi / 2 : std::pow(10.0, random.real(-10, -1));
  double const major = std::pow(10.0, random.real(-2, 2));
  double const minor = major * std::pow(10.0, random.real(-14, 14));
  return {major * e1, minor * (std::cos(lean) * e1 + std::sin(lean) * e2), major, minor};
}

EllipsePoint ellipseAt(KVOREllipseDef3D const& ellipse, double t) {
  WideVector const a(ellipse.majorAxis());
  WideVector const b(ellipse.minorAxis());
  Wide const c = std::cos(Wide(t));
  Wide const s = std::sin(Wide(t));
  WideVector const radius = a * c + b * s;
  WideVector const tangent = a * -s + b * c;
  WideVector const axis = a.cross(b);
  // Reversing the sense of travel reverses both tangent and axis, so their product points outward
  // either way. For a = (2, 0, 0), b = (0, 1, 0), t = 0 it is (2, 0, 0).
  WideVector const out = tangent.cross(axis);
  return {(WideVector(ellipse.center()) + radius).narrow(), (out * (1 / out.length())).narrow()};
}

double distanceToEllipse(KVOREllipseDef3D const& ellipse, KVORPoint3D const& point) {
  constexpr int kSamples = 360;
  constexpr int kGoldenSections = 90;
  constexpr Wide kTurn = 6.283185307179586476925286766559L;
  constexpr Wide kGolden = 0.6180339887498948482L;
  WideVector const a(ellipse.majorAxis());
  WideVector const b(ellipse.minorAxis());
  WideVector const offset = WideVector(point) + WideVector(ellipse.center()) * -1;
  auto const distance = [&](Wide t) {
    return (a * std::cos(t) + b * std::sin(t) + offset * -1).length();
  };
  std::vector<Wide> samples(kSamples);
  for (int i = 0; i < kSamples; ++i) samples[i] = distance(kTurn * i / kSamples);
  // Each sample nearer than both neighbours brackets a foot between them.
  Wide best = samples[0];
  for (int i = 0; i < kSamples; ++i) {
    Wide const here = samples[i];
    // Equal neighbours pass too, so a foot midway between two samples is refined; the indices wrap
    // because the curve is closed.
    if (!(here <= samples[(i + kSamples - 1) % kSamples] && here <= samples[(i + 1) % kSamples])) {
      continue;
    }
    // The angles are not wrapped: for i = 0 low is negative, which keeps low < high.
    Wide low = kTurn * (i - 1) / kSamples;
    Wide high = kTurn * (i + 1) / kSamples;
    // Ninety cuts by 0.618 shrink the 0.035 rad bracket to about 5e-21 rad.
    for (int j = 0; j < kGoldenSections; ++j) {
      Wide const left = high - kGolden * (high - low);
      Wide const right = low + kGolden * (high - low);
      if (distance(left) < distance(right)) {
        high = right;
      } else {
        low = left;
      }
    }
    best = std::min({best, here, distance((low + high) / 2)});
  }
  return static_cast<double>(best);
}

double baseBreadth(KVOREllipseDef3D const& base) {
  WideVector const a(base.majorAxis());
  WideVector const b(base.minorAxis());
  Wide const aa = a.dot(a);
  Wide const bb = b.dot(b);
  Wide const ab = a.dot(b);
  // The larger eigenvalue of the axes' matrix of dot products is the longest radius squared, and
  // |a × b| is the longest times the shortest, so the quotient is their ratio, with no small
  // eigenvalue found by subtraction. Perpendicular axes 3 and 1 long give 5 + 4 = 9 and 3/9 = 1/3.
  Wide const longSquare = (aa + bb) / 2 + std::hypot((aa - bb) / 2, ab);
  return static_cast<double>(a.cross(b).length() / longSquare);
}

double offTorus(Gk_Torus3Def const& torus, KVORPoint3D const& point) {
  KVOREllipseDef3D const& circle = torus.base();
  KVORPoint3D const n = circle.normal();
  KVORPoint3D const v = point - circle.center();
  double const height = v * n;
  double const fromAxis = (v - height * n).Length();
  double const major = circle.majorRadius();
  double const r = torus.minorRadius();
  // The second term is the circle across the axis, needed when the tube passes through it: with
  // major 1 and r 3, a point 2 from the axis at height 0 is 2 off the near circle but on the far
  // one.
  return std::min(std::abs(std::hypot(fromAxis - major, height) - r),
                  std::abs(std::hypot(fromAxis + major, height) - r));
}

double offSpunEllipse(KVOREllipseDef3D const& profile, KVORPoint3D const& axisRoot,
                      KVORPoint3D const& axisDirection, KVORPoint3D const& point) {
  // The profile and the point, each in its own meridian half-plane: x from the axis, y along it.
  auto const meridian = [&](KVORPoint3D const& p, KVORPoint3D const& outward) {
    KVORPoint3D const v = p - axisRoot;
    return KVORPoint3D(v * outward, v * axisDirection, 0.0);
  };
  KVORPoint3D const centre = profile.center() - axisRoot;
  // The profile's centre must lie off the axis, or this divides zero by zero.
  KVORPoint3D const outward = (centre - (centre * axisDirection) * axisDirection) /
                              (centre - (centre * axisDirection) * axisDirection).Length();
  auto const inPlane = [&](KVORPoint3D const& vector) {
    return KVORPoint3D(vector * outward, vector * axisDirection, 0.0);
  };
  KVOREllipseDef3D const section(meridian(profile.center(), outward), inPlane(profile.majorAxis()),
                                 inPlane(profile.minorAxis()));

  KVORPoint3D const v = point - axisRoot;
  double const along = v * axisDirection;
  // Dropping the angle turns the point into the profile's half-plane: about the z axis, (0, 6, 1)
  // becomes (6, 1). The axis direction must be of unit length for this to be a distance.
  double const fromAxis = (v - along * axisDirection).Length();
  return offEllipse(section, {fromAxis, along, 0.0});
}
