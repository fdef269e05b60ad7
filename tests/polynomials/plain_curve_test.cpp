/*
 * Tests a curve held in plain arrays: its conversion from and to kernel splines, its expanded knot
 * vector and the removal of knots. The removal tests mostly insert knots that do not alter the
 * shape, take them out again and compare knots, points and shape. Some set the shared tolerance
 * and have to reset it before they end, since later tests would otherwise run with it.
 */
#include <norbel/bspline/KVORBSpline.h>
#include <norbel/polynomials/vave_bs_crv.h>
#include <norbel/polynomials/vave_util_module.h>

#include <cmath>

#include "arcs.h"
#include "support/matchers.h"
#include "support/reports.h"
#include "support/splines.h"

using namespace norbel;

namespace {

using Numbers = std::vector<double>;
using Counts = std::vector<int>;

// The number of control points follows from the length of `points`, which has to be a multiple of
// `dim`; a weight counts as one of the coordinates.
VAVE_BS_Crv plainCurve(int degree, int dim, bool rational, Numbers const& points,
                       Counts const& mults, Numbers const& knots, bool closed = false) {
  return {degree,
          static_cast<int>(points.size()) / dim,
          dim,
          rational,
          static_cast<int>(knots.size()),
          points.data(),
          mults.data(),
          knots.data(),
          closed,
          false};
}

Counts multsOf(VAVE_BS_Crv const& c) { return {c.m_pMults, c.m_pMults + c.m_NumKnots}; }
Numbers pointsOf(VAVE_BS_Crv const& c) {
  return {c.m_pCtrlPts, c.m_pCtrlPts + c.m_NumCtrlPts * c.m_Dim};
}

/// A copy with every break inside the domain raised to that multiplicity.
KVORBSplineDef3D refined(KVORBSplineDef3D const& curve, int multiplicity) {
  KVORBSpline3D copy(curve.Copy());
  copy.setPeriodicFlag(false);
  // Adding to a break that exists creates no new one, so the index i stays valid as the loop goes
  // on.
  for (int i = copy.knots().begin() + 1; i < copy.knots().end(); ++i) copy.addKnot(i, multiplicity);
  return copy;
}

TEST(PlainCurve, ReturnsEveryKernelCurveUnchanged) {
  for (auto const& [name, curve] : sampleCurves()) {
    SCOPED_TRACE(name);
    VAVE_BS_Crv const plain(curve);
    EXPECT_EQ(plain.m_Dim, curve.isRational() ? 4 : 3);
    KVORBSplineDef3D const back = plain.GetGkBs3();
    EXPECT_TRUE(sameShape(back, curve));
    EXPECT_EQ(breaksOf(back.knots()), breaksOf(curve.knots()));
    EXPECT_EQ(back.isPeriodic(), curve.isPeriodic());
  }
  // Taken by value, unlike above, because the control points are changed.
  for (auto [name, curve] : sampleCurves<2>()) {
    SCOPED_TRACE(name);
    curve.controlPoints() *= 2.0;  // Equal weights of 2 do not make a plane curve rational.
    VAVE_BS_Crv const plain(curve);
    EXPECT_EQ(plain.IsRational(), curve.isRational());
    EXPECT_TRUE(sameShape(plain.GetGkBs2(), curve));
  }
}

// Five control points of degree 3 need 5 + 3 + 1 = 9 knots in the full form. Ends stored with
// multiplicity 3 are filled up to 4, and those that already have 4 stay. The short form leaves out
// one knot at each end and has 7.
TEST(PlainCurve, ExpandsItsKnots) {
  Numbers const points(10), knots{0, 0.5, 1}, full{0, 0, 0, 0, 0.5, 1, 1, 1, 1};
  for (Counts const& mults : {Counts{3, 1, 3}, {4, 1, 3}, {3, 1, 4}, {4, 1, 4}}) {
    EXPECT_EQ(takeArray(plainCurve(3, 2, false, points, mults, knots).GetKnotVector(true), 9),
              full);
  }
  EXPECT_EQ(takeArray(plainCurve(3, 2, false, points, {3, 1, 3}, knots).GetKnotVector(false), 7),
            Numbers(full.begin() + 1, full.end() - 1));
}

// Surplus coordinates are dropped with a report, as when four coordinates without a weight give a
// space curve. Missing ones give an empty curve: a rational curve of dimension 3 has just two
// coordinates beside its weight, too few for space.
TEST(PlainCurve, ReportsWhatDoesNotSuitTheKernel) {
  EXPECT_EQ(VAVE_BS_Crv(KVORBSplineDef3D()).m_NumCtrlPts, 0);
  EXPECT_TRUE(VAVE_BS_Crv(KVORBSplineDef2D()).GetGkBs2().isEmpty());
  EXPECT_TRUE(reported({"vave_bs_crv:77", "vave_bs_crv:118"}));

  auto const segment = [](int dim, bool rational) {
    return plainCurve(1, dim, rational, Numbers(2 * dim, 5.0), {2, 2}, {0, 1}, true);
  };
  KVORBSplineDef3D const stray = segment(4, false).GetGkBs3();
  EXPECT_TRUE(isNear(stray.controlPoint(1), {{5, 5, 5}, 1.0, false}));
  EXPECT_TRUE(stray.isPeriodic());
  EXPECT_FALSE(segment(3, false).GetGkBs2().isEmpty());
  EXPECT_FALSE(segment(4, false).GetGkBs2().isEmpty());
  EXPECT_TRUE(reported({"vave_bs_crv:180", "vave_bs_crv:156", "vave_bs_crv:155"}));

  EXPECT_TRUE(segment(2, false).GetGkBs3().isEmpty());
  EXPECT_TRUE(segment(3, true).GetGkBs3().isEmpty());
  EXPECT_TRUE(segment(2, true).GetGkBs2().isEmpty());
  EXPECT_TRUE(reported({"vave_bs_crv:179", "vave_bs_crv:179", "vave_bs_crv:155"}));
}

// The excess of 1 and 3 raises breaks above the degree, and these superfluous knots have to go as
// well.
TEST(CurveKnotRemoval, UndoesKnotInsertion) {
  for (auto const& [name, curve] : sampleCurves()) {
    for (int excess : {0, 1, 3}) {
      SCOPED_TRACE(name + ", degree + " + std::to_string(excess));
      VAVE_BS_Crv plain(refined(curve, curve.degree() + excess));
      plain.RemoveAllExtraKnots();
      KVORBSplineDef3D const back = plain.GetGkBs3();
      EXPECT_EQ(breaksOf(back.knots()), breaksOf(curve.knots()));
      EXPECT_TRUE(sameShape(back, curve));
    }
  }
}

TEST(CurveKnotRemoval, ThinsNoisyCurvesAsSingleRemovalsDo) {
  Random random;
  for (int p = 2; p <= 5; ++p) {
    auto const knots = knotsOf(p, {{0, p}, {0.7, 1}, {1.5, 1}, {2.1, 1}, {3, 1}, {4, p}});
    KVORBSplineDef3D noisy = refined(splineOn<Weighted3D>(knots, false), p);
    for (auto& point : noisy.controlPoints()) point.Shift(random.point<3>(2e-4));

    VAVE_BS_Crv swept(noisy), stepped(noisy);
    swept.RemoveAllExtraKnots();
    // Removing at most p - 1 of p knots leaves one at each break, so the indices 1 to 4 keep their
    // meaning. The results must agree exactly with those of the single sweep, not merely within a
    // tolerance.
    for (int i = 1; i <= 4; ++i) stepped.RemoveIthKnotJtimes(i, p - 1);
    EXPECT_LT(swept.m_NumCtrlPts, noisy.controlPoints().size());
    EXPECT_EQ(multsOf(swept), multsOf(stepped));
    EXPECT_EQ(pointsOf(swept), pointsOf(stepped));
    EXPECT_TRUE(sameShape(swept.GetGkBs3(), noisy, 2e-3));
  }
}

TEST(CurveKnotRemoval, PassesUpToThePresentToleranceInHomogeneousSpace) {
  auto const knotsLeft = [](double weight) {
    auto curve = plainCurve(1, 3, true, {0, 0, 1, 1, 0, weight, 2, 0, 1}, {2, 1, 2}, {0, 1, 2});
    curve.RemoveIthKnotJtimes(1, 1);
    return curve.m_NumKnots;
  };
  EXPECT_EQ(knotsLeft(1.25), 3);
  VAVE_Shared::SetTol(0.25);
  EXPECT_EQ(knotsLeft(1.25), 2);
  EXPECT_EQ(knotsLeft(1.25 + 1e-12), 3);
  VAVE_Shared::ResetTol();
}

// The points are the two halves of a quarter circle whose middle weight is w. RemoveAllExtraKnots
// keeps one knot at the break although that one could go too; the single removal below takes it
// and restores the corner (1, 1).
TEST(CurveKnotRemoval, KeepsARationalQuarterCircleRound) {
  double const w = std::sqrt(0.5), m = (1 + w) / 2, c = (0.5 + w) / 2;
  auto halves = plainCurve(2, 3, true, {1, 0, 1, m, w / 2, m, c, c, m, w / 2, m, m, 0, 1, 1},
                           {3, 2, 3}, {0, 0.5, 1});
  halves.RemoveAllExtraKnots();
  EXPECT_EQ(multsOf(halves), (Counts{3, 1, 3}));
  for (double t : {0.1, 0.5, 0.8}) EXPECT_NEAR(pointOn(halves.GetGkBs2(), t).Length(), 1.0, 1e-12);

  halves.RemoveIthKnotJtimes(1, 1);
  EXPECT_EQ(multsOf(halves), (Counts{3, 3}));
  EXPECT_TRUE(isNear(halves.GetGkBs2().controlPoint(1), {{1, 1}, w, true}));
}

TEST(CurveKnotRemoval, WorksOnTheCallersArrays) {
  // The parabola with the Bezier points 0, 4, 0, cut at its middle.
  Numbers knots{0, 0, 0, 1, 1, 2, 2, 2}, points{0, 2, 2, 2, 0};
  int removed = -1;
  auto const remove = [&](double u, int r, int times, int s) {
    return VAVE_BS_Crv::RemoveCurveKnot(1, 5, 2, knots.data(), points.data(), u, r, times, s,
                                        &removed);
  };
  // Here r is the last index of the knot and s its multiplicity. Knots at the two ends are not
  // removed, and the initial -1 shows that the count 0 is written.
  remove(0.0, 2, 1, 3);
  EXPECT_EQ(removed, 0);
  remove(2.0, 7, 1, 3);
  EXPECT_EQ(removed, 0);

  // Five removals are asked for, but the knot is there only twice, so two succeed.
  EXPECT_EQ(remove(1.0, 4, 5, 2), 0);
  EXPECT_EQ(removed, 2);
  // The arrays are changed in place and keep their length; the caller cuts off two entries from
  // each, one per removed knot.
  knots.resize(6);
  points.resize(3);
  EXPECT_EQ(knots, (Numbers{0, 0, 0, 2, 2, 2}));
  EXPECT_EQ(points, (Numbers{0, 4, 0}));
}

// A tolerance of 100 keeps the shape from being the reason for a refusal. With nine single knots
// of degree 3 the domain runs from index 2 to 6, so requests at or outside these ends are refused,
// as is a second removal at index 4, which has one knot. A refused request leaves the curve
// unchanged.
TEST(CurveKnotRemoval, RefusesKnotsThatAreNotInsideTheDomain) {
  VAVE_BS_Crv curve(splineOn<Weighted3D>(uniformKnots(3, -2, 6), false, true));
  Numbers const before = pointsOf(curve);
  VAVE_Shared::SetTol(100.0);
  struct {
    int i, j, code;
  } const requests[] = {{-1, 1, 241}, {0, 1, 241}, {1, 1, 241}, {2, 1, 241},
                        {4, 2, 239},  {6, 1, 238}, {8, 1, 238}, {99, 1, 238}};
  for (auto const& [i, j, code] : requests) {
    curve.RemoveIthKnotJtimes(i, j);
    EXPECT_TRUE(reported({"vave_bs_crv:" + std::to_string(code)})) << i;
  }
  EXPECT_EQ(pointsOf(curve), before);
  EXPECT_EQ(multsOf(curve), Counts(9, 1));

  // The domain of this curve runs from 1 to 3, so these breaks keep both knots and just the one at
  // 2 is thinned.
  VAVE_BS_Crv doubleEnds(
      splineOn<Weighted3D>(knotsOf(3, {{0, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 1}}), false));
  doubleEnds.RemoveAllExtraKnots();
  EXPECT_EQ(multsOf(doubleEnds), (Counts{1, 2, 1, 2, 1}));
  VAVE_Shared::ResetTol();
}

}  // namespace
