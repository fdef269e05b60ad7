#include <norbel/bspline/KVORBSpline.h>

#include <algorithm>

#include "curve_workload.h"
#include "harness.h"

namespace bench {
namespace {

constexpr int kNewKnots = 64;
constexpr int kEdits = 500;

std::vector<double> newKnots() {
  std::vector<double> knots = randomParameters(kNewKnots);
  std::ranges::sort(knots);
  return knots;
}

/// The textbook refinement, from the last new knot to the first. `fine` has its final size.
[[gnu::noinline]] void referenceRefine(RawCurve const& curve, std::vector<double> const& added,
                                       RawCurve& fine) {
  std::ptrdiff_t const p = curve.knots.degree;
  int const r = static_cast<int>(added.size());
  double const* const u = curve.knots.values.data();
  double* __restrict const v = fine.knots.values.data();
  Raw4 const* const points = curve.points.data();
  Raw4* __restrict const q = fine.points.data();

  int const first = rawSpan(curve.knots, added.front());
  int const last = rawSpan(curve.knots, added.back()) + 1;
  std::copy(points, points + first - p + 1, q);
  std::copy(points + last - 1, points + curve.points.size(), q + last - 1 + r);
  std::copy(u, u + first + 1, v);
  std::copy(u + last + p, u + curve.knots.values.size(), v + last + p + r);

  std::ptrdiff_t i = last + p - 1;
  std::ptrdiff_t k = i + r;
  for (std::ptrdiff_t j = r - 1; j >= 0; --j) {
    double const t = added[j];
    for (; i > first && t <= u[i]; --i, --k) {
      q[k - p - 1] = points[i - p - 1];
      v[k] = u[i];
    }
    Raw4 left = q[k - p];
    q[k - p - 1] = left;
    for (std::ptrdiff_t l = 1; l <= p; ++l) {
      double const share = (v[k + l] - t) / (v[k + l] - u[i - p + l]);
      Raw4 const right = q[k - p + l];
      for (int c = 0; c < 4; ++c) q[k - p + l - 1][c] = right[c] + share * (left[c] - right[c]);
      left = right;
    }
    v[k--] = t;
  }
}

RawCurve withRoomForNewKnots(RawCurve curve) {
  curve.knots.values.resize(curve.knots.values.size() + kNewKnots);
  curve.points.resize(curve.points.size() + kNewKnots);
  return curve;
}

Side referenceRefinements() {
  RawCurve const raw(workloadCurve());
  return {kEdits, [raw, added = newKnots(), fine = withRoomForNewKnots(raw)]() mutable {
            for (int i = 0; i < kEdits; ++i) referenceRefine(raw, added, fine);
            keep(fine.points.front());
          }};
}

Gk_Partition simpleKnots(std::vector<double> const& values) {
  return {1, values.data(), static_cast<int>(values.size()), false, Gk_Def::FuzzKnot};
}

KVORBSpline3D refined(KVORBSpline3D const& curve, Gk_Partition const& refinement) {
  KVORBSpline3D copy = curve.Copy();
  copy.refineKnotVector(refinement);
  return copy;
}

KVORBSpline3D elevated(KVORBSpline3D const& curve) {
  KVORBSpline3D copy = curve.Copy();
  copy.degreeElevate(1);
  return copy;
}

bool sameCurve(KVORBSplineDef3D const& edited, KVORBSplineDef3D const& source) {
  RawCurve const raw(source);
  return std::ranges::all_of(randomParameters(1000, 2), [&](double t) {
    return (edited.eval(t) - toPoint(referenceHomogeneousPoint(raw, t))).Length() < 1e-10;
  });
}

bool elevatesRight(KVORBSpline3D const& curve) {
  KVORBSpline3D const quartic = elevated(curve);
  return quartic.degree() == 4 && sameCurve(quartic, curve);
}

Row const refineRow("bspline/refine", 4.5, Heap::kAny, [] {
  KVORBSpline3D const curve = workloadCurve();
  Gk_Partition const refinement = simpleKnots(newKnots());

  RawCurve const raw(curve);
  RawCurve fine = withRoomForNewKnots(raw);
  referenceRefine(raw, newKnots(), fine);
  auto const agree = [](KVORWeightPoint3D const& point, Raw4 const& expected) {
    return (point - toPoint(expected)).Length() < 1e-11;
  };
  bool const right =
      std::ranges::equal(refined(curve, refinement).controlPoints(), fine.points, agree);

  auto const library = [=] {
    for (int i = 0; i < kEdits; ++i) keep(refined(curve, refinement));
  };
  return Workload{right, {kEdits, library}, referenceRefinements()};
});

Row const elevateRow("bspline/elevate", 12.0, Heap::kAny, [] {
  KVORBSpline3D const curve = workloadCurve();
  auto const library = [=] {
    for (int i = 0; i < kEdits; ++i) keep(elevated(curve));
  };
  return Workload{elevatesRight(curve), {kEdits, library}, referenceRefinements()};
});

/// The time per control point of `edit`, on curves of that size.
template <class Edit>
Side perControlPoint(int pointCount, Edit edit) {
  constexpr int kTotal = 65536;
  return {kTotal, [=, curve = KVORBSpline3D(workloadCurve(pointCount))] {
            for (int done = 0; done < kTotal; done += pointCount) keep(edit(curve));
          }};
}

Row const longElevateRow("bspline/elevate-16384-vs-1024", 2.0, Heap::kAny, [] {
  return Workload{elevatesRight(workloadCurve(16384)), perControlPoint(16384, elevated),
                  perControlPoint(1024, elevated)};
});

KVORBSpline3D withSpansHalved(KVORBSpline3D const& curve) {
  std::vector<double> middles;
  for (int i = 1; i < curve.knots().breakCount(); ++i) {
    middles.push_back(0.5 * (curve.knots().value(i - 1) + curve.knots().value(i)));
  }
  return refined(curve, simpleKnots(middles));
}

Row const longRefineRow("bspline/refine-16384-vs-1024", 2.0, Heap::kAny, [] {
  KVORBSpline3D const curve = workloadCurve(16384);
  KVORBSpline3D const fine = withSpansHalved(curve);
  return Workload{fine.controlPoints().size() == 2 * 16384 - 3 && sameCurve(fine, curve),
                  perControlPoint(16384, withSpansHalved), perControlPoint(1024, withSpansHalved)};
});

}  // namespace
}  // namespace bench
