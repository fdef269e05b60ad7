/*
 * Refines a seed control point into the closest foot on the facets of a control net that touch it.
 * Each test builds a small grid, passes a seed node with a target point, and compares the row,
 * column, two fractions and distance that come back in the same node. The node is input and output
 * at once, so a search that cannot run is recognised by a node that keeps its values.
 */
#include <cmath>

#include "PrivateInterfaces/gk_cntlprxmty.h"
#include "support/matchers.h"
#include "support/nets.h"
#include "support/random.h"
#include "support/reports.h"

namespace {

using Net = KVORBSplineNetPoint3D;

/// Point (i, j) lies at (2i, 3j, 0).
Net grid(int rows, int columns) {
  KVORPolynetWeightPoint3D points(rows, columns, {});
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) points[i][j] = {{2.0 * i, 3.0 * j, 0}, 1.0, true};
  }
  // In degree 1 a partition with as many knots as points makes the surface pass through its
  // control points, with one span per cell.
  return {uniformKnots(1, 0, rows - 1), uniformKnots(1, 0, columns - 1), points, false, false};
}

// The node is taken by value, so a caller can use one seed for several searches and still compare
// against it.
Gk_PrxmtyNode refined(Net const& net, KVORPoint3D const& point, Gk_PrxmtyNode node) {
  KVORBSplineNetProximity3D(net, point).findClosestCV(&node);
  return node;
}

void expectNode(Gk_PrxmtyNode const& actual, Gk_PrxmtyNode const& expected) {
  EXPECT_EQ(actual.row, expected.row);
  EXPECT_EQ(actual.column, expected.column);
  EXPECT_NEAR(actual.uFraction, expected.uFraction, 1e-12);
  EXPECT_NEAR(actual.vFraction, expected.vFraction, 1e-12);
  EXPECT_NEAR(actual.distance, expected.distance, 1e-12);
}

TEST(NetProximity, FindsTheFootOnAFlatGrid) {
  Net const net = grid(3, 4);
  Random random;
  for (int n = 0; n < 200; ++n) {
    double const u = random.real(0, 2), v = random.real(0, 3), height = random.real(-1, 1);
    int const i = static_cast<int>(u), j = static_cast<int>(v);
    // The seed is the nearest control point, while the result names the cell by its lower corner.
    // For u = 1.7, v = 0.4 the seed is (2, 0) and the expected cell is (1, 0) with fractions 0.7
    // and 0.4.
    Gk_PrxmtyNode const seed{.row = int(std::lround(u)), .column = int(std::lround(v))};
    expectNode(refined(net, {2 * u, 3 * v, height}, seed), {u - i, v - j, i, j, std::abs(height)});
  }
}

// The same foot at any size, also where the length of a side no longer fits in a double.
TEST(NetProximity, FindsTheSameFootOnAGridOfAnySize) {
  // From 1e160 on the square of a side overflows. Before scaling the target is (1.3, 4.2, 0.7),
  // which gives 1.3 / 2 = 0.65 in row 0 and 4.2 / 3 = 1.4, so column 1 with fraction 0.4.
  for (double const scale : {1e-3, 1e40, 1e160, 1e250, 1e300}) {
    SCOPED_TRACE(scale);
    Net net = grid(3, 4);
    for (auto& row : net.controlNet()) {
      for (auto& point : row) point.SetWeightedCoords(scale * point.GetWeightedCoords());
    }
    Gk_PrxmtyNode const found =
        refined(net, {scale * 1.3, scale * 4.2, scale * 0.7}, {.row = 1, .column = 1});
    EXPECT_EQ(found.row, 0);
    EXPECT_EQ(found.column, 1);
    EXPECT_NEAR(found.uFraction, 0.65, 1e-12);
    EXPECT_NEAR(found.vFraction, 0.4, 1e-12);
    EXPECT_NEAR(found.distance / scale, 0.7, 1e-12);
  }
}

TEST(NetProximity, ClampsToTheEdgeAndKeepsTheFirstOfATie) {
  // The nearest point of the grid is (4, 7.5, 0), 3 away in x and 4 in z, hence distance 5. The
  // last cell row is 1, so the edge is reported as fraction 1 of that row.
  expectNode(refined(grid(3, 4), {7, 7.5, 4}, {.row = 2, .column = 3}), {1, 0.5, 1, 2, 5});
  expectNode(refined(grid(3, 4), {-3, -4, 0}, {.column = -1}), {0, 0, 0, 0, 5});
  // The target stands above a control point shared by four cells. They all give distance 1, and
  // the first one, (0, 0), wins with both fractions at 1.
  expectNode(refined(grid(3, 4), {2, 3, 1}, {.row = 1, .column = 1}), {1, 1, 0, 0, 1});
}

TEST(NetProximity, CorrectsFractionsByTheWeightsOfTheSeedsRowAndColumn) {
  Net net = grid(3, 4);
  net.controlPoint(1, 1) *= 3.0;
  net.controlPoint(1, 0) *= 2.0;
  net.controlPoint(0, 0) *= 7.0;
  // Without weights both fractions would be 0.5. In the seed's column the weights are 1 and 3, and
  // 3t = 1 - t gives 0.25. In its row they are 2 and 3, and 3t = 2(1 - t) gives 0.4. The weight 7
  // at the opposite corner plays no part.
  expectNode(refined(net, {1, 1.5, 1}, {.row = 1, .column = 1}), {0.25, 0.4, 0, 0, 1});

  Net oneRow = grid(1, 4);
  oneRow.controlPoint(0, 2) *= 3.0;
  // One row has no facets, so the distance stays at 9, yet the v fraction is still corrected for
  // the weights 1 and 3. The u fraction has no second row to be corrected by.
  expectNode(refined(oneRow, {}, {0.5, 0.5, 0, 1, 9}), {0.5, 0.25, 0, 1, 9});
}

TEST(NetProximity, FansAroundAPole) {
  Net net = grid(3, 4);
  for (int j : {0, 3}) {
    for (int i = 0; i < 3; ++i) net.controlPoint(i, j) = {{2, 3.0 * j, 0}, 1.0, true};
  }
  Gk_PrxmtyNode const first{.row = 1, .column = 0, .distance = 9};
  // The first column already coincides in one point, but until it is declared a pole the node
  // comes back unchanged.
  expectNode(refined(net, {2.5, 1, 1}, first), first);

  net.setPoles(false, Gk_Def::FuzzPos);
  // The foot (2.5, 1, 0) is the pole (2, 0, 0) plus 0.25 of the row step (2, 0, 0) plus a third of
  // the column step (0, 3, 0).
  expectNode(refined(net, {2.5, 1, 1}, first), {0.25, 1.0 / 3, 1, 0, 1});
  expectNode(refined(net, {1.5, 8, 1}, {.row = 1, .column = 3}), {0.75, 2.0 / 3, 0, 2, 1});
  // The target lies beyond the triangles at the pole. Their far edge at y = 3 holds the foot, at
  // distance 1, although the next cell would contain the point itself.
  expectNode(refined(net, {2.5, 4, 0}, first), {0.25, 1, 1, 0, 1});
}

TEST(NetProximity, LeavesWhatItCannotSearch) {
  KVORBSplineNetProximity3D const search(grid(3, 4), {1, 1, 1});
  search.findClosestCV(nullptr);

  Gk_PrxmtyNode const unseeded{0.5, 0.5, -1, 1, 9};
  expectNode(refined(Net(), {}, unseeded), unseeded);
  expectNode(refined(Net({}, {}, {2, 0, {}}, false, false), {}, {}), {});
  expectNode(refined(grid(3, 4), {}, unseeded), unseeded);
  EXPECT_TRUE(reported({"gk_cntlprxmty:209"}));

  double distance = -1, s = -1;
  // The two sides are almost parallel, so there is no usable plane. The call returns false and
  // leaves the distance alone.
  EXPECT_FALSE(search.findClosestTriangPrm({}, {1, 0, 0}, {2, 1e-11, 0}, &distance, &s, &s));
  EXPECT_EQ(distance, -1);
  // The distance 1 is the height of (1, 1, 1) above the plane z = 0. With one of the two parameter
  // pointers null, the other is not written either.
  EXPECT_TRUE(search.findClosestTriangPrm({}, {1, 0, 0}, {0, 1, 0}, &distance, &s, nullptr));
  EXPECT_EQ(distance, 1);
  EXPECT_EQ(s, -1);
}

}  // namespace
