/*
 * Builds the knots, curve and random parameters for curve benchmarks, and the reference
 * evaluations to measure against. RawKnots and RawCurve copy a library curve into plain arrays;
 * homogeneousDerivatives finds the span, computes the basis and sums over those arrays, and the
 * reference functions divide by the weight where they return plain points.
 */
#include "curve_workload.h"

#include <cmath>

#include "support/random.h"

namespace bench {
namespace {

constexpr double kPi = Gk_Def::KVORPI;

template <int Order>
std::array<Raw4, Order + 1> homogeneousDerivatives(RawCurve const& curve, double t) {
  int const p = curve.knots.degree;
  int const span = rawSpan(curve.knots, t);
  double basis[Order + 1][kMaxOrder];
  rawBasis<Order>(curve.knots, span, t, basis);

  std::array<Raw4, Order + 1> sums{};
  for (int i = 0; i <= p; ++i) {
    // Only the p + 1 points that end at the span's index contribute: a cubic in span 5 uses points
    // 2 to 5.
    Raw4 const& point = curve.points[span - p + i];
    for (int d = 0; d <= Order; ++d) {
      for (int c = 0; c < 4; ++c) sums[d][c] += basis[d][i] * point[c];
    }
  }
  return sums;
}

}  // namespace

Gk_Partition workloadKnots(int pointCount) {
  constexpr int kDegree = 3;
  int const spans = pointCount - kDegree;
  Gk_Partition knots(kDegree, Gk_Def::FuzzKnot);
  knots.append(0.0, kDegree);
  for (int i = 1; i < spans; ++i) {
    double const x = static_cast<double>(i) / spans;
    // The sine makes the spans uneven yet keeps the knots increasing, since the slope 1 +
    // 0.24π·cos(6πx) stays above 0.24. For 64 points there are 61 spans and 60 of these knots.
    knots.append(x + 0.04 * std::sin(6 * kPi * x), 1);
  }
  knots.append(1.0, kDegree);
  return knots;
}

KVORBSplineDef3D workloadCurve(int pointCount) {
  KVORPolygonWeight3D points;
  for (int i = 0; i < pointCount; ++i) {
    double const s = kPi * i / (pointCount - 1);
    double const r = 50 + 8 * std::sin(10 * s);
    KVORPoint3D const position(r * std::cos(1.5 * s), r * std::sin(1.5 * s), 10 * std::sin(6 * s));
    // The weights stay between 0.7 and 1.3, so dividing by w never meets zero on this curve.
    points.add(KVORWeightPoint3D(position, 1 + 0.3 * std::sin(14 * s), true));
  }
  return {workloadKnots(pointCount), points, false};
}

std::vector<double> randomParameters(int count, int seed) {
  Random random(seed);
  std::vector<double> parameters(count);
  for (double& t : parameters) t = random.real();
  return parameters;
}

RawKnots::RawKnots(Gk_Partition const& knots) : degree(knots.degree()) {
  // Indexing points from span - p needs the full textbook list, with degree + 1 knots at each end
  // rather than the degree that workloadKnots appends.
  KVORDynamicArray<double> const full = knots.knotList(true);
  values.assign(full.begin(), full.end());
}

RawCurve::RawCurve(KVORBSplineDef3D const& curve) : knots(curve.knots()) {
  for (auto const& point : curve.controlPoints()) {
    points.push_back({point[0], point[1], point[2], point[3]});
  }
}

// flatten inlines the helpers into this function, while noinline keeps the function itself a real
// call.
[[gnu::noinline, gnu::flatten]] Raw4 referenceHomogeneousPoint(RawCurve const& curve, double t) {
  return homogeneousDerivatives<0>(curve, t)[0];
}

[[gnu::noinline, gnu::flatten]] Raw3 referencePoint(RawCurve const& curve, double t) {
  auto const [x, y, z, w] = homogeneousDerivatives<0>(curve, t)[0];
  double const inverse = 1.0 / w;
  return {x * inverse, y * inverse, z * inverse};
}

[[gnu::noinline, gnu::flatten]] std::array<Raw3, 3> referenceDerivatives(RawCurve const& curve,
                                                                         double t) {
  auto const [a, da, dda] = homogeneousDerivatives<2>(curve, t);
  double const inverse = 1.0 / a[3];
  Raw3 point, first, second;
  for (int c = 0; c < 3; ++c) {
    point[c] = a[c] * inverse;
    // A = w·P gives A' = w'·P + w·P' and A'' = w''·P + 2w'·P' + w·P'', so point must be ready
    // before first, and first before second. With w = 2, w' = 1, A = 6 and A' = 5, point is 3 and
    // first is (5 - 3) / 2 = 1.
    first[c] = (da[c] - da[3] * point[c]) * inverse;
    second[c] = (dda[c] - 2.0 * da[3] * first[c] - dda[3] * point[c]) * inverse;
  }
  return {point, first, second};
}

}  // namespace bench
