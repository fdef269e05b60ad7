/*
 * Checks the polygon helpers for planarity, collapse, rationality and the nearest location on a
 * polygon. Tables of small cases fix the answers at the edges, such as ties, doubled points and
 * empty input. Random polygons then compare the location with an independent distance computation,
 * the 2D result with the 3D one, and a search over a window with a search over that piece alone.
 */
#include <norbel/bspline/gk_polygonutil.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <limits>

#include "support/matchers.h"
#include "support/random.h"

namespace {

TEST(PolygonUtil, FindsThePlaneOfAPolygonAndOfItsMirrorImage) {
  struct Case {
    char const* name;
    KVORPolygon3D polygon;
    double tol;
    bool planar;
    KVORPoint3D normal;
  };
  // The normal of "closed" is (0, 4, 3) × (2, 0, 0) = (0, 6, -8), scaled to length 1. Two points
  // or a single place count as planar without a normal, while three collinear points do not count
  // as planar. The two dips differ only in the second point, 1.5 or 0.9 below z = 0 against a
  // tolerance of 1.0, and the accepted one must not tilt the normal.
  Case const cases[] = {
      {"square", {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}}, 1e-6, true, {0, 0, 1}},
      {"closed", {{0, 0, 0}, {0, 4, 3}, {2, 4, 3}, {0, 0, 0}}, 1e-6, true, {0, 0.6, -0.8}},
      {"two points", {{0, 0, 0}, {1, 2, 3}}, 1e-6, true, {}},
      {"one place", {4, {1, 2, 3}}, 1e-6, true, {}},
      {"collinear", {{0, 0, 0}, {1, 1, 1}, {3, 3, 3}}, 1e-6, false, {}},
      {"last edge drops",
       {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, -1}},
       1e-6,
       false,
       {}},
      {"steep dip",
       {{0, 0, 0}, {10, 0, -1.5}, {10, 5, -0.5}, {10, 10, 0}, {5, 10, 0}, {0, 10, 0}},
       1.0,
       false,
       {}},
      {"gentle dip",
       {{0, 0, 0}, {10, 0, -0.9}, {10, 5, -0.5}, {10, 10, 0}, {5, 10, 0}, {0, 10, 0}},
       1.0,
       true,
       {0, 0, 1}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    KVORPoint3D normal(9, 9, 9);
    // Both outputs start with wrong values, so a call that leaves either unwritten fails.
    bool planar = !c.planar;
    Gk_PolygonUtil::checkPlanarity(normal, planar, c.polygon, c.tol);
    EXPECT_EQ(planar, c.planar);
    EXPECT_TRUE(isNear(normal, c.normal));

    // Copy() is needed because the loop writes through references to points that `c.polygon` would
    // otherwise share.
    KVORPolygon3D mirrored = c.polygon.Copy();
    for (KVORPoint3D& point : mirrored) point[2] = -point[2];
    Gk_PolygonUtil::checkPlanarity(normal, planar, mirrored, c.tol);
    EXPECT_EQ(planar, c.planar);
  }
}

TEST(PolygonUtil, CollapseComparesTheCartesianPositionsOfNeighbours) {
  // The steps are 1 and 1.5, so 1.6 suffices although the ends lie 2.5 apart. Compared as
  // homogeneous coordinates, (5, 0), (10, 2) and (35, 17.5) would be far from collapsed.
  KVORPolygonWeight2D const creeping{{{5, 0}, 1, true}, {{5, 1}, 2, true}, {{5, 2.5}, 7, true}};
  EXPECT_TRUE(KVORTPolygonUtil2D::isCollapsed(creeping, 1.6));
  EXPECT_FALSE(KVORTPolygonUtil2D::isCollapsed(creeping, 1.4));
  EXPECT_TRUE(Gk_PolygonUtil::isCollapsed(KVORPolygon3D(), 0.0));
}

template <int Dim>
norbel::Polygon<norbel::WeightPoint<Dim>> weighing(std::initializer_list<double> weights) {
  norbel::Polygon<norbel::WeightPoint<Dim>> polygon;
  for (double weight : weights) polygon.add({norbel::Point<Dim>(), weight, true});
  return polygon;
}

TEST(PolygonUtil, RationalityDiffersByDimension) {
  // The 2D answer is whether the weights differ among themselves, the 3D one whether any differs
  // from 1; hence {2, 2, 2} separates them. A difference of 1e-12 is ignored, one of 1e-9 counts,
  // and an empty polygon is rational in both.
  auto const check = [](std::initializer_list<double> weights, bool in2D, bool in3D) {
    SCOPED_TRACE(testing::PrintToString(weights));
    EXPECT_EQ(Gk_PolygonUtil::checkRationality(weighing<2>(weights)), in2D);
    EXPECT_EQ(Gk_PolygonUtil::checkRationality(weighing<3>(weights)), in3D);
  };
  check({}, true, true);
  check({1, 1 + 1e-12, 1}, false, false);
  check({2, 2, 2}, false, true);
  check({1, 1, 1 + 1e-9}, true, true);
}

TEST(PolygonUtil, NetsAreRationalAcrossOrAlongTheirRows) {
  using Weights = std::initializer_list<double>;
  // `across` compares weights at the same position in different rows, `along` those within a row.
  // Rows {1, 1, 1} and {2, 2, 2} therefore differ only across. Rows of unequal length can still
  // give false, but an empty first row gives true for both.
  auto const check = [](Weights first, Weights second, bool across, bool along) {
    SCOPED_TRACE(testing::PrintToString(first) + testing::PrintToString(second));
    KVORPolygonNetWeight2D const flat{weighing<2>(first), weighing<2>(second)};
    KVORPolygonNetWeight3D const spatial{weighing<3>(first), weighing<3>(second)};
    EXPECT_EQ(Gk_PolygonUtil::checkRationality(flat), across);
    EXPECT_EQ(Gk_PolygonUtil::checkCrossRationality(flat), along);
    EXPECT_EQ(Gk_PolygonUtil::checkCrossRationality(spatial), along);
  };
  check({1, 1, 1}, {2, 2, 2}, true, false);
  check({1, 2, 3}, {1, 2, 3}, false, true);
  check({2, 2, 2}, {2, 2, 3}, true, true);
  check({2}, {2, 2, 2}, false, false);
  check({}, {1}, true, true);
  EXPECT_TRUE(Gk_PolygonUtil::checkRationality(KVORPolygonNetWeight2D()));
  EXPECT_TRUE(Gk_PolygonUtil::checkCrossRationality(KVORPolygonNetWeight3D()));
}

KVORTPolygonUtil2D locatorOver(KVORPolygon2D const& positions) {
  KVORPolygonWeight2D polygon;
  // With equal weights the fraction is also the share of the segment's length.
  for (KVORPoint2D const& position : positions) polygon.add({position, 2.0, true});
  return KVORTPolygonUtil2D(polygon);
}

TEST(PolygonLocation, NamesTheEarliestNearestSegmentOrVertex) {
  struct Case {
    char const* name;
    KVORPolygon2D polygon;
    KVORPoint2D point;
    int index;
    double fraction;
    double distance;
  };
  // Where no location exists the index is -1 and both outputs must keep this value.
  constexpr double kUntouched = -7.0;
  KVORPolygon2D const corner{{0, 0}, {2, 0}, {2, 2}};
  // Segment i runs from vertex i to i + 1. From (1, 1) both segments of the corner are 1 away, and
  // the earlier wins; a later end nearer by only 1e-12 does not displace it. Beyond a corner the
  // answer is the vertex with fraction 0: (5, -4) is √(9 + 16) = 5 from vertex 1. A segment of no
  // length is passed over.
  Case const cases[] = {
      {"beside a segment", corner, {1, 0.1}, 0, 0.5, 0.1},
      {"a hair beside it", corner, {0.7, 1e-9}, 0, 0.35, 1e-9},
      {"between two segments", corner, {1, 1}, 0, 0.5, 1},
      {"on the corner", corner, {2, 0}, 0, 1, 0},
      {"outside the corner", corner, {5, -4}, 1, 0, 5},
      {"before the start", corner, {-3, -4}, 0, 0, 5},
      {"past the end", corner, {2, 5}, 2, 0, 3},
      {"an end nearer by less than the tolerance",
       {{0, 0}, {4, 0}, {4, 9}, {1, 9}, {1, 2 - 1e-12}},
       {1, 1},
       0,
       0.25,
       1},
      {"a doubled point", {{0, 0}, {0, 0}, {2, 0}}, {1, 1}, 1, 0.5, 1},
      {"one place", {3, {1, 1}}, {0, 0}, -1, kUntouched, kUntouched},
      {"no points", {}, {0, 0}, -1, kUntouched, kUntouched},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    KVORTPolygonUtil2D const locator = locatorOver(c.polygon);
    double fraction = kUntouched, distance = kUntouched;
    EXPECT_EQ(locator.findLocation(c.point, &fraction, &distance), c.index);
    EXPECT_NEAR(fraction, c.fraction, 1e-14);
    EXPECT_NEAR(distance, c.distance, 1e-14);
    EXPECT_EQ(locator.findLocation(c.point, nullptr, nullptr), c.index);
  }
  EXPECT_EQ(locatorOver(corner).intrvlDotPoint(1, {7, 3}), 6.0);
}

double distanceToPolygon(KVORPolygonWeight3D const& polygon, KVORPoint3D const& x) {
  double least = std::numeric_limits<double>::infinity();
  for (int i = 1; i < polygon.size(); ++i) {
    KVORPoint3D const a = polygon[i - 1].GetCoords(), edge = polygon[i].GetCoords() - a;
    // Clamping keeps the foot of the perpendicular on the segment. Neighbouring points must
    // differ, or this divides by zero.
    double const t = std::clamp((x - a) * edge / (edge * edge), 0.0, 1.0);
    least = std::min(least, x.DistanceTo(a + t * edge));
  }
  return least;
}

TEST(PolygonLocation, BlendsToTheNearestPointOfARationalPolygonFarFromTheOrigin) {
  Random random;
  auto const somewhere = [&](double size) {
    return KVORPoint2D(900, -700) + random.point<2>(size);
  };
  KVORPolygonWeight2D flat;
  KVORPolygonWeight3D spatial;
  for (int i = 0; i < 9; ++i) {
    KVORPoint2D const p = somewhere(5.0);
    double const weight = random.real(0.2, 5.0);
    flat.add({p, weight, true});
    spatial.add({{p[0], p[1], 0.0}, weight, true});
  }
  for (int trial = 0; trial < 200; ++trial) {
    KVORPoint2D const p = somewhere(8.0);
    KVORPoint3D const x(p[0], p[1], 0.0);
    double f = 0, distance = 0, flatF = 0, flatDistance = 0;
    int const i = KVORTPolygonUtil3D(spatial).findLocation(x, &f, &distance);
    ASSERT_GE(i, 0);
    // The fraction blends weighted points, so it is not a share of the length: with weights 1 and
    // 3, f = 0.5 lies three quarters along. At f = 0 the index may be the last vertex, where i + 1
    // does not exist.
    KVORWeightPoint3D const blend = f == 0 ? spatial[i] : (1 - f) * spatial[i] + f * spatial[i + 1];
    EXPECT_NEAR(distance, distanceToPolygon(spatial, x), 1e-11);
    EXPECT_NEAR(distance, x.DistanceTo(blend.GetCoords()), 1e-11);

    EXPECT_EQ(KVORTPolygonUtil2D(flat).findLocation(p, &flatF, &flatDistance), i);
    EXPECT_DOUBLE_EQ(flatF, f);
    EXPECT_DOUBLE_EQ(flatDistance, distance);
  }
}

TEST(PolygonLocation, LocatesOnAWindowAsOnThatPieceAlone) {
  Random random;
  KVORPolygonWeight3D polygon;
  for (int i = 0; i < 12; ++i) polygon.add({random.point<3>(5.0), random.real(0.2, 5.0), true});
  KVORTPolygonUtil3D const locator(polygon);
  struct Window {
    int first;
    int end;
  };
  // `end` is exclusive, and windows reaching outside are cut to the polygon: {-2, 5} searches
  // points 0 to 4, {9, 40} points 9 to 11.
  for (Window const window : {Window{0, 12}, {3, 8}, {-2, 5}, {9, 40}, {5, 6}, {7, 7}}) {
    SCOPED_TRACE(testing::Message() << window.first << " to " << window.end);
    int const first = std::max(window.first, 0);
    KVORPolygonWeight3D piece;
    for (int i = first; i < std::min(window.end, 12); ++i) piece.add(polygon[i]);
    for (int trial = 0; trial < 50; ++trial) {
      KVORPoint3D const x = random.point<3>(8.0);
      double f = -7, distance = -7, pieceF = -7, pieceDistance = -7;
      int const i = locator.findLocation(x, &f, &distance, window.first, window.end);
      int const expected = KVORTPolygonUtil3D(piece).findLocation(x, &pieceF, &pieceDistance);
      // The index counts from the start of the whole polygon, so index 2 of the piece for {3, 8}
      // is 5 here.
      EXPECT_EQ(i, expected < 0 ? -1 : expected + first);
      EXPECT_EQ(f, pieceF);
      EXPECT_EQ(distance, pieceDistance);
    }
  }
}

}  // namespace
