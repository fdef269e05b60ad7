/*
 * Supplies the surface benchmarks with a wavy rational test surface, random parameters, a flat
 * copy of the surface and reference code to evaluate and invert it. The evaluators find the knot
 * span in each direction, sum the basis functions over the control points that matter there, and
 * divide by the weight where Cartesian results are wanted. The inversion starts at the nearest
 * control point and refines with Newton steps on second-order derivatives.
 */
#include "surface_workload.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "support/random.h"

namespace bench {
namespace {

constexpr double kPi = Gk_Def::KVORPI;

/// The point, and for `Order` 1 its two partial derivatives.
template <int Order>
std::array<Raw4, 2 * Order + 1> homogeneousPartials(RawSurface const& surface, double u, double v) {
  int const p = surface.uKnots.degree;
  int const q = surface.vKnots.degree;
  int const uSpan = rawSpan(surface.uKnots, u);
  int const vSpan = rawSpan(surface.vKnots, v);
  double uBasis[Order + 1][kMaxOrder];
  double vBasis[Order + 1][kMaxOrder];
  rawBasis<Order>(surface.uKnots, uSpan, u, uBasis);
  rawBasis<Order>(surface.vKnots, vSpan, v, vBasis);

  std::array<Raw4, 2 * Order + 1> sums{};
  // Only (p + 1)(q + 1) control points act on a span, and this is the first of them. With p = q =
  // 3, 10 columns, uSpan = 5 and vSpan = 4, it is point 2 · 10 + 1 = 21.
  Raw4 const* row = &surface.points[(uSpan - p) * surface.columns + vSpan - q];
  for (int i = 0; i <= p; ++i, row += surface.columns) {
    // Each row is first summed along v, so the u basis is applied once per row and not once per
    // control point.
    std::array<Raw4, Order + 1> alongV{};
    for (int j = 0; j <= q; ++j) {
      for (int d = 0; d <= Order; ++d) {
        for (int c = 0; c < 4; ++c) alongV[d][c] += vBasis[d][j] * row[j][c];
      }
    }
    for (int c = 0; c < 4; ++c) {
      sums[0][c] += uBasis[0][i] * alongV[0][c];
      // A partial derivative takes the differentiated basis in its own direction and the plain one
      // in the other. For Order 0 these entries do not exist, so the branch has to be dropped at
      // compile time.
      if constexpr (Order == 1) {
        sums[1][c] += uBasis[1][i] * alongV[0][c];
        sums[2][c] += uBasis[0][i] * alongV[1][c];
      }
    }
  }
  return sums;
}

double dot(Raw3 const& a, Raw3 const& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Raw3 difference(Raw3 const& a, Raw3 const& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

double greville(RawKnots const& knots, int point) {
  double sum = 0.0;
  // The knots averaged start one past the point's index. For a cubic with knots 0, 0, 0, 0, 0.25,
  // 0.5 and point 2, they are 0, 0.25 and 0.5, which gives 0.25.
  for (int k = 1; k <= knots.degree; ++k) sum += knots.values[point + k];
  return sum / knots.degree;
}

/// The control point nearest to `target`, by one reciprocal a point.
int nearestControlPoint(RawSurface const& surface, Raw3 const& target) {
  int nearest = 0;
  double least = std::numeric_limits<double>::infinity();
  for (int k = 0, count = static_cast<int>(surface.points.size()); k < count; ++k) {
    auto const& [x, y, z, w] = surface.points[k];
    double const inverse = 1.0 / w;
    Raw3 const offset = difference({x * inverse, y * inverse, z * inverse}, target);
    if (double const square = dot(offset, offset); square < least) {
      nearest = k;
      least = square;
    }
  }
  return nearest;
}

/// The point and its partial derivatives to the second order: S, Su, Sv, Suu, Suv, Svv.
std::array<Raw3, 6> secondPartials(RawSurface const& surface, double u, double v) {
  int const p = surface.uKnots.degree;
  int const q = surface.vKnots.degree;
  int const uSpan = rawSpan(surface.uKnots, u);
  int const vSpan = rawSpan(surface.vKnots, v);
  double uBasis[3][kMaxOrder];
  double vBasis[3][kMaxOrder];
  rawBasis<2>(surface.uKnots, uSpan, u, uBasis);
  rawBasis<2>(surface.vKnots, vSpan, v, vBasis);

  // Homogeneous A(k, l) for k + l ≤ 2, then the quotient rule.
  Raw4 a[3][3] = {};
  Raw4 const* row = &surface.points[(uSpan - p) * surface.columns + vSpan - q];
  for (int i = 0; i <= p; ++i, row += surface.columns) {
    Raw4 alongV[3] = {};
    for (int j = 0; j <= q; ++j) {
      for (int l = 0; l < 3; ++l) {
        for (int c = 0; c < 4; ++c) alongV[l][c] += vBasis[l][j] * row[j][c];
      }
    }
    for (int k = 0; k < 3; ++k) {
      // Only orders up to two in total are summed; the other entries of a stay zero and are not
      // read.
      for (int l = 0; k + l < 3; ++l) {
        for (int c = 0; c < 4; ++c) a[k][l][c] += uBasis[k][i] * alongV[l][c];
      }
    }
  }
  double const inverse = 1.0 / a[0][0][3];
  Raw3 s[3][3];
  for (int k = 0; k < 3; ++k) {
    for (int l = 0; k + l < 3; ++l) {
      for (int c = 0; c < 3; ++c) {
        double value = a[k][l][c];
        // Takes away the share that the weight's derivatives have in A(k, l), using lower orders
        // already in s, so k and l must both rise. In one direction, A = 4, 6, 8 with weights 2,
        // 1, 1 gives S = 2, then (6 - 2) / 2 = 2, then (8 - 4 - 2) / 2 = 1.
        if (k > 0) value -= k * a[1][0][3] * s[k - 1][l][c];
        if (k > 1) value -= a[2][0][3] * s[0][l][c];
        if (l > 0) value -= l * a[0][1][3] * s[k][l - 1][c];
        if (l > 1) value -= a[0][2][3] * s[k][0][c];
        if (k > 0 && l > 0) value -= a[1][1][3] * s[0][0][c];
        s[k][l][c] = value * inverse;
      }
    }
  }
  return {s[0][0], s[1][0], s[0][1], s[2][0], s[1][1], s[0][2]};
}

}  // namespace

[[gnu::noinline]] std::array<double, 2> textbookInvert(RawSurface const& surface,
                                                       Raw3 const& target) {
  constexpr double kOnSurface = 1e-11;
  constexpr double kLeastStep = 1e-11;
  int const nearest = nearestControlPoint(surface, target);
  double u = greville(surface.uKnots, nearest / surface.columns);
  double v = greville(surface.vKnots, nearest % surface.columns);
  for (int step = 0; step < 50; ++step) {
    auto const [point, su, sv, suu, suv, svv] = secondPartials(surface, u, v);
    Raw3 const r = difference(point, target);
    // A target on the surface ends the search here, before another step is worked out.
    if (dot(r, r) <= kOnSurface * kOnSurface) break;
    // a, b and c are the second derivatives of half the squared distance, and f and g its first.
    // The terms with r matter for a target off the surface, where r does not shrink to zero.
    double const a = dot(su, su) + dot(r, suu), b = dot(su, sv) + dot(r, suv);
    double const c = dot(sv, sv) + dot(r, svv);
    double const f = dot(r, su), g = dot(r, sv);
    double const det = a * c - b * b;
    // Solves for the step that cancels f and g. With a = c = 2, b = 1, f = 3 and g = 0, det is 3,
    // du is -2 and dv is 1; indeed 2 · (-2) + 1 · 1 = -3.
    double const du = (b * g - c * f) / det;
    double const dv = (b * f - a * g) / det;
    // The foot is held within the knot range. The step is applied before its size is tested, so
    // the last small correction still counts.
    u = std::clamp(u + du, surface.uKnots.low(), surface.uKnots.high());
    v = std::clamp(v + dv, surface.vKnots.low(), surface.vKnots.high());
    if (std::abs(du) + std::abs(dv) <= kLeastStep) break;
  }
  return {u, v};
}

KVORBSplineNetDef3D workloadSurface(int side) {
  KVORPolynetWeightPoint3D net(side, side, KVORWeightPoint3D());
  for (int i = 0; i < side; ++i) {
    for (int j = 0; j < side; ++j) {
      // s and t run from 0 to 1 with both ends included, so side must be at least 2.
      double const s = static_cast<double>(i) / (side - 1);
      double const t = static_cast<double>(j) / (side - 1);
      KVORPoint3D const position(100 * s + 3 * std::sin(2 * kPi * t),
                                 100 * t + 3 * std::sin(2 * kPi * s),
                                 8 * std::sin(4 * kPi * s) * std::cos(3 * kPi * t));
      // The weight stays between 0.7 and 1.3. Being positive, it can be inverted wherever the
      // reference code divides by it.
      net[i][j] = {position, 1 + 0.3 * std::sin(5 * kPi * s) * std::cos(7 * kPi * t), true};
    }
  }
  return {workloadKnots(side), workloadKnots(side), net, false, false};
}

std::vector<KVORPoint2D> randomParameterPairs(int count, int seed) {
  // The generator is local and seeded on each call, so the pairs do not depend on earlier calls.
  Random random(seed);
  std::vector<KVORPoint2D> pairs(count);
  for (KVORPoint2D& uv : pairs) uv = {random.real(), random.real()};
  return pairs;
}

RawSurface::RawSurface(KVORBSplineNetDef3D const& surface)
    : uKnots(surface.uKnots()), vKnots(surface.vKnots()), columns(surface.vSize()) {
  // Stores the net row by row, the layout on which all indexing by `columns` relies, and keeps the
  // coordinates undivided beside their weight.
  for (auto const& row : surface.controlNet()) {
    for (auto const& point : row) points.push_back({point[0], point[1], point[2], point[3]});
  }
}

// noinline keeps this a real call in a timed loop, while flatten pulls the helpers into its body,
// so that the reference does not pay for calls within.
[[gnu::noinline, gnu::flatten]] Raw4 referenceHomogeneousPoint(RawSurface const& surface, double u,
                                                               double v) {
  return homogeneousPartials<0>(surface, u, v)[0];
}

[[gnu::noinline, gnu::flatten]] Raw3 referencePoint(RawSurface const& surface, double u, double v) {
  auto const [x, y, z, w] = homogeneousPartials<0>(surface, u, v)[0];
  double const inverse = 1.0 / w;
  return {x * inverse, y * inverse, z * inverse};
}

[[gnu::noinline, gnu::flatten]] std::array<Raw4, 3> referenceHomogeneousPartials(
    RawSurface const& surface, double u, double v) {
  return homogeneousPartials<1>(surface, u, v);
}

[[gnu::noinline, gnu::flatten]] std::array<Raw3, 3> referencePartials(RawSurface const& surface,
                                                                      double u, double v) {
  auto const [a, au, av] = homogeneousPartials<1>(surface, u, v);
  double const inverse = 1.0 / a[3];
  Raw3 point, inU, inV;
  for (int c = 0; c < 3; ++c) {
    point[c] = a[c] * inverse;
    // The quotient rule, which needs point[c] from the line above. With A = 6, w = 2, A′ = 8 and
    // w′ = 1, the point is 3 and the derivative (8 - 1 · 3) / 2 = 2.5.
    inU[c] = (au[c] - au[3] * point[c]) * inverse;
    inV[c] = (av[c] - av[3] * point[c]) * inverse;
  }
  return {point, inU, inV};
}

}  // namespace bench
