#include <norbel/base/gk_domain.h>

#include <limits>
#include <vector>

#include "support/matchers.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Func, ComparisonsIncludeTheToleranceAndRefuseNaN) {
  EXPECT_TRUE(Gk_Func::equal(1.0, 1.5, 0.5));
  EXPECT_TRUE(Gk_Func::lesseq(1.5, 1.0, 0.5));
  EXPECT_FALSE(Gk_Func::equal(kNaN, kNaN, 1.0));
  EXPECT_FALSE(Gk_Func::lesseq(kNaN, 0.0, 1.0));
  EXPECT_EQ(Gk_Func::atan2(0.0, -0.0), 0.0);
}

TEST(Func, BinomialsArePascalsTriangle) {
  std::vector<std::uint64_t> row{1};
  for (int n = 1; n <= 67; ++n) {
    row.push_back(0);
    for (int k = n; k > 0; --k) row[k] += row[k - 1];
    for (int k = 0; k <= n; ++k) ASSERT_EQ(Gk_Func::binCoeff(n, k), static_cast<double>(row[k]));
  }
  EXPECT_NEAR(Gk_Func::binCoeff(100, 50) / 1.008913445455642e29, 1.0, 1e-14);
  EXPECT_EQ(Gk_Func::binCoeff(3, 4), 0.0);
}

TEST(Func, ConvexRatioFindsTheCartesianFraction) {
  KVORWeightPoint2D const a({0, 0}, 2.0, true);
  KVORWeightPoint2D const b({1, 0}, 5.0, true);
  double const s = Gk_Func::projectConvexRatio(0.3, 2.0, 5.0);
  EXPECT_TRUE(isNear(((1 - s) * a + s * b).GetCoords(), {0.3, 0}));
  EXPECT_EQ(Gk_Func::projectConvexRatio(0.5, 1.0, -1.0), 0.5);
}

TEST(LinMap, ComposesInEitherOrderAndWithItself) {
  Gk_LinMap const a(2, 1);
  Gk_LinMap const b(-3, 5);
  Gk_LinMap aAfterB = a, bAfterA = a, twice = a;
  aAfterB.compose(b, false);
  bAfterA.compose(b, true);
  twice.compose(twice, true);
  EXPECT_EQ(aAfterB.apply(7), a.apply(b.apply(7)));
  EXPECT_EQ(bAfterA.apply(7), b.apply(a.apply(7)));
  EXPECT_EQ(twice.apply(7), 31);
  EXPECT_EQ(a.inverse().apply(15), 7);
}

TEST(LinMap, ANegatedIdentityKeepsItsFlag) {
  Gk_LinMap map;
  map.negate();
  EXPECT_TRUE(map.isIdentity() && map.isReversed());
  EXPECT_FALSE(Gk_LinMap(1, 1e-300).isIdentity());
}

TEST(Domain, TheEmptyOneContainsNothingAndStaysEmpty) {
  Gk_Domain empty(Gk_Domain::kEmpty, 1, 2, 0.1);
  EXPECT_FALSE(empty.isContained(0.0));
  EXPECT_TRUE(empty.isDegenerate());
  EXPECT_EQ(empty.length(), 0.0);
  empty.apply({2, 5});
  EXPECT_TRUE(isNear(-empty, {}));
  EXPECT_TRUE(isNear(Gk_Domain(-1, 1).intersection(empty), {}));
  EXPECT_FALSE(Gk_Domain(3, 4).extend(empty));
}

TEST(Domain, ExtendsExactlyWithoutKeepingZero) {
  Gk_Domain domain;
  EXPECT_TRUE(domain.extend(5.0));
  EXPECT_TRUE(isNear(domain, {5, 5}, 0));
  EXPECT_TRUE(domain.extend(5.0 + 1e-14));
  EXPECT_TRUE(domain.extend(Gk_Domain(3, 4)));
  EXPECT_FALSE(domain.extend(4.5));
  EXPECT_TRUE(isNear(domain, {3, 5.0 + 1e-14}, 0));
}

TEST(Domain, TestsUseItsOwnTolerance) {
  Gk_Domain const domain(1, 3, 0.25);
  EXPECT_TRUE(domain.isContained(3.25) && domain.isHigh(3.25) && !domain.isAbove(3.25));
  EXPECT_TRUE(!domain.isContained(0.7) && domain.isBelow(0.7) && !domain.isBoundary(0.7));
  EXPECT_FALSE(domain.isContained(kNaN));
  EXPECT_TRUE(domain.isContained(Gk_Domain(2, 3.2)));
  EXPECT_TRUE(domain.isInside(Gk_Domain(1.2, 9)));
  EXPECT_FALSE(domain.isInside(Gk_Domain(2, 3)));
  EXPECT_TRUE(domain.isSame({1.2, 3}, -1));
  EXPECT_FALSE(domain.isSame({1.2, 3}, 0.1));
}

TEST(Domain, FoldsByTheFewestWholeLengths) {
  Gk_Domain const domain(1, 3);
  for (auto [t, folded] : {std::pair{3.0, 3.0}, {3.5, 1.5}, {-4.5, 1.5}, {7.0, 3.0}, {-3.0, 1.0}}) {
    EXPECT_EQ(domain.principalParam(t), folded) << t;
  }
  EXPECT_TRUE(domain.isContained(domain.principalParam(1e300)));
  EXPECT_EQ(Gk_Domain(2, 2).principalParam(9), 9);
}

TEST(Domain, MapsAndIntersects) {
  Gk_Domain domain(0.2, 0.9);
  EXPECT_EQ(domain.locate(1.0), 0.9);
  domain.apply(domain.mapTo({4, 6}));
  EXPECT_TRUE(isNear(domain, {4, 6}));
  domain.apply({-2, 1});
  EXPECT_TRUE(isNear(domain, {-11, -7}));
  EXPECT_TRUE(isNear(domain.intersection({-8, 0}), {-8, -7}));
  EXPECT_TRUE(isNear(domain.intersection({-6, 0}), {}));
}

}  // namespace
