/*
 * Checks two small surface helpers by exact values that can be worked out by hand. Gk_Flat3 holds
 * a square table of derivatives, u order by row and v order by column, plus a normal that is
 * either given or computed on demand. Its tests change the table directly, through a parameter
 * map, a morph or homogeneous derivatives, and then read entries and normal back. Gk_SurfacePole
 * is asked which way its segment runs and whether a parameter point belongs to it. Expected
 * reports are matched as file and number pairs.
 */
#include <norbel/surfaces/gk_flat.h>
#include <norbel/surfaces/gk_surfacepole.h>

#include <gtest/gtest.h>

#include "support/matchers.h"
#include "support/reports.h"
#include "support/surfaces.h"

namespace {

KVORPoint3D const kPoint(1, 2, 3);
KVORPoint3D const kDu(2, 0, 0);
KVORPoint3D const kDv(1, 3, 0);
KVORPoint3D const kUp(0, 0, 1);

TEST(Frame, CachesItsNormalUntilItIsCleared) {
  Gk_Flat3 frame(kPoint, kDu, kDv);
  EXPECT_EQ(frame.normal(), kUp);
  // The stored normal goes stale here on purpose: the copy still answers `kUp`. Once cleared,
  // flipping first computes (2, 0, 0) × (0, 0, 5), which points along (0, -1, 0), and then negates
  // it.
  frame.elem(0, 1) = {0, 0, 5};
  EXPECT_EQ(Gk_Flat3(frame).normal(), kUp);
  frame.clearNormal();
  frame.flipNormal();
  EXPECT_EQ(frame.normal(), KVORPoint3D(0, 1, 0));

  EXPECT_EQ(Gk_Flat3(kPoint, kDu, kDv, 4 * kUp).normal(), 4 * kUp);
  // The cross product has length `FuzzReal`, too short to be scaled to a unit vector, so it comes
  // back as it is.
  EXPECT_EQ(Gk_Flat3(kPoint, {1, 0, 0}, {0, Gk_Def::FuzzReal, 0}).normal(), Gk_Def::FuzzReal * kUp);
}

TEST(Frame, OfAPointAloneHasOnlyAGivenNormal) {
  Gk_Flat3 frame(1);
  frame.flipNormal();
  EXPECT_EQ(frame.normal(), KVORPoint3D());
  EXPECT_FALSE(frame.isNormalValid());

  frame = Gk_Flat3(KVORMatrixOfKVORPoint3D(1, 1), kUp);
  frame.flipNormal();
  EXPECT_EQ(frame.normal(), -kUp);
}

TEST(Frame, FollowsASwappingMapToEveryOrder) {
  Gk_Flat3 frame = dirtyFrame(4);
  frame.elem(1, 0) = kDu;
  frame.elem(0, 1) = kDv;
  frame.elem(3, 1) = {54, 108, 0};
  // The map swaps the directions, so entry (3, 1) moves to (1, 3) and is divided by 3³·2 = 54. The
  // offsets 5 and 7 drop out of derivatives, and the swap reverses the normal.
  frame.apply(Gk_BiLinMap({0, 2, 5}, {3, 0, 7}));
  EXPECT_TRUE(isNear(frame.elem(1, 0), kDv / 2));
  EXPECT_TRUE(isNear(frame.elem(0, 1), kDu / 3));
  EXPECT_TRUE(isNear(frame.elem(1, 3), {1, 2, 0}));
  EXPECT_EQ(frame.normal(), -kUp);
}

TEST(Frame, MovesItsPointAsAPositionAndTheRestAsVectors) {
  KVORMorph3D const morph = skewMorph(2);
  Gk_Flat3 frame(kPoint, kDu, kDv, kUp);
  frame.apply(morph);
  EXPECT_EQ(frame.elem(0, 0), morph.mapPosition(kPoint));
  EXPECT_EQ(frame.elem(0, 1), morph.mapVector(kDv));
  EXPECT_EQ(frame.elem(1, 1), KVORPoint3D());
  EXPECT_EQ(frame.normal(), morph.mapVector(kUp));

  // With no entries to map, the given normal stays as it was.
  Gk_Flat3 empty(KVORMatrixOfKVORPoint3D(), kUp);
  empty.apply(morph);
  EXPECT_EQ(empty.normal(), kUp);
}

/// The derivatives at (u, v) of the homogeneous point w·S, with S = exp(u − 2v)·`kPoint` and
/// w = 3·exp(u/2 + v).
KVORMatrixOfKVORWeightPoint3D exponentialPatch(int size, double u, double v) {
  KVORMatrixOfKVORWeightPoint3D derivatives(size, size);
  for (int k = 0; k < size; ++k) {
    for (int l = 0; l < size; ++l) {
      // w·S = 3·exp(1.5u − v)·`kPoint`, so each u derivative brings a factor 1.5 and each v
      // derivative a factor −1.
      double const product = 3 * std::pow(1.5, k) * std::pow(-1, l) * std::exp(1.5 * u - v);
      derivatives.elem(k, l) = {product * kPoint, 3 * std::pow(0.5, k) * std::exp(u / 2 + v),
                                false};
    }
  }
  return derivatives;
}

TEST(Frame, DividesOutTheWeightOnTheTriangleOfKnownOrders) {
  constexpr int kSize = 5;
  Gk_Flat3 frame = dirtyFrame(kSize);
  // One entry can stand for all that must stay untouched only because `dirtyFrame` fills them
  // alike.
  KVORPoint3D const untouched = frame.elem(0, 0);
  frame.extractDeriv(exponentialPatch(kSize, 0.3, 0.4));
  for (int k = 0; k < kSize; ++k) {
    for (int l = 0; l < kSize; ++l) {
      KVORPoint3D const expected = std::pow(-2, l) * std::exp(-0.5) * kPoint;
      EXPECT_TRUE(isNear(frame.elem(k, l), k + l < kSize ? expected : untouched)) << k << ' ' << l;
    }
  }
}

TEST(Frame, ThatIsTooSmallReportsAndTakesWhatFits) {
  Gk_Flat3 frame(2);
  frame.extractDeriv(exponentialPatch(4, 0, 0));
  EXPECT_TRUE(reported({"gk_surfdir:137", "gk_surfdir:138"}));
  // Order (1, 1) is still known, since the derivatives given reach further than the frame does.
  EXPECT_TRUE(isNear(frame.elem(1, 1), -2 * kPoint));
}

TEST(Frame, DumpsItsRowsAndItsStoredNormal) {
  Gk_Flat3 const frame(kPoint, kDu, kDv);
  std::string const gap = dumped(KVORStreamFormatter::separator());
  // The stored normal prints as zero because dumping does not compute it.
  EXPECT_EQ(dumped(frame), "Gk_Flat3 : 2\n  (1, 2, 3)" + gap + "(1, 3, 0)" + gap + "\n  (2, 0, 0)" +
                               gap + "(0, 0, 0)" + gap + "\n  Normal: (0, 0, 0)\n");
}

TEST(Pole, HoldsItsSegmentWithinATolerancePerDirection) {
  struct Case {
    KVORPoint2D start, end, uv;
    bool alongU, element;
  };
  // The tolerance is 0.1 in u and 0.01 in v, also past the ends: 6.09 is within, 5.02 is not. A
  // segment of no length counts as not running along u.
  Case const cases[] = {
      {{0, 1}, {6, 1}, {3, 1.009}, true, true},     {{0, 1}, {6, 1}, {3, 1.02}, true, false},
      {{6, 1}, {0, 1}, {6.09, 1}, true, true},      {{6, 1}, {0, 1}, {-0.2, 1}, true, false},
      {{2, 5}, {2, -1}, {2.09, 0}, false, true},    {{2, 5}, {2, -1}, {2, 5.02}, false, false},
      {{2, 5}, {2, 5}, {2.09, 5.009}, false, true}, {{2, 5}, {2, 5}, {2.2, 5}, false, false},
  };
  for (Case const& c : cases) {
    Gk_SurfacePole const pole(kPoint, c.start, c.end);
    EXPECT_EQ(pole.runsAlongU(), c.alongU) << c.uv;
    EXPECT_EQ(pole.isElement(c.uv, {0.1, 0.01}), c.element) << c.uv;
  }
}

TEST(Pole, ReportsASlantingSegment) {
  EXPECT_TRUE(Gk_SurfacePole(kPoint, {0, 0}, {1, 1}).runsAlongU());
  EXPECT_FALSE(Gk_SurfacePole(kPoint, {0, 0}, {Gk_Def::FuzzSnap, 1}).runsAlongU());
  EXPECT_TRUE(reported({"gk_surfpole:31", "gk_surfpole:33"}));
}

}  // namespace
