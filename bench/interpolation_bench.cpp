#include <norbel/bspline/KVORBInterp.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "curve_workload.h"
#include "harness.h"

namespace bench {
namespace {

/// Points to interpolate, with room for the reference's answer and its scratch.
struct RawProblem {
  std::vector<double> parameters;
  std::vector<Raw4> points;
  std::vector<Raw4> controlPoints;
  std::vector<double> scratch;
};

/// The control point next to an end, by Bessel's condition; `step` leads inwards.
Raw4 besselPoint(double const* u, Raw4 const* q, int step) {
  double const r = (u[2 * step] - u[step]) / (u[2 * step] - u[0]);
  double const s = 1.0 - r;
  Raw4 point;
  for (int k = 0; k < 4; ++k) {
    point[k] = ((1.0 + r) * q[0][k] + (q[step][k] - s * s * q[2 * step][k]) / r) / 3.0;
  }
  return point;
}

/// C2 cubic interpolation by the Thomas algorithm, with each row formed as it is eliminated.
[[gnu::noinline]] void referenceInterpolation(RawProblem& problem) {
  int const last = static_cast<int>(problem.points.size()) - 1;
  double const* const u = problem.parameters.data();
  Raw4 const* const q = problem.points.data();
  Raw4* const x = problem.controlPoints.data() + 1;
  double* const above = problem.scratch.data();

  x[-1] = q[0];
  x[0] = besselPoint(u, q, 1);
  x[last] = besselPoint(u + last, q + last, -1);
  x[last + 1] = q[last];

  above[0] = 0.0;
  for (int i = 1; i < last; ++i) {
    double const b = u[i] - u[i - 1];
    double const c = u[i + 1] - u[i];
    double const lower = c * c / ((u[i + 1] - u[std::max(i - 2, 0)]) * (b + c));
    double const upper = b * b / ((u[std::min(i + 2, last)] - u[i - 1]) * (b + c));
    double const inverse = 1.0 / (1.0 - lower - upper - lower * above[i - 1]);
    above[i] = upper * inverse;
    for (int k = 0; k < 4; ++k) x[i][k] = (q[i][k] - lower * x[i - 1][k]) * inverse;
  }
  for (int i = last - 1; i > 0; --i) {
    for (int k = 0; k < 4; ++k) x[i][k] -= above[i] * x[i + 1][k];
  }
}

KVORBSplineDef3D interpolate(Gk_Partition const& knots, KVORPolygonWeight3D const& rows) {
  KVORBInterpWeightPoint3D interpolator(knots, rows, false, false);
  interpolator.computeBeginTangent();
  interpolator.computeEndTangent();
  interpolator.fixTangents();
  return interpolator.bspline();
}

Workload interpolation(int pointCount) {
  constexpr int kPointsPerBatch = 100000;

  Gk_Partition const knots = workloadKnots(pointCount + 2);
  KVORBSplineDef3D const samples = workloadCurve(pointCount);
  KVORPolygonWeight3D rows = samples.controlPoints().Copy();
  rows.insert(pointCount - 1, {});
  rows.insert(1, {});

  auto const raw = std::make_shared<RawProblem>();
  for (Gk_BreakPt const& point : knots.breaks()) raw->parameters.push_back(point.value);
  raw->points = RawCurve(samples).points;
  raw->controlPoints.resize(pointCount + 2);
  raw->scratch.resize(pointCount);

  referenceInterpolation(*raw);
  KVORPolygonWeight3D const answer = interpolate(knots, rows).controlPoints();
  bool const isRight =
      std::equal(answer.begin(), answer.end(), raw->controlPoints.begin(), raw->controlPoints.end(),
                 [](auto const& a, Raw4 const& b) { return (a - toPoint(b)).Length() < 1e-11; });

  int const repeats = kPointsPerBatch / pointCount;
  auto const library = [=] {
    for (int i = 0; i < repeats; ++i) keep(interpolate(knots, rows));
  };
  auto const reference = [=] {
    for (int i = 0; i < repeats; ++i) referenceInterpolation(*raw);
  };
  return {isRight, {kPointsPerBatch, library}, {kPointsPerBatch, reference}};
}

Row const shortRow("bspline/interpolate-1000", 2.0, Heap::kAny, [] { return interpolation(1000); });
Row const longRow("bspline/interpolate-100000", 2.0, Heap::kAny,
                  [] { return interpolation(100000); });

}  // namespace
}  // namespace bench
