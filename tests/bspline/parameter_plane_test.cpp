/*
 * Checks the affine map of the (u, v) parameter plane and the rectangular span it acts on. A map
 * is two rows, each giving one new coordinate as a u coefficient, a v coefficient and a shift; a
 * span is one domain per direction. Random regular maps test the algebra, and small hand-computed
 * ones fix tolerances, orientation and the reports left by questions without an answer. The last
 * test brings the two types together by mapping a span.
 */
#include <norbel/bspline/gk_bilinmap.h>
#include <norbel/bspline/gk_span.h>

#include <gtest/gtest.h>

#include <cmath>

#include "support/matchers.h"
#include "support/random.h"
#include "support/reports.h"

namespace {

Gk_BiLinMap regularMap(Random& random) {
  auto const row = [&] {
    KVORPoint3D const numbers = random.point<3>(2.0);
    return Gk_LinMapExt(numbers[0], numbers[1], numbers[2]);
  };
  Gk_BiLinMap map;
  // Draws again while the determinant is near zero, since dividing by it would magnify rounding
  // beyond what the comparisons allow.
  do {
    map = {row(), row()};
  } while (std::abs(map.determinant()) <= 0.1);
  return map;
}

TEST(PlaneMap, IsMadeOfRows) {
  // 2·10 + 3·100 + 1 = 321 and 5·10 + 7·100 - 1 = 749.
  EXPECT_TRUE(isNear(Gk_BiLinMap({2, 3, 1}, {5, 7, -1}).apply({10, 100}), {321, 749}));
  EXPECT_TRUE(isNear(Gk_BiLinMap().apply({10, 100}), {10, 100}));

  // The flag says whether the row reads u. The first row reads v, 2·100 + 1 = 201, and the second
  // reads u, -3·10 + 4 = -26.
  Gk_BiLinMap const crossed({Gk_LinMap(2, 1), false}, {Gk_LinMap(-3, 4), true});
  EXPECT_TRUE(isNear(crossed.apply({10, 100}), {201, -26}));
  EXPECT_EQ(crossed.uRow.getVMap().apply(100), 201);
  EXPECT_EQ(crossed.vRow.getUMap().apply(10), -26);
  EXPECT_TRUE(Gk_BiLinMap().isIdentity() && !crossed.isIdentity());

  EXPECT_TRUE(crossed.uRow == Gk_LinMapExt(1e-12, 2 + 1e-12, 1 - 1e-12));
  for (Gk_LinMapExt const& other : {Gk_LinMapExt(1e-9, 2, 1), {0, 2.1, 1}, {0, 2, 1.1}}) {
    EXPECT_FALSE(crossed.uRow == other);
  }
}

TEST(PlaneMap, InvertsAndComposesInBothOrders) {
  Random random;
  for (int trial = 0; trial < 30; ++trial) {
    Gk_BiLinMap const f = regularMap(random), g = regularMap(random);
    KVORPoint2D const p = random.point<2>(3.0);
    EXPECT_TRUE(isNear(f.invert(f.apply(p)), p));
    EXPECT_TRUE(isNear(f.inverse().apply(f.apply(p)), p));
    // With false the argument acts first, with true it acts last. Compose changes its own object,
    // hence the temporary copies.
    EXPECT_TRUE(isNear(Gk_BiLinMap(f).compose(g, false).apply(p), f.apply(g.apply(p))));
    EXPECT_TRUE(isNear(Gk_BiLinMap(f).compose(g, true).apply(p), g.apply(f.apply(p))));

    Gk_BiLinMap twice = f;
    // The argument is the very object being overwritten, so the old coefficients must be read
    // before any is replaced.
    EXPECT_TRUE(isNear(twice.compose(twice, false).apply(p), f.apply(f.apply(p))));
  }
}

TEST(PlaneMap, InversionKeepsParametersNearZeroAndTheInverseClearsWhatIsAlmostZero) {
  // A point near 0 comes back as itself, at any scale of the map: a surface through the map is
  // evaluated where it was asked.
  for (double const scale : {1e-3, 1.0, 1e3}) {
    Gk_BiLinMap const map({scale, 0, 0.25}, {0, -2 * scale, 3});
    for (KVORPoint2D const& p : {KVORPoint2D(3.4e-13, 5e-6), KVORPoint2D(-2e-15, 1e-9)}) {
      KVORPoint2D const back = map.invert(map.apply(p));
      // Rounding in the shifted image is divided by the scale on the way back, so the tolerance is
      // too. At scale 1 it is 1e-15, and a result cleared from 3.4e-13 to 0 would fail.
      EXPECT_NEAR(back[0], p[0], 1e-15 / scale) << scale;
      EXPECT_NEAR(back[1], p[1], 1e-15 / scale) << scale;
    }
  }
  // The determinant is only 1e-6, yet the map must still count as regular.
  EXPECT_EQ(Gk_BiLinMap({1e-3, 0, 0}, {0, 1e-3, 0}).invert({5e-9, 0})[0], 5e-6);

  // The exact inverse is u - 1e-12·v - 1e-12: the tiny coefficient becomes 0, while the equally
  // tiny shift stays.
  Gk_BiLinMap const inverse = Gk_BiLinMap({1, 1e-12, 1e-12}, {0, 1, 0}).inverse();
  EXPECT_EQ(inverse.uRow.vCoefficient, 0.0);
  EXPECT_EQ(inverse.uRow.shift, -1e-12);
}

TEST(PlaneMap, TellsOrientationFromExchange) {
  struct Case {
    Gk_BiLinMap map;
    bool forward;
    bool cross;
  };
  // Forward follows the sign of the determinant: the last map has 0·0 - (-2)·1 = 2, so it
  // exchanges u and v and still keeps orientation.
  for (auto const& [map, forward, cross] :
       {Case{{{2, 1e-12, 1}, {0, 3, -1}}, true, false}, Case{{{-1, 0, 0}, {0, 1, 0}}, false, false},
        Case{{{0, 1, 0}, {1, 0, 0}}, false, true}, Case{{{0, -2, 5}, {1, 0, 0}}, true, true}}) {
    EXPECT_EQ(map.isForward(), forward);
    EXPECT_EQ(map.isCross(), cross);
  }
}

TEST(PlaneMap, ReportsWhatItCannotAnswer) {
  // The second row is twice the first, so the determinant 1·4 - 2·2 is 0.
  Gk_BiLinMap const singular({1, 2, 0}, {2, 4, 0});
  singular.invert({1, 1});
  static_cast<void>(singular.inverse());
  EXPECT_FALSE(singular.isForward());
  EXPECT_TRUE(reported({"gk_bilinmap:76", "gk_bilinmap:141", "gk_bilinmap:285"}));

  // One row reads both u and v, so the map neither keeps nor exchanges the directions; the answer
  // is false, with a report.
  EXPECT_FALSE(Gk_BiLinMap({1, 1, 0}, {0, 1, 0}).isCross());
  EXPECT_FALSE(Gk_BiLinMap({0, 1, 0}, {1, 1, 0}).isCross());
  EXPECT_EQ(dumped(Gk_BiLinMap()), "");
  EXPECT_TRUE(reported({"gk_bilinmap:313", "gk_bilinmap:313", "gk_bilinmap:321"}));
}

TEST(Span, GrowsInBothDirectionsAtOnce) {
  Gk_Span span;
  EXPECT_TRUE(span.extend(KVORPoint2D(2, 1)));
  EXPECT_TRUE(span.extend(KVORPoint2D(5, 1)));
  EXPECT_TRUE(span.isDegenerate());
  EXPECT_TRUE(span.extend(Gk_Span({3, 6}, {-1, 0})));
  // Extend returns whether the span grew; a point inside and an empty span change nothing.
  EXPECT_FALSE(span.extend(KVORPoint2D(4, 0)) || span.extend(Gk_Span()) || span.isDegenerate());

  double u[2], v[2];
  span.GetDoubles(u, v);
  Gk_Span const rebuilt(u, v);
  // Corners run round from low u, low v. Indices -1 and 4 lie outside 0 to 3 and give the origin.
  KVORPoint2D const corners[] = {{0, 0}, {2, -1}, {6, -1}, {6, 1}, {2, 1}, {0, 0}};
  for (int i = -1; i <= 4; ++i) EXPECT_TRUE(isNear(rebuilt.corner(i), corners[i + 1])) << i;
  EXPECT_TRUE(isNear(span.stick({9, -9}), {6, -1}));
  EXPECT_TRUE(isNear(Gk_Span({5, 2}, {1, 3}).getExtents(), {3, 2}));
}

TEST(Span, ComparesBothDirections) {
  Gk_Span const outer({0, 4}, {10, 20}), inner({1, 2}, {11, 12});
  EXPECT_TRUE(outer.Contains(inner) && inner.isInside(outer));
  EXPECT_FALSE(inner.Contains(outer) || outer.isInside(inner));
  for (Gk_Span const& beyond : {Gk_Span({0, 5}, {10, 20}), Gk_Span({0, 4}, {9, 20})}) {
    EXPECT_FALSE(outer.Contains(beyond) || beyond.isInside(outer) || outer.IsSameAs(beyond, 0.9));
    EXPECT_TRUE(outer.IsSameAs(beyond, 1.1));
  }
  // The directions are cut independently: u keeps 3 to 4 although v has nothing in common.
  Gk_Span const common = outer.intersection({{3, 7}, {30, 40}});
  EXPECT_TRUE(isNear(common.uDomain, {3, 4}) && isNear(common.vDomain, Gk_Domain()));
}

TEST(Span, IsMappedByTwoCorners) {
  struct Case {
    Gk_BiLinMap map;
    Gk_Span image;
  };
  for (auto const& [map, image] : {Case{{{0, 1, 0}, {1, 0, 0}}, {{2, 4}, {0, 1}}},
                                   Case{{{-1, 0, 0}, {0, 2, 1}}, {{-1, 0}, {5, 9}}},
                                   Case{{{1, -1, 0}, {0, 1, 0}}, {{-3, -2}, {2, 4}}}}) {
    Gk_Span span({0, 1, 1e-3}, {2, 4});
    span.apply(map);
    EXPECT_TRUE(span.IsSameAs(image, 0.0));
    // The tolerance of 1e-3 given above is not carried through the mapping.
    EXPECT_EQ(span.uDomain.tolerance(), Gk_Def::FuzzKnot);
  }
}

}  // namespace
