/*
 * Builds curves that contain a very short knot span and compares the library's answers close to
 * that span with reference results. The helpers at the top turn a curve's largest coordinate and
 * its spread of weights into an error allowance, which countWrongAnswers applies to one curve at
 * one parameter. Both typed tests draw curves from steepCases and parameters from
 * parametersBeside; one checks points and derivatives, the other checks inversion against a dense
 * search. The random source is seeded from the dimension, so a run can be repeated.
 */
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
  // Starting at 1 keeps the allowance from shrinking on a small curve: coordinates up to 0.2 still
  // give 1, while a coordinate of -30 gives 30.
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
  // Both bounds start at 1, so the ratio also covers weights that all lie on one side of 1:
  // weights from 2 to 4 give 4, not 2.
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
    // Only the first mismatch of a query is printed, but the count goes on; the caller turns it
    // into one wrong query however many checks failed.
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
  // The quotient rule on C = A / w gives C' = (A' - w' C) / w, so the plain tangent comes from the
  // weighted derivative and the point already found.
  Point<Dim> const tangent =
      (slope.GetWeightedCoords() - slope.GetWeight() * expected) / h.GetWeight();
  check(isNear(at, expected, kRounding * size), "the curve's point");
  // The tangent divides by the weight once more than the point does, hence a second factor of the
  // weight spread.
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
      // Distances are measured at the stuck parameter, while containment below is judged on the
      // raw answer, so an answer outside the domain still counts as a miss.
      double const distance = pointOn(spline, spline.domain().stick(found)).DistanceTo(point);
      double const nearest = denseNearest(spline, point);
      ++queries;
      // Written as a negation so that a distance that is not a number fails too.
      if (!(spline.domain().isContained(found) && distance <= nearest + tol) && ++misses <= 3) {
        ADD_FAILURE() << steep.name << ": from the point beside " << t << " the foot " << found
                      << " is " << distance << " away, not " << nearest;
      }
    }
  }
  EXPECT_EQ(misses, 0) << " of " << queries;
}
