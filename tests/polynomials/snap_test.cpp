/*
 * Checks how arcs and curves are moved so that an end or an inner point lands on a target, and how
 * an arc follows a morph. Most tests start from a straight arc, whose points are known at every
 * parameter, and compare positions after the snap. On whole curves the neighbours have to follow
 * the moved arc, so the joints, and the seam of a closed curve, are measured as well.
 */
#include "arcs.h"

namespace {

/// From the origin to x = 3, at constant speed, over [2, 4].
VAVE_PP_Arc straightArc(int degree, int dim) {
  ControlPoints points(degree + 1, VAVE_Point(dim));
  // Equally spaced control points keep x linear in the parameter at every degree, x = 3 * (t - 2)
  // / 2. The degree must be at least 1, because 0.0 / 0 would give NaN.
  for (int i = 0; i <= degree; ++i) points[i][0] = 3.0 * i / degree;
  return bezierArc(points, 2, 4);
}

TEST(EndSnap, MovesTheEndUnlessItPullsA3DCurveBackwards) {
  struct Case {
    int degree;
    VAVE_Point target;
    bool moves;
  };
  // In 3D a cubic end stays when the target is only 5e-12 away or lies 0.1 back along the curve,
  // but a step back of 5e-6 is still made. In 2D, or at degree 1, the step back of 0.1 is made
  // too.
  for (Case const& c : {Case{3, pt({3, 0.1, 0}), true}, Case{3, pt({3, 5e-12, 0}), false},
                        Case{3, pt({2.9, 0, 0}), false}, Case{3, pt({3 - 5e-6, 0, 0}), true},
                        Case{3, pt({2.9, 0}), true}, Case{1, pt({2.9, 0, 0}), true}}) {
    SCOPED_TRACE(c.target);
    VAVE_PP_Arc arc = straightArc(c.degree, c.target.m_Dim);
    VAVE_Point const end = arc.Eval(4);
    // The result is true even where the end stays, so it does not tell whether anything moved.
    EXPECT_TRUE(arc.SnapEndTo(c.target));
    EXPECT_EQ(arc.Eval(2).Length(), 0.0);
    EXPECT_TRUE(isNear(arc.Eval(4), c.moves ? c.target : end));
  }

  VAVE_PP_Arc arc = straightArc(3, 2);
  arc.SnapEndTo(pt({3, 6}));
  // The shift of 6 is shared over the power coefficients as 1, 2 and 3. At the end every power is
  // 1 and they add up to 6, while the zero constant term holds the start.
  EXPECT_EQ(takeArray(arc.GetYCoeff(), 4), (std::vector<double>{0, 1, 2, 3}));
}

TEST(EndSnap, MovesTheStartAndPutsTheEndBackIfItMay) {
  // Moving the start carries the end along, and the end is then snapped back. For the second arc
  // that would mean going back from 3.1 to 3 along the curve, which a cubic in 3D refuses, so its
  // end remains at 3.1.
  VAVE_PP_Arc across = straightArc(3, 3), along = straightArc(3, 3);
  across.SnapStartTo(pt({0, 0.2, 0.1}));
  along.SnapStartTo(pt({0.1, 0, 0}));
  EXPECT_TRUE(isNear(across.Eval(2), pt({0, 0.2, 0.1})));
  EXPECT_TRUE(isNear(across.Eval(4), pt({3, 0, 0})));
  EXPECT_TRUE(isNear(along.Eval(4), pt({3.1, 0, 0})));
}

TEST(PointSnap, MovesAnArcThroughThePoint) {
  struct Case {
    int degree;
    double s, startShare, endShare;
  };
  // Above degree 1 the start takes 1 - s * s of the shift and the end s * s, so s = 0.2 gives 0.96
  // and 0.04. A line has too little freedom for that: at s = 1/3 its start alone moves, by 1 / (1
  // - 1/3) = 1.5.
  for (Case const& c : {Case{2, 0.5, 0.75, 0.25}, Case{4, 0.2, 0.96, 0.04}, Case{1, 0.5, 1, 1},
                        Case{1, 1.0 / 3, 1.5, 0}}) {
    VAVE_PP_Arc arc = straightArc(c.degree, 2);
    VAVE_Point const q = pt({3 * c.s, 1});
    EXPECT_TRUE(arc.SnapTo(q, nullptr));
    EXPECT_TRUE(isNear(arc.Eval(2 + 2 * c.s), q));
    EXPECT_TRUE(isNear(arc.Eval(2), pt({0, c.startShare})));
    EXPECT_TRUE(isNear(arc.Eval(4), pt({3, c.endShare})));
  }

  VAVE_PP_Arc constant = bezierArc({pt({1, 1})});
  constant.SnapTo(pt({2, 3}), nullptr);
  EXPECT_TRUE(isNear(constant.Eval(0.3), pt({2, 3})));
}

TEST(PointSnap, KeepsJointsAndSeamClosed) {
  auto const quarters = roundedSquarePieces(3);
  struct Case {
    char const* name;
    VAVE_PP_Crv curve;
    VAVE_Point q;
  };
  // The parabola is y = x * x / 4, so at x = 0.5 it passes through 0.0625 and the first two
  // targets lie about 0.1 above and below it. In the last case each arc is the other's neighbour
  // at both ends.
  Case cases[] = {
      {"inside a bend", parabola({-1, 0, 1, 2, 3}), pt({0.5, 0.1625, 0})},
      {"outside a bend", parabola({-1, 0, 1, 2, 3}), pt({0.5, -0.04, 0})},
      {"first arc, open", parabola({-1, 0, 1, 2, 3}), pt({-0.5, 0.1, 0.1})},
      {"first arc, closed", roundedSquare(), pt({0.68, 0.68, 0})},
      {"last arc, closed", roundedSquare(), pt({0.8, -0.8, 0.1})},
      {"two arcs, closed", bezierCurve({quarters[0], {pt({0, 1, 0}), pt({1, 0, 0})}}, {0, 1, 2}),
       pt({0.8, 0.8, 0})},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The arc finds the point to move by itself, so it need not be at the curve's parameter.
    double const nearest = c.curve.Invert(c.q, nullptr);
    double const moved = c.curve.GetArc(c.curve.GetArcIndex(nearest))->Invert(c.q, nullptr);
    double t = 0;
    // Both parameters are taken before this call because it changes the curve. The limit of 0 does
    // not refuse targets that lie 0.1 away.
    ASSERT_TRUE(c.curve.SnapTo(c.q, &t, 0, false));
    EXPECT_EQ(t, nearest);
    EXPECT_TRUE(isNear(c.curve.Eval(moved), c.q));
    // A closed curve has one more joint, the seam from its last arc to its first.
    int const joints = c.curve.NumArcs() - (c.curve.IsClosed() ? 0 : 1);
    for (int i = 0; i < joints; ++i) EXPECT_LT(gapAfter(c.curve, i), 1e-10);
    if (!c.curve.IsClosed()) {
      EXPECT_TRUE(isNear(c.curve.Eval(3), pt({3, 2.25, 0})));
    }
  }
}

TEST(PointSnap, HonoursTheLimitAndReopensASingleLoop) {
  VAVE_PP_Crv loop = bezierCurve({{pt({0, 0}), pt({2, 2}), pt({-2, 2}), pt({0, 0})}}, {0, 2});
  double t = 0;
  // The loop passes through (0, 1.5) at t = 1, so the target is 0.1 away: a limit of 0.09 refuses
  // it and 0.11 lets it through. The parameter is filled in even on refusal.
  EXPECT_FALSE(loop.SnapTo(pt({0, 1.6}), &t, 0.09, true));
  EXPECT_NEAR(t, 1.0, 1e-7);
  EXPECT_TRUE(isNear(loop.Eval(1), pt({0, 1.5})));
  EXPECT_TRUE(loop.IsClosed());

  EXPECT_TRUE(loop.SnapTo(pt({0, 1.6}), nullptr, 0.11, true));
  // The start and the end of the only arc take unequal shares of the shift, which pulls the seam
  // apart.
  EXPECT_FALSE(loop.IsClosed());
}

TEST(ArcMorph, MovesTheCartesianPoint) {
  KVORMorph3D const morph(KVORMorph3D(KVORPoint3D(1, 2, 3), 0.7).affine(), {10, -4, 2}, 1.5);
  Random random;
  for (int dim : {2, 3}) {
    for (bool rational : {false, true}) {
      ControlPoints points = randomControlPoints(random, 3, rational ? dim + 1 : dim);
      if (rational) {
        for (VAVE_Point& point : points) point[dim] += 2;
      }
      auto const cartesian = [&](VAVE_Point const& p) {
        return KVORPoint3D(p[0], p[1], dim == 3 ? p[2] : 0) / (rational ? p[dim] : 1);
      };
      VAVE_PP_Arc arc = bezierArc(points, 0, 1, rational);
      arc.apply(morph);
      for (double s : {0.0, 0.4, 1.0}) {
        // The reference is evaluated from the unmorphed control points, divided by its weight and
        // only then mapped.
        KVORPoint3D expected = morph.mapPosition(cartesian(deCasteljau(points, s)));
        if (dim == 2) expected[2] = 0;
        EXPECT_TRUE(isNear(VAVE_Point(cartesian(arc.Eval(s))), expected)) << dim << rational;
      }
    }
  }
}

}  // namespace
