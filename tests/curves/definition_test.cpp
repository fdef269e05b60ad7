/*
 * Checks the plain data behind curves: lines, ellipses, splines and sampled intersection curves.
 * The tests fix which definitions normalise, share or copy what they are given, since a B-spline
 * definition edits its source while an intersection curve keeps its own samples.
 */
#include <norbel/curves/KVORCurveDef.h>
#include <norbel/curves/KVORICurveDef.h>

#include "curves/callers_curve.h"
#include "support/matchers.h"

namespace {

TEST(LineDefinition, PlanarLinesMeetMidwayBetweenTheirFeet) {
  KVORPoint3D const normal = KVORPoint3D(1, 2, 2) / 3.0;
  KVORPoint3D const crossing(3, -1, 2), a(2, -1, 0), b(2, 1, -2);
  for (double const gap : {0.0, 0.4}) {
    // The normal has length 1 and is perpendicular to a and b, so a gap of 0.4 puts the lines in
    // parallel planes 0.8 apart, with the crossing halfway between.
    KVORLineDef3D const first(crossing + 1.7 * a + gap * normal, 3.0 * a);
    KVORLineDef3D const second(crossing - 0.6 * b - gap * normal, -0.5 * b);
    EXPECT_TRUE(isNear(KVORLineDef3D::intersectPlanarLines(normal, first, second), crossing));
  }
}

TEST(EllipseDefinition, KeepsItsAxesAsGiven) {
  KVOREllipseDef3D ellipse({1, 2, 3}, {1, 0, 0}, {0, 0, 2});
  EXPECT_FALSE(ellipse.isCircle());
  EXPECT_EQ(ellipse.radiusRatio(), 2.0);
  EXPECT_EQ(ellipse.normal(), KVORPoint3D(0, -1, 0));
  ellipse.reverseMinorAxis();
  EXPECT_EQ(ellipse.normal(), KVORPoint3D(0, 1, 0));

  // Scaling comes before the shift, 3 * 1 + 10 = 13 in x, and the axes are scaled but not shifted.
  ellipse.apply(KVORMorph3D(KVORAffine3D(), {10, 0, 0}, 3.0));
  EXPECT_EQ(ellipse.center(), KVORPoint3D(13, 6, 9));
  EXPECT_EQ(ellipse.majorAxis(), KVORPoint3D(3, 0, 0));
  EXPECT_EQ(ellipse.minorAxis(), KVORPoint3D(0, 0, -6));

  EXPECT_EQ(KVOREllipseDef2D({0, 0}, {3, 4}, {5 + 5e-7, 0}).radiusRatio(), 1.0);
}

TEST(CurveDefinitions, Dump) {
  EXPECT_EQ(dumpOf(KVORLineDef2D({1, 2}, {3, 4})),
            "Line : \n  RootPoint: (1, 2)\n  Direction: (3, 4)\n");
  EXPECT_EQ(dumped(KVOREllipseDef2D({1, 2}, {3, 0}, {0, 4})),
            "Ellipse: \n  Center: (1, 2)\n  Major: (3, 0)\n  Minor: (0, 4)\n");
  EXPECT_EQ(dumped(KVORBSCurveDef3D(gentleSpline<3>())), dumped(gentleSpline<3>()));
}

TEST(BSplineCurveDefinition, EditsReachTheSplineThatItWasMadeFrom) {
  KVORBSplineDef3D const spline = gentleSpline<3>();
  KVORPoint3D const start = spline.eval(0.5).GetCoords(), shift(1, 2, 3);
  KVORBSCurveDef3D definition(spline);
  definition.reverse();
  definition.reparametrize({4, 5});
  definition.apply(KVORMorph3D(shift));
  EXPECT_TRUE(isNear(definition.domain(), {4, 5}));
  // Reversal moves the old start at 0.5 to the end of the range, which is 5 after the
  // reparametrization.
  EXPECT_TRUE(isNear(spline.eval(5.0).GetCoords(), start + shift));
}

TEST(IntersectionCurveDefinition, CopiesAreIndependent) {
  auto const sample = [](double t) { return KVORHeptaVector(t, {t, 0, 0}, {1, 0, 0}, {}, {}); };
  KVORICurveDef3D source, assigned;
  for (double const t : {3.0, 1.0, 2.0}) source.AddHeptaVector(sample(t));
  source.SetLimits({'T', sample(-1), sample(0)}, {});
  KVORICurveDef3D const copy(source);
  assigned = source;
  source.AddHeptaVector(sample(4));
  // Both arguments come from the object being changed. The old low limit must survive until it is
  // stored as the high one, or its 'T' would be lost.
  source.SetLimits(source.highLimit(), source.lowLimit());

  EXPECT_EQ(source.highLimit().kind, 'T');
  for (KVORICurveDef3D const* kept : {&copy, &std::as_const(assigned)}) {
    ASSERT_EQ(kept->count(), 3);
    // Samples stay in the order they were added, 3, 1, 2; sorting would put 2 here.
    EXPECT_EQ(kept->samples()[1].t, 1.0);
    EXPECT_EQ(kept->lowLimit().first.t, -1.0);
    EXPECT_EQ(kept->highLimit().kind, 'L');
  }
}

}  // namespace
