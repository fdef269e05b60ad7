/*
 * Evaluates spline nets one direction at a time and builds comparisons and sample nets on that.
 * Evaluation first runs in u over whole rows, which leaves one homogeneous row, and then in v
 * along that row. The shape comparisons end in `samePoints`, which samples one net and looks up
 * the matching parameter in the other, while `sameNet` compares the stored data directly. The
 * sample nets come from `netOn`, which takes angles and seam weights from one `Ring` per
 * direction.
 */
#include "support/nets.h"

#include <algorithm>
#include <cmath>

#include "support/matchers.h"

using testing::AssertionFailure;
using testing::AssertionResult;
using testing::AssertionSuccess;

namespace {

// Brings the parameter of a periodic direction back into the principal period and leaves that of
// an open direction as it is. `samePoints` needs this because its range may run past a seam of the
// expected net.
KVORPoint2D folded(KVORBSplineNetDef3D const& surface, KVORPoint2D const& uv) {
  Gk_Span const span = surface.span();
  return {surface.isUPeriodic() ? span.uDomain.principalParam(uv[0]) : uv[0],
          surface.isVPeriodic() ? span.vDomain.principalParam(uv[1]) : uv[1]};
}

/// Compares the point of `actual` at each of its samples with that of `expected` at `source` of it.
AssertionResult samePoints(KVORBSplineNetDef3D const& actual, KVORBSplineNetDef3D const& expected,
                           Gk_Span const& range, Gk_BiLinMap const& source, double tol) {
  // Consistency comes first, so that evaluation starts only on nets whose knots fit their points.
  if (auto sound = isConsistent(actual); !sound) return sound;
  if (auto sound = isConsistent(expected); !sound) return sound << " in the expected net";

  // Whole rows at a time, since the oracle is slow.
  std::vector<double> const vSamples =
      sampleParameters(actual.vKnots(), range.vDomain, actual.vDegree() - 1);
  // Both sample lists follow the breaks and degrees of `actual`, not those of `expected`. A
  // bicubic net asks for 3 - 1 = 2 per span, a bilinear one for 0.
  for (double u : sampleParameters(actual.uKnots(), range.uDomain, actual.uDegree() - 1)) {
    KVORPolygonWeight3D const row = deBoor(actual, u);
    for (double v : vSamples) {
      // The comparison is Cartesian, so two nets whose weights differ by a common factor still
      // count as the same shape.
      auto same = isNear(deBoor(actual.vKnots(), row, v).GetCoords(),
                         pointOn(expected, folded(expected, source.apply({u, v}))), tol);
      if (!same) return same << " at " << KVORPoint2D(u, v);
    }
  }
  return AssertionSuccess();
}

// Degrees and multiplicities must match exactly, and only the break values have a tolerance. Lists
// of different length are unequal.
bool sameKnots(Gk_Partition const& a, Gk_Partition const& b, double tol) {
  return a.degree() == b.degree() &&
         std::ranges::equal(a.breaks(), b.breaks(), [=](Gk_BreakPt x, Gk_BreakPt y) {
           return x.multiplicity == y.multiplicity && Gk_Func::equal(x.value, y.value, tol);
         });
}

/// Where the control points of one direction lie on a circle.
struct Ring {
  // A periodic direction spreads one period over the full turn, so the point after the last
  // distinct one falls on the first again. An open one covers two radians: 5 points give a step of
  // 2 / 4 = 0.5 and end at 2.0. An open direction needs at least two points, or the step divides
  // by zero.
  Ring(Gk_Partition const& knots, bool periodic, bool rational)
      : count(knots.pointCount()),
        period(periodic ? knots.pointPeriod() : count),
        step(periodic ? Gk_Def::KVOR2PI / period : 2.0 / (count - 1)),
        seamScale(periodic && rational && knots.isClamped(true) ? 1.5 : 1.0) {}

  // Only the last point is scaled. The factor multiplies the homogeneous point, so its position
  // stays on the seam while its weight becomes 1.5 times that of the first point.
  double scale(int i) const { return i == count - 1 ? seamScale : 1.0; }

  // The order of declaration matters, since `period` is initialised from `count`, and `step` from
  // both.
  int count;
  int period;
  double step;
  double seamScale;
};

// The tube radius varies between 1.4 and 1.6, so the points stay at least 4 - 1.6 = 2.4 from the
// axis of the torus. Rational weights lie between 0.8 and 1.4 and are thus positive.
KVORWeightPoint3D samplePoint(int i, int j, double around, double across, bool rational) {
  double const tube = 1.5 + 0.1 * std::sin(2.3 * i + 1.1 * j);
  double const radius = 4.0 + tube * std::cos(across - 0.8);
  KVORPoint3D const position(0.5 + radius * std::cos(around + 0.3),
                             -0.25 + radius * std::sin(around + 0.3),
                             0.75 + tube * std::sin(across - 0.8));
  return {position, rational ? 1.1 + 0.3 * std::sin(1.9 * i + 0.8 * j + 0.5) : 1.0, true};
}

// Three spans here against two in `shortClamped`, so that a net using one for u and the other for
// v has different counts at equal degree, and mixed-up directions show.
Gk_Partition clamped(int p) { return knotsOf(p, {{0.5, p}, {1.2, 1}, {1.6, 1}, {3.3, p}}); }
Gk_Partition shortClamped(int p) { return knotsOf(p, {{-1, p}, {-0.2, 1}, {1, p}}); }

/// Simple knots whose spacing repeats after five.
Gk_Partition uneven(int p, int spans, double first) {
  constexpr double kSteps[] = {0.7, 0.4, 1.1, 0.6, 0.9};
  Gk_Partition knots(p, Gk_Def::FuzzKnot);
  // With simple knots, `spans` spans of degree p take spans + 2p - 1 knots. For p = 2, two spans
  // and a start at -1 these are -1, -0.3, 0.1, 1.2 and 1.8, with the domain from -0.3 to 1.2. A
  // periodic net needs five spans, so that the spacing repeats with the period.
  for (int k = 0; k < spans + 2 * p - 1; first += kSteps[k++ % 5]) knots.append(first, 1);
  return knots;
}

KVORBSplineNetDef3D withFirstRowCollapsed(KVORBSplineNetDef3D surface) {
  KVORPolynetUtil::collapseUPlgn(surface.controlNet(), 0);
  return surface.Copy();
}

KVORBSplineNetDef3D withLastColumnCollapsed(KVORBSplineNetDef3D surface) {
  KVORPolynetUtil::collapseVPlgn(surface.controlNet(), surface.vSize() - 1);
  return surface.Copy();
}

}  // namespace

// The u derivative is taken of whole rows and the v derivative of the resulting row. Both act on
// homogeneous points, so for a rational net the result is not the derivative of the Cartesian
// surface.
KVORWeightPoint3D deBoor(KVORBSplineNetDef3D const& surface, KVORPoint2D const& uv, int uOrder,
                         int vOrder) {
  return deBoor(surface.vKnots(), deBoor(surface, uv[0], uOrder), uv[1], vOrder);
}

KVORPoint3D pointOn(KVORBSplineNetDef3D const& surface, KVORPoint2D const& uv) {
  return deBoor(surface, uv).GetCoords();
}

std::vector<KVORPoint2D> sampleParameters(KVORBSplineNetDef3D const& surface, Gk_Span const& range,
                                          int perSpan) {
  std::vector<KVORPoint2D> grid;
  std::vector<double> const vSamples = sampleParameters(surface.vKnots(), range.vDomain, perSpan);
  // The grid runs through all v samples of one u before the next u.
  for (double u : sampleParameters(surface.uKnots(), range.uDomain, perSpan)) {
    for (double v : vSamples) grid.emplace_back(u, v);
  }
  return grid;
}

AssertionResult isConsistent(KVORBSplineNetDef3D const& surface) {
  // The net is first viewed as a curve in u whose control points are whole rows; then each row is
  // checked as a curve in v.
  if (auto sound = isConsistent<norbel::Rows3D>(surface); !sound) return sound << " in u";
  for (KVORPolygonWeight3D const& row : surface.controlNet()) {
    auto sound = isConsistent(KVORBSplineDef3D(surface.vKnots(), row, surface.isVPeriodic()));
    if (!sound) return sound << " in v";
  }
  return AssertionSuccess();
}

AssertionResult sameShapeOver(KVORBSplineNetDef3D const& actual,
                              KVORBSplineNetDef3D const& expected, Gk_Span const& range,
                              double tol) {
  return samePoints(actual, expected, range, Gk_BiLinMap(), tol);
}

AssertionResult sameShapeUnder(Gk_BiLinMap const& map, KVORBSplineNetDef3D const& actual,
                               KVORBSplineNetDef3D const& expected, double tol) {
  // The expected span is mapped forward and compared with the actual one, but the points are
  // looked up backward, so the map must be invertible. With u' = 2u + 1, the actual point at u' =
  // 2 is compared with the expected one at u = 0.5.
  Gk_Span image = expected.span();
  image.apply(map);
  if (auto same = isNear(actual.span().uDomain, image.uDomain, tol); !same) return same << " in u";
  if (auto same = isNear(actual.span().vDomain, image.vDomain, tol); !same) return same << " in v";
  return samePoints(actual, expected, actual.span(), map.inverse(), tol);
}

AssertionResult sameShape(KVORBSplineNetDef3D const& actual, KVORBSplineNetDef3D const& expected,
                          double tol) {
  return sameShapeUnder(Gk_BiLinMap(), actual, expected, tol);
}

AssertionResult sameNet(KVORBSplineNetDef3D const& actual, KVORBSplineNetDef3D const& expected,
                        double tol) {
  if (!sameKnots(actual.uKnots(), expected.uKnots(), tol)) return AssertionFailure() << "u knots";
  if (!sameKnots(actual.vKnots(), expected.vKnots(), tol)) return AssertionFailure() << "v knots";
  if (actual.isUPeriodic() != expected.isUPeriodic()) return AssertionFailure() << "u flag";
  if (actual.isVPeriodic() != expected.isVPeriodic()) return AssertionFailure() << "v flag";
  // The row count here and each row's length below are compared before `expected` is indexed with
  // the sizes of `actual`.
  if (actual.uSize() != expected.uSize()) return AssertionFailure() << "row count";
  for (int i = 0; i < actual.uSize(); ++i) {
    int const length = actual.controlNet()[i].size();
    if (length != expected.controlNet()[i].size()) return AssertionFailure() << "row length";
    for (int j = 0; j < length; ++j) {
      auto same = isNear(actual.controlPoint(i, j), expected.controlPoint(i, j), tol);
      if (!same) return same << " at point " << j << " of row " << i;
    }
  }
  return AssertionSuccess();
}

KVORBSplineNetDef3D netOn(Gk_Partition const& u, Gk_Partition const& v, bool rational,
                          bool uPeriodic, bool vPeriodic) {
  Ring const around(u, uPeriodic, rational);
  Ring const across(v, vPeriodic, rational);
  KVORPolynetWeightPoint3D net(around.count, across.count, KVORWeightPoint3D());
  for (int i = 0; i < around.count; ++i) {
    for (int j = 0; j < across.count; ++j) {
      // The index is wrapped before the angle is computed, so a repeated point equals its original
      // exactly rather than up to the rounding of a full turn. The seam scale uses the unwrapped
      // index, as it must tell the two apart.
      int const k = i % around.period;
      int const l = j % across.period;
      net[i][j] = around.scale(i) * across.scale(j) *
                  samplePoint(k, l, k * around.step, l * across.step, rational);
    }
  }
  return {u.Copy(), v.Copy(), net, uPeriodic, vPeriodic};
}

std::vector<SampleNet> sampleNets() {
  // At degree 3 the triple break at 2.5 leaves only continuity of position there, and a double
  // break still leaves a continuous first derivative.
  Gk_Partition const repeated = knotsOf(3, {{0, 3}, {1, 2}, {2.5, 3}, {3, 3}});
  Gk_Partition const doubled = knotsOf(3, {{0, 3}, {1, 2}, {3, 3}});
  return {
      {"bilinear", netOn(clamped(1), shortClamped(1), false)},
      {"bicubic", netOn(clamped(3), shortClamped(3), false)},
      {"rational quartic by cubic", netOn(clamped(4), shortClamped(3), true)},
      {"single patch", netOn(knotsOf(2, {{-1, 2}, {2, 2}}), knotsOf(3, {{1, 3}, {2, 3}}), true)},
      {"repeated knots", netOn(repeated, doubled, true)},
      {"unclamped", netOn(uneven(2, 2, -1.0), uneven(4, 1, 0.3), true)},
      {"wrapped in u", netOn(uneven(3, 5, -1.0), shortClamped(1), false, true, false)},
      {"wrapped in v", netOn(shortClamped(3), uneven(2, 5, 0.3), true, false, true)},
      {"wrapped in both", netOn(uneven(2, 5, -1.0), uneven(3, 5, 0.3), true, true, true)},
      {"clamped seams", netOn(clamped(3), clamped(2), true, true, true)},
      {"pole at the first row", withFirstRowCollapsed(netOn(clamped(2), shortClamped(2), true))},
      {"pole at the last column",
       withLastColumnCollapsed(netOn(shortClamped(3), clamped(3), false))},
  };
}

std::vector<Gk_BiLinMap> samplePlaneMaps() {
  std::vector<Gk_BiLinMap> maps;
  for (double a : {2.0, -0.5}) {
    for (double b : {0.75, -1.5}) {
      // The two maps are u' = au + 1, v' = bv - 0.4 and the exchange u' = av + 1, v' = bu - 0.4.
      // As a and b are never zero, all eight maps can be inverted.
      maps.push_back({{a, 0.0, 1.0}, {0.0, b, -0.4}});
      maps.push_back({{0.0, a, 1.0}, {b, 0.0, -0.4}});
    }
  }
  return maps;
}
