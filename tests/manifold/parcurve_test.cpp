/*
 * Checks the spline that an arc's curve in the surface parameters is turned into: its knots, how
 * it crosses seams, and which period it starts in. Each call leaves its end in previousPoint, and
 * a later call starts near that point if continuesPrevious is set, so the order of calls on one
 * arc matters.
 */
#include <norbel/manifold/gk_parcurve.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "manifold/trimming_fixtures.h"
#include "support/splines.h"
#include "surfaces/converter_surface.h"

namespace trimming {
namespace {

TEST(ParCurve, FollowsAHelixThroughEverySeam) {
  // Exchanges the two parameters and scales them by -2 and 3, so the periods change in size and
  // sign as well as in place.
  Gk_BiLinMap const exchange({0, -2, 1}, {3, 0, 0.5});
  for (auto const base : {cylinder, torus}) {
    for (Gk_BiLinMap const& map : {Gk_BiLinMap(), exchange}) {
      for (double const turns : {2.5, -2.5}) {
        SCOPED_TRACE(testing::Message() << turns << " turns, det " << map.determinant());
        KVORPoint2D const from = map.apply({0.2, 0.4});
        // Here u moves by 7.5, more than a turn, so on the torus the line crosses seams both ways.
        KVORPoint2D const to = map.apply({0.2 - 3 * turns, 0.4 + turns * kTurn});
        Gk_ParCurve arc(trace(registered(base(), true, map), from, to));
        KVORBSplineDef2D const curve = arc.makeParBSpline(0);
        for (double const t : sampleParameters(curve.knots(), {0, 1})) {
          EXPECT_TRUE(isNear(pointOn(curve, t), from + t * (to - from), 1e-9));
        }
        EXPECT_TRUE(isNear(arc.previousPoint, to, 1e-9));
        // Making the spline does not store it in the arc.
        EXPECT_FALSE(arc.getPCurve().IsValid());
      }
    }
  }
}

TEST(ParCurve, MeetsACircleAtTenKnots) {
  Gk_Domain const domain(1, 1 + kTurn);
  Gk_ParCurve arc(Gk_Jordon(circle(1), domain, plane(), {}, nullptr));
  KVORBSplineDef2D const curve = arc.makeParBSpline(3);
  ASSERT_EQ(curve.degree(), 3);
  ASSERT_EQ(curve.knots().breakCount(), 10);
  ASSERT_TRUE(isConsistent(curve));
  for (int i = 0; i < 10; ++i) {
    // Nine equal steps over the domain; the spline meets the circle at the knots and may stray by
    // 2e-2 between them.
    double const t = domain.locate(i / 9.0);
    EXPECT_NEAR(curve.knots().value(i), t, 1e-12);
    EXPECT_TRUE(isNear(pointOn(curve, t), {std::cos(t), std::sin(t)}));
  }
  for (double const t : sampleParameters(curve.knots(), domain)) {
    EXPECT_NEAR(pointOn(curve, t).Length(), 1.0, 2e-2);
  }
  EXPECT_TRUE(sameShape(arc.makeParBSpline(50), curve, 0.0));
}

TEST(ParCurve, StartsNearThePreviousPointOnlyWhenAskedTo) {
  Gk_ParCurve arc(trace(registered(cylinder()), {1, 0.5}, {1, 0.5 + kTurn}));
  arc.previousPoint = {40, -5 * kTurn};
  EXPECT_TRUE(isNear(pointOn(arc.makeParBSpline(0), 0), {1, 0.5}));

  arc.continuesPrevious = true;
  // The first call left its end, 0.5 + kTurn, in previousPoint, so this curve starts a turn
  // higher.
  EXPECT_TRUE(isNear(pointOn(arc.makeParBSpline(0), 0), {1, 0.5 + kTurn}));
  arc.previousPoint = {40, -5 * kTurn};
  // Only v has a period on the cylinder, so the 40 in u moves nothing.
  EXPECT_TRUE(isNear(pointOn(arc.makeParBSpline(0), 0), {1, 0.5 - 5 * kTurn}));
}

/// Has the period 4 in u, and inverts every point to the u that it is given.
class StraySurface : public Saddle {
 public:
  explicit StraySurface(double u) : u_(u) {}
  KVORPoint2D invert(KVORPoint3D const&, Gk_Flat3*) const override { return {u_, 100}; }
  Gk_Domain uPrincipalRange() const override { return {0, 4}; }
  // An empty range, which gives v no period, so the 100 stays as it is.
  Gk_Domain vPrincipalRange() const override { return {3, 3}; }

 private:
  double u_;
};

TEST(ParCurve, MovesAPointByTheFewestPeriodsHoweverFarItIs) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  // Starting near 0 with period 4, 2.5 moves to -1.5 and -21 to -1. Both 2 and -2 stay, being
  // within half a period; 6 stops at 2 after one step, and 1e17 is an exact multiple of 4.
  // Infinity cannot be moved.
  std::vector<std::pair<double, double>> const cases = {
      {2, 2},   {-2, -2},  {2.5, -1.5}, {6, 2},
      {-6, -2}, {-21, -1}, {1e17, 0},   {kInfinity, kInfinity}};
  for (auto const& [inverted, expected] : cases) {
    Gk_ParCurve arc(Gk_Jordon({0, 1}, {}, registered(new StraySurface(inverted)), {}, nullptr));
    arc.continuesPrevious = true;
    EXPECT_EQ(arc.makeParBSpline(0).degree(), 3);
    EXPECT_EQ(arc.previousPoint[0], expected) << inverted;
    EXPECT_TRUE(std::isinf(inverted) || arc.previousPoint[1] == 100) << inverted;
  }
}

TEST(ParCurve, IsEmptyWhereKnotsWouldMergeOrThereIsNoSurface) {
  // Ten knots over 5e-10 would lie about 5.6e-11 apart. Degree 0 marks the empty result.
  for (Gk_Domain const& domain : {Gk_Domain(0, 0), Gk_Domain(1, 1 + 5e-10), Gk_Domain()}) {
    Gk_ParCurve arc(Gk_Jordon(circle(1), domain, plane(), {}, nullptr));
    EXPECT_EQ(arc.makeParBSpline(0).degree(), 0) << domain;
  }
  Gk_ParCurve adrift(Gk_Jordon(circle(1), {0, 1}, {}, {}, nullptr));
  EXPECT_EQ(adrift.makeParBSpline(0).degree(), 0);
}

}  // namespace
}  // namespace trimming
