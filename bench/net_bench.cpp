/*
 * Times evaluation, interpolation, trimming and cone conversion of spline nets, and checks the
 * answers while each row is prepared. The two evaluation rows set the library against a plain
 * reference on the same parameter pairs. The others set the library against itself, one large job
 * against repeated small ones that count as the same number of points or arcs, so that the ratio
 * shows how the cost of each grows with size.
 */
#include <norbel/curves/gk_nurbsconic.h>
#include <norbel/nets/KVORBInterpNet.h>
#include <norbel/nets/KVORBSplineNetPoint3D.h>
#include <norbel/surfaces/gk_cone.h>

#include <algorithm>
#include <cmath>

#include "harness.h"
#include "surface_workload.h"

namespace bench {
namespace {

constexpr int kLargeSide = 320;
// One large net, 320 × 320 = 102,400 points, fills a batch. A longer side would bring the repeat
// count in `repeated` to zero, and the empty batch would still count as this many points.
constexpr int kPointsPerBatch = kLargeSide * kLargeSide;
constexpr int kLargeArcs = 100'000;

bool agree(KVORWeightPoint3D const& actual, Raw4 const& expected, double tol = 1e-11) {
  return (actual - toPoint(expected)).Length() < tol;
}

Row const evalRow("nets/eval", 1.5, Heap::kNone, [] {
  KVORBSplineNetDef3D const surface = workloadSurface();
  RawSurface const raw(surface);
  std::vector<KVORPoint2D> const pairs = randomParameterPairs();
  bool const isRight = std::ranges::all_of(pairs, [&](KVORPoint2D const& uv) {
    return agree(surface.eval(uv), referenceHomogeneousPoint(raw, uv[0], uv[1]));
  });
  auto const library = [=] {
    for (KVORPoint2D const& uv : pairs) keep(surface.eval(uv));
  };
  auto const reference = [=] {
    for (KVORPoint2D const& uv : pairs) keep(referenceHomogeneousPoint(raw, uv[0], uv[1]));
  };
  return Workload{isRight, {kEvaluations, library}, {kEvaluations, reference}};
});

Row const partialsRow("nets/first-partials", 2.0, Heap::kNone, [] {
  KVORBSplineNetDef3D const surface = workloadSurface();
  RawSurface const raw(surface);
  std::vector<KVORPoint2D> const pairs = randomParameterPairs();
  bool const isRight = std::ranges::all_of(pairs, [&](KVORPoint2D const& uv) {
    // Entry (i, j) is the derivative taken i times in u and j times in v. The partials get a
    // looser bound than the point, 1e-9 instead of 1e-11.
    auto const actual = surface.evalDeriv(uv, 1);
    auto const [point, inU, inV] = referenceHomogeneousPartials(raw, uv[0], uv[1]);
    return agree(actual.elem(0, 0), point) && agree(actual.elem(1, 0), inU, 1e-9) &&
           agree(actual.elem(0, 1), inV, 1e-9);
  });
  auto const library = [=] {
    KVORMatrixOfKVORWeightPoint3D scratch(2, 2);
    for (KVORPoint2D const& uv : pairs) {
      surface.evalDeriv(uv, scratch);
      keep(scratch.elem(0, 0));
    }
  };
  auto const reference = [=] {
    for (KVORPoint2D const& uv : pairs) keep(referenceHomogeneousPartials(raw, uv[0], uv[1]));
  };
  return Workload{isRight, {kEvaluations, library}, {kEvaluations, reference}};
});

/// A batch of a job on nets of one size, and whether its result is right.
struct Job {
  bool isRight;
  Side side;
};

template <class Run>
Side repeated(int side, Run run) {
  // A side of 32 gives 102,400 / 1024 = 100 runs and a side of 320 gives one. The division must
  // come out even, or the batch does less work than it states.
  return {kPointsPerBatch, [run, repeats = kPointsPerBatch / (side * side)] {
            for (int i = 0; i < repeats; ++i) keep(run());
          }};
}

Workload largeAgainstSmall(Job (*job)(int side)) {
  Job const large = job(kLargeSide);
  Job const small = job(kSurfaceSide);
  return {large.isRight && small.isRight, large.side, small.side};
}

KVORBSplineNetDef3D interpolate(Gk_Partition const& u, Gk_Partition const& v,
                                KVORPolygonNetWeight3D const& points) {
  KVORBInterpNetWeightPoint3D data(u, v, {u.pointCount(), v.pointCount(), {}}, false, false);
  // Points are given at the breaks alone. The tangent calls below receive nothing but a direction,
  // so the points must be in place first.
  for (int i = 0; i < u.breakCount(); ++i) {
    for (int j = 0; j < v.breakCount(); ++j) data.iPoint(i, j) = points[i][j];
  }
  for (bool inU : {true, false}) {
    data.computeBeginTangent(inU);
    data.computeEndTangent(inU);
    data.fixTangents(inU);
  }
  return data.bsplineNet();
}

Job interpolation(int side) {
  KVORPolygonNetWeight3D const points = workloadSurface(side).controlNet();
  Gk_Partition const u = workloadKnots(side + 2);
  Gk_Partition const v = u.Copy();
  RawSurface const result(interpolate(u, v, points));
  bool isRight = true;
  for (int i = 0; i < side; ++i) {
    for (int j = 0; j < side; ++j) {
      // An interpolant passes through its data, so its value at breaks i and j is compared with
      // the point that went in there.
      isRight &= agree(points[i][j], referenceHomogeneousPoint(result, u.value(i), v.value(j)));
    }
  }
  return {isRight, repeated(side, [=] { return interpolate(u, v, points); })};
}

Job middleHalf(int side) {
  KVORBSplineNetPoint3D const surface = workloadSurface(side);
  Gk_Span const range({0.25, 0.75}, {0.25, 0.75});
  KVORBSplineNetPoint3D const piece = surface.subset(range);
  RawSurface const raw(surface);
  auto const lies = [&](KVORPoint2D const& fraction) {
    // Maps the unit square onto the range: (0.5, 1) goes to (0.5, 0.75). The piece keeps the
    // parameters of the whole, so both are evaluated at the same `uv`.
    KVORPoint2D const uv = range.corner(0) + 0.5 * fraction;
    return agree(piece.eval(uv), referenceHomogeneousPoint(raw, uv[0], uv[1]));
  };
  return {piece.span().IsSameAs(range, 0.0) && std::ranges::all_of(randomParameterPairs(100), lies),
          repeated(side, [=] { return surface.subset(range); })};
}

Row const interpolationRow("nets/interpolate-320-vs-32", 2.0, Heap::kAny,
                           [] { return largeAgainstSmall(interpolation); });
Row const subsetRow("nets/subset-320-vs-32", 2.0, Heap::kAny,
                    [] { return largeAgainstSmall(middleHalf); });

/// The exact net of a cone over a v range of `arcs` quarter turns, against the cone itself at
/// arc ends and centres spread over the range.
Job coneNet(int arcs) {
  Gk_Cone3Handle const cone =
      new Gk_Cone3(KVOREllipseDef3D({1, 2, 3}, {2, 0, 0}, {0, 2, 0}), 0.8, 0.6, 1.5);
  // Half of the total angle: four arcs run from −π to π, and 100,000 make 25,000 full turns.
  double const half = 0.25 * Gk_Def::KVORPI * arcs;
  Gk_Span const span({-1, 2}, {-half, half});
  KVORBSplineNetPoint3D const net(cone->bspline(span));
  Gk_NurbsConic const conic{0.5 * Gk_Def::KVORPI};
  bool isRight = net.vSize() == 4 * conic.numArcs(span.vDomain) + 1;
  for (double const fraction : {0.0, 0.3, 0.5, 0.77, 1.0}) {
    // Rounds to a whole number of half arcs: with 1000 arcs, 0.3 becomes 600 / 2000 of the range.
    double const angle = span.vDomain.locate(std::round(fraction * 2 * arcs) / (2 * arcs));
    double const v = conic.mapAngle(angle, span.vDomain);
    isRight &= net.eval({2.0, v}).GetCoords().DistanceTo(cone->eval({2.0, angle})) < 1e-9;
  }
  int const repeats = kLargeArcs / arcs;
  return {isRight, {kLargeArcs, [cone, span, repeats] {
                      for (int i = 0; i < repeats; ++i) keep(cone->bspline(span));
                    }}};
}

// `largeAgainstSmall` passes the sides of nets, so this row pairs its own jobs: 100,000 arcs
// converted once against 1000 arcs converted 100 times.
Row const coneNetRow("nets/cone-net-100000-vs-1000", 2.0, Heap::kAny, [] {
  Job const large = coneNet(kLargeArcs);
  Job const small = coneNet(kLargeArcs / 100);
  return Workload{large.isRight && small.isRight, large.side, small.side};
});

}  // namespace
}  // namespace bench
