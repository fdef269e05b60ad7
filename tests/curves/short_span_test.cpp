#include <norbel/curves/KVORBSCurve.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "curves/callers_curve.h"
#include "support/dense_foot.h"
#include "support/matchers.h"
#include "support/short_spans.h"
#include "support/splines.h"

// Beside a span however short, a query at t gives the curve at t: evaluation, its derivatives and
// the curve's own answers agree with de Boor's algorithm at t to rounding, and inversion finds the
// nearest point.
using namespace norbel;

namespace {

/// Of the size of the control points, times the scale of the derivative's rounding.
constexpr double kRounding = 1e-12;

template <class Kind>
double sizeOf(BSplineDef<Kind> const& curve) {
  double size = 1.0;
  for (auto const& point : curve.controlPoints()) {
    for (int c = 0; c < Kind::kDimension; ++c)
      size = std::max(size, std::abs(point.GetCoords()[c]));
  }
  return size;
}

/// The largest weight over the least: what a rational curve's rounding grows by.
template <class Kind>
double weightSpread(BSplineDef<Kind> const& curve) {
  double lightest = 1.0;
  double heaviest = 1.0;
  for (auto const& point : curve.controlPoints()) {
    lightest = std::min(lightest, point.GetWeight());
    heaviest = std::max(heaviest, point.GetWeight());
  }
  return heaviest / lightest;
}

/// The kinds, then the generator's.
template <int Dim>
std::vector<SteepCurve<Dim>> steepCases(Random& random, int count) {
  std::vector<SteepCurve<Dim>> cases = {
      steepCurve<Dim>(random, 12, 1e-7, 100.0, false),
      steepCurve<Dim>(random, 12, 4e-7, 10.0, true),
      steepCurve<Dim>(random, 2, 1e-12, 1000.0, false),
      steepCurve<Dim>(random, 7, 5e-10, 300.0, true),
  };
  for (auto& each : steepCurves<Dim>(random, count)) cases.push_back(std::move(each));
  return cases;
}

/// Where the definition, its derivatives or the curve at t are not de Boor's at t, to rounding.
template <int Dim>
int countWrongAnswers(SteepCurve<Dim> const& steep, double t) {
  CurveSpline<Dim> const& spline = steep.curve;
  double const size = sizeOf(spline) * weightSpread(spline);
  int wrong = 0;
  auto const check = [&](testing::AssertionResult const& same, char const* what) {
    if (!same && ++wrong <= 1)
      ADD_FAILURE() << steep.name << ", " << what << " at " << t << ": " << same.message();
  };
  check(isNear(spline.eval(t), deBoor(spline, t), kRounding * size), "eval");
  auto const derivatives = spline.evalDeriv(t, 2);
  for (int d = 0; d <= 2; ++d) {
    double const scale = derivativeScale(spline.knots(), t, d);
    check(isNear(derivatives[d], deBoor(spline, t, d), kRounding * size * scale), "evalDeriv");
  }

  BSCurve<Dim> const curve(spline.Copy());
  CurveDerivatives<Dim> record(2);
  Point<Dim> const at = curve.eval(t, &record);
  auto const h = deBoor(spline, t);
  auto const slope = deBoor(spline, t, 1);
  Point<Dim> const expected = h.GetCoords();
  Point<Dim> const tangent =
      (slope.GetWeightedCoords() - slope.GetWeight() * expected) / h.GetWeight();
  check(isNear(at, expected, kRounding * size), "the curve's point");
  check(isNear(record[1], tangent,
               kRounding * size * weightSpread(spline) * derivativeScale(spline.knots(), t, 1)),
        "the curve's tangent");
  return wrong;
}

}  // namespace

template <class>
class ShortSteepSpan : public testing::Test {};
TYPED_TEST_SUITE(ShortSteepSpan, Dimensions);

TYPED_TEST(ShortSteepSpan, EvaluatesTheCurveAtTBesideIt) {
  constexpr int Dim = TypeParam::value;
  Random random(25 + Dim);
  int wrong = 0;
  int queries = 0;
  for (SteepCurve<Dim> const& steep : steepCases<Dim>(random, 60)) {
    double const tolerance = steep.curve.knots().tolerance();
    for (double const t : parametersBeside(random, steep.span, tolerance)) {
      ++queries;
      wrong += countWrongAnswers(steep, t) > 0 ? 1 : 0;
    }
  }
  EXPECT_EQ(wrong, 0) << " of " << queries;
}

TYPED_TEST(ShortSteepSpan, InvertsToTheNearestPointBesideIt) {
  constexpr int Dim = TypeParam::value;
  Random random(52 + Dim);
  int misses = 0;
  int queries = 0;
  for (SteepCurve<Dim> const& steep : steepCases<Dim>(random, 36)) {
    CurveSpline<Dim> const& spline = steep.curve;
    BSCurve<Dim> const curve(spline.Copy());
    double const tol = Gk_Def::FuzzPos * sizeOf(spline);
    double const tolerance = spline.knots().tolerance();
    for (double const t : parametersBeside(random, steep.span, tolerance)) {
      Point<Dim> const point = pointOn(spline, t) + random.point<Dim>(1e-3 * sizeOf(spline));
      double const found = curve.invert(point);
      double const distance = pointOn(spline, spline.domain().stick(found)).DistanceTo(point);
      double const nearest = denseNearest(spline, point);
      ++queries;
      if (!(spline.domain().isContained(found) && distance <= nearest + tol) && ++misses <= 3) {
        ADD_FAILURE() << steep.name << ": from the point beside " << t << " the foot " << found
                      << " is " << distance << " away, not " << nearest;
      }
    }
  }
  EXPECT_EQ(misses, 0) << " of " << queries;
}

namespace {

/// A closed curve in wrapped form, read from arrays as a file gives it, whose knots repeat the
/// intervals `steps` with the period and whose domain starts at `low`. All numbers are dyadic, so
/// that a parameter a period away is exact.
template <int Dim>
CurveSpline<Dim> wrappedCurve(int degree, std::vector<double> const& steps, double low,
                              std::vector<Point<Dim>> const& points,
                              std::vector<double> const& weights) {
  int const distinct = static_cast<int>(steps.size());
  int const count = distinct + degree;
  std::vector<double> knots(count + degree - 1);
  knots[degree - 1] = low;
  for (int j = degree; j < static_cast<int>(knots.size()); ++j)
    knots[j] = knots[j - 1] + steps[(j - 1) % distinct];
  for (int j = degree - 2; j >= 0; --j) knots[j] = knots[j + 1] - steps[j % distinct];
  std::vector<int> const multiplicities(knots.size(), 1);
  std::vector<double> coordinates;
  std::vector<double> repeated;
  for (int i = 0; i < count; ++i) {
    for (int c = 0; c < Dim; ++c) coordinates.push_back(points[i % distinct][c]);
    repeated.push_back(weights[i % distinct]);
  }
  return CurveSpline<Dim>(degree, count, coordinates.data(), static_cast<int>(knots.size()),
                          knots.data(), multiplicities.data(), repeated.data(), true);
}

/// A closed curve whose seam lies in a wall of `degree` intervals, each `2^-wallExponent` long and
/// so, up to 33, longer than the knot tolerance, climbing 10 to 1000.
template <int Dim>
CurveSpline<Dim> steepAtItsSeam(Random& random, int degree, int wallExponent, bool rational) {
  int const distinct = degree + random.integer(3, 6);
  std::vector<double> steps(distinct);
  for (double& step : steps) step = random.integer(1, 8) / 8.0;
  int const first = (degree - 1 - random.integer(0, degree - 1) + distinct) % distinct;
  for (int k = 0; k < degree; ++k) steps[(first + k) % distinct] = std::ldexp(1.0, -wallExponent);
  double const height = std::pow(10.0, random.real(1.0, 3.0));
  std::vector<Point<Dim>> points;
  std::vector<double> weights;
  for (int i = 0; i < distinct; ++i) {
    points.push_back(random.point<Dim>(random.integer(0, 2) == 0 ? height : 1.0));
    weights.push_back(rational ? std::pow(2.0, random.integer(-2, 2)) : 1.0);
  }
  return wrappedCurve<Dim>(degree, steps, random.integer(-8, 8) / 4.0, points, weights);
}

/// The seam of the kind, then the generator's.
template <int Dim>
std::vector<CurveSpline<Dim>> seamCases(Random& random, int count) {
  std::vector<Point<Dim>> points(6);
  double const heights[] = {0, 1000, 1000, -1, -2, 0};
  for (int i = 0; i < 6; ++i) points[i][0] = i % 4, points[i][1] = heights[i];
  std::vector<CurveSpline<Dim>> cases{wrappedCurve<Dim>(
      3, {0x1p-30, 0x1p-30, 0x1p-30, 1.0, 0.75, 0.875}, 0.0, points, std::vector<double>(6, 1.0))};
  for (int i = 0; i < count; ++i) {
    cases.push_back(steepAtItsSeam<Dim>(random, random.integer(2, 9), random.integer(27, 33),
                                        random.integer(0, 1) == 1));
  }
  return cases;
}

}  // namespace

TYPED_TEST(ShortSteepSpan, EvaluatesAClosedCurvePastItsSeamOnTheSpanAcrossIt) {
  constexpr int Dim = TypeParam::value;
  Random random(2525 + Dim);
  int wrong = 0;
  int queries = 0;
  for (CurveSpline<Dim> const& spline : seamCases<Dim>(random, 40)) {
    ASSERT_FALSE(spline.isEmpty());
    BSCurve<Dim> const curve(spline.Copy());
    Gk_Domain const domain = spline.domain();
    double const period = domain.length();
    double const size = sizeOf(spline) * weightSpread(spline);
    for (int e = 34; e <= 44; e += 2) {
      double const past = std::ldexp(1.0, -e);  // Within the knot tolerance.
      for (auto const& [t, same] :
           {std::pair(domain.high() + past, domain.low() + past),
            std::pair(domain.low() - past, domain.high() - past),
            std::pair(domain.high() + period + past, domain.low() + past)}) {
        ++queries;
        double const scale = derivativeScale(spline.knots(), same, 1);
        CurveDerivatives<Dim> record(2);
        Point<Dim> const at = curve.eval(t, &record);
        auto const h = deBoor(spline, same);
        auto const slope = deBoor(spline, same, 1);
        Point<Dim> const tangent =
            (slope.GetWeightedCoords() - slope.GetWeight() * h.GetCoords()) / h.GetWeight();
        auto const point = isNear(at, h.GetCoords(), kRounding * size);
        auto const direction =
            isNear(record[1], tangent, kRounding * size * weightSpread(spline) * scale);
        if (!(point && direction) && ++wrong <= 3) {
          ADD_FAILURE() << "at " << t << ", a period from " << same << ": "
                        << (point ? direction.message() : point.message());
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0) << " of " << queries;
}
