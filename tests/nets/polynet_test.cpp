/*
 * Checks nets of weighted points: how copies share storage, how a line of points is collapsed, how
 * the first and last lines are closed up, and how a point is projected on the net. Tests that
 * apply to rows and columns alike loop over a table of function pointers, so the two sets of
 * functions must give matching results. A bad index or an empty net has to give a plain answer and
 * leave nothing written.
 */
#include <norbel/base/gk_def.h>
#include <norbel/nets/KVORPolynet.h>

#include <gtest/gtest.h>

#include <vector>

#include "support/matchers.h"

namespace {

using Util = KVORPolynetUtil;

KVORWeightPoint3D at(double x, double y, double z, double weight = 1.0) {
  return {{x, y, z}, weight, true};
}

/// Rows, and the same functions for columns.
struct Direction {
  /// Three lines of `length` points far apart, with unequal weights.
  KVORPolynetWeightPoint3D net(int length) const {
    KVORPolynetWeightPoint3D net(isRows ? 3 : length, isRows ? length : 3, {});
    for (int line = 0; line < 3; ++line) {
      // Neighbours on a line differ by (0, 1, line), so they are at least 1 apart, far above the
      // tolerance of 0.1 used on an uncollapsed line.
      for (int k = 0; k < length; ++k) point(net, line, k) = at(line, k, line * k, 1 + line + k);
    }
    return net;
  }

  KVORWeightPoint3D& point(KVORPolygonNetWeight3D& net, int line, int k) const {
    return isRows ? net[line][k] : net[k][line];
  }

  bool isRows;
  decltype(&Util::isUPlgnCollapsed) isCollapsed;
  decltype(&Util::collapseUPlgn) collapse;
  decltype(&Util::isUPlgnClosed) isClosed;
  decltype(&Util::snapUplgn) snap;
};

// The entries are positional, and the row and column functions share their types, so a swapped
// pair would still compile. Rows must stay first, because a later test takes entry 0 as the rows.
Direction const kDirections[] = {
    {true, Util::isUPlgnCollapsed, Util::collapseUPlgn, Util::isUPlgnClosed, Util::snapUplgn},
    {false, Util::isVPlgnCollapsed, Util::collapseVPlgn, Util::isVPlgnClosed, Util::snapVplgn}};

TEST(Polynet, GivesEachRowItsOwnPointsAndSharesAGivenNet) {
  KVORPolynetWeightPoint3D net(3, 4, at(1, 2, 3));
  KVORPolygonNetWeight3D const plain = net;
  KVORPolynetWeightPoint3D converted = plain;
  // The write goes through two conversions and must still show in `net`, while row 2 keeps its
  // value because the rows were not filled with one shared row.
  converted[0][1] = at(7, 7, 7);
  EXPECT_EQ(net[0][1], at(7, 7, 7));
  EXPECT_EQ(net[2][1], at(1, 2, 3));
  EXPECT_EQ(net[2].size(), 4);

  EXPECT_TRUE(KVORPolynetWeightPoint3D(-1, 4, {}).empty());
  EXPECT_TRUE(KVORPolynetWeightPoint3D(2, -1, {})[1].empty());
}

TEST(Polynet, CollapsesALineWhoseSquaredStepsAddUpToLittle) {
  for (Direction const& direction : kDirections) {
    for (int length : {3, 5}) {
      SCOPED_TRACE(testing::Message() << "rows " << direction.isRows << ", length " << length);
      KVORPolynetWeightPoint3D net = direction.net(length);
      // Each step is 0.06 long, so its square is 0.0036. Two steps add up to 0.0072, below 0.1² =
      // 0.01, and four to 0.0144, above it. Plain lengths would give 0.12 for two steps and fail
      // the short line.
      for (int k = 0; k < length; ++k) direction.point(net, 1, k) = at(2 + 0.06 * k, 1, 0, 1 + k);
      KVORPolygonNetWeight3D const before = net.Copy();

      bool const isShort = length == 3;
      EXPECT_EQ(direction.isCollapsed(net, 1, false, 0.1), isShort);
      EXPECT_FALSE(direction.isCollapsed(net, 2, true, 0.1));
      EXPECT_TRUE(net.IsWithinTolerance(before, 0.0));

      EXPECT_EQ(direction.isCollapsed(net, 1, true, 0.1), isShort);
      for (int k = 0; k < length; ++k) {
        // Collapsing moves the points to the first one's location, but each keeps its own weight 1
        // + k.
        EXPECT_EQ(direction.point(net, 1, k), at(isShort ? 2 : 2 + 0.06 * k, 1, 0, 1 + k));
      }
    }
  }
}

TEST(Polynet, ClosesOnHomogeneousPoints) {
  for (Direction const& direction : kDirections) {
    SCOPED_TRACE(direction.isRows);
    KVORPolynetWeightPoint3D net = direction.net(4);
    KVORWeightPoint3D const last = direction.point(net, 2, 3);
    EXPECT_FALSE(direction.isClosed(net, 1e-6));

    direction.snap(net);
    EXPECT_TRUE(direction.isClosed(net, 0.0));
    EXPECT_EQ(direction.point(net, 0, 3), last);

    direction.point(net, 0, 3) *= 1.001;
    EXPECT_FALSE(direction.isClosed(net, 1e-6));
    EXPECT_TRUE(direction.isClosed(net, 0.1));
  }
}

TEST(Polynet, TouchesNothingOutsideTheNet) {
  for (Direction const& direction : kDirections) {
    // The three nets are an ordinary one, one without rows, and one with two rows that hold no
    // points.
    for (KVORPolynetWeightPoint3D net : {direction.net(2), {}, {2, 0, {}}}) {
      for (int line : {-1, 3}) {
        EXPECT_FALSE(direction.isCollapsed(net, line, true, 100.0));
        EXPECT_TRUE(direction.collapse(net, line));
        EXPECT_EQ(Util::findNearestColumnLocation(net, line, {}, nullptr, nullptr), -1);
        EXPECT_EQ(intrvlDotPoint(net, line, 0, {1, 1, 1}, direction.isRows), 0.0);
      }
      direction.snap(net);
      EXPECT_TRUE(direction.isClosed(net, 0.0));
    }
  }
}

TEST(Polynet, LocatesAPointOnAColumn) {
  struct Case {
    char const* name;
    std::vector<KVORWeightPoint3D> column;
    KVORPoint3D point;
    int row;
    double fraction;
    double distance;
  };
  // In the first case the foot is at x = 1, a third of the way along, but the weights 2 and 4 make
  // the fraction 0.2: 12 · 0.2 / (2 + 2 · 0.2) = 1. Past the end, the answer is the last row with
  // fraction 0.
  Case const cases[] = {
      {"weighted foot", {at(0, 0, 0, 2), at(3, 0, 0, 4)}, {1, 2, 0}, 0, 0.2, 2},
      {"beyond the end", {at(0, 0, 0), at(1, 0, 0), at(2, 0, 0)}, {5, 0, 0}, 2, 0, 3},
      {"segment of no length", {at(0, 0, 0), at(0, 0, 0), at(2, 0, 0)}, {1, 1, 0}, 1, 0.5, 1},
      {"one row", {at(0, 0, 0)}, {1, 1, 0}, -1, 0, 0},
  };
  for (Case const& each : cases) {
    SCOPED_TRACE(each.name);
    KVORPolynetWeightPoint3D net;
    for (auto const& point : each.column) net.add(KVORPolygonWeight3D{at(9, 9, 9), point});

    double fraction = -1.0, distance = -1.0;
    EXPECT_EQ(Util::findNearestColumnLocation(net, 1, each.point, &fraction, &distance), each.row);
    EXPECT_NEAR(fraction, each.fraction, 1e-15);
    EXPECT_NEAR(distance, each.distance, 1e-15);
  }
}

TEST(Polynet, ProjectsOnTheSegmentOfEitherDirection) {
  KVORPolynetWeightPoint3D const net = kDirections[0].net(4);
  // From point (1, 2, 2) to (2, 5, 7) is (1, 3, 5). With true the segment leads to the next row,
  // (1, 0, 2), giving 11; with false it leads along the row, (0, 1, 1), giving 8.
  EXPECT_DOUBLE_EQ(intrvlDotPoint(net, 1, 2, {2, 5, 7}, true), 11.0);
  EXPECT_DOUBLE_EQ(intrvlDotPoint(net, 1, 2, {2, 5, 7}, false), 8.0);
}

}  // namespace
