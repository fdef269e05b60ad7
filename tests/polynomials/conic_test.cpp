/*
 * Checks the conic arcs that Bola_2_Spline and Make_One_Arc build from two end points, their
 * tangents and a shoulder point between them. Conic supplies exact points and tangents as input,
 * and its residual then judges points of the resulting spline. The later tests pin the middle
 * point and weight for circular arcs, and the inputs for which the straight chord comes back
 * instead.
 */
#include <norbel/polynomials/vave_conic.h>

#include <cmath>

#include "arcs.h"
#include "support/matchers.h"
#include "support/splines.h"

namespace {

/// r = 1/(1 + e·cos φ) about a focus, in a tilted plane.
struct Conic {
  KVORPoint3D at(double angle) const {
    double const r = scale / (1 + eccentricity * std::cos(angle));
    return focus + r * (std::cos(angle) * x + std::sin(angle) * y);
  }
  KVORPoint3D tangent(double angle) const {
    return ((eccentricity + std::cos(angle)) * y - std::sin(angle) * x).Normalize();
  }
  // Dividing by scale makes one tolerance fit every size. On the conic |q| + e·(q·x) = 1, and
  // since x and y are orthonormal the second term is the distance from their plane.
  double residual(KVORPoint3D const& point) const {
    KVORPoint3D const q = (point - focus) / scale;
    return std::hypot(q.Length() + eccentricity * (q * x) - 1,
                      q * KVORPoint3D::VectorProduct(x, y));
  }

  double eccentricity;
  double scale;
  KVORPoint3D focus = scale * KVORPoint3D(0.3, -2, 1);
  KVORPoint3D x = KVORPoint3D(1, 2, 2) / 3;
  KVORPoint3D y = KVORPoint3D(2, 1, -2) / 3;
};

TEST(ConicArc, LiesOnItsConicAtAnyScale) {
  struct {
    double eccentricity, from, shoulder, to;
    int weightAgainstOne;
  } const arcs[] = {{0.5, -0.4, 0.1, 1.5, -1},
                    {0.5, -2.0, 0.7, 2.6, -1},
                    {1.0, -1.0, 0.9, 1.4, 0},
                    {1.7, -1.3, -0.5, 1.1, 1}};
  for (auto const& arc : arcs) {
    for (double scale : {1e-3, 4e-3, 1.0, 1e3}) {
      for (double length : {1e-4, 1.0, 500.0}) {
        SCOPED_TRACE(testing::Message() << arc.to << " " << scale << " " << length);
        Conic const conic{arc.eccentricity, scale};
        // The end tangent is twice as long as the start tangent, and both vary from 1e-4 to 500
        // and beyond, so the conic found must depend on their directions here and not on their
        // lengths.
        auto const curve =
            Bola_2_Spline(conic.at(arc.from), length * conic.tangent(arc.from), conic.at(arc.to),
                          2 * length * conic.tangent(arc.to), conic.at(arc.shoulder));
        KVORBSplineDef3D const& spline = curve->getData();
        ASSERT_EQ(spline.degree(), 2);
        EXPECT_TRUE(isNear(pointOn(spline, 0), conic.at(arc.from), 1e-12 * scale));
        EXPECT_TRUE(isNear(pointOn(spline, 1), conic.at(arc.to), 1e-12 * scale));
        for (double t : {0.1, 0.4, 0.5, 0.8}) EXPECT_LT(conic.residual(pointOn(spline, t)), 1e-9);

        // It sets off towards the shoulder, not the other way round the conic.
        KVORPoint3D const step = pointOn(spline, 1e-7) - pointOn(spline, 0);
        EXPECT_TRUE(isNear(step.Normalize(), conic.tangent(arc.from), 1e-5));
        double const excess = spline.controlPoint(1).GetWeight() - 1;
        // The difference of the two comparisons is the sign of the excess: −1 for the ellipses, 0
        // for the parabola, 1 for the hyperbola.
        EXPECT_EQ((excess > 1e-9) - (excess < -1e-9), arc.weightAgainstOne);
      }
    }
  }
}

TEST(ConicArc, KeepsAShallowArcWithLongTangents) {
  double const r = 250000, angle = 0.004;
  auto const at = [&](double a) { return KVORPoint3D(r * std::cos(a), r * std::sin(a), 0); };
  auto const arc = [&](double length) {
    // A quarter turn ahead on the circle is the tangent direction with length r, so the factor
    // length / r gives it the wanted length.
    auto const tangent = [&](double a) { return at(a + Gk_Def::KVORPI / 2) * (length / r); };
    return Bola_2_Spline(at(0), tangent(0), at(angle), tangent(angle), at(angle / 2))->getData();
  };
  // The arc rises only 250000·(1 − cos 0.002) ≈ 0.5 above its chord, so a chord would miss r by
  // about 0.4 at 0.3 and fail.
  EXPECT_NEAR(pointOn(arc(r), 0.3).Length(), r, 1e-6);
  EXPECT_EQ(arc(1.0).degree(), 1);
}

TEST(ConicArc, GivesTheMiddlePointAndWeight) {
  double const w = std::sqrt(0.5);
  VAVE_Point p1;
  double w1 = 0.0;
  ASSERT_TRUE(Make_One_Arc(pt({1, 0, 0}), pt({0, 1, 0}), pt({0, 1, 0}), pt({-1, 0, 0}),
                           pt({w, w, 0}), &p1, &w1));
  EXPECT_TRUE(isNear(p1, pt({1, 1, 0})));
  EXPECT_NEAR(w1, w, 1e-15);

  ASSERT_TRUE(Make_One_Arc(pt({2, 0, 0}), pt({0, 3, 0}), pt({-2, 0, 0}), pt({0, -1, 0}),
                           pt({1.2, 1.6, 0}), &p1, &w1));
  // Parallel end tangents have no meeting point. The weight is then exactly 0 and p1 is a vector
  // added to the sum: halfway, (2·p1/4)/(1/2) gives the top (0, 2, 0).
  EXPECT_TRUE(isNear(p1, pt({0, 2, 0})));
  EXPECT_EQ(w1, 0.0);
}

TEST(ConicArc, FallsBackToTheChord) {
  KVORPoint3D const p0(1, 0, 0), t0(0, 1, 0), p2(0, 1, 0), t2(-1, 0, 0);
  // With p1 = (1, 1, 0) where the tangents meet, a shoulder a·p0 + b·p1 + c·p2 with a + b + c = 1
  // needs a·c > 0. (1.2, −0.5) gives a = 1.5, b = −0.3, c = −0.2 and is refused; on a tangent a or
  // c is 0.
  struct {
    char const* name;
    KVORPoint3D t0, t2, shoulder;
    bool isArc;
  } const cases[] = {{"half circle", {1, 1, 0}, {-1, -1, 0}, {1, 1, 0}, true},
                     {"shoulder on the chord", t0, t2, {0.3, 0.7, 0}, true},
                     {"weight of 1e-6", t0, t2, {0.5000005, 0.5000005, 0}, true},
                     {"shoulder on the end tangent", t0, t2, {0.5, 1, 0}, false},
                     {"shoulder on the start tangent", t0, t2, {1, 0.5, 0}, false},
                     {"shoulder beside the chord", t0, t2, {1.2, -0.5, 0}, false},
                     {"shoulder off the plane", t0, t2, {0.7, 0.7, 1}, false},
                     {"no tangents", {}, {}, {0.7, 0.7, 0}, false}};
  for (auto const& each : cases) {
    SCOPED_TRACE(each.name);
    VAVE_Point p1 = pt({7, 7, 7});
    double w1 = 7.0;
    EXPECT_EQ(Make_One_Arc(p0, each.t0, p2, each.t2, each.shoulder, &p1, &w1), each.isArc);
    // The 7s show that a refused arc leaves both outputs untouched and an accepted one writes
    // them.
    EXPECT_EQ(w1 == 7.0 && p1 == pt({7, 7, 7}), !each.isArc);

    KVORBSplineDef3D const line = Bola_2_Spline(p0, each.t0, p2, each.t2, each.shoulder)->getData();
    // The chord is expected in the accepted cases too: their weights are 0 or about 1e-6, which
    // Bola_2_Spline treats as straight.
    EXPECT_EQ(breaksOf(line.knots()), (std::vector<Gk_BreakPt>{{0, 1}, {1, 1}}));
    EXPECT_TRUE(isNear(pointOn(line, 0.25), {0.75, 0.25, 0}));
  }
}

}  // namespace
