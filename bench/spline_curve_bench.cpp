/*
 * Times evaluation, derivatives and inversion of a B-spline curve against straightforward
 * reference code on the same data. Each row builds the library curve and its raw twin from one
 * workload, checks the library at the parameters or queries that it then times, and returns both
 * loops. The inversion rows share one builder and differ only in the number of control points.
 */
#include <norbel/curves/KVORBSCurve.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "curve_workload.h"
#include "harness.h"

namespace bench {
namespace {

constexpr int kInversions = 1000;
constexpr double kOffCurve = 1.0;  // 1% of the curve's size.
constexpr int kLongCurve = 16384;

double dot(Raw3 const& a, Raw3 const& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Raw3 minus(Raw3 const& a, Raw3 const& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

/// The Greville abscissa of the control point nearest to `point`, by one reciprocal a point.
double nearestGreville(RawCurve const& curve, Raw3 const& point) {
  int nearest = 0;
  double least = std::numeric_limits<double>::infinity();
  for (int i = 0; i < std::ssize(curve.points); ++i) {
    auto const [x, y, z, w] = curve.points[i];
    double const inverse = 1.0 / w;
    Raw3 const offset = minus({x * inverse, y * inverse, z * inverse}, point);
    // Squared distances order the points just as distances do, without a root. The strict
    // comparison keeps the first of equally near points.
    if (double const square = dot(offset, offset); square < least) {
      least = square;
      nearest = i;
    }
  }
  // Averages the `degree` knots that follow the point's own index. For a cubic with knots 0, 0, 0,
  // 0, 1, 2 and point 1, these are 0, 0 and 1, which gives 1/3.
  double sum = 0.0;
  for (int k = 1; k <= curve.knots.degree; ++k) sum += curve.knots.values[nearest + k];
  return sum / curve.knots.degree;
}

/// Newton's method on (C − P)·C′ = 0, from the nearest control point.
[[gnu::noinline]] double referenceInversion(RawCurve const& curve, Raw3 const& point) {
  constexpr int kMaxSteps = 50;
  constexpr double kLeastStep = 1e-11;
  double t = nearestGreville(curve, point);
  for (int i = 0; i < kMaxSteps; ++i) {
    auto const [position, first, second] = referenceDerivatives(curve, t);
    Raw3 const offset = minus(position, point);
    // The denominator is the derivative of (C − P)·C′. For the line C = (t, 0, 0), P = (2, 1, 0)
    // and t = 0, the step is -2 / 1, and subtracting it lands on the foot t = 2 at once.
    double const step = dot(offset, first) / (dot(first, first) + dot(offset, second));
    // A step this small is dropped, not applied. If none gets that small, the loop ends after
    // kMaxSteps with the last t.
    if (std::abs(step) <= kLeastStep) break;
    t -= step;
  }
  return t;
}

/// A point beside the curve, and its foot.
struct Query {
  Raw3 point;
  double foot;
};

/// Points on the curve and as many 1% of its size beside it.
std::vector<Query> queriesBeside(RawCurve const& curve) {
  std::vector<Query> queries;
  int k = 0;
  for (double t : randomParameters(kInversions)) {
    auto const [position, first, second] = referenceDerivatives(curve, t);
    // Even queries lie on the curve and odd ones beside it, so 1,000 parameters give 500 of each.
    double const height = k++ % 2 == 0 ? 0.0 : kOffCurve;
    // Moving at right angles to the tangent leaves (C − P)·C′ = 0 at t, so t stays a foot of the
    // moved point.
    KVORPoint3D const point = toPoint(position) + height * toPoint(first).Orthogonalize();
    queries.push_back({{point[0], point[1], point[2]}, t});
  }
  return queries;
}

KVORBaseCurve3DHandle workloadObject(int points = kCurvePoints) {
  return new KVORBSCurve3D(workloadCurve(points));
}

Row const pointRow("curves/bspline-eval", 1.5, Heap::kNone, [] {
  KVORBaseCurve3DHandle const curve = workloadObject();
  RawCurve const raw(workloadCurve());
  std::vector<double> const parameters = randomParameters();
  bool const isRight = std::ranges::all_of(parameters, [&](double t) {
    return curve->eval(t).IsWithinTolerance(toPoint(referencePoint(raw, t)), 1e-11);
  });
  auto const library = [=] {
    for (double t : parameters) keep(curve->eval(t));
  };
  auto const reference = [=] {
    for (double t : parameters) keep(referencePoint(raw, t));
  };
  return Workload{isRight, {kEvaluations, library}, {kEvaluations, reference}};
});

Row const derivativesRow("curves/bspline-derivatives", 1.6, Heap::kNone, [] {
  KVORBaseCurve3DHandle const curve = workloadObject();
  RawCurve const raw(workloadCurve());
  std::vector<double> const parameters = randomParameters();
  bool const isRight = std::ranges::all_of(parameters, [&](double t) {
    KVORCurveDerivatives3D record(3);
    curve->eval(t, &record);
    return std::ranges::all_of(std::array{0, 1, 2}, [&](int k) {
      KVORPoint3D const expected = toPoint(referenceDerivatives(raw, t)[k]);
      // The tolerance scales with the expected vector, since derivatives of different orders can
      // differ widely in size. An expected length of 200 allows an error of 2e-7.
      return record[k].IsWithinTolerance(expected, 1e-9 * expected.Length());
    });
  });
  auto const library = [=] {
    KVORCurveDerivatives3D record(3);
    for (double t : parameters) keep(curve->eval(t, &record));
  };
  auto const reference = [=] {
    for (double t : parameters) keep(referenceDerivatives(raw, t));
  };
  return Workload{isRight, {kEvaluations, library}, {kEvaluations, reference}};
});

Workload inversion(int points) {
  KVORBaseCurve3DHandle const curve = workloadObject(points);
  RawCurve const raw(workloadCurve(points));
  std::vector<Query> const queries = queriesBeside(raw);
  bool const isRight = std::ranges::all_of(queries, [&](Query const& query) {
    // Compares places on the curve, not parameters, so the allowed error is a distance in space
    // and does not depend on how fast the curve is run through.
    auto const isFoot = [&](double t) {
      return curve->eval(t).IsWithinTolerance(curve->eval(query.foot), 1e-6);
    };
    return isFoot(curve->invert(toPoint(query.point))) &&
           isFoot(referenceInversion(raw, query.point));
  });
  auto const library = [=] {
    KVORCurveDerivatives3D record(3);
    for (Query const& query : queries) keep(curve->invert(toPoint(query.point), &record));
  };
  auto const reference = [=] {
    for (Query const& query : queries) keep(referenceInversion(raw, query.point));
  };
  return Workload{isRight, {kInversions, library}, {kInversions, reference}};
}

Row const inversionRow("curves/bspline-invert", 1.5, Heap::kNone,
                       [] { return inversion(kCurvePoints); });
// The reference looks at every control point to find its start, so its cost grows with the curve
// too. The limit here is relative to a scan of 16,384 points, not to the short curve's time.
Row const longInversionRow("curves/bspline-invert-16384", 1.5, Heap::kNone,
                           [] { return inversion(kLongCurve); });

}  // namespace
}  // namespace bench
