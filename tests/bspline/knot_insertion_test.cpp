/*
 * Exercises the knot edits of B-splines: inserting one knot or many, wrapping closed curves, and
 * cutting them open. Most tests edit a detached copy and compare its shape with the untouched
 * sample, since these edits may change knots and points but not the curve. A plain textbook
 * insertion serves as an independent reference for the refined control points. The typed tests
 * repeat the checks for several kinds of control point. Closed curves have rules of their own:
 * their knots and points repeat with the period, and isWrapped() checks that after an edit.
 */
#include <norbel/bspline/KVORBSpline.h>

#include <algorithm>
#include <array>
#include <limits>
#include <utility>
#include <vector>

#include "editing_fixtures.h"
#include "support/matchers.h"
#include "support/random.h"
#include "support/reports.h"

using namespace norbel;

namespace {

/// Whether exactly p knots lie through each end, and knots and points repeat with the period.
template <class Kind>
testing::AssertionResult isWrapped(BSpline<Kind> const& spline) {
  Gk_Partition const& knots = spline.knots();
  int const p = spline.degree();
  int const period = knots.pointPeriod();
  if (!spline.isPeriodic()) return testing::AssertionFailure() << "the flag is clear";
  // knotIndex() gives the last knot of a break. For closedCubic(), with the 11 knots −2 to 8, the
  // domain starts at 0, knot 2 = p − 1, and the last break before its end is 5, knot 7 = 11 − 3 −
  // 1. That leaves three knots up to the start and three from the end on.
  if (knots.knotIndex(knots.begin()) != p - 1 ||
      knots.knotIndex(knots.end() - 1) != knots.n_knots() - p - 1) {
    return testing::AssertionFailure() << "not p knots through each end";
  }
  // Clamped ends pile their knots on the end breaks, so there the knots need not repeat with the
  // period; the points are still compared below.
  for (int k = 0; k + period < knots.n_knots() && !spline.isClampedEnds(); ++k) {
    if (std::abs(knots.knot(k + period) - knots.knot(k) - spline.domain().length()) > 1e-12) {
      return testing::AssertionFailure() << "knot " << k << " does not repeat";
    }
  }
  for (int i = 0; i + period < knots.pointCount(); ++i) {
    if (!spline.controlPoint(i).IsWithinTolerance(spline.controlPoint(i + period), 1e-12)) {
      return testing::AssertionFailure() << "point " << i << " does not repeat";
    }
  }
  return testing::AssertionSuccess();
}

KVORBSpline3D openCurveOn(Gk_Partition const& knots) { return splineOn<Weighted3D>(knots, true); }
// Nine knots, hence 9 − 3 + 1 = 7 control points.
KVORBSpline3D clampedCubic() { return openCurveOn(knotsOf(3, {{0, 3}, {1, 1}, {2.5, 2}, {4, 3}})); }
// The domain is 0 to 6; of the 9 points the last three repeat the first three.
KVORBSpline3D closedCubic() { return splineOn<Weighted3D>(uniformKnots(3, -2, 8), true, true); }

template <class Kind>
class KnotInsertionOf : public testing::Test {};
TYPED_TEST_SUITE(KnotInsertionOf, AllKinds);

TYPED_TEST(KnotInsertionOf, KeepsTheShapeForEveryHolder) {
  Random random;
  for (auto const& [name, sample] : sampleSplines<TypeParam>()) {
    SCOPED_TRACE(name);
    for (int run = 0; run < 3; ++run) {
      BSpline<TypeParam> const holder = sample.Copy();
      // Shares its data with holder, so the first edit has to detach it, or the holder would
      // change too.
      BSpline<TypeParam> spline = holder;
      for (int step = 0; step < 6; ++step) {
        // Reaches past the degree, so that requests which are cut down or refused occur as well.
        int const times = random.integer(1, sample.degree() + 2);
        // Read again in each step, because earlier insertions shift the indices of the breaks.
        // Over the three even steps of a run, the index below picks the begin, the end and a
        // random break once each, starting at another one in each run.
        int const begin = spline.knots().begin();
        int const end = spline.knots().end();
        int const breaks[] = {begin, end, random.integer(begin, end)};
        Breaks const before = breaksOf(spline.knots());
        bool const added = step % 2 == 0
                               ? spline.addKnot(breaks[(run + step / 2) % 3], times)
                               : spline.insertKnot(sample.domain().locate(random.real()), times);
        // The answer must be true exactly when the breaks have changed.
        EXPECT_EQ(added, !hasBreaks(spline, before));
        if (sample.isPeriodic()) {
          EXPECT_TRUE(isWrapped(spline));
        }
      }
      EXPECT_TRUE(sameShape(holder, sample));
      EXPECT_TRUE(shareNoPoint<TypeParam>({spline}));
    }
  }
}

TYPED_TEST(KnotInsertionOf, ManyKnotsAtOnceEqualsOneByOne) {
  Random random;
  for (auto const& [name, sample] : sampleSplines<TypeParam>()) {
    SCOPED_TRACE(name);
    // Degree 1 makes this a mere list of values and multiplicities; it need not suit the sample's
    // degree.
    Gk_Partition refinement(1, Gk_Def::FuzzKnot);
    for (int i = sample.knots().begin(); i <= sample.knots().end(); ++i) {
      refinement.insert(sample.knots().value(i), random.integer(1, sample.degree()));
      refinement.insert(sample.domain().locate(random.real()), random.integer(1, 3));
    }

    BSpline<TypeParam> stepwise = sample.Copy();
    // refineKnotVector() answers for its last break, so the stepwise run keeps the answer of its
    // last insertion.
    bool lastAnswer = false;
    for (auto const& [t, times] : refinement.breaks()) lastAnswer = stepwise.insertKnot(t, times);

    BSpline<TypeParam> refined = sample.Copy();
    EXPECT_EQ(refined.refineKnotVector(refinement), lastAnswer);
    EXPECT_TRUE(hasBreaks(refined, breaksOf(stepwise.knots())));
    EXPECT_TRUE(sameShape(refined, sample));
  }
}

/// A B-spline on plain arrays: the full knot vector and the homogeneous control points.
struct PlainSpline {
  int degree;
  // Holds points.size() + degree + 1 knots, one more at each end than the partition itself counts.
  std::vector<double> knots;
  std::vector<std::array<double, 4>> points;
};

/// Boehm's insertion of one knot u, written out from the textbook: in the span k with
/// knots[k] ≤ u < knots[k + 1], point i becomes a·P[i] + (1 − a)·P[i − 1] for i = k − p + 1 … k,
/// with a = (u − knots[i]) / (knots[i + p] − knots[i]).
void insertOnce(PlainSpline& spline, double u) {
  int const p = spline.degree;
  auto const& U = spline.knots;
  // upper_bound finds the first knot above u, so k is the last of several equal knots. The span
  // then has a positive length even when u repeats a knot. The caller must keep u inside the
  // domain, or the indices below leave the arrays.
  int const k = static_cast<int>(std::upper_bound(U.begin(), U.end(), u) - U.begin()) - 1;
  std::vector<std::array<double, 4>> q(spline.points.size() + 1);
  for (int i = 0; i <= k - p; ++i) q[i] = spline.points[i];
  for (int i = k - p + 1; i <= k; ++i) {
    // Here i ≤ k < i + p, so U[i] ≤ u < U[i + p] and the divisor is positive. For degree 1 on the
    // knots 0, 0, 1, 1 and u = 0.25, k is 1 and a is 0.25, which puts the new point a quarter of
    // the way from P[0] to P[1].
    double const a = (u - U[i]) / (U[i + p] - U[i]);
    for (int c = 0; c < 4; ++c) {
      q[i][c] = a * spline.points[i][c] + (1 - a) * spline.points[i - 1][c];
    }
  }
  for (int i = k + 1; i < std::ssize(q); ++i) q[i] = spline.points[i - 1];
  // U refers to this vector, so the knot goes in only after the last ratio has been computed.
  // Position k + 1 keeps the knots sorted.
  spline.knots.insert(spline.knots.begin() + k + 1, u);
  spline.points = std::move(q);
}

PlainSpline plainCopy(KVORBSplineDef3D const& curve) {
  // The argument true asks for the full vector, with the additional end knots that the textbook
  // formula reads.
  KVORDynamicArray<double> const full = curve.knots().knotList(true);
  PlainSpline plain{curve.degree(), {full.begin(), full.end()}, {}};
  for (auto const& point : curve.controlPoints()) {
    plain.points.push_back({point[0], point[1], point[2], point[3]});
  }
  return plain;
}

/// A curve of degree 1 to 5 on uneven knots, clamped or not at either end, with uneven weights.
KVORBSpline3D randomCurve(Random& random) {
  int const p = random.integer(1, 5);
  std::vector<Gk_BreakPt> breaks;
  double value = random.real(-2, 2);
  int const count = random.integer(2, 12);
  for (int i = 0; i < count; ++i) {
    bool const isEnd = i == 0 || i == count - 1;
    // An end gets the full multiplicity p about half the time, and otherwise a random one that may
    // happen to be p.
    breaks.emplace_back(value, isEnd && random.real() < 0.5 ? p : random.integer(1, p));
    value += random.real(0.05, 1.0);
  }
  // A few simple breaks may not reach across a domain, for instance two of them at degree 5.
  // Breaks are then appended 0.5 apart until there is a span, and the points are drawn afterwards
  // because their number depends on the final knots.
  Gk_Partition knots(p, breaks, Gk_Def::FuzzKnot);
  while (!knots.hasSpan()) knots.append(value += 0.5, 1);
  KVORPolygonWeight3D points;
  for (int i = 0; i < knots.pointCount(); ++i) {
    points.add({random.point<3>(), random.real(0.5, 2.0), true});
  }
  return {knots, points, false};
}

TEST(KnotInsertion, RefinementAgreesWithTheTextbookInsertion) {
  Random random(16);
  for (int run = 0; run < 300; ++run) {
    KVORBSpline3D const curve = randomCurve(random);
    int const p = curve.degree();
    Gk_Domain const domain = curve.domain();

    // New knots anywhere inside, knots at the breaks inside, and each several times.
    Gk_Partition refinement(1, Gk_Def::FuzzKnot);
    for (int i = random.integer(1, 40); i > 0; --i) {
      // Staying between 0.01 and 0.99 of the domain keeps the new knots off its ends, where
      // insertOnce() might not find a span.
      refinement.insert(domain.locate(random.real(0.01, 0.99)), random.integer(1, p));
    }
    for (int i = curve.knots().begin() + 1; i < curve.knots().end(); ++i) {
      if (random.real() < 0.5) refinement.insert(curve.knots().value(i), random.integer(1, p));
    }

    PlainSpline expected = plainCopy(curve);
    for (auto const& [u, times] : refinement.breaks()) {
      // A refinement names the multiplicity to reach, not the number of knots to add: a break
      // present twice and requested three times gets one insertion. Comparing doubles exactly
      // works because the values at breaks are taken from the curve itself.
      int const present = static_cast<int>(std::ranges::count(expected.knots, u));
      for (int m = present; m < times; ++m) insertOnce(expected, u);
    }

    KVORBSpline3D refined = curve.Copy();
    refined.refineKnotVector(refinement);
    SCOPED_TRACE(testing::Message() << "run " << run << ", degree " << p);
    KVORDynamicArray<double> const knots = refined.knots().knotList(true);
    // The knots must be the very same doubles; the points, being computed along different paths,
    // are allowed rounding.
    ASSERT_TRUE(std::ranges::equal(knots, expected.knots));
    ASSERT_EQ(refined.controlPoints().size(), std::ssize(expected.points));
    for (int i = 0; i < refined.controlPoints().size(); ++i) {
      for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(refined.controlPoint(i)[c], expected.points[i][c], 1e-12) << "point " << i;
      }
    }
  }
}

TEST(KnotInsertion, ReachesTheRequestedMultiplicity) {
  KVORBSpline3D curve = clampedCubic();
  // On an open curve a request for zero knots still inserts one, as the breaks below show.
  EXPECT_TRUE(curve.insertKnot(1.7, 0));
  EXPECT_TRUE(curve.insertKnot(1.0 + 5e-11, 3));
  EXPECT_FALSE(curve.insertKnot(1.0 + 5e-11, 4));
  EXPECT_FALSE(curve.insertKnot(2.5, 2));
  // Break 3 is 2.5 by now, since 1.7 has been inserted before it. It rises from 2 to 5, beyond the
  // degree.
  EXPECT_TRUE(curve.addKnot(3, 5));
  EXPECT_FALSE(curve.addKnot(0, 4));
  EXPECT_FALSE(curve.addKnot(5, 4));
  EXPECT_FALSE(curve.insertKnot(4.0 + 5e-11, 4));
  EXPECT_FALSE(curve.insertKnot(std::numeric_limits<double>::quiet_NaN(), 1));
  // A knot within the tolerance of a break lands on it, and the break stays.
  EXPECT_TRUE(hasBreaks(curve, {{0, 3}, {1, 3}, {1.7, 1}, {2.5, 5}, {4, 3}}));
  EXPECT_TRUE(sameShape(curve, clampedCubic()));
  // With five knots at 2.5, which are knots 7 to 11, points 7, 8 and 9 each have three consecutive
  // knots at 2.5. All three therefore lie on the curve's point there.
  EXPECT_EQ(curve.controlPoint(7), curve.controlPoint(9));
  EXPECT_TRUE(isNear(curve.controlPoint(8), deBoor(clampedCubic(), 2.5), 1e-9));

  KVORBSpline3D polyline = openCurveOn(uniformKnots(1, 0, 1));
  // A new break of a polyline stops at its degree, so three requested knots become one.
  EXPECT_TRUE(polyline.insertKnot(0.5, 3));
  EXPECT_TRUE(hasBreaks(polyline, {{0, 1}, {0.5, 1}, {1, 1}}));
}

TEST(KnotInsertion, StaysInsideThePolygonAtTheEnds) {
  KVORBSpline3D const open =
      openCurveOn(knotsOf(3, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 1}}));
  KVORBSpline3D curve = open.Copy();
  // The domain runs from 2 to 4, so break 1 lies before it and is refused, while the end break 4
  // may rise from 2 to 3.
  EXPECT_FALSE(curve.addKnot(1, 2));
  EXPECT_TRUE(curve.addKnot(curve.knots().end(), 3));
  EXPECT_TRUE(sameShape(curve, open));

  KVORBSpline3D const closed =
      splineOn<Weighted3D>(knotsOf(4, {{-1, 1}, {0, 3}, {1, 3}, {2, 3}, {3, 1}}), true, true);
  curve = closed.Copy();
  EXPECT_TRUE(curve.insertKnot(1, 4));
  EXPECT_TRUE(sameShape(curve, closed));

  // Admitted to the domain, yet no match for the end break.
  curve = openCurveOn(knotsOf(3, {{-1, 2}, {0, 1}, {1, 3}}));
  curve.knots().setTolerance(1e-13);
  EXPECT_FALSE(curve.insertKnot(1 + 5e-12, 1));
  // The same distance below the start is accepted: it raises the break at 0 to two knots and adds
  // no break beside it.
  EXPECT_TRUE(curve.insertKnot(-5e-12, 2));
  EXPECT_TRUE(hasBreaks(curve, {{-1, 2}, {0, 2}, {1, 3}}));
}

TEST(KnotInsertion, RefinementAnswersForItsLastBreak) {
  KVORBSpline3D curve = clampedCubic();
  EXPECT_FALSE(curve.refineKnotVector(knotsOf(3, {{-1, 3}, {2, 3}})));
  EXPECT_FALSE(curve.refineKnotVector(knotsOf(3, {{1, 1}, {2, 1}})));
  EXPECT_FALSE(curve.refineKnotVector(knotsOf(0, {{1, 1}, {2, 1}})));
  EXPECT_FALSE(curve.refineKnotVector(curve.knots()));
  EXPECT_TRUE(hasBreaks(curve, breaksOf(clampedCubic().knots())));

  // A false answer does not mean that nothing happened: 5 lies past the end and is refused, but 1
  // rises to three knots and 2 goes in. Likewise 0.5 goes in with the next call, between two
  // values outside the domain.
  EXPECT_FALSE(curve.refineKnotVector(knotsOf(3, {{1, 3}, {2, 1}, {5, 3}})));
  EXPECT_FALSE(curve.refineKnotVector(knotsOf(1, {{-1, 1}, {0.5, 1}, {5, 1}})));
  EXPECT_TRUE(curve.refineKnotVector(knotsOf(1, {{3, 1}})));
  EXPECT_TRUE(hasBreaks(curve, {{0, 3}, {0.5, 1}, {1, 3}, {2, 1}, {2.5, 2}, {3, 1}, {4, 3}}));
}

// A multiplicity from a file may be any integer. One that would give a curve more knots than an
// array counts is refused, where it once overran the storage of the knots.
TYPED_TEST(KnotInsertionOf, RefusesMoreKnotsThanAnArrayCounts) {
  using Spline = BSpline<TypeParam>;
  constexpr int kMost = std::numeric_limits<int>::max();
  // The lambdas capture nothing, so they convert to plain function pointers and both edits fit one
  // table.
  auto const edits = std::to_array<std::pair<char const*, bool (*)(Spline&)>>({
      {"insertKnot", [](Spline& s) { return s.insertKnot(s.domain().locate(0.37), kMost); }},
      {"addKnot",
       [](Spline& s) { return s.addKnot((s.knots().begin() + s.knots().end()) / 2, kMost); }},
  });
  for (auto const& [name, sample] : sampleSplines<TypeParam>()) {
    // A closed curve, and a new break of a polyline, rise no further than the degree.
    if (sample.isPeriodic() || sample.degree() == 1) continue;
    for (auto const& [edit, apply] : edits) {
      SCOPED_TRACE(testing::Message() << name << ", " << edit);
      Spline spline = sample.Copy();
      EXPECT_FALSE(apply(spline));
      // A refusal must come before any change, leaving breaks and points as they were.
      EXPECT_TRUE(hasBreaks(spline, breaksOf(sample.knots())));
      EXPECT_EQ(spline.controlPoints().size(), sample.controlPoints().size());
    }
  }
}

TEST(KnotInsertion, LeavesRowsThatShareTheirPointsAlone) {
  KVORPolygonWeight3D const a{{{1, 2, 3}, 1.0, true}};
  KVORPolygonWeight3D const b{{{4, 0, 1}, 2.0, true}};
  // Rows 0, 2 and 4 are one polygon held three times, and so are rows 1 and 3. Blending in place
  // would change all holders of a polygon at once, so the insertion has to write into fresh rows.
  KVORBSplinePolygon3D rows(uniformKnots(2, 0, 5), {a, b, a, b, a}, false);
  KVORBSplinePolygon3D const before = rows.Copy();
  EXPECT_TRUE(rows.insertKnot(1.3, 2));
  EXPECT_TRUE(sameShape(rows, before));
}

TYPED_TEST(KnotInsertionOf, AnEmptySplineRefusesEveryEdit) {
  using Spline = BSpline<TypeParam>;
  Spline const withoutPoints(uniformKnots(2, 0, 5), {}, true);
  // Empty by default, with a degree but no breaks, and with breaks but no points; the last two
  // also carry the closed flag.
  for (Spline empty : {Spline(), Spline(Gk_Partition(3, 1e-10), {}, true), withoutPoints}) {
    EXPECT_FALSE(empty.insertKnot(empty.domain().low(), 2));
    EXPECT_FALSE(empty.addKnot(empty.knots().begin(), 2));
    EXPECT_FALSE(empty.refineKnotVector(uniformKnots(1, 1, 2)));
    EXPECT_FALSE(empty.insertPeriodicKnots(empty.domain().low(), 2));
    EXPECT_FALSE(empty.degreeElevate(1));
    EXPECT_TRUE(empty.splitOpen(0).isEmpty());
    EXPECT_TRUE(empty.clampedCopy().isEmpty());
    empty.makePeriodic();
    empty.makeOpen(0, 1);
    EXPECT_TRUE(empty.isEmpty());
  }
}

template <class Kind>
class ClosedSplineOf : public testing::Test {};
TYPED_TEST_SUITE(ClosedSplineOf, AllKinds);

TYPED_TEST(ClosedSplineOf, ExtendsByAPeriodLayerAndBack) {
  for (auto const& [name, sample] : sampleSplines<TypeParam>()) {
    if (!sample.isPeriodic()) continue;
    SCOPED_TRACE(name);
    BSpline<TypeParam> spline = sample.Copy();
    // This clears the flag and adds p points on either side, so a closed cubic of 9 points gets
    // 15. makeOpen() over the old domain takes the layer off again and sets the flag.
    spline.makePeriodic();
    EXPECT_FALSE(spline.isPeriodic());
    EXPECT_EQ(spline.controlPoints().size(), sample.controlPoints().size() + 2 * sample.degree());
    if (!sample.isClampedEnds()) {
      EXPECT_TRUE(followsRound(spline, sample, spline.domain()));
    }

    spline.makeOpen(sample.domain().low(), sample.domain().high());
    EXPECT_TRUE(isWrapped(spline));
    EXPECT_TRUE(sameShape(spline, sample));
  }
}

TYPED_TEST(ClosedSplineOf, IsCutOpenAnywhere) {
  for (auto const& [name, sample] : sampleSplines<TypeParam>()) {
    if (!sample.isPeriodic()) continue;
    Gk_Domain const domain = sample.domain();
    double const onBreak = sample.knots().value(sample.knots().begin() + 1);
    // The last two values lie outside the domain, above and below it, and the cut piece must still
    // start at t itself and run for one period.
    for (double t : {domain.low(), domain.high(), onBreak, domain.locate(0.04), domain.locate(1.6),
                     domain.locate(-1.05)}) {
      SCOPED_TRACE(name + " at " + std::to_string(t));
      // Cutting may insert knots into the source, so it works on a copy, and the source is checked
      // afterwards for its wrapping and its shape.
      BSpline<TypeParam> source = sample.Copy();
      BSpline<TypeParam> const open = source.splitOpen(t);
      EXPECT_FALSE(open.isPeriodic());
      EXPECT_TRUE(endsAtItsDomain(open));
      EXPECT_TRUE(followsRound(open, sample, {t, t + domain.length()}));
      EXPECT_TRUE(shareNoPoint<TypeParam>({source, open}));
      EXPECT_TRUE(isWrapped(source));
      EXPECT_TRUE(sameShape(source, sample));
    }
  }
}

TYPED_TEST(ClosedSplineOf, IsCutWithinTheToleranceOfTheSeamForOnePeriod) {
  for (auto const& [name, sample] : sampleSplines<TypeParam>()) {
    if (!sample.isPeriodic()) continue;
    Gk_Domain const domain = sample.domain();
    // Half the tolerance, so each of the cuts below counts as one at an end of the domain.
    double const near = 0.5 * sample.knots().tolerance();
    for (auto const& [end, offset] : {std::pair(domain.low(), near),
                                      {domain.low(), -0.2 * near},
                                      {domain.high(), -near},
                                      {domain.high(), near}}) {
      double const t = end + offset;
      SCOPED_TRACE(name + " at " + testing::PrintToString(t));
      BSpline<TypeParam> source = sample.Copy();
      BSpline<TypeParam> const open = source.splitOpen(t);
      // The piece starts at exactly the end value, without the offset.
      EXPECT_EQ(open.domain().low(), end);
      EXPECT_DOUBLE_EQ(open.domain().length(), domain.length());
      EXPECT_TRUE(endsAtItsDomain(open));

      // The cut lands on the seam, and both keep it where it is.
      EXPECT_TRUE(followsRound(open, sample, {end, end + domain.length()}));
      EXPECT_EQ(source.domain().low(), domain.low());
      EXPECT_EQ(source.domain().high(), domain.high());
      EXPECT_TRUE(sameShape(source, sample));
    }
  }
}

TEST(ClosedSpline, InsertsImagesAndTrims) {
  KVORBSpline3D curve = closedCubic();
  EXPECT_TRUE(curve.insertPeriodicKnots(1.3, 1));
  EXPECT_TRUE(curve.insertPeriodicKnots(0.4, 2));
  EXPECT_FALSE(curve.insertPeriodicKnots(0.4, 2));
  EXPECT_FALSE(curve.insertPeriodicKnots(9, 1));
  // Unlike an open curve, a closed one refuses a request for zero knots.
  EXPECT_FALSE(curve.insertKnot(2.5, 0));
  // The request for five stops at the degree, 3. The image of 5.9 one period down is −0.1, of
  // which two knots remain, because with the one at 0 they make up the three through the start. At
  // the other end 6 and the two at 6.4 do the same.
  EXPECT_TRUE(curve.insertKnot(5.9, 5));
  EXPECT_TRUE(hasBreaks(curve, {{-0.1, 2},
                                {0, 1},
                                {0.4, 2},
                                {1, 1},
                                {1.3, 1},
                                {2, 1},
                                {3, 1},
                                {4, 1},
                                {5, 1},
                                {5.9, 3},
                                {6, 1},
                                {6.4, 2}}));

  // The cut at 7.5 falls on 1.5 and needs three knots there, which raises the source from 15
  // points to 18. One period of 15 points plus the closing one gives the piece its 16.
  EXPECT_EQ(curve.splitOpen(7.5).controlPoints().size(), 16);
  EXPECT_EQ(curve.controlPoints().size(), 18);
  EXPECT_TRUE(clampedCubic().splitOpen(1).isEmpty());

  for (double const t : {5e-11, -1e-11}) {
    KVORBSpline3D uniform = closedCubic();
    Gk_Domain const piece = uniform.splitOpen(t).domain();
    EXPECT_EQ(piece.low(), 0.0);
    EXPECT_DOUBLE_EQ(piece.length(), 6.0);
    EXPECT_EQ(uniform.domain().low(), 0.0);
    EXPECT_EQ(uniform.domain().high(), 6.0);
  }
}

TEST(ClosedSpline, IsCutOpenAtAndBeyondUnusualBreaks) {
  Gk_Partition const knotVectors[] = {
      knotsOf(2, {{0, 2}, {1, 2}, {2, 2}}),
      knotsOf(4, {{-1, 1}, {0, 3}, {1, 3}, {2, 3}, {3, 1}}),
  };
  for (Gk_Partition const& knots : knotVectors) {
    KVORBSpline3D const closed = splineOn<Weighted3D>(knots, true, true);
    for (double t : {0.5, 1.0}) {
      EXPECT_TRUE(followsRound(closed.Copy().splitOpen(t), closed, {t, t + 2}));
    }
  }

  KVORBSpline3D listedTwice = splineOn<Weighted3D>(knotVectors[0], true, true);
  // The ends at 0 and 2 are listed as two simple breaks each instead of one double break; the
  // knots are the same six.
  listedTwice.knots().setBreaks(Breaks{{0, 1}, {0, 1}, {1, 2}, {2, 1}, {2, 1}});
  EXPECT_TRUE(followsRound(listedTwice.Copy().splitOpen(0.5), listedTwice, {0.5, 2.5}));

  KVORBSpline3D kinked = splineOn<Weighted3D>(knotsOf(2, {{0, 2}, {1, 1}, {2, 2}}), true, true);
  // A closed curve does not raise a break above its degree, so the flag is cleared while the break
  // at 1 gets four knots on a curve of degree 2.
  kinked.setPeriodicFlag(false);
  kinked.insertKnot(1, 4);
  kinked.setPeriodicFlag(true);
  EXPECT_TRUE(followsRound(kinked.Copy().splitOpen(1), kinked, {1, 3}));
}

TEST(ClosedSpline, ReportsACutThatIsNoParameter) {
  double const infinity = std::numeric_limits<double>::infinity();
  Gk_Partition const knots = uniformKnots(3, -2, 8);
  EXPECT_TRUE(closedCubic().splitOpen(infinity).isEmpty());
  KVORBSpline2D(splineOn<Weighted2D>(knots, true, true)).splitOpen(infinity);
  KVORBSplinePolygon3D(splineOn<Rows3D>(knots, true, true)).splitOpen(infinity);
  // One report is expected from each of the three kinds of spline cut above.
  EXPECT_TRUE(reported({"KVORBSpline3D:237", "KVORBSpline2D:223", "KVORBSplinePolygon3D:223"}));
}

}  // namespace
