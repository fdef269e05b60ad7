/*
 * Checks a utility that smooths a curve at its joints, the breaks whose multiplicity equals the
 * degree, and at the seam where a periodic curve closes. The tests hand it a pointer to a small
 * curve and compare points, knots or shape with a copy taken before or with a curve built by hand.
 * On a non-rational curve makeG1 drops the joint point and one knot, and other holders keep the
 * old curve. On a rational curve it moves a joint that deviates by more than the tolerance and
 * keeps its weight. A seam is moved only when its deviation is within the tolerance.
 */
#include <norbel/bspline/KVORBSpline.h>
#include <norbel/bspline/KVORBSplineDiscUtil.h>

#include <algorithm>

#include "editing_fixtures.h"
#include "support/matchers.h"
#include "support/reports.h"
#include "support/splines.h"

namespace {

using norbel::Weighted2D;
using norbel::Weighted3D;

/// Cubic with joints at 1 and 4, whose control points are 3 and 7.
Gk_Partition jointedKnots() { return knotsOf(3, {{0, 3}, {1, 3}, {3, 1}, {4, 3}, {4.5, 3}}); }

// Compares the number and the values of the points exactly but ignores the knots, so a test that
// expects knots to change has to check them separately.
template <class Kind>
bool samePoints(norbel::BSplineDef<Kind> const& a, norbel::BSplineDef<Kind> const& b) {
  return std::ranges::equal(a.controlPoints(), b.controlPoints());
}

TEST(CurveRepair, GivesASmoothCurveItsShapeBack) {
  for (int p = 2; p <= 5; ++p) {
    for (bool periodic : {false, true}) {
      SCOPED_TRACE(testing::Message() << "degree " << p << ", periodic " << periodic);
      // The knots run from 1 - p to 5 + p, which makes the domain [0, 6] at each degree. Of the
      // knots inserted below, 2.0 falls on an existing break, 0.3 and 5.9 inside a span.
      auto const smooth = splineOn<Weighted3D>(uniformKnots(p, 1 - p, 5 + p), false, periodic);
      KVORBSpline3D curve = smooth.Copy();
      for (double t : {0.3, 2.0, 5.9}) curve.insertKnot(t, p);
      int const count = curve.controlPoints().size();

      KVORBSplineDiscUtil3D(&curve, 1e-9).makeG1();
      EXPECT_TRUE(sameShape<Weighted3D>(curve, smooth));
      // Each of the three joints loses one knot and with it one point.
      EXPECT_EQ(curve.controlPoints().size(), count - 3);
      EXPECT_EQ(curve.isPeriodic(), periodic);
    }
  }
}

TEST(CurveRepair, DropsTheJointPointsAndLeavesOtherHoldersTheOldCurve) {
  KVORBSplineDef3D curve = splineOn<Weighted3D>(jointedKnots(), false);
  // Shares its data with curve, so comparing it with the separate copy shows whether the repair
  // wrote into storage that another holder reads.
  KVORBSplineDef3D const holder = curve;
  KVORBSplineDef3D expected = curve.Copy();
  KVORBSplineDiscUtil3D(&curve, 1e-9).makeG1();
  EXPECT_TRUE(sameShape(holder, expected, 0.0));

  // The higher index goes first, since removing 3 first would shift point 7 to index 6.
  expected.controlPoints().array().remove(7);
  expected.controlPoints().array().remove(3);
  EXPECT_TRUE(samePoints(curve, expected));
  EXPECT_EQ(breaksOf(curve.knots()),
            breaksOf(knotsOf(3, {{0, 3}, {1, 2}, {3, 1}, {4, 2}, {4.5, 3}})));
}

TEST(CurveRepair, CountsEqualWeightsAsRationalOnlyInSpace) {
  KVORBSplineDef2D plane = splineOn<Weighted2D>(jointedKnots(), false);
  KVORBSplineDef3D space = splineOn<Weighted3D>(jointedKnots(), false);
  plane.controlPoints() *= 2.0;
  space.controlPoints() *= 2.0;
  KVORBSplineDiscUtil2D(&plane, 1e-9).makeG1();
  KVORBSplineDiscUtil3D(&space, 1e-9).makeG1();
  // Both curves have equal weights other than 1. In the plane that counts as non-rational and the
  // two joint points go, 11 - 2 = 9; in space it counts as rational, so all 11 stay and the joint
  // points are moved.
  EXPECT_EQ(plane.controlPoints().size(), 9);
  EXPECT_EQ(space.controlPoints().size(), 11);
  for (double t : {1.0, 4.0}) {
    // Sampling just before the joint and at it takes one value from each adjoining span, and the
    // two must agree.
    EXPECT_TRUE(isNear(deBoor(space, t - 1e-13, 1), deBoor(space, t, 1), 1e-10)) << t;
  }
}

TEST(CurveRepair, MovesOnlyTheJointPointsOfARationalCurve) {
  KVORBSplineDef3D curve = splineOn<Weighted3D>(jointedKnots(), true);
  KVORBSplineDef3D const before = curve.Copy();
  KVORBSplineDiscUtil3D repair(&curve, 1e-9);
  EXPECT_FALSE(repair.isG1AtAllKnotDegreeMultiplicities());
  repair.makeG1();
  EXPECT_TRUE(repair.isG1AtAllKnotDegreeMultiplicities());
  ASSERT_TRUE(isConsistent(curve));
  for (int i = 0; i < before.controlPoints().size(); ++i) {
    EXPECT_EQ(curve.controlPoint(i).GetWeight(), before.controlPoint(i).GetWeight());
    // Also fails when a joint point did not move: equality must hold for exactly the indices other
    // than 3 and 7.
    EXPECT_EQ(curve.controlPoint(i) == before.controlPoint(i), i != 3 && i != 7) << i;
  }
}

TEST(CurveRepair, LeavesAJointAtTheToleranceAlone) {
  KVORBSplineDef2D curve(knotsOf(2, {{0, 2}, {1, 2}, {4, 2}}),
                         {at(-1, -1), at(0, 0), at(1, 1, 5), at(2, 0, 3), at(3, -1)}, false);
  // The joint lies 1 away from a chord of length 2, a ratio of 0.5, so the tolerance 0.5 leaves it
  // and 0.49 moves it onto the chord. The move is visible through holder because, unlike dropping
  // a point, it happens in the shared storage.
  KVORBSplineDef2D const holder = curve;
  KVORBSplineDiscUtil2D(&curve, 0.5).makeG1();
  EXPECT_TRUE(isNear(holder.controlPoint(2), at(1, 1, 5), 0.0));
  KVORBSplineDiscUtil2D(&curve, 0.49).makeG1();
  EXPECT_TRUE(isNear(holder.controlPoint(2), at(1, 0, 5)));
}

// Nine knots carry seven points. The first and last lie at the same place, since the factor
// changes the weight and not the position. Their neighbours (1, 0) and (-1, 0) span the chord of
// the seam, which has length 2.
KVORBSplineDef2D loop(double end, KVORWeightPoint2D const& first, double lastWeight) {
  return {knotsOf(3, {{0, 3}, {1, 3}, {end, 3}}),
          {first, at(1, 0), at(1, 1), at(0, 1), at(-1, 1), at(-1, 0), lastWeight * first},
          true};
}

TEST(CurveRepair, KeepsTheShapeAtASmoothSeamOfUnequalWeights) {
  KVORBSplineDef2D curve = loop(2, at(0, 0), 4.0);
  KVORBSplineDiscUtil2D(&curve, 1e-9).makeG1();
  EXPECT_TRUE(sameShape(curve, loop(2, at(0, 0), 4.0)));
}

// The seam lies 0.5 off a chord of length 2, a ratio of 0.25. With a smaller tolerance nothing
// moves. With 0.25 it goes to (0.5, 0), which divides the chord into 0.5 and 1.5, like the
// adjoining spans of 1 and 3; the unequal end weights do not enter into this.
TEST(CurveRepair, MovesOnlyASeamThatIsNearlySmooth) {
  KVORBSplineDef2D curve = loop(4, at(0, -0.5), 4.0);
  KVORBSplineDiscUtil2D strict(&curve, 0.24);
  EXPECT_FALSE(strict.isG1AtSeam());
  strict.makeG1();
  EXPECT_TRUE(samePoints(curve, loop(4, at(0, -0.5), 4.0)));

  KVORBSplineDiscUtil2D lax(&curve, 0.25);
  lax.makeG1();
  EXPECT_TRUE(sameShape(curve, loop(4, at(0.5, 0), 4.0)));

  curve.setPeriodicFlag(false);
  EXPECT_FALSE(lax.isG1AtSeam());
  // This curve closes over simple knots at its ends, not over knots of full multiplicity, so it
  // has no seam to repair whatever the tolerance.
  curve = splineOn<Weighted2D>(uniformKnots(3, -2, 8), false, true);
  EXPECT_FALSE(KVORBSplineDiscUtil2D(&curve, 1e9).isG1AtSeam());
}

TEST(CurveRepair, SeesNoSeamWhereAFlaggedCurveDoesNotClose) {
  // Ends a thousandth of the size apart are apart at any size.
  for (double const scale : {1.0, 1e-3, 1e-20, 1e-300}) {
    SCOPED_TRACE(scale);
    for (KVORWeightPoint2D const& end : {at(-0.5, -0.1), at(0.002, -0.002)}) {
      KVORBSplineDef2D curve = loop(2, at(0, 0), 1.0);
      curve.controlPoints().back() = end;
      // Scales the positions and keeps the weights, so the gap between the ends stays in
      // proportion to the curve.
      for (auto& q : curve.controlPoints()) q.SetWeightedCoords(scale * q.GetWeightedCoords());
      KVORBSplineDef2D const before = curve.Copy();
      // With a tolerance this large a closed seam would pass as nearly smooth, so the answer false
      // rests on the gap alone.
      KVORBSplineDiscUtil2D repair(&curve, 1e9);
      EXPECT_FALSE(repair.isG1AtSeam());
      if (scale < 1e-3) continue;  // Below, the chords of the inner joint vanish.
      repair.makeG1BezFootTweak();
      EXPECT_TRUE(samePoints(curve, before));
    }
  }
}

// At degree 1 a simple inner break already has full multiplicity and is a joint, so both
// operations drop the middle point and leave the chord.
TEST(CurveRepair, MakesAPolylineItsChord) {
  using Repair = KVORBSplineDiscUtil2D;
  for (auto const operation : {&Repair::makeG1, &Repair::removeFirstOrderKnots}) {
    KVORBSplineDef2D curve(uniformKnots(1, 0, 2), {at(0, 0), at(1, 1), at(2, 0)}, false);
    (Repair(&curve, 1e-9).*operation)();
    EXPECT_EQ(breaksOf(curve.knots()), breaksOf(knotsOf(1, {{0, 1}, {2, 1}})));
    for (double t : {0.0, 0.999, 1.0, 2.0}) EXPECT_TRUE(isNear(curve.eval(t), at(t, 0)));
  }
}

TEST(CurveRepair, RemovesFirstOrderKnotsUpToDegreeOne) {
  // Each of these must become the straight piece over [1, 5] between the first and last point. A
  // break of multiplicity 0 carries no knot, so 0 and 6 in the last vector do not widen the
  // domain.
  for (Gk_Partition const& knots :
       {knotsOf(0, {{1, 1}, {2, 1}, {5, 1}}), knotsOf(1, {{1, 1}, {2, 1}, {5, 1}}),
        knotsOf(1, {{1, 2}, {5, 1}}), knotsOf(1, {{0, 0}, {1, 1}, {2, 1}, {5, 1}, {6, 0}})}) {
    KVORBSplineDef2D curve(knots, {at(0, 0, 2), at(1, 1), at(2, 0)}, true);
    KVORBSplineDiscUtil2D(&curve, 1e-9).removeFirstOrderKnots();
    EXPECT_TRUE(sameShape(curve, {knotsOf(1, {{1, 1}, {5, 1}}), {at(0, 0, 2), at(2, 0)}, false}));
    EXPECT_FALSE(curve.isPeriodic());
  }
  KVORBSplineDef2D quadratic = splineOn<Weighted2D>(uniformKnots(2, 0, 5), false);
  KVORBSplineDiscUtil2D(&quadratic, 1e-9).removeFirstOrderKnots();
  EXPECT_TRUE(sameShape(quadratic, splineOn<Weighted2D>(uniformKnots(2, 0, 5), false), 0.0));
}

// Breaks without knots, or one break value spread over three entries, must not be taken for joints
// or neighbours. The small tolerance would expose a false joint, which moves when it deviates by
// more, and the large one a false seam, which moves when it deviates by less.
TEST(CurveRepair, FindsNoJointOrSeamAmongIdleBreaks) {
  for (Gk_Partition const& knots : {knotsOf(2, {{-1, 0}, {0, 2}, {1, 1}, {2, 2}, {3, 0}}),
                                    knotsOf(2, {{0, 2}, {0, 2}, {0, 1}, {1, 1}, {2, 2}})}) {
    KVORBSplineDef2D curve = splineOn<Weighted2D>(knots, true);
    curve.setPeriodicFlag(true);
    KVORBSplineDef2D const before = curve.Copy();
    for (double tolerance : {1e-9, 1e9}) KVORBSplineDiscUtil2D(&curve, tolerance).makeG1();
    EXPECT_TRUE(samePoints(curve, before));
  }
}

TEST(CurveRepair, DoesNothingWithoutACurve) {
  KVORBSplineDef3D empty;
  KVORBSplineDef3D pointless(uniformKnots(1, 0, 3), {}, true);
  // The last entry is a null pointer, which the utility must accept like a curve without knots or
  // without points.
  for (KVORBSplineDef3D* definition : {&empty, &pointless, decltype(&empty)()}) {
    KVORBSplineDiscUtil3D repair(definition, 1.0);
    repair.makeG1();
    repair.removeFirstOrderKnots();
    EXPECT_FALSE(repair.isG1AtSeam());
    EXPECT_FALSE(repair.isG1AtAllKnotDegreeMultiplicities());
  }
  EXPECT_EQ(empty.knots().breakCount(), 0);
  EXPECT_EQ(pointless.knots().breakCount(), 4);
}

TEST(CurveRepair, MeasuresDeviationAndTurn) {
  KVORBSplineDiscUtil3D const repair(nullptr, 0.125);
  struct Case {
    KVORPoint3D b, c;
    double deviation, turn;
  };
  // The first point is the origin throughout. Deviation is the distance of b from the line through
  // the ends, divided by the chord: 1 / 4 in the first case. Turn is the sine of the angle between
  // the legs, there 4 / 5, but it is 1 when the legs turn by more than a right angle or when a leg
  // is no longer than the tolerance 0.125.
  for (Case const& c :
       {Case{{2, 0, 1}, {4, 0, 0}, 0.25, 0.8}, Case{{1, 2, 0}, {2, 0, 0}, 1, 1},
        Case{{0, 3, 0}, {0, 2, 0}, 0, 1}, Case{{1, 2, 3}, {3, 6, 9}, 0, 0},
        Case{{0.125, 0, 0}, {2, 0, 0}, 0, 1}, Case{{2, 0, 0}, {2.125, 0, 0}, 0, 1}}) {
    EXPECT_NEAR(repair.getDeviationRatio({}, c.b, c.c), c.deviation, 1e-15) << c.b;
    EXPECT_NEAR(repair.getAngDeviationRatio({}, c.b, c.c), c.turn, 1e-15) << c.b;
  }
  // A chord of 5e-7 or of zero length gives the ratio 0 and a report, not a huge quotient.
  EXPECT_EQ(KVORBSplineDiscUtil3D::getDeviationRatio({}, {1, 1, 1}, {0, 5e-7, 0}), 0.0);
  EXPECT_EQ(KVORBSplineDiscUtil2D::getDeviationRatio({}, {1, 1}, {}), 0.0);
  EXPECT_TRUE(reported({"KVORBSplineDiscUtil3D:32", "KVORBSplineDiscUtil2D:37"}));
}

TEST(CurveRepair, SeesACuspOnTheChord) {
  KVORPolygonWeight3D points;
  // The middle point at 3 lies on the line through 0 and 2, so its deviation is 0 and only the
  // reversal of direction tells the cusp from a smooth joint.
  for (double x : {0.0, 3.0, 2.0}) points.add({{x, 0, 0}, 1.0, true});
  KVORBSplineDef3D curve(uniformKnots(1, 0, 2), points, false);
  EXPECT_FALSE(KVORBSplineDiscUtil3D(&curve, 1e-3).isG1AtAllKnotDegreeMultiplicities());
}

}  // namespace
