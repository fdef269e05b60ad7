/*
 * Holds points, derivatives and basis functions against de Boor's algorithm or against values
 * worked out by hand. The curve tests go through expectAllDerivativesMatch or call the reference
 * themselves, while the BasisFunction tests query the knots alone. Several tests also compare the
 * breaks before and after, because a query must leave the knots as they were. Throughout, a break
 * of multiplicity equal to the degree clamps an end, and parameters are taken on, near and beyond
 * the breaks.
 */
#include <norbel/bspline/KVORBSplineDef.h>
#include <norbel/bspline/gk_basisfunction.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/matchers.h"
#include "support/random.h"
#include "support/splines.h"

using namespace norbel;

namespace {

std::vector<double> listed(KVORDynamicArray<double> const& array) {
  return {array.begin(), array.end()};
}

// Compares the point and the derivatives at t with the reference. A failed ASSERT leaves only this
// helper, so the calling test goes on with its next parameter.
template <class Kind>
void expectAllDerivativesMatch(BSplineDef<Kind> const& curve, double t) {
  SCOPED_TRACE(t);
  int const p = curve.degree();
  EXPECT_TRUE(isNear(curve.eval(t), deBoor(curve, t)));
  // Order p + 2 asks for two derivatives above the degree, and those must equal the reference
  // exactly, hence the zero tolerance below.
  for (int order : {0, 1, p + 2}) {
    auto const derivatives = curve.evalDeriv(t, order);
    ASSERT_EQ(derivatives.size(), order + 1);
    for (int d = 0; d <= order; ++d) {
      auto const expected = deBoor(curve, t, d);
      double const tol = d > p ? 0.0 : 1e-12 * std::max(1.0, expected.Length());
      EXPECT_TRUE(isNear(derivatives[d], expected, tol)) << "order " << d;
    }
  }
}

template <class Kind>
class Evaluation : public testing::Test {};
using CurveKinds = testing::Types<Weighted2D, Weighted3D>;
TYPED_TEST_SUITE(Evaluation, CurveKinds, );

TYPED_TEST(Evaluation, MatchesDeBoorInsideAndJustOutsideTheDomain) {
  for (auto const& [name, curve] : sampleSplines<TypeParam>()) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(isConsistent(curve));
    // The margin of 0.05 makes the end spans answer beyond the domain, where their polynomials
    // continue.
    Gk_Domain const wider(curve.domain().low() - 0.05, curve.domain().high() + 0.05);
    for (double t : sampleParameters(curve.knots(), wider, 2)) expectAllDerivativesMatch(curve, t);
  }
}

TYPED_TEST(Evaluation, AdjustErrorMovesThePointAndKeepsASeamClosed) {
  Random random;
  for (auto const& [name, sample] : sampleSplines<TypeParam>()) {
    Gk_Domain const domain = sample.domain();
    for (double fraction : {0.0, 0.03, 0.5, 0.98, 1.0}) {
      SCOPED_TRACE(name + " at " + std::to_string(fraction));
      double const t = domain.locate(fraction);
      typename TypeParam::Element const offset(random.point<TypeParam::kDimension>(0.05), 0.01,
                                               false);
      auto curve = sample.Copy();
      curve.adjustError(t, offset);

      EXPECT_TRUE(isNear(deBoor(curve, t), deBoor(sample, t) + offset));
      // On a closed curve the control points one period apart stand for the same point, so moving
      // one without its partner would open the seam.
      if (!curve.isPeriodic()) continue;
      EXPECT_TRUE(isNear(pointOn(curve, domain.low()), pointOn(curve, domain.high())));
      for (int i = 0, n = curve.knots().pointPeriod(); i + n < curve.controlPoints().size(); ++i) {
        EXPECT_LT(curve.controlPoint(i).DistanceTo(curve.controlPoint(i + n)), 1e-12);
      }
    }
  }
}

TEST(Evaluation, AdjustErrorMovesEachPointInProportionToItsBasisValue) {
  auto const before = splineOn<Weighted3D>(uniformKnots(3, 0, 8), false);
  auto after = before.Copy();
  KVORWeightPoint3D const offset({1, -2, 3}, 0, false);
  after.adjustError(4.0, offset);

  // At a simple uniform knot the values are (1, 4, 1) / 6, whose squares add up to 1/2.
  double const shares[] = {0, 0, 1.0 / 3, 4.0 / 3, 1.0 / 3, 0, 0};
  // Each share is the basis value over the sum of squares: (1/6) / (1/2) = 1/3 and (4/6) / (1/2) =
  // 4/3. Weighted by the basis values again they give 1/18 + 16/18 + 1/18 = 1, so the curve point
  // moves by the whole offset.
  for (int i = 0; i < 7; ++i) {
    EXPECT_TRUE(isNear(after.controlPoint(i) - before.controlPoint(i), shares[i] * offset)) << i;
  }
}

TEST(Evaluation, ClampedEndsAreTheEndControlPointsExactly) {
  for (auto const& [name, curve] : sampleCurves()) {
    if (!curve.isClampedEnds()) continue;
    // Equality is exact here, with no tolerance: a blend that rounds would not do.
    EXPECT_EQ(curve.eval(curve.domain().low()), curve.controlPoints().front()) << name;
    EXPECT_EQ(curve.eval(curve.domain().high()), curve.controlPoints().back()) << name;
  }
}

TEST(Evaluation, AnswersForTItselfNearABreakAndMovesNoBreak) {
  // A crease at 0.4: on either side within the knot tolerance the point and the tangent are those
  // of the span that holds t. Beyond an end by less than the tolerance they are those at the end.
  Gk_Partition const knots = knotsOf(2, {{0, 2}, {0.4, 2}, {1, 2}});
  KVORBSplineDef3D const curve = splineOn<Weighted3D>(knots, true);
  for (double step : {0.1, -0.5, 0.99, -0.99}) {
    double const t = 0.4 + step * knots.tolerance();
    EXPECT_TRUE(isNear(curve.eval(t), deBoor(curve, t), 1e-14)) << step;
    // The tangent is the sharper test, since it may jump at the crease while the point is
    // continuous there.
    EXPECT_TRUE(isNear(curve.evalDeriv(t, 1)[1], deBoor(curve, t, 1), 1e-12)) << step;
    EXPECT_EQ(knots.value(1), 0.4);
  }
  EXPECT_EQ(curve.eval(-0.5 * knots.tolerance()), curve.eval(0.0));
  EXPECT_EQ(curve.eval(1.0 + 0.5 * knots.tolerance()), curve.eval(1.0));
  // Two tolerances out, the end no longer holds t, and the end span continues.
  EXPECT_NE(curve.eval(1.0 + 2 * knots.tolerance()), curve.eval(1.0));
}

TEST(Evaluation, CopesWithOddButLegalKnots) {
  std::pair<char const*, Gk_Partition> const cases[] = {
      {"one value as several breaks",
       knotsOf(2, {{0, 1}, {0, 2}, {0.5, 1}, {0.5, 1}, {1, 1}, {1, 2}})},
      {"breaks without knots", knotsOf(1, {{0, 1}, {0.25, 0}, {0.5, 1}, {0.75, 0}, {1, 1}})},
      {"a jump", knotsOf(2, {{0, 2}, {0.5, 3}, {1, 2}})},
  };
  for (auto const& [name, knots] : cases) {
    SCOPED_TRACE(name);
    auto const curve = splineOn<Weighted3D>(knots, true);
    // Steps of 1/8 from -0.125 to 1.125 land on every break of the three cases, such as i = 2 on
    // the empty break at 0.25 and i = 4 on the jump at 0.5, and once beyond each end.
    for (int i = -1; i <= 9; ++i) expectAllDerivativesMatch(curve, i / 8.0);
  }
}

TEST(Evaluation, HandlesADegreeBeyondTheStackScratch) {
  auto const curve = splineOn<Weighted3D>(knotsOf(40, {{0, 40}, {0.4, 1}, {1, 40}}), true);
  KVORWeightPoint3D derivatives[3];
  // The array's length sets the highest order, here 2. A negative order, as at the end of this
  // test, gives an empty result.
  curve.evalDeriv(0.3, derivatives);
  for (int d = 0; d < 3; ++d) {
    KVORWeightPoint3D const expected = deBoor(curve, 0.3, d);
    EXPECT_TRUE(isNear(derivatives[d], expected, 1e-12 * expected.Length()));
  }
  EXPECT_TRUE(curve.evalDeriv(0.3, -1).empty());
}

/// Knots of some thousands of spans, more than the first caches hold, uneven and with some breaks
/// repeated up to the degree; clamped or not.
Gk_Partition manyKnots(Random& random, int degree, bool clamped) {
  Gk_Partition knots(degree, Gk_Def::FuzzKnot);
  double at = random.real(-1, 1);
  knots.append(at, clamped ? degree : 1);
  for (int i = 0; i < 3000; ++i) {
    // About one step in ten may be as long as 1, while the others stay below 1e-3. The breaks thus
    // crowd in clusters, and a search that assumes even spacing would guess far off.
    at += random.integer(0, 9) == 0 ? random.real(1e-3, 1) : random.real(1e-7, 1e-3);
    knots.append(at, random.integer(0, 5) == 0 ? random.integer(1, degree) : 1);
  }
  knots.append(at + 0.5, clamped ? degree : 1);
  return knots;
}

TEST(Evaluation, FindsTheSpanAmongThousandsOfKnots) {
  Random random(16);
  for (int trial = 0; trial < 6; ++trial) {
    int const degree = 1 + trial % 4;
    // Trials 2 and 5 are unclamped, with degrees 3 and 2, so the domain starts some knots after
    // the first one.
    bool const clamped = trial % 3 != 2;
    SCOPED_TRACE(testing::Message() << "degree " << degree << (clamped ? ", clamped" : ""));
    Gk_Partition const knots = manyKnots(random, degree, clamped);
    KVORBSplineDef3D const curve = splineOn<Weighted3D>(knots, true);
    Gk_BasisFunction const basis(knots);
    std::vector<Gk_BreakPt> const before = breaksOf(knots);
    Gk_Domain const domain = knots.domain();

    std::vector<double> parameters = {domain.low() - 1, domain.high() + 1};
    double const tol = knots.tolerance();
    for (auto const& [value, multiplicity] : before) {
      // Half a tolerance falls within reach of the break and two tolerances fall outside it, on
      // both sides.
      for (double step : {-2.0, -0.5, 0.0, 0.5, 2.0}) parameters.push_back(value + step * tol);
      parameters.push_back(random.real(domain.low(), domain.high()));
    }
    for (std::size_t i = 0; i < parameters.size(); ++i) {
      double const t = parameters[i];
      SCOPED_TRACE(t);
      int k = -1;
      basis.basisFunctions(t, &k);
      // The basis functions and the partition must agree on the span, also for the two parameters
      // far outside the domain.
      ASSERT_EQ(k, knots.knotIndex(knots.findSpan(t)));
      // Each break adds six parameters and 101 shares no factor with 6, so the sampled ones pass
      // through all five offsets and the random parameter in turn.
      if (i % 101 != 0) continue;  // The reference copies all the knots.
      double const settled = answeredAt(knots, t);
      KVORWeightPoint3D const expected = deBoor(curve, settled);
      ASSERT_TRUE(isNear(curve.eval(t), expected, 1e-12 * expected.Length()));
      KVORWeightPoint3D derivatives[2];
      curve.evalDeriv(t, derivatives);
      KVORWeightPoint3D const tangent = deBoor(curve, settled, 1);
      ASSERT_TRUE(isNear(derivatives[1], tangent, 1e-12 * tangent.Length()));
    }
    EXPECT_EQ(breaksOf(knots), before) << "a query moved a break";
  }
}

TEST(BasisFunction, GivesTheBernsteinPolynomialsOnASingleSpan) {
  Gk_BasisFunction const basis(knotsOf(3, {{0, 3}, {1, 3}}));
  int k = -1;
  // These are (1, 3, 3, 1) / 8, which binary holds exactly. The index is 2, the last of the three
  // knots at 0, where the span begins.
  EXPECT_EQ(listed(basis.basisFunctions(0.5, &k)), (std::vector{0.125, 0.375, 0.375, 0.125}));
  EXPECT_EQ(k, 2);
  EXPECT_EQ(listed(basis.basisFunctions(1.0, nullptr)), (std::vector{0.0, 0.0, 0.0, 1.0}));

  double const expected[5][4] = {{0.125, 0.375, 0.375, 0.125},
                                 {-0.75, -0.75, 0.75, 0.75},
                                 {3, -3, -3, 3},
                                 {-6, 18, -18, 6},
                                 {0, 0, 0, 0}};
  // Row d holds the derivatives of order d. The rows from 1 on add up to zero because the
  // functions add up to 1, and row 4 is zero because it lies above the degree.
  KVORMatrixOfdouble const derivatives = basis.derivBasisFunctions(0.5, 4, nullptr);
  ASSERT_EQ(derivatives.uSize(), 5);
  ASSERT_EQ(derivatives.vSize(), 4);
  for (int d = 0; d < 5; ++d) {
    for (int i = 0; i < 4; ++i) EXPECT_EQ(derivatives.elem(d, i), expected[d][i]);
  }
}

TEST(BasisFunction, TakesTheSpanToTheRightAndStaysInTheDomain) {
  // The knots are 0, 1, 2, 3, 3, 5, 6, 6, and degree 3 makes the domain run from knot 2 to knot 5,
  // that is from 2 to 5. At t = 3 the span to the right starts at break 3, whose last knot is 4.
  // At t = 5 there is no span to the right within the domain, so the answer stays 3.
  Gk_BasisFunction const basis(knotsOf(3, {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {5, 1}, {6, 2}}));
  struct {
    double t;
    int span, knot;
  } const cases[] = {{-9, 2, 2}, {1.999, 2, 2}, {2, 2, 2}, {2.5, 2, 2},
                     {3, 3, 4},  {4, 3, 4},     {5, 3, 4}, {9, 3, 4}};
  for (auto const& [t, span, knot] : cases) {
    int ofValues = -1, ofDerivatives = -1;
    basis.basisFunctions(t, &ofValues);
    basis.derivBasisFunctions(t, 1, &ofDerivatives);
    EXPECT_EQ(basis.findSpan(t), span) << t;
    EXPECT_EQ(ofValues, knot) << t;
    EXPECT_EQ(ofDerivatives, knot) << t;
  }
}

TEST(BasisFunction, HasNoFunctionsWithoutASpan) {
  // The last case has five knots where one span of degree 3 needs six, three at each end.
  for (Gk_Partition const& knots : {Gk_Partition(), knotsOf(3, {}), knotsOf(3, {{0, 3}, {1, 2}})}) {
    Gk_BasisFunction const basis(knots);
    // Starting at 0 shows that the call itself writes -1.
    int k = 0;
    EXPECT_TRUE(basis.basisFunctions(0.5, &k).empty());
    EXPECT_EQ(k, -1);
    EXPECT_EQ(basis.derivBasisFunctions(0.5, 2, &k).vSize(), 0);
    EXPECT_EQ(basis.findSpan(0.5), -1);
  }
}

}  // namespace
