/*
 * Checks the arithmetic on curve parameters: tolerant comparisons, the arc tangent, binomial
 * coefficients, the ratio between weighted points, linear maps and domains. The arc tangent is
 * tried in two ways. A grid with zeros, infinities and NaN demands the same bits as std::atan2,
 * while the pairs from anglePairs are measured by ulpsFrom and also compare the results with and
 * without fused steps.
 */
#include <norbel/base/arc_tangent.h>
#include <norbel/base/gk_domain.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "support/matchers.h"
#include "support/random.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Func, ComparisonsIncludeTheToleranceAndRefuseNaN) {
  EXPECT_TRUE(Gk_Func::equal(1.0, 1.5, 0.5));
  EXPECT_TRUE(Gk_Func::lesseq(1.5, 1.0, 0.5));
  EXPECT_FALSE(Gk_Func::equal(kNaN, kNaN, 1.0));
  EXPECT_FALSE(Gk_Func::lesseq(kNaN, 0.0, 1.0));
  // For these arguments std::atan2 gives pi; this function has to give zero.
  EXPECT_EQ(Gk_Func::atan2(0.0, -0.0), 0.0);
}

// Compares the bits, so that 0.0 and -0.0 differ, which == would let pass.
bool isSame(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

/// The angles whose value the standard fixes exactly, sign of zero included.
TEST(ArcTangent, GivesTheStandardAnswerAtZerosInfinitiesAndNaN) {
  double const inf = std::numeric_limits<double>::infinity();
  double const tiny = std::numeric_limits<double>::denorm_min();
  double const huge = std::numeric_limits<double>::max();
  std::vector<double> const sides{0.0, tiny, 1.0, 0x1p-1000, 0x1p1000, huge, inf, kNaN};
  for (double const y : sides) {
    for (double const x : sides) {
      for (double const ySign : {1.0, -1.0}) {
        for (double const xSign : {1.0, -1.0}) {
          double const b = std::copysign(y, ySign);
          double const a = std::copysign(x, xSign);
          // Bits are compared where a side is zero, infinite or NaN, where the sides are equal, or
          // where y is the smallest subnormal. A pair such as 1.0 and 0x1p1000 is skipped.
          bool const isExact = y == x || y == 0.0 || x == 0.0 || std::isinf(y) || std::isinf(x) ||
                               y == tiny || std::isnan(y) || std::isnan(x);
          if (!isExact) continue;
          SCOPED_TRACE(testing::Message() << b << ", " << a);
          double const angle = norbel::arcTangent(b, a);
          if (std::isnan(y) || std::isnan(x)) {
            EXPECT_TRUE(std::isnan(angle));
          } else {
            EXPECT_TRUE(isSame(angle, std::atan2(b, a))) << angle;
          }
        }
      }
    }
  }
}

/// Pairs of every size and sign, crowded where the octants and the choice of quotient change.
std::vector<std::pair<double, double>> anglePairs() {
  Random random(27);
  std::vector<std::pair<double, double>> pairs;
  for (int i = 0; i < 100'000; ++i) pairs.emplace_back(random.real(-1, 1), random.real(-1, 1));
  for (double const share : {1.0, 0.5, 2.0}) {
    for (int i = 0; i < 20'000; ++i) {
      double const x = random.real(-1, 1);
      pairs.emplace_back(share * x * (1 + random.real(-1e-3, 1e-3)), x);
      pairs.emplace_back(share * x * (1 + random.real(-1e-12, 1e-12)), -x);
    }
  }
  for (int i = 0; i < 50'000; ++i) {
    // The exponents run from the smallest subnormal to the top of the range; a factor below one in
    // magnitude keeps even 2^1024 times it finite.
    pairs.emplace_back(std::ldexp(random.real(-1, 1), random.integer(-1074, 1024)),
                       std::ldexp(random.real(-1, 1), random.integer(-1074, 1024)));
    double const x = std::ldexp(random.real(-1, 1), random.integer(-1074, 1024));
    pairs.emplace_back(x * std::ldexp(random.real(-1, 1), -random.integer(0, 70)), x);
  }
  return pairs;
}

/// Distance in units in the last place of `exact` rounded.
double ulpsFrom(double value, long double exact) {
  double const rounded = static_cast<double>(exact);
  // The step from the rounded magnitude to the next double above it. At 1.0 it is 2^-52, and it is
  // positive even at zero, so the division below is defined.
  double const ulp = std::nextafter(std::abs(rounded), std::numeric_limits<double>::infinity()) -
                     std::abs(rounded);
  return static_cast<double>(std::abs(static_cast<long double>(value) - exact) / ulp);
}

TEST(ArcTangent, IsWithinAnUlpOfTheExactAngleAndTwoOfTheStandardOneOnEveryMachine) {
  double worstExact = 0.0;
  double worstStandard = 0.0;
  int unlike = 0;
  bool const canFuse = norbel::arc_tangent::canFuse();
  for (auto const& [y, x] : anglePairs()) {
    double const angle = norbel::arcTangent(y, x);
    double const plain = norbel::arc_tangent::plain(y, x);
    if (!isSame(angle, plain) || (canFuse && !isSame(plain, norbel::arc_tangent::fused(y, x)))) {
      ++unlike;
    }
    worstStandard = std::max(worstStandard, ulpsFrom(angle, std::atan2(y, x)));
    // Where long double is no wider than double, its atan2 is no better a reference, and
    // worstExact stays 0.
    if constexpr (std::numeric_limits<long double>::digits >= 64) {
      worstExact = std::max(worstExact, ulpsFrom(angle, std::atan2(static_cast<long double>(y),
                                                                   static_cast<long double>(x))));
    }
  }
  EXPECT_LE(worstStandard, 2.0);
  EXPECT_LE(worstExact, 1.0);
  EXPECT_EQ(unlike, 0) << "the builds with and without fused steps differ";
}

TEST(Func, BinomialsArePascalsTriangle) {
  std::vector<std::uint64_t> row{1};
  // C(67, 33) is about 1.42e19 and still fits 64 bits, while C(68, 34) does not, so the integer
  // rows end at 67.
  for (int n = 1; n <= 67; ++n) {
    row.push_back(0);
    // k runs downwards so that row[k - 1] still holds the row before: {1, 2, 1, 0} becomes {1, 3,
    // 3, 1}.
    for (int k = n; k > 0; --k) row[k] += row[k - 1];
    for (int k = 0; k <= n; ++k) ASSERT_EQ(Gk_Func::binCoeff(n, k), static_cast<double>(row[k]));
  }
  EXPECT_NEAR(Gk_Func::binCoeff(100, 50) / 1.008913445455642e29, 1.0, 1e-14);
  EXPECT_EQ(Gk_Func::binCoeff(3, 4), 0.0);
}

TEST(Func, ConvexRatioFindsTheCartesianFraction) {
  KVORWeightPoint2D const a({0, 0}, 2.0, true);
  KVORWeightPoint2D const b({1, 0}, 5.0, true);
  // With weights 2 and 5, s is 0.6 / 4.1, about 0.146: 5s / (2(1 - s) + 5s) is then 0.3.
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
  // The argument is the object itself, so its old factors must be read before they are
  // overwritten: 2 * 15 + 1 = 31.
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
  // The result tells whether the domain grew, and growth by 1e-14 counts; 4.5 below already lies
  // inside and gives false.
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
  // isInside asks the reverse of isContained: [1, 3] lies in [1.2, 9] because 1 is not below 1.2 -
  // 0.25 = 0.95.
  EXPECT_TRUE(domain.isInside(Gk_Domain(1.2, 9)));
  EXPECT_FALSE(domain.isInside(Gk_Domain(2, 3)));
  EXPECT_TRUE(domain.isSame({1.2, 3}, -1));
  EXPECT_FALSE(domain.isSame({1.2, 3}, 0.1));
}

TEST(Domain, FoldsByTheFewestWholeLengths) {
  Gk_Domain const domain(1, 3);
  // The length is 2. From 7.0 two lengths reach 3.0 and three reach 1.0, so the fold stops at 3.0;
  // -3.0 stops at 1.0 for the same reason.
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
  // A negative factor swaps the ends: -2 * 4 + 1 = -7 and -2 * 6 + 1 = -11 come out as [-11, -7].
  domain.apply({-2, 1});
  EXPECT_TRUE(isNear(domain, {-11, -7}));
  EXPECT_TRUE(isNear(domain.intersection({-8, 0}), {-8, -7}));
  EXPECT_TRUE(isNear(domain.intersection({-6, 0}), {}));
}

}  // namespace
