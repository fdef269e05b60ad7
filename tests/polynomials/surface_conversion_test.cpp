/*
 * Checks the way from a kernel net to a grid of polynomial patches and back to one B-spline
 * surface. Going there, each knot span becomes a patch and weighted nets are first replaced by
 * polynomial ones. Going back, a parameter box selects strips of patches, which are raised to
 * common degrees and joined. The shapes are compared at sample points, and boxes or patches that
 * cannot be converted must give null or an empty net together with reports.
 */
#include <norbel/polynomials/vave_bs_net_util.h>
#include <norbel/polynomials/vave_bs_surf.h>
#include <norbel/polynomials/vave_pp_surf.h>

#include <limits>

#include "patches.h"
#include "support/matchers.h"
#include "support/nets.h"
#include "support/reports.h"

namespace {

using Net = KVORBSplineNetDef3D;
using Values = std::vector<double>;

testing::AssertionResult sameShape(VAVE_PP_Surf const& surface, Net const& net) {
  for (KVORPoint2D const& uv : sampleParameters(net, net.span())) {
    VAVE_Point const p = pointOf(surface, uv[0], uv[1]);
    KVORWeightPoint3D const point({p[0], p[1], p[2]}, p.m_Dim == 4 ? p[3] : 1.0, false);
    // Patches of dimension 4 are compared with their weights, so the same point under another
    // weight counts as a difference. Others are compared as plain points.
    auto same = p.m_Dim == 4 ? isNear(point, deBoor(net, uv), 1e-11)
                             : isNear(point.GetCoords(), pointOn(net, uv), 1e-11);
    if (!same) return same << " at " << uv;
  }
  return testing::AssertionSuccess();
}

Values uKnotsOf(VAVE_BS_Surf const& s) { return {s.m_pUKnots, s.m_pUKnots + s.m_NumUKnots}; }
Values vKnotsOf(VAVE_BS_Surf const& s) { return {s.m_pVKnots, s.m_pVKnots + s.m_NumVKnots}; }

TEST(NetToPatches, KeepsThePolynomialShapeThereAndBack) {
  std::vector<SampleNet> nets = sampleNets();
  nets.push_back({"unclamped", netOn(uniformKnots(3, -2, 5), uniformKnots(5, -4, 6), false)});
  for (auto const& [name, net] : nets) {
    SCOPED_TRACE(name);
    // A net can be changed even through a const handle, as removeDegen shows further down, so a
    // real copy is needed to prove that the conversion leaves its input alone.
    Net const original = net.Copy();
    VAVE_PP_Surf const surface(net);
    EXPECT_TRUE(sameNet(net, original));
    EXPECT_EQ(surface.IsUPeriodic(), net.isUPeriodic());
    EXPECT_EQ(surface.IsVClosed(), net.isVPeriodic());

    Net const polynomial = VAVE_BSNetUtil3(original).makeNonRat();
    EXPECT_EQ(surface.NumU(), polynomial.uKnots().end() - polynomial.uKnots().begin());
    EXPECT_EQ(surface.NumV(), polynomial.vKnots().end() - polynomial.vKnots().begin());
    EXPECT_TRUE(sameShape(surface, polynomial));
    // The patches of a rational net follow its polynomial replacement, so the way back cannot be
    // measured against the original.
    if (net.isURational()) continue;

    Net const back = surface.GetGkBsSurf(Gk_Def::FuzzKnot, false);
    EXPECT_TRUE(sameShape(back, original, 1e-11));
    EXPECT_EQ(back.isUPeriodic(), net.isUPeriodic());
    EXPECT_EQ(back.isVPeriodic(), net.isVPeriodic());
    // The way back may drop knots that the shape does not need, but it must not leave extra ones
    // at the borders of the patches.
    EXPECT_LE(back.uSize(), net.uSize());
    EXPECT_LE(back.vSize(), net.vSize());
  }
}

TEST(NetToPatches, TakesEqualWeightsAndJumps) {
  // A multiplicity above the degree lets the surface jump: 3 at u = 1 for degree 2, and 2 at v = 2
  // for degree 1. The four breaks in u still bound just three columns.
  Gk_Partition const jumping = knotsOf(2, {{0, 2}, {1, 3}, {1.5, 1}, {3, 2}});
  Net net = netOn(jumping, knotsOf(1, {{0, 1}, {2, 2}, {3, 1}}), false);
  for (KVORPolygonWeight3D& row : net.controlNet()) row *= 2.0;
  VAVE_PP_Surf const surface(net);
  EXPECT_EQ(surface.NumU(), 3);
  EXPECT_TRUE(sameShape(surface, net));
}

TEST(NetToPatches, AnEmptyNetGivesNoPatchesAndComesBackEmpty) {
  // The outputs start with values other than the expected ones, so the checks show that the call
  // really writes them.
  VAVE_PP_Patch* unset = nullptr;
  VAVE_PP_Patch** patches = &unset;
  int numU = 7;
  int numV = 7;
  GetPPFromGkBs3(Net(), &patches, &numU, &numV);
  EXPECT_EQ(patches, nullptr);
  EXPECT_EQ(numU, 0);
  EXPECT_EQ(numV, 0);
  EXPECT_TRUE(VAVE_PP_Surf(Net()).GetGkBsSurf(1e-9, true).isEmpty());
  EXPECT_TRUE(reported({"vave_pp_surf:1486", "vave_pp_surf:1489"}));
}

TEST(PatchesToNet, RaisesAllPatchesToTheHighestDegrees) {
  for (int dim : {3, 4}) {
    Random random;
    VAVE_PP_Surf const surface = bezierSurface({0, 1, 3}, {5, 6, 8, 9}, [&](int i, int j) {
      return randomNet(random, 2 + i, j == 1 ? 4 : 1, dim);
    });
    // The highest degrees are 3 in u and 4 in v. Two columns then need 2 * 3 + 1 = 7 points and
    // three rows 3 * 4 + 1 = 13. Knots have multiplicity 4 inside and 4 + 1 = 5 at the ends.
    auto const spline = owned(surface.GetBsSurf(0, 5, 3, 9));
    EXPECT_EQ(spline->m_NumUCtrlPts, 7);
    EXPECT_EQ(spline->m_NumVCtrlPts, 13);
    EXPECT_EQ(std::vector(spline->m_pVMults, spline->m_pVMults + 4), (std::vector{5, 4, 4, 5}));
    EXPECT_TRUE(sameShape(surface, spline->GetGkBsSurf(1e-9)));
  }

  // Degree 0 in u is raised to 1, the lowest degree that the net gets.
  VAVE_PP_Surf const constantInU = randomSurface({0, 1}, {0, 1}, 0, 2);
  Net const net = constantInU.GetGkBsSurf(0, 0, 1, 1);
  ASSERT_EQ(net.uDegree(), 1);
  EXPECT_TRUE(sameShape(constantInU, net));
}

TEST(PatchesToNet, TakesTheStripsThatABoxReachesInto) {
  Values const borders{0, 1, 2, 3};
  VAVE_PP_Surf const inU = randomSurface(borders, {7, 8});
  VAVE_PP_Surf const inV = randomSurface({7, 8}, borders);
  struct Case {
    double low, high;
    Values knots;
  };
  // A box that reaches only 5e-6 into the next strip does not take it, and the outer knots become
  // the limits of the box. The low limit may lie well before the patches, but a high limit 0.1
  // beyond them gives nothing, as do reversed and infinite boxes.
  Case const cases[] = {{1, 2, {1, 2}},
                        {1 - 5e-6, 2 + 5e-6, {1 - 5e-6, 2 + 5e-6}},
                        {0.5, 2.5, {0.5, 1, 2, 2.5}},
                        {-1, 3 + 5e-6, {-1, 1, 2, 3 + 5e-6}},
                        {0, 3.1, {}},
                        {-2, -1, {}},
                        {0.8, 0.2, {}},
                        {-std::numeric_limits<double>::infinity(), 1, {}}};
  for (auto const& [low, high, knots] : cases) {
    SCOPED_TRACE(testing::Message() << low << " to " << high);
    auto const columns = owned(inU.GetBsSurf(low, 7, high, 8));
    auto const rows = owned(inV.GetBsSurf(7, low, 8, high));
    EXPECT_EQ(columns ? uKnotsOf(*columns) : Values(), knots);
    EXPECT_EQ(rows ? vKnotsOf(*rows) : Values(), knots);
    if (knots.empty()) {
      EXPECT_TRUE(reported({"vave_pp_surf:1486", "vave_pp_surf:1489"}));
    }
  }

  // The whole patch is stretched over the box, even beyond a single row.
  Net const stretched = inU.GetGkBsSurf(1.2, 7, 1.4, 9);
  // In u the patch [1, 2] is laid over [1.2, 1.4], so 1.25, a quarter of the way, shows the patch
  // at 1.25. In v [7, 8] is laid over [7, 9], so 8 shows 7.5.
  EXPECT_TRUE(isNear(pointOn(stretched, {1.25, 8}), pointOf(inU, 1.25, 7.5).getGkPt3()));
  EXPECT_TRUE(isNear(pointOn(stretched, {1.2, 9}), pointOf(inU, 1, 8).getGkPt3()));

  // The slack for boxes that slightly overlap a strip must not swallow a strip that is itself
  // narrower than the slack.
  Values const narrowEnds{0, 1e-6, 1, 1 + 1e-7};
  EXPECT_EQ(uKnotsOf(*owned(randomSurface(narrowEnds, {7, 8}).GetBsSurf(0, 7, 1 + 1e-7, 8))),
            narrowEnds);
}

TEST(PatchesToNet, RefusesMissingPatchesAndMixedDimensions) {
  for (bool missing : {true, false}) {
    Random random;
    // Only the middle one of nine patches is bad, so all of them have to be looked at, not just
    // those on the border.
    VAVE_PP_Surf const surface = bezierSurface({0, 1, 2, 3}, {0, 1, 2, 3}, [&](int i, int j) {
      if (i != 1 || j != 1) return randomNet(random, 1, 1);
      return missing ? BezierNet() : randomNet(random, 1, 1, 2);
    });
    EXPECT_TRUE(surface.GetGkBsSurf(0, 0, 3, 3).isEmpty());
    EXPECT_TRUE(reported({"vave_pp_surf:1490"}));
  }
}

TEST(PatchesToNet, OnlyAWholeDirectionStaysClosed) {
  VAVE_PP_Surf const inU = tube(true);
  VAVE_PP_Surf const inV = tube(false);
  EXPECT_TRUE(inU.GetGkBsSurf(0, 0, 6, 1).isUPeriodic());
  EXPECT_TRUE(inV.GetGkBsSurf(0, 0, 1, 6).isVPeriodic());
  // The box covers half of the round direction here, so its two ends no longer meet.
  EXPECT_FALSE(inU.GetGkBsSurf(0, 0, 3, 3).isUPeriodic());
  EXPECT_FALSE(inV.GetGkBsSurf(0, 3, 3, 6).isVPeriodic());
}

TEST(PatchesToNet, CleansDegeneratePointsOnRequest) {
  Random random;
  BezierNet points = randomNet(random, 2, 2);
  // An inner control point is laid on a border point, which gives the cleaning something to
  // change.
  points[1][1] = points[0][2];
  VAVE_PP_Surf const surface = bezierSurface({0, 1}, {0, 1}, [&](int, int) { return points; });

  Net const net = surface.GetGkBsSurf(0.01, false);
  EXPECT_TRUE(sameShape(surface, net));
  EXPECT_EQ(net.vKnots().tolerance(), 0.01);
  Net const cleaned = surface.GetGkBsSurf(0.01, true);
  EXPECT_FALSE(sameNet(cleaned, net, 1e-3));
  // This changes the net in place despite its const handle, so it has to come after the comparison
  // with the net that was not cleaned.
  VAVE_BSNetUtil3(net).removeDegen();
  EXPECT_TRUE(sameNet(cleaned, net));
}

}  // namespace
