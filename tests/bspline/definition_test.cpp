/*
 * Checks what a spline definition promises: how edits spread through shared data, what the empty
 * spline answers, and what the constructors make of raw arrays. Typed tests put the same demands
 * on plane, space and row splines, and judge a shape by evaluating it with deBoor instead of
 * comparing control points. The array constructors get the largest share: sound input must keep
 * its points and weights, while unsound input must leave a report and give the empty spline. The
 * last tests repeat the closing check over extreme sizes.
 */
#include <norbel/bspline/KVORBSplineDef.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <numeric>
#include <type_traits>
#include <vector>

#include "support/matchers.h"
#include "support/reports.h"
#include "support/scales.h"
#include "support/splines.h"

using namespace norbel;

namespace {

template <int Dim>
void expectSame(WeightPoint<Dim> const& actual, WeightPoint<Dim> const& expected) {
  EXPECT_TRUE(isNear(actual, expected));
}

void expectSame(KVORPolygonWeight3D const& actual, KVORPolygonWeight3D const& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (int j = 0; j < actual.size(); ++j) expectSame(actual[j], expected[j]);
}

template <class Kind>
class Definition : public testing::Test {};
using Kinds = testing::Types<Weighted2D, Weighted3D, Rows3D>;
TYPED_TEST_SUITE(Definition, Kinds, );

TYPED_TEST(Definition, ApplyPutsEachPointAtItsMappedParameter) {
  for (auto const& [name, curve] : sampleSplines<TypeParam>()) {
    for (Gk_LinMap const map : {Gk_LinMap(2, 1), Gk_LinMap(-1, 0), Gk_LinMap(-0.5, 3)}) {
      SCOPED_TRACE(name + " by " + dumped(map));
      // Copy gives the edit its own data; a plain copy would share it and change the sample as
      // well.
      auto mapped = curve.Copy();
      mapped.apply(map);

      Gk_Domain image = curve.domain();
      image.apply(map);
      EXPECT_TRUE(isNear(mapped.domain(), image));
      EXPECT_EQ(mapped.isPeriodic(), curve.isPeriodic());
      for (double t : sampleParameters(curve.knots(), curve.domain(), 1)) {
        // A mapped curve has at map(t) the point the old one had at t: under 2t + 1 the point of
        // 1.5 moves to 4.
        expectSame(deBoor(mapped, map.apply(t)), deBoor(curve, t));
      }
    }
  }
}

TYPED_TEST(Definition, EditsReachEveryHolderButNoCopy) {
  auto const fresh = [] { return splineOn<TypeParam>(uniformKnots(2, 0, 5), true); };
  auto curve = fresh();
  // A plain copy shares its data with `curve`, so `holder` follows the three edits below, while
  // `copy` has to stay as built.
  auto const holder = curve;
  auto const copy = curve.Copy();

  typename TypeParam::Morph const morph(2.0);
  curve.Transform(morph, false);
  curve.reverse();
  curve.reparametrize({10, 16});

  auto expected = deBoor(fresh(), 1.5);
  expected.Transform(morph, false);
  // Degree 2 on the simple knots 0 to 5 has the domain [1, 4]. The value 15 lies 5/6 of the way
  // into [10, 16]; reversal turns that into 1/6 of the way into [1, 4], which is 1.5.
  expectSame(deBoor(holder, 15.0), expected);
  EXPECT_TRUE(sameShape(copy, fresh()));
}

TYPED_TEST(Definition, TheEmptyOneSurvivesEveryOperation) {
  BSplineDef<TypeParam> empty;
  empty.reverse();
  empty.apply({-2, 1});
  empty.reparametrize({0, 1});
  empty.Transform(typename TypeParam::Morph(2.0), false);
  EXPECT_TRUE(empty.Copy().isEmpty());
  EXPECT_TRUE(empty.isRational());
  EXPECT_FALSE(empty.isClampedEnds());
  EXPECT_TRUE(isNear(empty.domain(), {0, 0}));
}

TEST(Definition, EvaluatesToZeroWithoutKnotsOrPoints) {
  KVORBSplineDef3D const withoutPoints(uniformKnots(2, 0, 5), {}, true);
  for (KVORBSplineDef3D curve : {KVORBSplineDef3D(), withoutPoints}) {
    curve.adjustError(2.5, KVORWeightPoint3D(1.0));
    EXPECT_EQ(curve.eval(2.5), KVORWeightPoint3D());
    // Starting from ones shows that evalDeriv writes zeros itself and does not just leave the
    // array alone.
    std::vector derivatives(2, KVORWeightPoint3D(1.0));
    curve.evalDeriv(2.5, derivatives);
    EXPECT_EQ(derivatives, std::vector<KVORWeightPoint3D>(2));
  }
}

constexpr double kCoordinates[] = {0, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144};
constexpr double kUnit[] = {0, 1};
// The end multiplicity equals the degree, with no extra knot beyond it, and the points number
// knots - degree + 1: here 6 - 3 + 1 = 4.
constexpr int kClamped[] = {3, 3};

TEST(Definition, ArraysGiveCartesianPositionsAndWeights) {
  double const weights[] = {1, 2, 2, 0.5};
  double const closed[] = {0, 1, 2, 3, 5, 8, 13, 21, 34, 0, 1, 2};
  KVORBSplineDef3D const space(3, 4, closed, 2, kUnit, kClamped, weights, true);
  EXPECT_TRUE(isConsistent(space));
  EXPECT_TRUE(space.isPeriodic() && space.isRational() && space.isClampedEnds());
  // The last argument tells whether the coordinates are Cartesian. With false they already carry
  // the weight: (3, 5, 8) times 2 is (6, 10, 16).
  EXPECT_EQ(space.controlPoint(1), KVORWeightPoint3D({6, 10, 16}, 2, false));

  KVORBSplineDef2D const plane(3, 4, kCoordinates, 2, kUnit, kClamped, nullptr, false);
  EXPECT_FALSE(plane.isPeriodic() || plane.isRational());
  EXPECT_EQ(plane.controlPoint(3), KVORWeightPoint2D({13, 21}, 1, false));
}

TEST(Definition, SurplusPointsInTheArraysDoNotComeToTheFront) {
  KVORBSplineDef2D curve(3, 6, kCoordinates, 2, kUnit, kClamped, nullptr, false);
  curve.reverse();
  // Six points are given but the knots use four. Reversed, the domain is [-1, 0] and must start at
  // the fourth point, (13, 21), not at the sixth, (89, 144).
  EXPECT_TRUE(isNear(pointOn(curve, -1.0), {13, 21}));
}

TEST(Definition, ArraysThatDescribeNoSplineAreReportedAndGiveTheEmptyOne) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  // `words` is a piece of the expected report. Under "no span", degree 3 on 0, 1 and 2 taken twice
  // each has its domain from the third knot to the fourth, both 1. Under "fewer points",
  // multiplicities 4 and 4 ask for 8 - 3 + 1 = 6 points where 4 are given. Two INT_MAX and an 8
  // would wrap in 32 bits to 6 knots, hence 4 points, and look right, so the sum must not be left
  // to wrap.
  struct {
    char const* words;
    int degree;
    std::vector<double> values;
    std::vector<int> multiplicities;
    double const* coordinates = kCoordinates;
  } const cases[] = {
      {"degree", 0, {0, 1}, {1, 1}},
      {"null", 3, {0, 1}, {3, 3}, nullptr},
      {"null", 3, {0, 1}, {}},
      {"negative", 3, {0, 0.5, 1}, {3, -1, 4}},
      {"not finite", 3, {0, kInfinity}, {3, 3}},
      {"not finite", 3, {std::numeric_limits<double>::quiet_NaN(), 1}, {3, 3}},
      {"below the one before", 2, {0, 2, 1}, {2, 1, 2}},
      {"no span", 3, {0, 1}, {1, 1}},
      {"no span", 3, {0, 1, 2}, {2, 2, 2}},
      {"no span", 3, {1, 1}, {3, 3}},
      {"no span", 3, {0, 1e-12}, {3, 3}},
      {"no span", INT_MAX, {0, 1}, {3, 3}},
      {"fewer points", 3, {0, 1}, {4, 4}},
      {"fewer points", 3, {0, 1, 2}, {INT_MAX, INT_MAX, 8}},
  };
  for (auto const& each : cases) {
    SCOPED_TRACE(each.words);
    KVORBSplineDef3D const curve(each.degree, 4, each.coordinates,
                                 static_cast<int>(each.values.size()), each.values.data(),
                                 each.multiplicities.data(), nullptr, true);
    EXPECT_TRUE(reportedThat(each.words));
    // None of the three counts can be negative, so a sum of zero means that each is zero.
    EXPECT_EQ(curve.degree() + curve.knots().breakCount() + curve.controlPoints().size(), 0);
    EXPECT_FALSE(curve.isPeriodic());
  }
}

TEST(Definition, ArraysOfUnsoundPointsAreReportedAndGiveTheEmptyOne) {
  double const nan = std::numeric_limits<double>::quiet_NaN();
  // In the case with 1e300 and the weight 1e10 both inputs are finite, but their product
  // overflows, so the check has to cover the weighted coordinates too.
  struct {
    char const* words;
    std::vector<double> coordinates;
    std::vector<double> weights;
  } const cases[] = {
      {"point is not finite", {0, 1, 2, 3, nan, 8, 13, 21, 34, 55, 89, 144}, {}},
      {"point is not finite", {0, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, -HUGE_VAL}, {}},
      {"point is not finite", {0, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 1e300}, {1, 1, 1, 1e10}},
      {"weight is not", {0, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144}, {1, 0, 1, 1}},
      {"weight is not", {0, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144}, {1, 1, -2, 1}},
      {"weight is not", {0, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144}, {nan, 1, 1, 1}},
      {"weight is not", {0, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144}, {1, 1, 1, HUGE_VAL}},
  };
  for (auto const& each : cases) {
    SCOPED_TRACE(each.words);
    double const* weights = each.weights.empty() ? nullptr : each.weights.data();
    KVORBSplineDef3D const space(3, 4, each.coordinates.data(), 2, kUnit, kClamped, weights, false);
    EXPECT_TRUE(reportedThat(each.words));
    EXPECT_EQ(space.degree() + space.knots().breakCount() + space.controlPoints().size(), 0);
  }
  // In the plane the last point is left out, and its coordinates are not read.
  double const plane[] = {0, 1, 2, 3, 5, 8, 13, 21, nan, nan};
  EXPECT_TRUE(isConsistent(KVORBSplineDef2D(3, 5, plane, 2, kUnit, kClamped, nullptr, false)));
}

TEST(Definition, ArraysFlaggedPeriodicMustClose) {
  // Clamped with its ends apart, as a file may flag it.
  double const open[] = {0, 0, 0, 1, 2, 0, 3, 2, 0, 4, 0, 0, 5, -1, 0, 6, 0, 0};
  double const values[] = {0, 1, 2};
  int const clamped[] = {3, 2, 3};
  KVORBSplineDef3D const apart(3, 6, open, 3, values, clamped, nullptr, true);
  EXPECT_TRUE(reported({"KVORBSplineDef:8"}));
  EXPECT_EQ(apart.knots().breakCount() + apart.controlPoints().size(), 0);
  EXPECT_FALSE(apart.isPeriodic());
  // Without the periodic flag the same arrays do make a spline, so it was the flag that had them
  // refused.
  EXPECT_TRUE(KVORBSplineDef3D(3, 6, open, 3, values, clamped, nullptr, false).isClampedEnds());

  // The wrapped form of a closed uniform quadratic, and the same curve a rounding off.
  double const plane[] = {1, 0, 0, 1, -1, 0, 0, -1, 1, 0, 0, 1 + 1e-9};
  double const uniform[] = {-1, 0, 1, 2, 3, 4, 5};
  int const once[] = {1, 1, 1, 1, 1, 1, 1};
  KVORBSplineDef2D const wrapped(2, 6, plane, 7, uniform, once, nullptr, true);
  EXPECT_TRUE(wrapped.isPeriodic());
  EXPECT_EQ(wrapped.controlPoints().size(), 6);

  // Here the fifth point is 0.1 away from the first, too far to close.
  double const bent[] = {1, 0, 0, 1, -1, 0, 0, -1, 1, 0.1, 0, 1};
  EXPECT_TRUE(KVORBSplineDef2D(2, 6, bent, 7, uniform, once, nullptr, true).isEmpty());
  EXPECT_TRUE(reported({"KVORBSplineDef:8"}));
}

TEST(Definition, ArraysJoinCrowdedBreaksAndKeepThePoints) {
  // A file's noise: a repeated value, breaks closer than the knot tolerance, a clamped end in two.
  double const values[] = {0, 0.3, 0.3, 0.6, 0.6 + 4e-11, 0.6 + 8e-11, 1 - 3e-11, 1};
  int const multiplicities[] = {3, 1, 1, 1, 1, 1, 2, 1};
  std::vector<double> coordinates(30);
  std::iota(coordinates.begin(), coordinates.end(), 0.0);
  KVORBSplineDef3D const curve(3, 10, coordinates.data(), 8, values, multiplicities, nullptr,
                               false);
  // A joined break keeps its first value and the sum of the multiplicities: three single knots
  // near 0.6 become {0.6, 3}, and 2 + 1 at the end become 3 at 1 - 3e-11. The 11 knots stay 11, so
  // 11 - 3 + 1 = 9 of the ten points remain, at their old places.
  EXPECT_EQ(breaksOf(curve.knots()),
            (std::vector<Gk_BreakPt>{{0, 3}, {0.3, 2}, {0.6, 3}, {1 - 3e-11, 3}}));
  ASSERT_EQ(curve.controlPoints().size(), 9);
  EXPECT_EQ(curve.controlPoint(8), KVORWeightPoint3D({24, 25, 26}, 1, true));

  // Joined, they leave no span.
  double const speck[] = {0, 8e-11, 1.6e-10};
  int const three[] = {3, 1, 3};
  EXPECT_TRUE(
      KVORBSplineDef3D(3, 10, coordinates.data(), 3, speck, three, nullptr, false).isEmpty());
  EXPECT_TRUE(reported({"KVORBSplineDef:6"}));
}

TEST(Definition, EachKindHasItsOwnRationality) {
  // Equal weights cancel out of the curve. The space kind still calls weights of 2 rational, and
  // the plane kind does not.
  double const doubled[] = {2, 2, 2, 2};
  EXPECT_TRUE(
      KVORBSplineDef3D(3, 4, kCoordinates, 2, kUnit, kClamped, doubled, false).isRational());
  EXPECT_FALSE(
      KVORBSplineDef2D(3, 4, kCoordinates, 2, kUnit, kClamped, doubled, false).isRational());

  KVORPolygonWeight3D const row{{{0, 0, 0}, 1, true}, {{1, 0, 0}, 2, true}};
  // Both rows have the weights 1 and 2, and weights that agree from row to row do not count as
  // rational. The rows need separate copies, or the edit below would change both and they would
  // still agree.
  KVORBSplineDefPolygon3D rows(uniformKnots(1, 0, 1), {row.Copy(), row.Copy()}, false);
  EXPECT_FALSE(rows.isRational());
  rows.controlPoint(1)[1].SetWeight(3);
  EXPECT_TRUE(rows.isRational());
}

TEST(Definition, DumpsItsFlagKnotsAndPointsBelowItsLabel) {
  KVORBSplineDef2D const curve(knotsOf(1, {{0, 1}, {0.5, 1}}),
                               {{{1, 2}, 1, true}, {{3, 4}, 1, true}}, true);
  std::string const head =
      "#KVORBSplineDef2D :\n"
      "  #Periodicity : 1\n"
      "  #Gk_Partition : 2\n"
      "#     0 1\n"
      "#     0.5 1\n"
      "\n";
  // Dumped as a KVORBSplineDef, the text must still name the 2D kind.
  std::string const text = dumped<KVORBSplineDef>(curve);
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_NE(text.find("(3, 4, 1)", head.size()), std::string::npos);
  EXPECT_TRUE(dumped(KVORBSplineDef3D()).starts_with("#KVORBSplineDef3D :\n  #Periodicity : 0\n"));
  EXPECT_TRUE(dumped(KVORBSplineDefPolygon3D()).starts_with("#KVORBSplineDefPolygon3D :\n"));
}

template <int Dim>
using Spline = BSplineDef<Weighted<Dim>>;

/// A closed sample curve as a file hands it over, at `scale` times its size, with the last
/// `degree` + 1 control points moved by `gap` of its size along the first axis.
template <int Dim>
struct ClosedArrays {
  ClosedArrays(Spline<Dim> const& curve, double scale, double gap) {
    auto const& points = curve.controlPoints();
    int const count = points.size();
    // These points determine the whole last span, so moving them together shifts it without
    // bending it. With gap 1e-3 and scale 1 the end moves by 0.004.
    for (int i = 0; i < count; ++i) {
      Point<Dim> position = points[i].GetCoords();
      if (i >= count - curve.degree() - 1) position[0] += gap * extent;
      for (int c = 0; c < Dim; ++c) coordinates.push_back(scale * position[c]);
      weights.push_back(points[i].GetWeight());
    }
    for (auto const& [value, multiplicity] : curve.knots().breaks()) {
      values.push_back(value);
      multiplicities.push_back(multiplicity);
    }
  }

  // The spline is given pointers into this object's vectors. A test calls this on a temporary and
  // uses the result afterwards, so the constructor has to copy what it reads.
  Spline<Dim> build(int degree, bool periodic = true) const {
    return {degree,        int(weights.size()),   coordinates.data(), int(values.size()),
            values.data(), multiplicities.data(), weights.data(),     periodic};
  }

  static constexpr double extent = 4.0;  // About that of every sample curve.
  std::vector<double> coordinates, weights, values;
  std::vector<int> multiplicities;
};

// Typed tests take types, not numbers, so the dimension travels as an integral_constant.
template <class>
class ClosedCurves : public testing::Test {};
using Dimensions = testing::Types<std::integral_constant<int, 2>, std::integral_constant<int, 3>>;
TYPED_TEST_SUITE(ClosedCurves, Dimensions);

// A seam that matches to a share of the size closes at every size, and a gap of a thousandth of it
// never does, however small the curve.
TYPED_TEST(ClosedCurves, CloseRelativeToTheirSize) {
  constexpr int Dim = TypeParam::value;
  for (auto const& [name, curve] : sampleCurves<Dim>()) {
    if (!curve.isPeriodic()) continue;
    for (double const scale : extremeScales()) {
      SCOPED_TRACE(testing::Message() << name << " scaled by " << scale);
      for (double const noise : {0.0, 1e-16, 1e-10}) {
        Spline<Dim> const closed = ClosedArrays<Dim>(curve, scale, noise).build(curve.degree());
        EXPECT_TRUE(closed.isPeriodic() && !closed.isEmpty()) << noise;
      }
      ClosedArrays<Dim> const apart(curve, scale, 1e-3);
      // Built unflagged first, the arrays show that the ends really lie apart at this scale, which
      // gives the refusal below its meaning.
      Spline<Dim> const unflagged = apart.build(curve.degree(), false);
      Gk_Domain const domain = unflagged.domain();
      ASSERT_GT(gap<Dim>(pointOn(unflagged, domain.low()), pointOn(unflagged, domain.high())),
                1e-4 * scale);
      Spline<Dim> const open = apart.build(curve.degree());
      EXPECT_TRUE(reported({"KVORBSplineDef:8"}));
      EXPECT_TRUE(open.isEmpty());
    }
  }
}

}  // namespace
