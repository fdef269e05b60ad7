/*
 * Times evaluation of a B-spline curve, once against the textbook sum over raw arrays and once
 * against the library itself on a shorter curve, which shows how the cost grows with the number of
 * control points.
 */
#include <algorithm>

#include "curve_workload.h"
#include "harness.h"

namespace bench {
namespace {

bool evaluatesRight(KVORBSplineDef3D const& curve) {
  RawCurve const raw(curve);
  return std::ranges::all_of(randomParameters(1000), [&](double t) {
    // Homogeneous points are compared, before any division by the weight.
    return (curve.eval(t) - toPoint(referenceHomogeneousPoint(raw, t))).Length() < 1e-11;
  });
}

Side evaluations(KVORBSplineDef3D const& curve) {
  // The closure copies the curve, so a temporary such as workloadCurve() may be passed in.
  return {kEvaluations, [curve, parameters = randomParameters()] {
            for (double t : parameters) keep(curve.eval(t));
          }};
}

Row const evalRow("bspline/eval", 1.5, Heap::kNone, [] {
  KVORBSplineDef3D const curve = workloadCurve();
  auto const reference = [raw = RawCurve(curve), parameters = randomParameters()] {
    for (double t : parameters) keep(referenceHomogeneousPoint(raw, t));
  };
  return Workload{evaluatesRight(curve), evaluations(curve), {kEvaluations, reference}};
});

Row const longEvalRow("bspline/eval-100000-vs-64", 3.0, Heap::kNone, [] {
  KVORBSplineDef3D const curve = workloadCurve(100'000);
  return Workload{evaluatesRight(curve), evaluations(curve), evaluations(workloadCurve())};
});

}  // namespace
}  // namespace bench
