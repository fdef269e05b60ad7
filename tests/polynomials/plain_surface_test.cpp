/*
 * Checks how a VAVE_BS_Surf, which keeps points, breaks and multiplicities in plain arrays, gives
 * up knots without changing shape, and how it becomes a kernel net. plainSurface inserts knots
 * into a net and fills the arrays from the result, the tests remove knots through the class, and
 * kernelNet turns what is left back into a net for comparison. The tolerance that decides on a
 * removal is global, so a test that sets it has to reset it.
 */
#include <norbel/bspline/KVORBSpline.h>
#include <norbel/polynomials/vave_bs_surf.h>
#include <norbel/polynomials/vave_util_module.h>

#include "arcs.h"
#include "support/nets.h"
#include "support/reports.h"

namespace {

using Numbers = std::vector<double>;
using Breaks = std::vector<Gk_BreakPt>;

/// The net in plain arrays of full form, with the knots of `u` and `v` inserted.
std::unique_ptr<VAVE_BS_Surf> plainSurface(KVORBSplineNetDef3D const& net, Breaks const& u = {},
                                           Breaks const& v = {}) {
  // Insertion changes the net it works on, and the tests still compare against the caller's net
  // afterwards, so it works on a copy.
  KVORBSplinePolygon3D rows(net.Copy());
  for (auto const [t, times] : u) rows.insertKnot(t, times);

  Numbers points;
  Gk_Partition vKnots;
  for (KVORPolygonWeight3D const& polygon : rows.controlPoints()) {
    // Knots in v go in one row at a time. Each row starts from the same v knots and gets the same
    // insertions, so the knots of the last row hold for all rows.
    KVORBSpline3D row(net.vKnots().Copy(), polygon.Copy(), false);
    for (auto const [t, times] : v) row.insertKnot(t, times);
    for (auto const& point : row.controlPoints()) {
      points.insert(points.end(), &point[0], &point[0] + 4);
    }
    vKnots = row.knots();
  }

  KVORDynamicArray<double> uValues, vValues;
  KVORDynamicArray<int> uMults, vMults;
  rows.knots().breakMultList(uValues, uMults, false, true);
  vKnots.breakMultList(vValues, vMults, false, true);
  return std::make_unique<VAVE_BS_Surf>(net.uDegree(), net.vDegree(), rows.knots().pointCount(),
                                        vKnots.pointCount(), 4, true, points.data(), uValues.size(),
                                        vValues.size(), uMults.data(), vMults.data(),
                                        uValues.data(), vValues.data(), false, false, false, false);
}

KVORBSplineNetDef3D kernelNet(VAVE_BS_Surf const& plain) {
  return plain.GetGkBsSurf(Gk_Def::FuzzKnot);
}

KVORBSplineNetDef3D skewNet() {
  return netOn(knotsOf(3, {{0, 3}, {1, 1}, {2.5, 2}, {4, 3}}),
               knotsOf(2, {{-1, 2}, {0.5, 1}, {3, 2}}), true);
}

TEST(SurfaceKnotRemoval, UndoesKnotInsertionInBothDirections) {
  KVORBSplineNetDef3D const net = skewNet();
  Breaks const u{{1, 3}, {2.5, 3}, {3.2, 3}}, v{{0.5, 2}, {1.7, 2}};

  auto const swept = plainSurface(net, u, v);
  swept->RemoveAllExtraKnots();
  EXPECT_TRUE(sameNet(kernelNet(*swept), net, 1e-12));

  auto const stepped = plainSurface(net, u, v);
  stepped->RemoveIthVKnotJtimes(2, 1);
  // Knot 1 now has multiplicity 3 but the net needs it once, so only two of the three removals can
  // succeed. It therefore keeps index 1, and 3.2 is still at index 3 for the later call.
  stepped->RemoveIthUKnotJtimes(1, 3);
  EXPECT_TRUE(sameShape(kernelNet(*stepped), net));
  stepped->RemoveIthVKnotJtimes(2, 1);
  stepped->RemoveIthUKnotJtimes(3, 3);
  stepped->RemoveIthVKnotJtimes(1, 2);
  stepped->RemoveIthUKnotJtimes(2, 1);
  EXPECT_TRUE(sameNet(kernelNet(*stepped), net, 1e-12));
}

TEST(SurfaceKnotRemoval, SkipsTheKnotAfterOneThatWent) {
  auto const net = netOn(knotsOf(3, {{0, 3}, {1, 3}}), knotsOf(2, {{0, 2}, {1, 2}}), false);
  auto const plain = plainSurface(net, {{0.3, 3}, {0.6, 3}, {0.8, 3}}, {{0.5, 2}});
  plain->RemoveAllExtraUKnots();
  // 0.3 sits at index 1. Once it is gone, 0.6 takes over that index and the pass goes on with 0.8,
  // so 0.6 survives with all three copies until another pass.
  EXPECT_EQ(takeArray(plain->GetUKnotVector(true), 11),
            (Numbers{0, 0, 0, 0, 0.6, 0.6, 0.6, 1, 1, 1, 1}));
  EXPECT_EQ(takeArray(plain->GetVKnotVector(true), 8), (Numbers{0, 0, 0, 0.5, 0.5, 1, 1, 1}));
  EXPECT_TRUE(sameShape(kernelNet(*plain), net));
  plain->RemoveAllExtraKnots();
  EXPECT_TRUE(sameNet(kernelNet(*plain), net, 1e-12));
}

TEST(SurfaceKnotRemoval, ACreaseInTheLastRowBlocksAllRows) {
  auto const plain = plainSurface(skewNet(), {{0.4, 3}}, {{1.7, 2}});
  int const nu = plain->m_NumUCtrlPts, nv = plain->m_NumVCtrlPts;
  // There are 10 rows of 6 points. Points 0 to 3 of a column carry the first cubic span, so row 3
  // lies at u = 0.4. Moving it in the last column alone, at offset (3 * 6 + 5) * 4 = 92, makes a
  // crease that the other columns do not have.
  plain->m_pCtrlPts[(3 * nv + nv - 1) * 4] += 0.1;
  // Column 6 - 3 = 3 starts the last quadratic span and lies at v = 1.7. Here just the last row is
  // moved, so a check that stopped one row early would still remove the knot.
  plain->m_pCtrlPts[((nu - 1) * nv + nv - 3) * 4] += 0.1;
  KVORBSplineNetDef3D const before = kernelNet(*plain);
  plain->RemoveAllExtraKnots();
  EXPECT_TRUE(sameNet(kernelNet(*plain), before));
}

TEST(SurfaceKnotRemoval, WorksOnTheCallersArraysStrictlyWithinTheTolerance) {
  auto const plain = plainSurface(skewNet());
  auto const remove = [&](bool alongU, Numbers points) {
    Numbers knots{0, 0, 1, 2, 2};
    int gone = 0;
    if (alongU) {
      plain->RemoveSurfUKnot(1, 3, 2, 1, knots.data(), points.data(), 1.0, 2, 1, 1, &gone);
    } else {
      plain->RemoveSurfVKnot(1, 2, 3, 1, knots.data(), points.data(), 1.0, 2, 1, 1, &gone);
    }
    EXPECT_EQ(knots[2], gone ? 2.0 : 1.0);
    // A removal takes out one line of two points, so 6 - 2 * 1 = 4 numbers remain at the front of
    // the array.
    points.resize(6 - 2 * gone);
    return points;
  };
  // Halfway between 5 and 7 is 6. A middle point of 6.125 is off by 0.125 and its knot goes, while
  // 6.25 is off by exactly 0.25 and stays. These binary fractions keep rounding out of the limit
  // case.
  VAVE_Shared::SetTol(0.25);
  EXPECT_EQ(remove(true, {0, 5, 1, 6.125, 2, 7}), (Numbers{0, 5, 2, 7}));
  EXPECT_EQ(remove(false, {0, 1, 2, 5, 6.125, 7}), (Numbers{0, 2, 5, 7}));
  EXPECT_EQ(remove(true, {0, 5, 1, 6.25, 2, 7}).size(), 6U);
  EXPECT_EQ(remove(false, {0, 1, 2, 5, 6.25, 7}).size(), 6U);
  VAVE_Shared::ResetTol();
}

TEST(SurfaceKnotRemoval, RefusesKnotsThatAreNotInsideTheDomain) {
  auto const net = netOn(uniformKnots(3, -2, 5), uniformKnots(2, -1, 3), false);
  auto const plain = plainSurface(net);
  plain->RemoveIthUKnotJtimes(5, 1);
  plain->RemoveIthUKnotJtimes(3, 2);
  plain->RemoveIthUKnotJtimes(2, 1);
  EXPECT_TRUE(reported({"vave_bs_surf:236", "vave_bs_surf:237", "vave_bs_surf:238"}));
  plain->RemoveIthVKnotJtimes(3, 1);
  plain->RemoveIthVKnotJtimes(2, 2);
  plain->RemoveIthVKnotJtimes(-1, 1);
  EXPECT_TRUE(reported({"vave_bs_surf:279", "vave_bs_surf:280", "vave_bs_surf:281"}));
  EXPECT_TRUE(sameNet(kernelNet(*plain), net));
}

TEST(PlainSurface, HandsItsFlagsAndTheKnotToleranceToTheKernel) {
  Numbers const points{0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 3}, knots{0, 1};
  int const mults[] = {2, 2};
  auto const patch = [&](bool rational, bool closed, bool periodic) {
    return VAVE_BS_Surf(1, 1, 2, 2, 3, rational, points.data(), 2, 2, mults, mults, knots.data(),
                        knots.data(), false, closed, periodic, false)
        .GetGkBsSurf(1e-4);
  };
  // The closed flag is passed for v and the periodic flag for u. Either one alone makes its
  // direction periodic in the kernel.
  KVORBSplineNetDef3D const net = patch(false, true, false);
  EXPECT_EQ(deBoor(net, {1, 1}), KVORWeightPoint3D({1, 1, 3}, 1.0, true));
  EXPECT_EQ(net.uKnots().tolerance(), 1e-4);
  EXPECT_EQ(net.vKnots().tolerance(), 1e-4);
  EXPECT_TRUE(!net.isUPeriodic() && net.isVPeriodic());
  EXPECT_TRUE(patch(false, false, true).isUPeriodic());

  // Three numbers per point leave no room for a weight, so a surface flagged rational becomes an
  // empty net.
  EXPECT_TRUE(patch(true, false, false).isEmpty());
  EXPECT_TRUE(reported({"vave_bs_surf:1"}));
}

}  // namespace
