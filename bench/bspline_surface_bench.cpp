#include <norbel/surfaces/gk_bssurface.h>
#include <norbel/surfaces/gk_surface.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "harness.h"
#include "surface_workload.h"

namespace bench {
namespace {

constexpr int kInversions = 1000;
constexpr double kOffSurface = 1.0;  // 1% of the surface's size.
constexpr double kNearSurface = 1e-3;
constexpr int kLargeSide = 128;

double dot(Raw3 const& a, Raw3 const& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Raw3 difference(Raw3 const& a, Raw3 const& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

double greville(RawKnots const& knots, int point) {
  double sum = 0.0;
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

/// Newton's method on (S − P)·Su = (S − P)·Sv = 0 with the second derivatives, in the unit
/// square, from the nearest control point.
[[gnu::noinline]] std::array<double, 2> referenceInvert(RawSurface const& surface,
                                                        Raw3 const& target) {
  constexpr double kOnSurface = 1e-11;
  constexpr double kLeastStep = 1e-11;
  int const nearest = nearestControlPoint(surface, target);
  double u = greville(surface.uKnots, nearest / surface.columns);
  double v = greville(surface.vKnots, nearest % surface.columns);
  for (int step = 0; step < 50; ++step) {
    auto const [point, su, sv, suu, suv, svv] = secondPartials(surface, u, v);
    Raw3 const r = difference(point, target);
    if (dot(r, r) <= kOnSurface * kOnSurface) break;
    double const a = dot(su, su) + dot(r, suu), b = dot(su, sv) + dot(r, suv);
    double const c = dot(sv, sv) + dot(r, svv);
    double const f = dot(r, su), g = dot(r, sv);
    double const det = a * c - b * b;
    double const du = (b * g - c * f) / det;
    double const dv = (b * f - a * g) / det;
    u = std::clamp(u + du, 0.0, 1.0);
    v = std::clamp(v + dv, 0.0, 1.0);
    if (std::abs(du) + std::abs(dv) <= kLeastStep) break;
  }
  return {u, v};
}

bool evaluatesRight(Gk_BaseSurface3 const& surface, RawSurface const& raw) {
  return std::ranges::all_of(randomParameterPairs(1000), [&](KVORPoint2D const& uv) {
    auto const [point, su, sv] = referencePartials(raw, uv[0], uv[1]);
    Gk_Flat3 frame(2);
    surface.eval(uv, &frame);
    return surface.eval(uv).IsWithinTolerance(toPoint(point), 1e-11) &&
           frame.elem(1, 0).IsWithinTolerance(toPoint(su), 1e-9) &&
           frame.elem(0, 1).IsWithinTolerance(toPoint(sv), 1e-9);
  });
}

Side points(Gk_BaseSurface3Handle const& surface) {
  return {kEvaluations, [surface, pairs = randomParameterPairs()] {
            for (KVORPoint2D const& uv : pairs) keep(surface->eval(uv));
          }};
}

Row const evalRow("surfaces/bspline-eval", 1.5, Heap::kNone, [] {
  Gk_BSSurface3Handle const surface = new Gk_BSSurface3(workloadSurface());
  RawSurface const raw(*surface);
  auto const reference = [raw, pairs = randomParameterPairs()] {
    for (KVORPoint2D const& uv : pairs) keep(referencePoint(raw, uv[0], uv[1]));
  };
  return Workload{evaluatesRight(*surface, raw), points(surface), {kEvaluations, reference}};
});

Row const partialsRow("surfaces/bspline-partials", 1.2, Heap::kNone, [] {
  Gk_BSSurface3Handle const surface = new Gk_BSSurface3(workloadSurface());
  RawSurface const raw(*surface);
  auto const measured = [surface, pairs = randomParameterPairs()] {
    Gk_Flat3 frame(2);
    for (KVORPoint2D const& uv : pairs) keep(surface->eval(uv, &frame));
  };
  auto const reference = [raw, pairs = randomParameterPairs()] {
    for (KVORPoint2D const& uv : pairs) keep(referencePartials(raw, uv[0], uv[1]));
  };
  return Workload{
      evaluatesRight(*surface, raw), {kEvaluations, measured}, {kEvaluations, reference}};
});

/// Points on the surface and as many `height` off it, on either side; or with `everyOneOff` all
/// of them off, which is what a converter mostly asks: the points of a face's edges or of a mesh,
/// near the surface but not on it, where a point on it would end the search at its first step.
std::vector<KVORPoint3D> targetsOn(Gk_BaseSurface3 const& surface, std::vector<KVORPoint3D>& feet,
                                   double height, bool everyOneOff) {
  std::vector<KVORPoint3D> targets;
  int k = 0;
  for (KVORPoint2D const& uv : randomParameterPairs(kInversions)) {
    Gk_Flat3 frame(2);
    KVORPoint3D const foot = surface.eval(uv, &frame);
    bool const isOff = everyOneOff || k % 2 == 1;
    double const side = (everyOneOff ? k % 2 == 0 : k % 4 == 1) ? 1.0 : -1.0;
    targets.push_back(foot + (isOff ? side * height : 0.0) * frame.normal());
    feet.push_back(foot);
    ++k;
  }
  return targets;
}

Workload inversion(int side, double height = kOffSurface, bool everyOneOff = false) {
  Gk_BSSurface3Handle const surface = new Gk_BSSurface3(workloadSurface(side));
  RawSurface const raw(*surface);
  std::vector<KVORPoint3D> feet;
  std::vector<KVORPoint3D> const targets = targetsOn(*surface, feet, height, everyOneOff);
  bool allFound = true;
  for (std::size_t k = 0; k < targets.size(); ++k) {
    KVORPoint3D const& p = targets[k];
    auto const [u, v] = referenceInvert(raw, {p[0], p[1], p[2]});
    allFound = allFound && surface->eval(surface->invert(p)).IsWithinTolerance(feet[k], 1e-6) &&
               toPoint(referencePoint(raw, u, v)).IsWithinTolerance(feet[k], 1e-6);
  }
  auto const measured = [surface, targets] {
    Gk_Flat3 frame(3);
    for (KVORPoint3D const& p : targets) keep(surface->invert(p, &frame));
  };
  auto const reference = [raw, targets] {
    for (KVORPoint3D const& p : targets) keep(referenceInvert(raw, {p[0], p[1], p[2]}));
  };
  return Workload{allFound, {kInversions, measured}, {kInversions, reference}};
}

Row const invertRow("surfaces/bspline-invert", 2.0, Heap::kNone,
                    [] { return inversion(kSurfaceSide); });
// Every point 1e-3 off: each query must show that no other span holds a nearer point.
Row const invertNearRow("surfaces/bspline-invert-near", 2.0, Heap::kNone,
                        [] { return inversion(kSurfaceSide, kNearSurface, true); });
Row const invertLargeRow("surfaces/bspline-invert-128", 2.0, Heap::kNone,
                         [] { return inversion(kLargeSide); });

/// A half cylinder whose semicircle is one rational cubic of inner weights 1/3, on which Newton's
/// method from the nearest place on the control net misses the middle of the arc.
KVORBSplineNetDef3D halfCylinder() {
  KVORPolynetWeightPoint3D net(2, 4, KVORWeightPoint3D());
  double const y[] = {67.5, 67.5, 82.5, 82.5};
  double const x[] = {25, 10, 10, 25};
  double const w[] = {1, 1.0 / 3, 1.0 / 3, 1};
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 4; ++j) net[i][j] = {KVORPoint3D(x[j], y[j], 30 + 3 * i), w[j], true};
  }
  Gk_BreakPt const u[] = {{0.000998, 1}, {0.999, 1}};
  Gk_BreakPt const v[] = {{0, 3}, {0.5, 3}};
  return {{1, u, Gk_Def::FuzzKnot}, {3, v, Gk_Def::FuzzKnot}, net, false, false};
}

Row const hardRow("surfaces/bspline-invert-hard-vs-ordinary", 4.0, Heap::kNone, [] {
  Gk_BSSurface3Handle const surface = new Gk_BSSurface3(halfCylinder());
  Gk_Span const span = surface->span();
  std::vector<KVORPoint3D> hard;
  std::vector<KVORPoint3D> ordinary;
  for (KVORPoint2D const& uv : randomParameterPairs(kInversions)) {
    double const u = span.uDomain.locate(uv[0]);
    hard.push_back(surface->eval({u, 0.25}));
    ordinary.push_back(surface->eval({u, span.vDomain.locate(0.1 + 0.3 * uv[1])}));
  }
  auto const findsAll = [&](std::vector<KVORPoint3D> const& points) {
    return std::ranges::all_of(points, [&](KVORPoint3D const& p) {
      return surface->eval(surface->invert(p)).IsWithinTolerance(p, 1e-6);
    });
  };
  auto const inverting = [surface](std::vector<KVORPoint3D> points) {
    return Side{kInversions, [surface, points] {
                  Gk_Flat3 frame(3);
                  for (KVORPoint3D const& p : points) keep(surface->invert(p, &frame));
                }};
  };
  return Workload{findsAll(hard) && findsAll(ordinary), inverting(hard), inverting(ordinary)};
});

Row const registeredRow("surfaces/bspline-eval-registered-vs-base", 1.2, Heap::kNone, [] {
  Gk_BSSurface3Handle const base = new Gk_BSSurface3(workloadSurface());
  Gk_Surface3Handle const registered = Gk_Surface3::Create(base, true, Gk_BiLinMap());
  return Workload{evaluatesRight(*registered, RawSurface(*base)), points(registered), points(base)};
});

}  // namespace
}  // namespace bench
