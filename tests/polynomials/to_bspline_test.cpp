/*
 * Checks how a curve made of polynomial arcs becomes one B-spline, for the whole curve or for a
 * range of it. The arcs in the range are raised to their highest degree and joined, and in space
 * the joint knots that the shape does not need are taken out again. On a closed curve a range may
 * run over the seam into the next turn. Results are compared with the curve at sample parameters,
 * and ranges or arcs that cannot be converted must give null or an empty spline.
 */
#include <norbel/polynomials/vave_pp_crv.h>
#include <norbel/polynomials/vave_util_module.h>

#include <cmath>
#include <limits>
#include <utility>

#include "arcs.h"
#include "support/matchers.h"
#include "support/reports.h"
#include "support/splines.h"

using namespace norbel;

namespace {

using Numbers = std::vector<double>;
using Breaks = std::vector<Gk_BreakPt>;

/// Three arcs of degrees 2, 3 and 1 that close with a corner.
VAVE_PP_Crv loop(Numbers const& joints) {
  return bezierCurve({{pt({0, 0, 0}), pt({1, -1, 0.5}), pt({2, 0, 0})},
                      {pt({2, 0, 0}), pt({3, 2, 1}), pt({1, 3, -1}), pt({0, 2, 0})},
                      {pt({0, 2, 0}), pt({0, 0, 0})}},
                     joints);
}

void expectFollows(KVORBSplineDef3D const& spline, VAVE_PP_Crv const& curve, Numbers const& knots) {
  // A failed ASSERT leaves only this helper, so the calling test goes on with its next range. The
  // count is asserted first because the loop indexes the breaks by it.
  ASSERT_TRUE(isConsistent(spline));
  ASSERT_EQ(spline.knots().breakCount(), std::ssize(knots));
  for (int i = 0; i < std::ssize(knots); ++i) EXPECT_NEAR(spline.knots().value(i), knots[i], 1e-15);
  for (double t : sampleParameters(spline.knots(), spline.domain())) {
    EXPECT_TRUE(isNear(curve.Eval(t), pointOn(spline, t))) << t;
  }
}

TEST(BSplineOfArcs, RestoresTheBSplineThatTheyCameFrom) {
  for (auto const& [name, curve] : sampleCurves()) {
    if (curve.isRational()) continue;
    SCOPED_TRACE(name);
    KVORBSplineDef3D const back = VAVE_PP_Crv(curve).GetGkBs3();
    EXPECT_TRUE(sameShape(back, curve));
    EXPECT_EQ(back.isPeriodic(), curve.isPeriodic());
    // For other ends only the shape and the periodicity are compared, since their knots need not
    // come back the same.
    if (curve.isClampedEnds()) {
      EXPECT_EQ(breaksOf(back.knots()), breaksOf(curve.knots()));
    }
  }
}

TEST(BSplineOfArcs, KeepsOneKnotPerJointInSpaceAndAllInThePlane) {
  // At degree 2 a joint could hold two knots, but the arcs of one parabola meet smoothly and one
  // is enough.
  EXPECT_EQ(breaksOf(parabola({0, 1, 2, 3}).GetGkBs3().knots()),
            (Breaks{{0, 2}, {1, 1}, {2, 1}, {3, 2}}));

  auto const plane = splineOn<Weighted2D>(knotsOf(3, {{0, 3}, {1, 1}, {2, 1}, {3, 3}}), false);
  KVORBSplineDef2D const back = VAVE_PP_Crv(plane).GetGkBs2();
  // In the plane the joints keep the full multiplicity 3 of a cubic, although the spline that the
  // arcs came from had single knots there.
  EXPECT_EQ(breaksOf(back.knots()), (Breaks{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
  EXPECT_TRUE(sameShape(back, plane));
}

TEST(BSplineOfArcs, CoversAnyRangeOfAClosedCurve) {
  VAVE_PP_Crv const curve = loop({0, 0.8, 2, 3});
  struct {
    Numbers knots;
    int degree;
    bool closed;
  } const ranges[] = {{{0.1, 0.5}, 2, false},         {{0.8, 2}, 3, false},
                      {{0.5, 0.8, 2, 2.5}, 3, false}, {{0, 0.8, 2, 3}, 3, true},
                      {{2.5, 3, 3.5}, 2, false},      {{2.5, 3, 3.8}, 2, false},
                      {{2.5, 3, 3.8, 4.5}, 3, false}, {{1, 2, 3, 3.8, 4}, 3, true},
                      {{3, 3.5}, 2, false},           {{3.5, 3.8, 5, 6, 6.2}, 3, false}};
  for (auto const& [knots, degree, closed] : ranges) {
    SCOPED_TRACE(testing::PrintToString(knots));
    KVORBSplineDef3D const spline = curve.GetGkBs3(knots.front(), knots.back());
    expectFollows(spline, curve, knots);
    EXPECT_EQ(spline.degree(), degree);
    EXPECT_EQ(spline.isPeriodic(), closed);
  }

  // Tenths have no exact binary form, so this checks that rounding at the seam adds no tiny extra
  // span beside 0.3.
  VAVE_PP_Crv const tenths = loop({0, 0.1, 0.2, 0.3});
  expectFollows(tenths.GetGkBs3(0.25, 0.35), tenths, {0.25, 0.3, 0.35});
}

TEST(BSplineOfArcs, TellsASmoothSeamFromACorner) {
  auto const corner = owned(loop({0, 0.8, 2, 3}).GetBsCrv(0, 3));
  // The ends meet in a corner, so the curve is closed without being periodic. Its joints are
  // corners as well and keep the full multiplicity 3, with 4 at the ends.
  EXPECT_TRUE(corner->m_IsClosed && !corner->m_IsPeriodic);
  EXPECT_EQ(std::vector(corner->m_pMults, corner->m_pMults + 4), (std::vector{4, 3, 3, 4}));
  EXPECT_TRUE(owned(roundedSquare().GetBsCrv(0, 6))->m_IsPeriodic);
}

TEST(BSplineOfArcs, IsNullForARangeThatHoldsNothing) {
  double const infinity = std::numeric_limits<double>::infinity();
  VAVE_PP_Crv const open = parabola({0, 1, 2, 3});
  VAVE_PP_Crv const closed = loop({0, 1, 2, 3});
  // Equal, reversed, infinite and NaN limits hold nothing, and neither does a range only 2e-6
  // wide. Ranges wholly outside [0, 3] are not wrapped round, even on the closed curve.
  VAVE_Interval const ranges[] = {{1, 1},   {2.5, 0.5}, {0.6, 0.4},    {1 - 1e-6, 1 + 1e-6},
                                  {-2, -1}, {7, 8},     {0, infinity}, {std::nan(""), 1}};
  for (auto const& [a, b] : ranges) {
    EXPECT_FALSE(owned(open.GetBsCrv(a, b))) << a << " " << b;
    EXPECT_TRUE(closed.GetGkBs3(a, b).isEmpty()) << a << " " << b;
  }
  // An open curve has nothing after its end, whereas a closed one would go on with its first arc.
  EXPECT_FALSE(owned(open.GetBsCrv(3, 3.5)));
  // This range is 4 long, more than one turn of 3.
  EXPECT_FALSE(owned(closed.GetBsCrv(2.5, 6.5)));
  EXPECT_FALSE(owned(closed.GetBsCrv(2.5, 1e300)));
}

TEST(BSplineOfArcs, KeepsArcsShorterThanTheTolerance) {
  // A clamped spline with a span of `width` at the start, at the end, at both or inside.
  auto const knotsWith = [](int degree, double width, int where) {
    std::vector<Gk_BreakPt> breaks{{0, degree}};
    if (where == 0 || where == 2) breaks.emplace_back(width, 1);
    breaks.insert(breaks.end(), {{0.3, 1}, {0.31, 1}});
    if (where == 3) breaks.emplace_back(0.31 + width, 1);
    breaks.emplace_back(0.7, 1);
    if (where == 1 || where == 2) breaks.emplace_back(1 - width, 1);
    breaks.emplace_back(1, degree);
    return Gk_Partition(degree, breaks, Gk_Def::FuzzKnot);
  };
  for (int degree = 2; degree <= 4; ++degree) {
    for (double const width : {1e-9, 3e-7, 8e-6}) {
      for (int where = 0; where < 4; ++where) {
        SCOPED_TRACE(testing::Message()
                     << "degree " << degree << ", width " << width << ", at " << where);
        Gk_Partition const knots = knotsWith(degree, width, where);
        auto const space = splineOn<Weighted3D>(knots, false);
        KVORBSplineDef3D const back = VAVE_PP_Crv(space).GetGkBs3();
        ASSERT_TRUE(isConsistent(back));
        EXPECT_EQ(back.domain().low(), 0.0);
        EXPECT_EQ(back.domain().high(), 1.0);
        for (double const t : sampleParameters(knots, space.domain())) {
          double const off = (pointOn(back, t) - pointOn(space, t)).Length();
          // The two ends must be met closely, while in between the curve may stray by up to the
          // general tolerance.
          EXPECT_LE(off, t == 0.0 || t == 1.0 ? 1e-9 : VAVE_Shared::GetTol()) << t;
        }

        // Ranges that start where the short span starts, or end where it ends.
        double const shortStart = where == 1 ? 1 - width : where == 3 ? 0.31 : 0.0;
        double const shortEnd = where == 0 ? width : where == 3 ? 0.31 + width : 1.0;
        for (auto const& [a, b] : {std::pair(shortStart, 0.9), {0.1, shortEnd}}) {
          // One of the two ranges can be empty. With the short span at the start its end is at
          // most 8e-6, which lies before 0.1, and with the span at the end its start lies after
          // 0.9.
          if (a >= b) continue;
          KVORBSplineDef3D const piece = VAVE_PP_Crv(space).GetGkBs3(a, b);
          ASSERT_TRUE(isConsistent(piece));
          for (double const t : sampleParameters(knots, Gk_Domain(a, b, Gk_Def::FuzzKnot))) {
            double const off = (pointOn(piece, t) - pointOn(space, t)).Length();
            EXPECT_LE(off, t == a || t == b ? 1e-9 : VAVE_Shared::GetTol()) << a << " to " << b;
          }
        }

        auto const plane = splineOn<Weighted2D>(knots, false);
        // The conversion in the plane has to hold the tight limit all along the curve, not just at
        // its ends.
        EXPECT_TRUE(sameShape(VAVE_PP_Crv(plane).GetGkBs2(), plane, 1e-9));
      }
    }
  }
}

TEST(BSplineOfArcs, ReportsAndExtrapolatesAnEndOffTheCurve) {
  // The range overlaps the curve but exceeds it by 1 on both sides. The outer arcs are continued,
  // so x = 3 still gives 9 / 4 = 2.25.
  KVORBSplineDef3D const spline = parabola({0, 1, 2}).GetGkBs3(-1, 3);
  EXPECT_TRUE(reported({"vave_pp_crv:401", "vave_pp_crv:402"}));
  for (double x : {-1.0, 0.5, 3.0}) EXPECT_TRUE(isNear(pointOn(spline, x), {x, x * x / 4, 0}));
}

TEST(BSplineOfArcs, KeepsARationalArcOnItsCircle) {
  double const w = std::sqrt(0.5);
  // The points are homogeneous, so (w, w, 0, w) stands for the corner (1, 1) with weight w. The
  // range below starts inside the arc, so the weights have to be cut along with the points to stay
  // on the circle.
  auto const quarter =
      bezierCurve({{pt({1, 0, 0, 1}), pt({w, w, 0, w}), pt({0, 1, 0, 1})}}, {2, 5}, true);
  KVORBSplineDef3D const spline = quarter.GetGkBs3(2.5, 5);
  for (double t : {2.5, 3.5, 4.6}) EXPECT_NEAR(pointOn(spline, t).Length(), 1.0, 1e-14);
}

TEST(BSplineOfArcs, CopesWithOddArcs) {
  ControlPoints const first{pt({0, 0, 0}), pt({1, 0, 0})}, last{pt({1, 0, 0}), pt({1, 1, 0})};
  // An empty arc between two others is bridged, and the last arc keeps its own parameters: 2.5 is
  // halfway along it. An empty arc at either end of the curve gives no spline at all.
  KVORBSplineDef3D const bridged = bezierCurve({first, {}, last}, {0, 1, 2, 3}).GetGkBs3();
  EXPECT_TRUE(isConsistent(bridged));
  EXPECT_TRUE(isNear(pointOn(bridged, 2.5), {1, 0.5, 0}));

  EXPECT_FALSE(owned(bezierCurve({{}, last}, {0, 1, 2}).GetBsCrv(0, 2)));
  EXPECT_TRUE(bezierCurve({first, {}}, {0, 1, 2}).GetGkBs3().isEmpty());
  EXPECT_TRUE(isNear(pointOn(bezierCurve({{pt({1, 2, 3})}}, {0, 1}).GetGkBs3(), 0.5), {1, 2, 3}));

  // Arcs of dimension 3 and 2 cannot share one array of control points.
  VAVE_PP_Crv const mixed = bezierCurve({first, {pt({1, 0}), pt({1, 1})}}, {0, 1, 2});
  takeReports();
  EXPECT_FALSE(owned(mixed.GetBsCrv(0, 2)));
}

TEST(BSplineOfArcs, MeetsHalfwayAcrossAGap) {
  double const fuzz = Gk_Def::FuzzReal;
  // A gap of twice the fuzz is closed in the middle. One of half the fuzz is not averaged, and the
  // joint takes the start of the later arc.
  for (auto const& [gap, joint] : {std::pair{2 * fuzz, fuzz}, {fuzz / 2, fuzz / 2}}) {
    VAVE_PP_Crv const curve = polyline({pt({0, 0}), pt({1, 0}), pt({2, 0})}, {0, 1, 2});
    // This lifts the start of the second arc while the first still ends at y = 0.
    curve.GetArc(1)->m_pCoeffs[1] = gap;
    EXPECT_EQ(curve.GetGkBs2().controlPoint(1)[1], joint);
  }

  double const points[] = {0, 1, 3, 4};
  VAVE_Bez_CntrPts before(1, 1, points), after(1, 1, points + 2);
  // The pieces meet at 1 and 3, so both get 2. The null entry is skipped and not joined to its
  // neighbours, so the first point of the repeated piece stays at 0.
  VAVE_Bez_CntrPts* const pieces[] = {&before, &after, nullptr, &before};
  parabola({0, 1}).FixCtrlPtAtBezierJoint(pieces, 4);
  EXPECT_EQ(controlPointsOf(before), (ControlPoints{pt({0}), pt({2})}));
  EXPECT_EQ(controlPointsOf(after), (ControlPoints{pt({2}), pt({4})}));
}

}  // namespace
