/*
 * Times a torus and a cone from the library against closed forms written out here, for first
 * partials and for inversion. Torus and Cone each extend a tilted Frame, build the library surface
 * from the same numbers with surface(), and supply eval and invert as the reference. The templates
 * firstPartials and inversion take either shape, compare both results on random parameters, and
 * return that verdict with two lambdas. The lambdas own copies of the inputs, since they outlive
 * the template's locals.
 */
#include <norbel/surfaces/gk_cone.h>
#include <norbel/surfaces/gk_torus.h>

#include <array>
#include <cmath>
#include <vector>

#include "harness.h"
#include "support/random.h"

namespace bench {
namespace {

using Vector = std::array<double, 3>;
using Parameters = std::array<double, 2>;
using Partials = std::array<Vector, 3>;  // The point, and its derivatives in u and in v.

Vector raw(KVORPoint3D const& p) { return {p[0], p[1], p[2]}; }
KVORPoint3D pointOf(Vector const& p) { return {p[0], p[1], p[2]}; }
double dot(Vector const& a, Vector const& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

/// An origin and three orthonormal axes, none of them along a coordinate axis.
struct Frame {
  // Three dot products undo the frame only because the axes are orthonormal; with skewed or scaled
  // axes both invert methods would return wrong parameters.
  Vector local(Vector const& p) const {
    Vector const d{p[0] - origin[0], p[1] - origin[1], p[2] - origin[2]};
    return {dot(d, x), dot(d, y), dot(d, z)};
  }

  KVOREllipse3D circle(double radius) const {
    return {pointOf(origin), radius * pointOf(x), radius * pointOf(y)};
  }

  Vector origin{5.0, -3.0, 2.0};
  // Each axis has unit length, here (4 + 9 + 36) / 49 = 1. The library gets only x and y, through
  // circle(), so z has to stay their cross product.
  Vector x{2.0 / 7, 3.0 / 7, 6.0 / 7};
  Vector y{3.0 / 7, -6.0 / 7, 2.0 / 7};
  Vector z{6.0 / 7, 2.0 / 7, -3.0 / 7};
};

struct Torus : Frame {
  Gk_BaseSurface3Handle surface() const { return new Gk_Torus3(circle(major), minor, false); }

  [[gnu::noinline]] Partials eval(Parameters const& uv) const {
    double const cu = std::cos(uv[0]);
    double const su = std::sin(uv[0]);
    double const across = minor * std::cos(uv[1]);
    double const up = minor * std::sin(uv[1]);
    Partials out;
#pragma GCC unroll 3
    for (int i = 0; i < 3; ++i) {
      double const radial = cu * x[i] + su * y[i];
      out[0][i] = origin[i] + (major + across) * radial + up * z[i];
      out[1][i] = (major + across) * (cu * y[i] - su * x[i]);
      // The derivative in v of minor * cos(v) is -up and that of minor * sin(v) is across, so no
      // further sine or cosine is needed.
      out[2][i] = across * z[i] - up * radial;
    }
    return out;
  }

  [[gnu::noinline]] Parameters invert(Vector const& p) const {
    Vector const q = local(p);
    // The tube's radius cancels in the second atan2: at u = 0, v = π/2 the local point is (30, 0,
    // 10), which gives atan2(10, 30 - 30) = π/2. Both angles come back between -π and π, so they
    // can be a full turn away from those given to eval.
    return {std::atan2(q[1], q[0]), std::atan2(q[2], std::sqrt(q[0] * q[0] + q[1] * q[1]) - major)};
  }

  double major = 30.0;
  double minor = 10.0;
};

struct Cone : Frame {
  Gk_BaseSurface3Handle surface() const { return new Gk_Cone3(circle(radius), cosine, sine, 1.0); }

  /// The closed form of a right circular cone in its own frame: the section of radius R + u·sin
  /// at height −u·cos, and its derivatives, with one sine and cosine of the angle.
  [[gnu::noinline]] Partials eval(Parameters const& uv) const {
    double const cv = std::cos(uv[1]);
    double const sv = std::sin(uv[1]);
    // Values of u from 0 to 2π keep the section between 10 and about 13.14, clear of the apex,
    // where the angle would be undefined.
    double const section = radius + uv[0] * sine;
    Partials out;
#pragma GCC unroll 3
    for (int i = 0; i < 3; ++i) {
      double const radial = cv * x[i] + sv * y[i];
      out[0][i] = origin[i] + section * radial - uv[0] * cosine * z[i];
      out[1][i] = sine * radial - cosine * z[i];
      out[2][i] = section * (cv * y[i] - sv * x[i]);
    }
    return out;
  }

  /// The closed-form foot on a right circular cone: in the frame of its axis, the distance from
  /// the base circle along the generator through the point, and the angle of the point.
  [[gnu::noinline]] Parameters invert(Vector const& p) const {
    Vector const q = local(p);
    double const outside = std::sqrt(q[0] * q[0] + q[1] * q[1]) - radius;
    // As sine² + cosine² = 1, the two terms add up to u: for u = 4 the section is 12 and the
    // height -3.464, so 2 * 0.5 + 3.464 * 0.866 = 1 + 3 = 4. A step along the normal changes them
    // by opposite amounts and drops out.
    return {outside * sine - q[2] * cosine, std::atan2(q[1], q[0])};
  }

  double radius = 10.0;
  double cosine = std::sqrt(0.75);
  double sine = 0.5;
};

std::vector<Parameters> randomParameters(int count) {
  Random random;
  std::vector<Parameters> all(count);
  for (Parameters& uv : all) {
    uv = {random.real(0.0, Gk_Def::KVOR2PI), random.real(0.0, Gk_Def::KVOR2PI)};
  }
  return all;
}

bool agree(KVORPoint3D const& a, Vector const& b) { return a.IsWithinTolerance(pointOf(b), 1e-11); }

template <class Shape>
Workload firstPartials() {
  constexpr int kCount = 65'536;
  Shape const shape;
  Gk_BaseSurface3Handle const surface = shape.surface();
  std::vector<Parameters> const parameters = randomParameters(kCount);

  bool right = true;
  for (Parameters const& uv : parameters) {
    Gk_Flat3 flat(2);
    surface->eval({uv[0], uv[1]}, &flat);
    Partials const expected = shape.eval(uv);
    // elem(i, j) is matched as the i-th derivative in u and the j-th in v.
    right &= agree(flat.elem(0, 0), expected[0]) && agree(flat.elem(1, 0), expected[1]) &&
             agree(flat.elem(0, 1), expected[2]);
  }

  auto const library = [=] {
    Gk_Flat3 flat(2);
    for (Parameters const& uv : parameters) surface->eval({uv[0], uv[1]}, &flat);
  };
  auto const reference = [=] {
    for (Parameters const& uv : parameters) keep(shape.eval(uv));
  };
  return {right, {kCount, library}, {kCount, reference}};
}

template <class Shape>
Workload inversion() {
  constexpr int kCount = 1'000;
  constexpr double kHeight = 1e-3;
  Shape const shape;
  Gk_BaseSurface3Handle const surface = shape.surface();

  bool right = true;
  std::vector<Vector> points;
  for (Parameters const& uv : randomParameters(kCount)) {
    Gk_Flat3 flat(2);
    KVORPoint3D const foot = surface->eval({uv[0], uv[1]}, &flat);
    // The point leaves the surface along the normal, so both inversions must lead back to the
    // foot.
    points.push_back(raw(foot + kHeight * flat.normal()));

    Parameters const expected = shape.invert(points.back());
    // Points are compared, not parameters, because an angle from atan2 may be a full turn away
    // from the drawn one.
    right &= agree(surface->eval(surface->invert(pointOf(points.back()))), raw(foot)) &&
             agree(surface->eval({expected[0], expected[1]}), raw(foot));
  }

  auto const library = [=] {
    for (Vector const& p : points) keep(surface->invert(pointOf(p)));
  };
  auto const reference = [=] {
    for (Vector const& p : points) keep(shape.invert(p));
  };
  return {right, {kCount, library}, {kCount, reference}};
}

Row const torusPartials("surfaces/torus-partials", 1.2, Heap::kNone, firstPartials<Torus>);
Row const conePartials("surfaces/cone-partials", 1.3, Heap::kNone, firstPartials<Cone>);
Row const torusInversion("surfaces/torus-invert", 1.3, Heap::kNone, inversion<Torus>);
Row const coneInversion("surfaces/cone-invert", 1.3, Heap::kNone, inversion<Cone>);

}  // namespace
}  // namespace bench
