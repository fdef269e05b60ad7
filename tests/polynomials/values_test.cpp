/*
 * Checks vectors of run-time dimension, control-point tables, shared tolerances, integer functions
 * and the intersection of 3D lines. Several tests pass bad input on purpose, then compare both the
 * value returned and the places reported. The tolerances outlive a test, so the one that changes
 * them also restores them.
 */
#include <norbel/polynomials/vave_util_module.h>

#include <algorithm>
#include <climits>

#include "arcs.h"
#include "support/matchers.h"
#include "support/reports.h"

namespace {

TEST(VavePoint, CopiesAndMovesAreIndependentOnAndOffTheHeap) {
  ControlPoints const samples = {pt({}), pt({1, 2}), pt({1, 2, 3, 4}), pt({1, 2, 3, 4, 5})};
  for (VAVE_Point const& source : samples) {
    // Taking target by value gives each round a fresh copy, so assignment meets each pairing of
    // the dimensions 0, 2, 4 and 5, equal ones included.
    for (VAVE_Point target : samples) {
      auto original = std::make_unique<VAVE_Point>(source);
      target = *original;
      // Assigning through the alias is a self-assignment, which must leave the coordinates whole.
      VAVE_Point const& alias = target;
      target = alias;
      VAVE_Point const moved = std::move(*original);
      original->setDim(6);
      EXPECT_EQ(original->Length(), 0.0);
      // Destroying the source before the comparisons exposes any storage that target or moved
      // still shares with it.
      original.reset();
      EXPECT_TRUE(isNear(target, source, 0.0));
      EXPECT_TRUE(isNear(moved, source, 0.0));
      EXPECT_EQ(target.m_pCoords == nullptr, source.m_Dim == 0);
    }
  }
}

TEST(VavePoint, DoesVectorArithmetic) {
  VAVE_Point a = pt({1, 2, 3});
  VAVE_Point const b = KVORPoint3D(-2, 0.5, 4);
  EXPECT_EQ(a * b, 11.0);
  EXPECT_TRUE(isNear(VAVE_Point::VectorProduct(a, b).getGkPt3(), KVORPoint3D(6.5, -10, 4.5)));
  EXPECT_EQ(dumped(2 * a - b / 2), "3\t3.75\t4\t");
  EXPECT_EQ(dumped((a += b) -= 3 * b), "5\t1\t-5\t");

  VAVE_Point flat = KVORPoint2D(3, 4), zero(2);
  flat.Normalize();
  zero.Normalize();
  EXPECT_TRUE(isNear(flat.getGkPt2(), KVORPoint2D(0.6, 0.8)));
  EXPECT_EQ(zero.Length(), 0.0);
  // Lengths cannot be negative, so a zero sum means both conversions to the wrong dimension gave a
  // zero vector.
  EXPECT_EQ(flat.getGkPt3().Length() + b.getGkPt2().Length(), 0.0);
  EXPECT_TRUE(pt({1, 2}) == pt({1, 2 + 5e-7}));
  EXPECT_TRUE(pt({1, 2}) != pt({1, 2 + 2e-6}));
}

TEST(VavePoint, ReportsWrongDimensionsAndStaysInsideItsArray) {
  VAVE_Point wide = pt({1, 2, 3, 4, 5, 6});
  VAVE_Point const narrow = pt({1, 1, 1, 1, 1});
  EXPECT_EQ((wide + narrow)[5], 6.0);
  EXPECT_EQ((wide - narrow)[0], 0.0);
  EXPECT_EQ(wide * narrow, 15.0);
  EXPECT_TRUE(reported({"vave_utilities:178", "vave_utilities:165", "vave_utilities:190"}));
  wide += narrow;
  wide -= narrow;
  wide[6] = 9.0;
  EXPECT_EQ(narrow[-1], 0.0);
  EXPECT_TRUE(isNear(VAVE_Point::VectorProduct(pt({1}), pt({0, 1})), pt({0, 0, 1})));
  EXPECT_TRUE(reported({"vave_utilities:282", "vave_utilities:271", "vave_utilities:240",
                        "vave_utilities:247", "vave_utilities:151", "vave_utilities:152"}));
  // Adding and subtracting narrow cancel out, and the 9 written at index 6, one past the last,
  // must not have reached a coordinate.
  EXPECT_TRUE(isNear(wide, pt({1, 2, 3, 4, 5, 6})));
}

TEST(VaveTables, CopyTheirValuesAndRefuseOtherDimensions) {
  double const values[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  VAVE_Bez_CntrPts bezier(2, 2, values);
  EXPECT_FALSE(bezier.SetIthCtrlPt(pt({0, 0, 0}), 1));
  EXPECT_TRUE(bezier.SetIthCtrlPt(pt({-1, -2}), 2));
  EXPECT_EQ(controlPointsOf(bezier), (ControlPoints{pt({1, 2}), pt({3, 4}), pt({-1, -2})}));
  EXPECT_EQ(VAVE_Bez_CntrMat(1, 2, 2, values).m_pCntrPts[11], 12.0);

  VAVE_UVBox const box(0, 1, 2, 3);
  EXPECT_EQ(box.m_UInterval.m_High, 2.0);
  EXPECT_EQ(box.m_VInterval.m_Low, 1.0);
}

TEST(VaveShared, EachResetRestoresItsOwnValue) {
  for (auto restoreBoth : {VAVE_Shared::StartEngine, VAVE_Shared::StopEngine}) {
    VAVE_Shared::SetTol(0.5);
    VAVE_Shared::SetZero(0.1);
    VAVE_Shared::ResetZero();
    EXPECT_EQ(VAVE_Shared::GetTol(), 0.5);
    EXPECT_EQ(VAVE_Shared::GetZero(), 1e-5);
    VAVE_Shared::SetZero(0.1);
    // The arc is 0.05 long, under the zero of 0.1 but far over the restored 1e-5.
    EXPECT_TRUE(bezierArc({pt({0}), pt({0.05})}).IsDegenerate());
    restoreBoth();
    EXPECT_FALSE(bezierArc({pt({0}), pt({0.05})}).IsDegenerate());
    EXPECT_EQ(VAVE_Shared::GetTol(), 1e-3);
  }
}

TEST(IntegerFunctions, AreExactWhileTheyFitAndThenSaturate) {
  for (int n = 0; n <= 60; ++n) {
    long long exact = 1;
    // Multiplying before dividing keeps each step whole, since the product is (r + 1) times the
    // next coefficient. The largest, near 3.5e18, still fits a long long.
    for (int r = 0; r <= n; exact = exact * (n - r) / (r + 1), ++r) {
      ASSERT_EQ(nCr(n, r), std::min<long long>(exact, INT_MAX)) << n << " choose " << r;
    }
  }
  EXPECT_EQ(nCr(INT_MAX, INT_MAX / 2), INT_MAX);
  EXPECT_EQ(fact(0), 1);
  EXPECT_EQ(fact(12), 479001600);
  EXPECT_EQ(fact(INT_MAX), INT_MAX);
  // With k = 3 the product is 5·4·3 = 60; past n it must be 0, although 20! alone overflows an
  // int.
  for (auto [n, k, expected] : {std::array{5, 0, 1}, {5, -2, 5}, {5, 3, 60}, {20, 21, 0}}) {
    EXPECT_EQ(deriv_fact(n, k), expected);
  }

  EXPECT_EQ(nCr(5, -1), 0);
  EXPECT_EQ(nCr(3, 5), 0);
  EXPECT_EQ(fact(-1), 0);
  EXPECT_TRUE(reported({"vave_util_module:146", "vave_util_module:158"}));
}

TEST(Intersect3DLines, FindsCrossingsAndRefusesSkewAndParallelLines) {
  std::pair<VAVE_Point, VAVE_Point> const directions[] = {{pt({1, 0, 0}), pt({0, 1, 0})},
                                                          {pt({1, 0, 0}), pt({1, 1, 0})},
                                                          {pt({0.6, 0.8, 0}), pt({0, 0, -1})},
                                                          {pt({2, -3, 5}), pt({0.5, 7, 1})}};
  VAVE_Point const crossing = pt({1, -2, 3});
  // The axes must start sorted for next_permutation to visit all six orders, which moves the zero
  // components through the coordinates.
  int axes[] = {0, 1, 2};
  do {
    auto const permuted = [&](VAVE_Point const& v) {
      return pt({v[axes[0]], v[axes[1]], v[axes[2]]});
    };
    for (auto const& [first, second] : directions) {
      VAVE_Point const d = permuted(first), e = permuted(second);
      SCOPED_TRACE(testing::Message() << d << " and " << e);
      // p + 1.5·d and q - 0.25·e are both the crossing, hence the expected s and t.
      VAVE_Point const p = crossing - 1.5 * d, q = crossing + 0.25 * e;
      VAVE_Point x(3);
      double s = 9, t = 9;
      ASSERT_TRUE(Intersect3DLines(p, d, q, e, &s, &t, &x));
      EXPECT_TRUE(isNear(pt({s, t}), pt({1.5, -0.25})));
      EXPECT_TRUE(Intersect3DLines(p, d, q, e, &s, &t, nullptr));

      EXPECT_FALSE(Intersect3DLines(p, d, q + VAVE_Point::VectorProduct(d, e), e, &s, &t, &x));
      EXPECT_TRUE(s == 0.0 && t == 0.0);
      EXPECT_FALSE(Intersect3DLines(p, d, q, -3 * d, &s, &t, &x));
      // x still holds the point from the successful call, so refusals must leave it alone, unlike
      // s and t.
      EXPECT_TRUE(isNear(x, crossing));
    }
  } while (std::next_permutation(axes, axes + 3));

  double s, t;
  VAVE_Point const origin(3), nearlyX = pt({std::cos(1e-3), std::sin(1e-3), 0});
  // These lines do meet at the origin, yet 1e-3 rad apart they must count as parallel.
  EXPECT_FALSE(Intersect3DLines(origin, pt({1, 0, 0}), origin, nearlyX, &s, &t, nullptr));
}

}  // namespace
