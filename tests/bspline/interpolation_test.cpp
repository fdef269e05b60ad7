/*
 * Checks an interpolator for cubic curves whose rows hold, for each break of a partition, a point
 * and, depending on the multiplicity, tangents beside it. The tests set or estimate rows, or take
 * them from a curve, and compare the resulting spline with the rows, a parabola or the source
 * curve. The rows hold either points and tangents or control points, and fixTangents and
 * unFixTangents switch between the two in place. Plain copies share their data, while Copy()
 * detaches it, and several tests depend on that difference.
 */
#include <norbel/bspline/KVORBInterp.h>

#include "support/matchers.h"
#include "support/random.h"
#include "support/reports.h"
#include "support/splines.h"

namespace {

using Interpolator = KVORBInterpWeightPoint3D;
using norbel::Weighted3D;

// Multiplicities 1, 2 and 3 give inner breaks of one, two and three rows. The 17 knots make 17 − 3
// + 1 = 15 rows, as an end of multiplicity 3 has just a point and one tangent.
Gk_Partition mixedKnots() {
  return knotsOf(3, {{-1, 3}, {0, 2}, {0.4, 1}, {1.5, 3}, {2, 2}, {2.7, 2}, {4, 1}, {4.5, 3}});
}

// The last argument tells whether the rows already are control points; false takes them as points
// and tangents.
Interpolator blank(Gk_Partition const& knots) {
  return {knots, KVORPolygonWeight3D(knots.pointCount(), {}), false, false};
}

KVORWeightPoint3D parabola(double t) { return {{t, t * t, 3 - t * t}, 2 + 0.1 * t * t, false}; }
// The derivative of parabola() number by number, weight included: at t = 1 it is (1, 2, −2) with
// weight 0.2.
KVORWeightPoint3D parabolaSlope(double t) { return {{1, 2 * t, -2 * t}, 0.2 * t, false}; }

Interpolator onParabola(Gk_Partition const& knots) {
  Interpolator interpolator = blank(knots);
  for (int i = 0; i < knots.breakCount(); ++i) interpolator.iPoint(i) = parabola(knots.value(i));
  return interpolator;
}

TEST(Interpolation, MeetsEveryPointAndOneSidedTangent) {
  Random random;
  Gk_Partition const knots = mixedKnots();
  Interpolator interpolator = blank(knots);
  for (auto& row : interpolator.interpolationPoints()) {
    row = {random.point<3>(), random.real(0.5, 2.0), true};
  }
  // fixTangents() rewrites the rows, so the wanted values are kept in a detached copy.
  Interpolator given = interpolator.Copy();

  interpolator.fixTangents();
  KVORBSplineDef3D const curve = interpolator.bspline();
  // Reversal maps t to −t, so the derivative at −t with its sign turned is the one on the left of
  // t. At a break of multiplicity 3 the two sides have unrelated random tangents, and both must be
  // met.
  KVORBSplineDef3D backwards = curve.Copy();
  backwards.reverse();
  for (int i = 0; i < knots.breakCount(); ++i) {
    SCOPED_TRACE(i);
    double const t = given.paramValue(i);
    EXPECT_TRUE(isNear(deBoor(curve, t), given.iPoint(i)));
    if (given.hasPlusTangent(i)) {
      EXPECT_TRUE(isNear(deBoor(curve, t, 1), given.plusTangent(i)));
    }
    if (given.hasMinusTangent(i)) {
      EXPECT_TRUE(isNear(-deBoor(backwards, -t, 1), given.minusTangent(i)));
    }
  }

  interpolator.unFixTangents();
  for (int r = 0; r < given.rows.size(); ++r) {
    EXPECT_TRUE(isNear(interpolator.rows[r], given.rows[r]));
  }
}

// With simple breaks inside, the points and the two end tangents determine the cubic spline. The
// parabola is such a spline, so the curve equals it only if both estimates are exact for
// quadratics.
TEST(Interpolation, EstimatedEndTangentsReproduceAParabola) {
  Gk_Partition const knots = knotsOf(3, {{-1, 3}, {0.3, 1}, {0.5, 1}, {2, 1}, {2.4, 3}});
  Interpolator interpolator = onParabola(knots);
  interpolator.computeBeginTangent();
  interpolator.computeEndTangent();
  interpolator.fixTangents();
  KVORBSplineDef3D const curve = interpolator.bspline();
  for (double t : sampleParameters(knots, interpolator.domain())) {
    EXPECT_TRUE(isNear(deBoor(curve, t), parabola(t))) << t;
  }
}

TEST(Interpolation, EstimatesFromTheChordWhereOnlyOnePointFollows) {
  Interpolator interpolator = onParabola(knotsOf(3, {{0, 3}, {1, 3}, {1.5, 3}, {4, 3}}));
  // Before 1 and after 1.5 there is a single span to draw on, so the chord gives the slopes at 0.5
  // and (1.5 + 4) / 2 = 2.75. On the other sides three points are in reach, and the estimate is
  // exact at the break itself.
  for (int i : {1, 2}) {
    interpolator.computeMinusTangent(i);
    interpolator.computePlusTangent(i);
  }
  // A chord of a parabola is parallel to the tangent at its middle.
  EXPECT_TRUE(isNear(interpolator.minusTangent(1), parabolaSlope(0.5)));
  EXPECT_TRUE(isNear(interpolator.plusTangent(1), parabolaSlope(1)));
  EXPECT_TRUE(isNear(interpolator.minusTangent(2), parabolaSlope(1.5)));
  EXPECT_TRUE(isNear(interpolator.plusTangent(2), parabolaSlope(2.75)));
}

template <int Dim>
void expectRoundTrips() {
  using Kind = norbel::Weighted<Dim>;
  auto samples = sampleCurves<Dim>();
  samples.push_back({"uniform wrapped", splineOn<Kind>(uniformKnots(3, -2, 8), true, true)});
  for (auto const& [name, curve] : samples) {
    if (curve.degree() != 3) continue;
    SCOPED_TRACE(name);
    norbel::BInterp<Kind> interpolator(curve);
    for (int i = 0; i < interpolator.knots().breakCount(); ++i) {
      EXPECT_TRUE(isNear(interpolator.iPoint(i), deBoor(curve, interpolator.paramValue(i))));
    }
    EXPECT_TRUE(sameShape(interpolator.bspline(), curve));
    EXPECT_EQ(interpolator.bspline().isPeriodic(), curve.isPeriodic());
  }
}

TEST(Interpolation, ReproducesAnyCubic) {
  expectRoundTrips<2>();
  expectRoundTrips<3>();
}

TEST(Interpolation, ReproducesACubicOnOddKnots) {
  for (Gk_Partition const& knots : {knotsOf(3, {{0, 3}, {1, 5}, {2, 2}, {2.5, 1}, {4, 3}}),
                                    knotsOf(3, {{0, 3}, {1, 0}, {2, 2}, {4, 3}}),
                                    knotsOf(3, {{0, 3}, {2, 1}, {2 + 1e-14, 1}, {4, 3}})}) {
    SCOPED_TRACE(dumped(knots));
    auto curve = splineOn<Weighted3D>(knots, true);
    Interpolator interpolator(curve);
    // The curve's knots hold a multiplicity above the degree, one of zero, or two breaks 1e-14
    // apart, so the last break is looked up in the interpolator's own knots. Its point must be the
    // last row, or rows and breaks no longer match.
    int const last = interpolator.knots().breakCount() - 1;
    ASSERT_EQ(interpolator.partition.rowOfBreak[last], interpolator.rows.size() - 1);
    EXPECT_TRUE(sameShape(interpolator.bspline(), curve));
    interpolator.reverse();
    curve.reverse();
    EXPECT_TRUE(sameShape(interpolator.bspline(), curve));
  }
}

TEST(Interpolation, FollowsAChangeOfParameter) {
  for (Gk_Partition const& knots : {knotsOf(3, {{0, 3}, {1, 1}, {4, 3}}), mixedKnots()}) {
    KVORBSplineDef3D const curve = splineOn<Weighted3D>(knots, true);
    KVORBSplineDef3D const before = curve.Copy();
    for (Gk_LinMap const map : {Gk_LinMap(-1, 0), Gk_LinMap(-0.5, 1), Gk_LinMap(2, 3)}) {
      SCOPED_TRACE(dumped(map));
      Interpolator interpolator(curve);
      // A plain copy shares the data, so apply() through one must show in both, while the source
      // curve stays as it was.
      Interpolator const otherHolder = interpolator;
      interpolator.apply(map);
      for (auto const& mapped : {interpolator.bspline(), otherHolder.bspline()}) {
        for (double t : sampleParameters(before.knots(), before.domain())) {
          EXPECT_TRUE(isNear(deBoor(mapped, map.apply(t)), deBoor(before, t))) << t;
        }
      }
      ASSERT_TRUE(sameShape(curve, before));
    }
  }
}

TEST(Interpolation, ACurveHandedOutKeepsItsShapeThroughLaterEdits) {
  for (Gk_LinMap const map : {Gk_LinMap(-1, 0), Gk_LinMap(-0.5, 1), Gk_LinMap(2, 3)}) {
    SCOPED_TRACE(dumped(map));
    Interpolator interpolator(splineOn<Weighted3D>(mixedKnots(), true));
    KVORBSplineDef3D const handedOut = interpolator.bspline();
    // The reference has to be detached, for a change to shared data would otherwise alter both
    // sides of the comparison alike.
    KVORBSplineDef3D const before = handedOut.Copy();
    interpolator.apply(map);
    interpolator.reverse();
    EXPECT_EQ(breaksOf(handedOut.knots()), breaksOf(before.knots()));
    EXPECT_TRUE(sameShape(handedOut, before, 0.0));
  }
}

TEST(Interpolation, WritesIntoTheCallersRowsAndKnots) {
  Gk_Partition const knots = knotsOf(3, {{0, 3}, {2, 3}});
  KVORPolygonWeight3D const rows{parabola(0), {}, {}, parabola(2)};
  Interpolator interpolator(knots, rows, false, false);
  Interpolator copy = interpolator.Copy();

  // The chord from 0 to 2 has the parabola's slope at 1, and it lands in rows[2], just before the
  // end point.
  interpolator.computeEndTangent();
  interpolator.reparametrize(Gk_Domain(1, 5, Gk_Def::FuzzKnot));
  EXPECT_TRUE(isNear(rows[2], parabolaSlope(1)));
  EXPECT_EQ(knots.value(1), 5);
  EXPECT_TRUE(isNear(copy.minusTangent(1), {}));
  EXPECT_EQ(copy.paramValue(1), 2);
}

TEST(Interpolation, IsLinearInItsRows) {
  KVORBSplineDef3D const f = splineOn<Weighted3D>(mixedKnots(), true);
  KVORBSplineDef3D const g = splineOn<Weighted3D>(mixedKnots(), false);
  // f enters as control points, hence the true. The chain computes (6f + g) / 2 − f = 2f + g / 2,
  // and f is read again afterwards, so scaling sum must not reach f's own points.
  Interpolator sum(f.knots(), f.controlPoints(), false, true);
  (((sum *= 6) += Interpolator(g)) /= 2) -= Interpolator(f);
  EXPECT_TRUE(isNear(deBoor(sum.bspline(), 0.9), 2 * deBoor(f, 0.9) + deBoor(g, 0.9) / 2));
}

TEST(Interpolation, StaysEmptyWithoutACubic) {
  Interpolator const quartic(splineOn<Weighted3D>(knotsOf(4, {{0, 4}, {1, 1}, {2, 4}}), true));
  EXPECT_TRUE(reportedThat("cubic"));

  // Empty by default, from an empty curve, and after a refused degree: edits must do nothing, and
  // an index out of range reads as 0.
  for (Interpolator empty : {Interpolator(), Interpolator(KVORBSplineDef3D()), quartic}) {
    empty.computeBeginTangent();
    empty.computeEndTangent();
    empty.fixTangents();
    empty.reverse();
    EXPECT_TRUE(empty.Copy().bspline().isEmpty());
    EXPECT_EQ(empty.paramValue(-1), 0.0);
  }
}

TEST(Interpolation, DumpsKnotsAndRowsOneLevelDeeper) {
  Interpolator const interpolator = onParabola(knotsOf(3, {{0, 3}, {2, 3}}));
  KVORStringOutputStream actual, expected;
  KVORStreamFormatter out(&actual), model(&expected);
  interpolator.dump(out);
  // The model prints no margin at this place, so the texts agree only if dump() has taken its
  // extra level back.
  out << out.margin();

  model.raiseMargin();
  model << "Gk_BInterp :\n" << interpolator.knots() << interpolator.rows;
  EXPECT_EQ(actual.str(), expected.str());
}

}  // namespace
