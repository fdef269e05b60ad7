/*
 * Checks the raising of a spline's degree, the clamped copy it is compared with, and the cubic
 * built from points and tangents. The typed tests take sample, odd and random splines, raise a
 * copy that shares data with a holder, and then require the predicted breaks, the same shape and
 * an untouched holder. The single tests fix exact control points, the treatment of a seam that
 * nearly closes, and the input that must be refused.
 */
#include <norbel/bspline/KVORBSpline.h>

#include "editing_fixtures.h"
#include "support/matchers.h"
#include "support/random.h"
#include "support/scales.h"

using namespace norbel;

namespace {

/// The samples, and open splines on the odd knots that files and repairs leave.
template <class Kind>
std::vector<SampleSpline<Kind>> samplesAndOddities() {
  auto samples = sampleSplines<Kind>();
  auto const add = [&](char const* name, Gk_Partition const& knots) {
    samples.push_back({name, splineOn<Kind>(knots, true)});
  };
  add("break without knots", knotsOf(1, {{0, 1}, {0.4, 0}, {1, 1}, {1.5, 0}, {2, 1}}));
  add("cubic with such breaks", knotsOf(3, {{0, 3}, {0.4, 0}, {1, 2}, {1.5, 0}, {2, 3}}));
  add("ends above the degree", knotsOf(2, {{0, 3}, {1, 1}, {2, 4}}));
  add("knots beyond clamped ends", knotsOf(2, {{-1, 1}, {0, 2}, {1, 1}, {2, 2}, {3, 1}}));
  add("one value as two breaks", knotsOf(3, {{0, 1}, {0, 2}, {1, 1}, {1, 2}, {2, 2}, {2, 1}}));
  // From multiplicity p + 1 on, the two sides of a break share no control point and the curve may
  // jump: 2 for a polyline, 4 or more for a cubic.
  add("polyline that jumps", knotsOf(1, {{0, 1}, {1, 2}, {2, 1}}));
  add("cubic that jumps", knotsOf(3, {{0, 3}, {1, 1}, {2, 4}, {3, 6}, {3.5, 2}, {4, 3}}));
  auto flagged = splineOn<Kind>(knotsOf(3, {{0, 3}, {1, 2}, {2, 3}}), true);
  flagged.setPeriodicFlag(true);
  samples.push_back({"flagged periodic with its ends apart", flagged});
  return samples;
}

/// A clamped spline of degree 1 to 9 on uneven breaks of every multiplicity from 1 to p + 3, with
/// runs at p: the elevation works through them a few places at a time, and cuts the spline apart
/// at those above p.
template <class Kind>
BSpline<Kind> randomClampedSpline(Random& random) {
  int const p = random.integer(1, 9);
  double value = random.real(-2, 2);
  Gk_Partition knots(p, Gk_Def::FuzzKnot);
  knots.append(value, p);
  for (int i = 0, count = random.integer(0, 24); i < count; ++i) {
    // A step of at least 0.01 keeps neighbouring breaks from being joined, so the multiplicities
    // can be predicted from those drawn here.
    value += random.real(0.01, 1);
    knots.append(value, random.real() < 0.3 ? p : random.integer(1, p + 3));
  }
  knots.append(value + random.real(0.01, 1), p);
  return splineOn<Kind>(knots, random.real() < 0.5);
}

template <class Kind>
class DegreeElevationOf : public testing::Test {};
TYPED_TEST_SUITE(DegreeElevationOf, AllKinds);

TYPED_TEST(DegreeElevationOf, AClampedCopyKeepsShapeAndFlag) {
  for (auto const& [name, sample] : samplesAndOddities<TypeParam>()) {
    SCOPED_TRACE(name);
    BSpline<TypeParam> const source = sample.Copy();
    BSpline<TypeParam> const clamped = source.clampedCopy();
    EXPECT_TRUE(endsAtItsDomain(clamped));
    EXPECT_TRUE(sameShape(clamped, sample));
    EXPECT_EQ(clamped.isPeriodic(), sample.isPeriodic());
    EXPECT_EQ(breaksOf(source.knots()), breaksOf(sample.knots()));
    EXPECT_TRUE(shareNoPoint<TypeParam>({source, clamped}));
  }
}

TYPED_TEST(DegreeElevationOf, KeepsShapeFlagAndContinuity) {
  for (auto const& [name, sample] : samplesAndOddities<TypeParam>()) {
    for (int times : {1, 3}) {
      SCOPED_TRACE(name + " by " + std::to_string(times));
      BSpline<TypeParam> const holder = sample.Copy();
      // This plain copy shares its data with `holder`. degreeElevate must give `raised` data of
      // its own, and the checks at the end of the loop show that `holder` kept the old.
      BSpline<TypeParam> raised = holder;
      ASSERT_TRUE(raised.degreeElevate(times));

      Breaks expected = breaksOf(holder.clampedCopy().knots());
      // Continuity at a break is the degree less the multiplicity, so both rise by the same
      // number: a cubic's double knot and a quartic's triple knot both leave one continuous
      // derivative.
      for (Gk_BreakPt& each : expected) each.multiplicity += times;
      EXPECT_TRUE(hasBreaks(raised, expected));
      EXPECT_EQ(raised.degree(), sample.degree() + times);
      EXPECT_EQ(raised.isPeriodic(), sample.isPeriodic());
      EXPECT_TRUE(sameShape(raised, sample));

      EXPECT_EQ(breaksOf(holder.knots()), breaksOf(sample.knots()));
      EXPECT_TRUE(holder.controlPoints().IsWithinTolerance(sample.controlPoints(), 0.0));
      EXPECT_TRUE(shareNoPoint<TypeParam>({holder, raised}));
    }
  }
}

TYPED_TEST(DegreeElevationOf, ReadsAClampedSplineOfAnyDegreeWithoutChangingIt) {
  Random random(16);
  int const trials = TypeParam::kIsRows ? 40 : 150;
  for (int trial = 0; trial < trials; ++trial) {
    BSpline<TypeParam> const source = randomClampedSpline<TypeParam>(random);
    BSpline<TypeParam> const holder = source.Copy();
    int const times = 1 + trial % 2;
    SCOPED_TRACE(testing::PrintToString(breaksOf(source.knots())) + " by " + std::to_string(times));

    BSpline<TypeParam> raised = holder;
    ASSERT_TRUE(raised.degreeElevate(times));
    Breaks expected = breaksOf(source.knots());
    for (Gk_BreakPt& each : expected) each.multiplicity += times;
    EXPECT_TRUE(hasBreaks(raised, expected));
    // Each break gains `times` knots, and the higher degree takes back `times` points. A cubic
    // with multiplicities 3, 1, 3 has 5 points; raised once it has 4, 2, 4 and 10 - 4 + 1 = 7, two
    // more for three breaks.
    EXPECT_EQ(raised.controlPoints().size(),
              source.controlPoints().size() + times * (source.knots().breakCount() - 1));
    EXPECT_TRUE(sameShape(raised, source));

    EXPECT_TRUE(holder.controlPoints().IsWithinTolerance(source.controlPoints(), 0.0));
    EXPECT_EQ(breaksOf(holder.knots()), breaksOf(source.knots()));
    EXPECT_TRUE(shareNoPoint<TypeParam>({holder, raised}));
  }
}

TEST(DegreeElevation, KeepsTheWeightedPointAndRefusesLessThanOne) {
  KVORBSpline3D const source = splineOn<Weighted3D>(knotsOf(2, {{0, 2}, {1, 2}}), true);
  // A reference into points that `curve` still shares; the expected values below rely on the
  // elevation leaving them unchanged.
  KVORPolygonWeight3D const& p = source.controlPoints();
  KVORBSpline3D curve = source;
  EXPECT_FALSE(curve.degreeElevate(0));
  EXPECT_EQ(curve.degree(), 2);

  curve.degreeElevate(2);
  // A single quadratic span raised to degree 4. The sums run over weighted coordinates, so the
  // weights blend in the same proportions.
  KVORWeightPoint3D const expected[] = {p[0], (p[0] + p[1]) / 2, (p[0] + 4 * p[1] + p[2]) / 6,
                                        (p[1] + p[2]) / 2, p[2]};
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(isNear(curve.controlPoint(i), expected[i]));
}

TEST(DegreeElevation, ClosesTheSeamAndKeepsItsWeights) {
  KVORBSpline2D curve = splineOn<Weighted2D>(knotsOf(2, {{0, 2}, {1, 2}, {2, 2}}), true, true);
  double const lastWeight = curve.controlPoints().back().GetWeight();
  // A gap this small counts as closed: the elevation moves the end onto the start but leaves its
  // weight alone, even if the first weight differs.
  curve.controlPoints().back().Shift({1e-7, 0});
  curve.degreeElevate(1);
  EXPECT_LT(curve.controlPoints().back().DistanceTo(curve.controlPoint(0)), 1e-14);
  EXPECT_EQ(curve.controlPoints().back().GetWeight(), lastWeight);
}

TEST(DegreeElevation, MovesNoEndOfAFlaggedCurveThatDoesNotClose) {
  double const xyz[] = {0, 0, 0, 1, 2, 0, 3, 2, 0, 4, 0, 0, 5, -1, 0, 6, 0, 0};
  KVORPolygonWeight3D points;
  for (int i = 0; i < 6; ++i) points.add({{xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]}, 1.0, true});
  // Unlike the constructor from raw arrays, this one keeps the periodic flag although the ends are
  // 6 apart, so the elevation has to decide for itself whether there is a seam to close.
  KVORBSpline3D const source(knotsOf(3, {{0, 3}, {1, 2}, {2, 3}}), points, true);
  for (int times : {1, 2}) {
    KVORBSpline3D curve = source.Copy();
    EXPECT_TRUE(curve.degreeElevate(times));
    EXPECT_TRUE(curve.isPeriodic());
    EXPECT_TRUE(isNear(curve.controlPoints().back(), points.back())) << times;
    EXPECT_TRUE(sameShape(curve, source));
  }
}

/// The spline with its coordinates, not its weights, times `scale`.
template <class Kind>
BSpline<Kind> scaledBy(BSpline<Kind> const& spline, double scale) {
  BSpline<Kind> copy = spline.Copy();
  for (auto& q : copy.controlPoints()) q.SetWeightedCoords(scale * q.GetWeightedCoords());
  return copy;
}

// Whether a flagged seam closes is measured against the curve's size: at 1e-300 ends a thousandth
// of it apart stay where they are, and at 1e300 a seam that matches to 1e-10 of it is closed.
TEST(DegreeElevation, ClosesSeamsRelativeToTheSize) {
  KVORBSpline3D nearlyClosed =
      splineOn<Weighted3D>(knotsOf(2, {{0, 2}, {1, 2}, {2, 2}}), true, true);
  // On a curve about 4 across, 4e-10 is 1e-10 of the size and gets closed, while the 4e-3 below is
  // a thousandth and has to stay.
  nearlyClosed.controlPoints().back().Shift({4e-10, 0, 0});
  KVORBSpline3D apart = splineOn<Weighted3D>(knotsOf(3, {{0, 3}, {1, 2}, {2, 3}}), true);
  apart.controlPoints().back().Shift({4e-3, 0, 0});
  apart.setPeriodicFlag(true);
  for (double const scale : extremeScales()) {
    SCOPED_TRACE(scale);
    KVORBSpline3D closed = scaledBy(nearlyClosed, scale);
    closed.degreeElevate(1);
    // The bound grows with the scale: a fixed 1e-14 would pass for anything at 1e-300 and for
    // hardly anything at 1e300.
    EXPECT_LE(gap<3>(closed.controlPoints().back().GetCoords(), closed.controlPoint(0).GetCoords()),
              1e-14 * scale);

    KVORBSpline3D const source = scaledBy(apart, scale);
    KVORBSpline3D open = source.Copy();
    open.degreeElevate(1);
    EXPECT_LE(
        gap<3>(open.controlPoints().back().GetCoords(), source.controlPoints().back().GetCoords()),
        1e-14 * scale);
    for (double const t : sampleParameters(source.knots(), source.domain(), 3)) {
      EXPECT_LE(gap<3>(pointOn(open, t), pointOn(source, t)), 1e-12 * scale) << t;
    }
  }
}

TEST(DegreeElevation, IgnoresControlPointsThatTheKnotsDoNotUse) {
  KVORBSpline3D const source = splineOn<Weighted3D>(uniformKnots(3, 0, 7), true);
  KVORBSpline3D curve = source.Copy();
  // Two more points at the end that no knot reaches; the elevation must take its count from the
  // knots, not from the array.
  curve.controlPoints().endGrow(2);
  curve.degreeElevate(1);
  EXPECT_TRUE(sameShape(curve, source));
}

TEST(DegreeElevation, JoinsBreaksWithinTheKnotTolerance) {
  KVORBSpline3D const exact = splineOn<Weighted3D>(knotsOf(2, {{0, 3}, {1, 2}, {2, 3}}), true);
  KVORBSpline3D curve = exact.Copy();
  // The first three breaks join into a triple knot at 0, the next two into a double one at 1, the
  // last two into a triple one at 2. The ends are cut to the degree, 2, and raised to 3; the
  // middle goes from 2 to 3.
  curve.knots().setBreaks(
      Breaks{{-1e-14, 1}, {0, 1}, {1e-14, 1}, {1, 1}, {1 + 1e-14, 1}, {2, 2}, {2 + 1e-14, 1}});
  EXPECT_TRUE(curve.degreeElevate(1));
  EXPECT_EQ(breaksOf(curve.knots()), (Breaks{{0, 3}, {1, 3}, {2, 3}}));
  EXPECT_TRUE(sameShape(curve, exact));

  KVORBSpline3D speck = splineOn<Weighted3D>(knotsOf(1, {{0, 1}, {8e-11, 1}, {12e-11, 1}}), true);
  EXPECT_FALSE(speck.degreeElevate(1));
  // The breaks join into one and leave no span, and the refusal must leave the knots as they were.
  EXPECT_EQ(speck.knots().breakCount(), 3);
}

TEST(HermiteCurve, TakesItsPointsAndTangents) {
  Random random;
  KVORDynamicArray<double> const parameters{0, 0.4, 1.1, 1.5, 2.7};
  KVORPolygonWeight3D points, tangents;
  for (int i = 0; i < parameters.size(); ++i) {
    points.add(KVORWeightPoint3D(random.point<3>(), random.real(0.5, 2), true));
    // The tangent is the derivative of the weighted coordinates, so its weight is the rate at
    // which the weight changes and may be negative or zero.
    tangents.add(KVORWeightPoint3D(random.point<3>(), random.real(-0.2, 0.2), false));
  }

  KVORBSpline3D const curve(points, tangents, parameters);
  ASSERT_TRUE(isConsistent(curve));
  // Double inner knots in a cubic leave the first derivative continuous. The 12 knots give 12 - 3
  // + 1 = 10 points, two for each parameter.
  EXPECT_TRUE(hasBreaks(curve, {{0, 3}, {0.4, 2}, {1.1, 2}, {1.5, 2}, {2.7, 3}}));
  EXPECT_FALSE(curve.isPeriodic());
  for (int i = 0; i < parameters.size(); ++i) {
    EXPECT_TRUE(isNear(deBoor(curve, parameters[i]), points[i]));
    EXPECT_TRUE(isNear(deBoor(curve, parameters[i], 1), tangents[i]));
  }

  // Ends within 1e-7 of each other make the curve periodic, even though the two end tangents
  // remain different.
  points.back() = points.front();
  points.back().Shift({1e-7, 0, 0});
  EXPECT_TRUE(KVORBSpline3D(points, tangents, parameters).isPeriodic());
}

TEST(HermiteCurve, IsEmptyForInputThatDescribesNone) {
  struct Case {
    int points, tangents;
    KVORDynamicArray<double> parameters;
  };
  Case const cases[] = {{0, 0, {}},           {1, 1, {0.0}},          {2, 3, {0, 1}},
                        {2, 2, {0, 1, 2}},    {3, 3, {0, 2, 1}},      {4, 4, {0, 1, 1, 2}},
                        {2, 2, {0.0, 5e-11}}, {2, 2, {0.0, HUGE_VAL}}};
  for (auto const& [points, tangents, parameters] : cases) {
    // The points and tangents are filled with one ordinary value, so a refusal can come only from
    // the counts or the parameters.
    KVORWeightPoint3D const any(1.0);
    KVORBSpline3D const curve(KVORPolygonWeight3D(points, any), KVORPolygonWeight3D(tangents, any),
                              parameters);
    EXPECT_EQ(curve.degree(), 0);
    EXPECT_TRUE(curve.controlPoints().empty());
    EXPECT_FALSE(curve.isPeriodic());
  }
}

}  // namespace
