/*
 * Checks arcs, which restrict a shared curve to a domain, and the rays they return, which join a
 * parameter with a point and a tangent. An arc's eval gives a ray that reads the curve only when
 * its values are asked for, while invert looks for the parameter of a point and keeps it within
 * the domain. The helpers build a new curve on each call, because reversing an arc changes the
 * curve for all its holders.
 */
#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/curves/KVORLine.h>
#include <norbel/curves/gk_arc.h>

#include "curves/callers_curve.h"
#include "support/reports.h"
#include "support/splines.h"

namespace {

constexpr double kPi = Gk_Def::KVORPI;

KVORCurve3DHandle registered(KVORBaseCurve3DHandle const& base, Gk_LinMap map = {}) {
  return KVORCurve3D::Create(base, &map);
}

KVORCurve3DHandle circle(Gk_LinMap map = {}) {
  // Both vectors have length 3 and their dot product is -4 + 2 + 2 = 0, which makes this ellipse a
  // circle.
  return registered(new KVOREllipse3D({1, 2, 3}, {2, 2, 1}, {-2, 1, 2}), map);
}

KVORCurve3DHandle line() { return registered(new KVORLine3D({1, 2, 3}, {2, 2, 1})); }

KVORCurve3DHandle bezier() { return registered(new KVORBSCurve3D(bezierArch())); }

TEST(Arc, ReversesItsCurveForAllHolders) {
  KVORCurve3DHandle const curve = line();
  Gk_Arc3 arc(curve, {1, 3});
  KVORPoint3D const start = curve->eval(1);
  KVORPoint3D const end = curve->eval(3);
  // Takes t to -t on the shared curve, so [1, 3] becomes [-3, -1] and the old end at 3 is now
  // found at -3.
  arc.negate();
  EXPECT_TRUE(isNear(arc.domain(), {-3, -1}));
  EXPECT_EQ(arc.start(), end);
  EXPECT_EQ(arc.end(), start);
  EXPECT_TRUE(isNear(curve->eval(-3), end));
  EXPECT_NEAR(arc.length(), 2.0, 1e-14);
  EXPECT_TRUE(isNear(pointOn(arc.bspline(1e-6), -1), start));

  KVORBox3D box;
  arc.GetBoundingBox({-6, 0}, box);
  // The box follows the range asked for, even beyond the arc. Parameters measure length along the
  // line, so -6 lies 6 units from {1, 2, 3} along {2, 2, 1} / 3.
  EXPECT_TRUE(isNear(box.high(), {5, 6, 5}));
}

TEST(Arc, WithoutACurveStandsForItsStart) {
  KVORPoint3D const point(1, 2, 3);
  Gk_Arc3 const given(nullptr, {2, 5}, point, -point);
  EXPECT_EQ(Gk_Arc3(KVORCurve3DHandle(), {2, 5}).end(), KVORPoint3D());
  EXPECT_TRUE(reported({"gk_arc:55", "gk_arc:42"}));

  // Both arcs must behave alike: the separate end point given to the second one affects neither
  // its box nor its ray.
  for (Gk_Arc3 const& arc : {Gk_Arc3(point, {2, 5}), given}) {
    EXPECT_FALSE(arc.isDefined());
    EXPECT_EQ(arc.length(), 0.0);
    EXPECT_TRUE(arc.bspline(1e-6).isEmpty());

    KVORBox3D box({9, 9, 9}, {-9, -9, -9});
    arc.GetBoundingBox({0, 1}, box);
    EXPECT_EQ(box.low(), point);
    EXPECT_EQ(box.high(), point);

    Gk_Ray3 ray = arc.invert({7, 8, 9});
    EXPECT_EQ(ray.par(), 2.0);
    EXPECT_EQ(ray.pos(), point);
    EXPECT_EQ(ray.tangent(), KVORPoint3D());
  }
}

TEST(Ray, EvaluatesOnceAndKeepsTheFlagsOfADerivedClass) {
  struct Marked : Gk_Ray3 {
    explicit Marked(Gk_Ray3 ray) : Gk_Ray3(std::move(ray)) { flags_ |= 8; }
    using Gk_Ray3::flags_;
  };
  auto* const base = new BareCurve<3>;
  Gk_Arc3 const arc(registered(base), {1, 2}, {}, {});
  Marked ray(arc.eval(1.5));
  // The handle inside arc keeps base alive. Nothing has been evaluated yet, although the ray
  // exists and has been moved.
  EXPECT_TRUE(base->evaluatedAt.empty());

  KVORPoint3D const tangent = ray.tangent();
  Gk_Ray3 copy;
  copy = ray;
  EXPECT_TRUE(isNear(copy.pos(), pointOn(base->spline, 1.5)));
  EXPECT_EQ(copy.tangent(), tangent);
  // The tangent, the copy and its position cost one evaluation together, because the copy takes
  // over the values already found.
  EXPECT_EQ(base->evaluatedAt, std::vector{1.5});
  // This is 8 + 3: the derived class's bit survives beside those set by the base class.
  EXPECT_EQ(ray.flags_, 11);
}

TEST(Ray, WithoutAnArcIsAtTheOrigin) {
  EXPECT_EQ(Gk_Ray3(nullptr, 2.0).pos(), KVORPoint3D());
  EXPECT_EQ(Gk_Ray3(nullptr, KVORPoint3D(1, 2, 3)).par(), 0.0);
  EXPECT_TRUE(reported({}));
  EXPECT_EQ(Gk_Ray3().par(), 0.0);
  EXPECT_TRUE(reported({"gk_ray:53"}));
}

TEST(Ray, FindsItsParameterWithinTheArc) {
  struct Case {
    char const* name;
    KVORCurve3DHandle curve;
    Gk_Domain domain;
    double pointAt;
    double expected;
  };
  // On a circle the parameter is shifted by whole turns into the domain, so -0.5 becomes 2 pi -
  // 0.5 on the whole circle. A point slightly outside a part goes to the nearer end, and on the
  // line even -40 goes to 1.
  Case const cases[] = {
      {"just before a circle arc", circle(), {0, kPi / 2}, -1e-7, 0},
      {"just past a circle arc", circle(), {0, kPi / 2}, kPi / 2 + 1e-7, kPi / 2},
      {"across a half turn", circle(), {2, 5}, 4, 4},
      {"across a full turn", circle(), {5, 8}, 7, 7},
      {"turns below", circle(), {-20, -18}, -19, -19},
      {"at an end turns above", circle(), {20, 22}, 22, 22},
      {"whole circle", circle(), {0, 2 * kPi}, -0.5, 2 * kPi - 0.5},
      {"mapped circle", circle({-2, 1}), {4, 6}, 5.5, 5.5},
      {"before a whole spline", bezier(), {0, 1}, -3e-4, 0},
      {"past a whole spline", bezier(), {0, 1}, 1.0003, 1},
      {"before part of a spline", bezier(), {0.3, 0.6}, 0.29, 0.3},
      {"past part of a spline", bezier(), {0.3, 0.6}, 0.61, 0.6},
      {"before a segment", line(), {1, 3}, -40, 1},
      {"on a segment", line(), {1, 3}, 2.5, 2.5},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Gk_Arc3 const arc(c.curve, c.domain);
    Gk_Ray3 ray = arc.invert(c.curve->eval(c.pointAt));
    EXPECT_NEAR(ray.par(), c.expected, 1e-9);

    // The ray is compared with the curve at the parameter found and not with the point given,
    // since the two differ where the parameter was held at an end.
    KVORCurveDerivatives3D expected(2);
    c.curve->eval(ray.par(), &expected);
    EXPECT_TRUE(isNear(ray.pos(), expected[0]));
    EXPECT_TRUE(isNear(ray.tangent(), expected[1]));
  }
}

TEST(Ray, StaysOnACurveThatClosesWithoutBeingPeriodic) {
  KVORBSplineDef3D const loop = circle()->bspline(Gk_Domain(0, 2 * kPi));
  Gk_Arc3 const arc(registered(new KVORBSCurve3D(loop)), loop.domain());
  // These angles lie on either side of the place where the loop closes and its two ends coincide.
  // The parameter must stay in the domain, and the position must belong to it.
  for (double const angle : {-0.01, 0.01}) {
    Gk_Ray3 ray = arc.invert(circle()->eval(angle));
    EXPECT_TRUE(arc.domain().isContained(ray.par()));
    EXPECT_TRUE(isNear(ray.pos(), pointOn(loop, ray.par())));
  }
}

}  // namespace
