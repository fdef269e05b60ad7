/*
 * Checks how Gk_SnapSys pulls positions, unit vectors and points onto nearby targets within its
 * two tolerances, and that each call returns whether it snapped.
 */
#include <norbel/surfaces/gk_snapsys.h>

#include <gtest/gtest.h>

#include <cmath>

#include "support/matchers.h"

namespace {

TEST(SnapSystem, ControlsBothDimensionsWithItsOwnValues) {
  Gk_SnapSys const system(0.01, 0.001, false);
  auto const check = [](auto const& controller) {
    EXPECT_EQ(controller.getPosTol(), 0.01);
    EXPECT_EQ(controller.getVecTol(), 0.001);
    EXPECT_FALSE(controller.isOrthoSnap());
  };
  check(static_cast<KVORSnapController2D const&>(system));
  check(static_cast<KVORSnapController3D const&>(system));

  // Only 0.009 from the target, within the 0.01 for positions.
  KVORPoint2D point(1.009, 2);
  EXPECT_TRUE(system.snapPos({1, 2}, &point));
}

TEST(SnapSystem, SnapsVectorsToAxesAndDiagonalsOfAnySign) {
  Gk_SnapSys system(0.1, 1e-3, false);
  KVORPoint3D const directions[] = {{-1, 0, 0}, {0, 1, 0},  {0, 0, -1}, {1, -1, 0},
                                    {0, 1, 1},  {-1, 0, 1}, {1, 1, -1}};
  for (KVORPoint3D const& direction : directions) {
    // Each coordinate is off by less than the vector tolerance of 1e-3, yet the result must equal
    // the direction exactly.
    KVORPoint3D vector = direction.Normalize() + KVORPoint3D(4e-4, -2e-4, 9e-4);
    EXPECT_TRUE(system.snapUnitVector(&vector));
    EXPECT_EQ(vector, direction.Normalize());
  }
}

TEST(SnapSystem, MakesVectorsOrthogonalOnlyWhenAsked) {
  for (bool const ortho : {false, true}) {
    // Near no axis or diagonal, so only the orthogonal option can clear the 1e-7.
    KVORPoint3D vector(1e-7, 0.6, 0.8);
    EXPECT_EQ(Gk_SnapSys(0.1, 1e-3, ortho).snapUnitVector(&vector), ortho);
    EXPECT_EQ(vector, KVORPoint3D(ortho ? 0 : 1e-7, 0.6, 0.8));
  }
}

TEST(SnapSystem, TriesPushedSnappersBeforeTheOrigin) {
  Gk_SnapSys system(0.1, 1e-3, true);
  KVORPoint3D point(0.05, 0, 0.15);
  system.pushSnapper(nullptr);
  EXPECT_FALSE(system.snapPoint(&point));
  EXPECT_EQ(point, KVORPoint3D(0.05, 0, 0.15));

  // The point is 0.158 from the origin, too far for 0.1, but 0.086 from this snapper. Once there
  // it is 0.08 from the origin, which then takes it.
  system.pushSnapper(new KVORPointSnapper3D({0, 0, 0.08}));
  EXPECT_TRUE(system.snapPoint(&point));
  EXPECT_EQ(point, KVORPoint3D());
}

}  // namespace
