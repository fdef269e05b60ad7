/*
 * Times evaluation, first partials and inversion of B-spline surfaces, mostly against textbook
 * routines on a RawSurface copy of the same data. Each Row builds a surface, checks the results
 * with evaluatesRight or by mapping inverted parameters back to points, and returns two sides
 * whose closures hold the surface handle or raw copy they need. Two rows set the library against
 * itself: hard against ordinary inversion targets, and a registered surface against its base.
 */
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

bool evaluatesRight(Gk_BaseSurface3 const& surface, RawSurface const& raw) {
  return std::ranges::all_of(randomParameterPairs(1000), [&](KVORPoint2D const& uv) {
    auto const [point, su, sv] = referencePartials(raw, uv[0], uv[1]);
    // The point is checked from the call without a frame and the partials from the call with one,
    // so both forms of eval are covered.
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
    // One frame serves the whole run, so constructing it is not counted in each evaluation.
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
    // With everyOneOff false, k = 0, 1, 2, 3 gives on, +height, on, -height, and then repeats;
    // with it true the sign alternates, starting with +height. The -1.0 that an on-surface target
    // gets is multiplied by 0.
    double const side = (everyOneOff ? k % 2 == 0 : k % 4 == 1) ? 1.0 : -1.0;
    targets.push_back(foot + (isOff ? side * height : 0.0) * frame.normal());
    // feet is appended to, not cleared, so it has to arrive empty for feet[k] to belong to
    // targets[k].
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
    auto const [u, v] = textbookInvert(raw, {p[0], p[1], p[2]});
    // Both searches have to land within 1e-6 of the point the target was raised from, which can
    // hold only while the height is too small for another part of the surface to be nearer.
    allFound = allFound && surface->eval(surface->invert(p)).IsWithinTolerance(feet[k], 1e-6) &&
               toPoint(referencePoint(raw, u, v)).IsWithinTolerance(feet[k], 1e-6);
  }
  auto const measured = [surface, targets] {
    Gk_Flat3 frame(3);
    for (KVORPoint3D const& p : targets) keep(surface->invert(p, &frame));
  };
  auto const reference = [raw, targets] {
    for (KVORPoint3D const& p : targets) keep(textbookInvert(raw, {p[0], p[1], p[2]}));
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
    // The two rows in u lie at z = 30 and 33. The flag true marks x, y and z as a plain position,
    // not yet multiplied by the weight.
    for (int j = 0; j < 4; ++j) net[i][j] = {KVORPoint3D(x[j], y[j], 30 + 3 * i), w[j], true};
  }
  Gk_BreakPt const u[] = {{0.000998, 1}, {0.999, 1}};
  // An end knot is listed as often as the degree, not once more: 3 + 3 knots of degree 3 go with 6
  // - 3 + 1 = 4 points.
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
    // v = 0.25 is the middle of the arc: the four control points count equally there, so x = (25 +
    // 10 + 10 + 25) / 4 = 17.5 and y = 75, which is 7.5 from the centre (25, 75).
    hard.push_back(surface->eval({u, 0.25}));
    // For uv[1] between 0 and 1 the argument runs from 0.1 to 0.4, a share of the v domain that
    // stops short of its middle.
    ordinary.push_back(surface->eval({u, span.vDomain.locate(0.1 + 0.3 * uv[1])}));
  }
  auto const findsAll = [&](std::vector<KVORPoint3D> const& points) {
    return std::ranges::all_of(points, [&](KVORPoint3D const& p) {
      return surface->eval(surface->invert(p)).IsWithinTolerance(p, 1e-6);
    });
  };
  // The Side outlives this lambda, so its closure owns the surface handle and the points; findsAll
  // is called only before the return and can capture by reference.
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
  // The raw copy is made from the base, so the check passes only if the default Gk_BiLinMap leaves
  // the parameters as they are.
  return Workload{evaluatesRight(*registered, RawSurface(*base)), points(registered), points(base)};
});

}  // namespace
}  // namespace bench
