#include <norbel/bspline/KVORBInterp.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "curve_workload.h"
#include "harness.h"

// Cubic interpolation of samples with the two end tangents, as a converter asks for it: from its
// own arrays of parameters and positions it builds the knots and the rows, and takes the spline.
namespace bench {
namespace {

/// What a converter holds: chord-length parameters, the positions and the two end derivatives,
/// with room for the reference's answer and its scratch.
struct Samples {
  std::vector<double> parameters;
  std::vector<int> multiplicities;
  std::vector<Raw3> points;
  Raw3 startTangent;
  Raw3 endTangent;

  std::vector<Raw3> controlPoints;
  std::vector<double> scratch;
};

/// Points along a wavy helix, unevenly spaced, and their chord-length parameters on [0, 1].
Samples samples(int count) {
  Samples s;
  for (int i = 0; i < count; ++i) {
    double const x = static_cast<double>(i) / (count - 1);
    double const t = Gk_Def::KVORPI * (x + 0.04 * std::sin(6 * Gk_Def::KVORPI * x));
    double const r = 50 + 8 * std::sin(10 * t);
    s.points.push_back({r * std::cos(1.5 * t), r * std::sin(1.5 * t), 10 * std::sin(6 * t)});
  }
  double length = 0.0;
  s.parameters.push_back(0.0);
  for (int i = 1; i < count; ++i) {
    Raw3 const& a = s.points[i - 1];
    Raw3 const& b = s.points[i];
    length += std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
    s.parameters.push_back(length);
  }
  for (double& u : s.parameters) u /= length;
  s.parameters.back() = 1.0;

  s.multiplicities.assign(count, 1);
  s.multiplicities.front() = s.multiplicities.back() = 3;
  s.startTangent = {0.0, 1.5 * 50 * Gk_Def::KVORPI, 0.0};
  s.endTangent = {-1.5 * 50 * Gk_Def::KVORPI, 0.0, 60.0};
  s.controlPoints.resize(count + 2);
  s.scratch.resize(count);
  return s;
}

/// Cubic interpolation with end derivatives on clamped knots at the parameters: the two control
/// points at each end follow from the end point and its derivative, and the others from the
/// tridiagonal system of the cubic basis values at the inner parameters, solved by the Thomas
/// algorithm with each row formed as it is eliminated. The known points stand as identity rows at
/// both ends of the system.
[[gnu::noinline]] void referenceInterpolation(Samples& s) {
  int const last = static_cast<int>(s.points.size()) - 1;
  double const* const u = s.parameters.data();
  Raw3 const* const q = s.points.data();
  Raw3* const x = s.controlPoints.data() + 1;  // x[i] has the largest basis value at u[i].
  double* const above = s.scratch.data();

  auto const interval = [&](int i) { return i >= 0 && i < last ? u[i + 1] - u[i] : 0.0; };
  double const startThird = interval(0) / 3.0;
  double const endThird = interval(last - 1) / 3.0;
  for (int k = 0; k < 3; ++k) {
    x[-1][k] = q[0][k];
    x[0][k] = q[0][k] + startThird * s.startTangent[k];
    x[last][k] = q[last][k] - endThird * s.endTangent[k];
    x[last + 1][k] = q[last][k];
  }

  // Row i reads lower·x[i − 1] + middle·x[i] + upper·x[i + 1] = q[i], from the two knot
  // intervals a, b before u[i] and the two c, e after it.
  above[0] = 0.0;
  double a = 0.0, b = interval(0), c = interval(1);
  for (int i = 1; i < last; ++i) {
    double const e = interval(i + 1);
    double const toBefore = 1.0 / (a + b + c);
    double const toAround = 1.0 / (b + c);
    double const toAfter = 1.0 / (b + c + e);
    double const lower = c * c * toBefore * toAround;
    double const middle = (c * (a + b) * toBefore + b * (c + e) * toAfter) * toAround;
    double const upper = b * b * toAfter * toAround;
    double const inverse = 1.0 / (middle - lower * above[i - 1]);
    above[i] = upper * inverse;
    for (int k = 0; k < 3; ++k) x[i][k] = (q[i][k] - lower * x[i - 1][k]) * inverse;
    a = b;
    b = c;
    c = e;
  }
  for (int i = last - 1; i > 0; --i) {
    for (int k = 0; k < 3; ++k) x[i][k] -= above[i] * x[i + 1][k];
  }
}

KVORWeightPoint3D weighted(Raw3 const& p) { return {toPoint(p), 1.0, true}; }

/// The converter's side: the knots and the rows are made from its arrays, the rows in room that is
/// sized once, the tangents put into control-point form, and the system solved.
KVORBSplineDef3D converterInterpolation(Samples const& s) {
  int const count = static_cast<int>(s.points.size());
  Gk_Partition const knots(3, s.parameters.data(), count, s.multiplicities.data(), count, false,
                           Gk_Def::FuzzKnot);
  KVORPolygonWeight3D rows;
  rows.array().reserve(count + 2);
  rows.add(weighted(s.points.front()));
  rows.add(KVORWeightPoint3D(toPoint(s.startTangent), 0.0, false));
  for (int i = 1; i < count - 1; ++i) rows.add(weighted(s.points[i]));
  rows.add(KVORWeightPoint3D(toPoint(s.endTangent), 0.0, false));
  rows.add(weighted(s.points.back()));

  KVORBInterpWeightPoint3D interpolator(knots, rows, false, false);
  interpolator.fixTangents();
  return interpolator.bspline();
}

bool agrees(KVORPolygonWeight3D const& answer, std::vector<Raw3> const& expected) {
  return std::equal(answer.begin(), answer.end(), expected.begin(), expected.end(),
                    [](KVORWeightPoint3D const& a, Raw3 const& b) {
                      return std::abs(a.GetWeight() - 1.0) < 1e-14 &&
                             a.GetCoords().DistanceTo(toPoint(b)) < 1e-10;
                    });
}

constexpr int kPointsPerBatch = 100'000;

/// The converter's interpolation of that many points, per point, in batches of equal work.
Side perPoint(int pointCount, bool* isRight = nullptr) {
  auto const data = std::make_shared<Samples>(samples(pointCount));
  if (isRight) {
    referenceInterpolation(*data);
    *isRight = agrees(converterInterpolation(*data).controlPoints(), data->controlPoints);
  }
  int const repeats = std::max(kPointsPerBatch / pointCount, 1);
  return {static_cast<double>(repeats) * pointCount, [=] {
            for (int i = 0; i < repeats; ++i) keep(converterInterpolation(*data));
          }};
}

Workload interpolation(int pointCount) {
  bool isRight = false;
  Side library = perPoint(pointCount, &isRight);
  auto const data = std::make_shared<Samples>(samples(pointCount));
  int const repeats = std::max(kPointsPerBatch / pointCount, 1);
  auto const reference = [=] {
    for (int i = 0; i < repeats; ++i) referenceInterpolation(*data);
    keep(data->controlPoints.front());
  };
  return {isRight, std::move(library), {static_cast<double>(repeats) * pointCount, reference}};
}

Row const shortRow("bspline/interpolate-1000", 2.0, Heap::kAny, [] { return interpolation(1000); });
Row const longRow("bspline/interpolate-100000", 2.0, Heap::kAny,
                  [] { return interpolation(100000); });

// The cost of a point should not grow with the number of points.
Row const growthRow("bspline/interpolate-100000-vs-1000", 1.5, Heap::kAny, [] {
  bool longIsRight = false, shortIsRight = false;
  Side longSide = perPoint(100000, &longIsRight);
  Side shortSide = perPoint(1000, &shortIsRight);
  return Workload{longIsRight && shortIsRight, std::move(longSide), std::move(shortSide)};
});

}  // namespace
}  // namespace bench
