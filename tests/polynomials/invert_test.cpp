/*
 * Checks the search for the parameter at which an arc or a curve comes nearest to a point, and the
 * search for a parameter with a given coordinate. Results are held against dense sampling on
 * random points and against hand-solved cases. Searches from a guess are only required to end no
 * farther away than they began.
 */
#include <algorithm>
#include <cmath>

#include "arcs.h"
#include "support/reports.h"

namespace {

// Gives an upper bound of the true distance from 1001 evenly spaced parameters. An inversion that
// settles in the wrong local minimum exceeds it.
template <class Curve>
double sampledDistance(Curve const& curve, VAVE_Point const& q) {
  constexpr int kSamples = 1000;
  auto const [low, high] = curve.GetInterval();
  double least = INFINITY;
  for (int i = 0; i <= kSamples; ++i) {
    least = std::min(least, (curve.Eval(low + (high - low) * i / kSamples) - q).Length());
  }
  return least;
}

/// Also checks that the point given back is the one at the parameter.
template <class Curve>
double invertedDistance(Curve const& curve, VAVE_Point const& q) {
  VAVE_Point nearest;
  double const t = curve.Invert(q, &nearest);
  EXPECT_TRUE(isNear(nearest, curve.Eval(t), 0.0));
  return (nearest - q).Length();
}

TEST(Inversion, FindsTheNearestPointOnUnequalArcsAndAtCorners) {
  VAVE_PP_Crv const curves[] = {
      parabola({-2, -1.96, 0, 0.1, 0.15, 2, 2.5}),
      roundedSquare(),
      polyline({pt({0, 0, 0}), pt({1, 0, 0}), pt({1, 3, 1}), pt({4, 2, 1})}, {0, 1, 2, 3}),
  };
  Random random;
  for (VAVE_PP_Crv const& curve : curves) {
    auto const [low, high] = curve.GetInterval();
    for (int i = 0; i <= 40; ++i) {
      VAVE_Point const on = curve.Eval(low + (high - low) * i / 40);
      VAVE_Point const off = on + VAVE_Point(0.1 * random.point<3>().Normalize());
      EXPECT_LT(invertedDistance(curve, on), 1e-5) << on;
      EXPECT_LE(invertedDistance(curve, off), sampledDistance(curve, off) + 1e-12) << off;
    }
  }
}

TEST(Inversion, SolvesTheHardCases) {
  VAVE_Point const o = pt({0, 0}), x = pt({1, 0}), xy = pt({1, 1});
  struct Case {
    char const* name;
    VAVE_PP_Crv curve;
    VAVE_Point q, nearest;
  };
  // The corner case has no perpendicular foot on either arc, so the answer is the break itself. In
  // the collapsed cases one arc is a single point without a direction, and the search has to reach
  // the other arc.
  Case const cases[] = {
      {"unequal arcs", polyline({o, x, pt({1, 9})}, {0, 1, 10}), pt({0.5, 0}), pt({0.5, 0})},
      {"outside a corner", polyline({o, x, xy}, {0, 1, 2}), pt({2, -1}), x},
      {"beyond the end", polyline({o, x, xy}, {0, 1, 2}), pt({1.2, 3}), xy},
      {"collapsed first arc", polyline({o, o, x}, {0, 1, 2}), pt({0.2, 1}), pt({0.2, 0})},
      {"collapsed last arc", polyline({o, x, x}, {0, 1, 2}), pt({0.2, 1}), pt({0.2, 0})},
  };
  for (Case const& c : cases) {
    EXPECT_TRUE(isNear(c.curve.Eval(c.curve.Invert(c.q, nullptr)), c.nearest, 1e-9)) << c.name;
  }

  VAVE_PP_Arc const hook = bezierArc({o, pt({2, 4}), pt({2, 1}), pt({2, 0})});
  // At 0.417 the arc is near (1.60, 2.00), about 1.07 from the point, while its end (2, 0) is 3
  // away.
  EXPECT_NEAR(hook.Invert(pt({2, 3}), nullptr), 0.417, 1e-3);
}

TEST(Inversion, StartsFromAClampedGuessAndNeverEndsWorse) {
  VAVE_PP_Arc const line = bezierArc({pt({0, 0}), pt({2, 0})}, 3, 7);
  // The guess 100 lies outside [3, 7]. The foot at x = 0.5 is a quarter of the way along, hence 3
  // + 4 / 4.
  EXPECT_NEAR(line.Invert(pt({0.5, 1}), 100, nullptr), 4.0, 1e-12);
  EXPECT_EQ(line.Invert(pt({5, 1}), 4, nullptr), 7.0);

  Random random;
  for (int i = 0; i < 200; ++i) {
    VAVE_PP_Arc const arc = bezierArc(randomControlPoints(random, 5, 2));
    VAVE_Point const q = random.point<2>();
    double const guess = random.real();
    EXPECT_LE((arc.Eval(arc.Invert(q, guess, nullptr)) - q).Length(),
              (arc.Eval(guess) - q).Length());
  }
}

TEST(Inversion, StaysPutOnAConstant) {
  VAVE_Point const p = pt({1, 2}), q = pt({0, 0});
  // All parameters are equally near here, so the results show where a search starts: at the end
  // for an arc, at the guess if there is one, and at the start for a curve.
  EXPECT_EQ(bezierArc({p}, 3, 7).Invert(q, nullptr), 7.0);
  EXPECT_EQ(bezierArc({p, p, p}, 3, 7).Invert(q, 4, nullptr), 4.0);
  EXPECT_EQ(bezierCurve({{p, p, p}}, {3, 7}).Invert(q, nullptr), 3.0);
}

TEST(Inversion, SolvesForOneCoordinate) {
  ControlPoints const points = {pt({0, 0}), pt({1, 2}), pt({2, 0})};
  VAVE_PP_Arc const arc = bezierArc(points, 0, 2);
  EXPECT_NEAR(arc.InvertForValue(0, 0.7), 0.7, 1e-5);
  // The arc is x = t, y = t(2 - t), so y = 0.75 holds at both 0.5 and 1.5, and the guess decides
  // which is found.
  EXPECT_NEAR(arc.InvertForValue(1, 0.75, 0.2), 0.5, 1e-5);
  EXPECT_NEAR(arc.InvertForValue(1, 0.75, 1.8), 1.5, 1e-5);

  // A plane arc has no coordinate 2; the end of the interval comes back.
  EXPECT_EQ(arc.InvertForValue(2, 0.7), 2.0);
  EXPECT_NEAR(bezierArc(points, 0, 2, true).InvertForValue(0, 0.7), 0.7, 1e-5);
  EXPECT_TRUE(reported({"vave_pp_crv:696", "vave_pp_crv:58"}));
}

}  // namespace
