/*
 * Checks a plane given by a root point and two axes: evaluation, inversion, moves, clones, nets,
 * snapping and dumping. Several tests share one skew definition and one finite span, both const,
 * so a test that moves its plane changes nothing for the others. Expected values are either worked
 * out by hand or taken from the plane's own eval. Tests that provoke an error report name it
 * through reported, and the test of nearly parallel axes demands that there is none.
 */
#include <norbel/surfaces/gk_plane.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "support/matchers.h"
#include "support/reports.h"
#include "support/surfaces.h"

namespace {

// The axes are neither unit nor perpendicular (their dot product is 1.9), so an inversion that
// merely projected onto each axis in turn would give wrong parameters.
Gk_Plane3Def const kSkew({1, -2, 3}, {2, 0.5, -1}, {0.7, 1.5, 0.25});
Gk_Span const kSpan({-1, 2.5}, {0.5, 4});

TEST(Plane, EvaluatesAndProjectsAlongSkewAxes) {
  Gk_Plane3 const plane(kSkew);
  // By hand: x = 1 + 4 - 2.8 = 2.2, y = -2 + 1 - 6 = -7, z = 3 - 2 - 1 = 0.
  EXPECT_TRUE(isNear(plane.eval({2, -4}), {2.2, -7, 0}));
  for (KVORPoint2D const& uv : sampleParameters(kSpan)) {
    EXPECT_TRUE(frameMatchesDifferences(plane, uv, 3));
    EXPECT_TRUE(invertsBack(plane, uv, 2.5, 1e-12));

    // The third coordinate is a height along the unit normal, whatever the lengths of the axes.
    KVORPoint3D const above = plane.fetchMorph().mapPosition({uv[0], uv[1], 2.5});
    EXPECT_TRUE(isNear(above, plane.eval(uv) + 2.5 * plane.normal()));
    // A plane is linear in its parameters, so even a start this far away has to lead to the same
    // foot.
    EXPECT_TRUE(isNear(plane.invertNewton(above, nullptr, {40, -70}), uv));
  }
  // A default definition gives no parameters to find: the answer is the default point, and one
  // report goes out.
  EXPECT_EQ(Gk_Plane3(Gk_Plane3Def()).invert({1, 2, 3}), KVORPoint2D());
  EXPECT_TRUE(reported({"gk_plane:21"}));
}

// Axes that lean close together but not within the tolerance of one line still span a plane, and
// every point of it inverts to its own parameters, at any size.
TEST(Plane, ProjectsAlongAxesThatLeanCloseTogether) {
  KVORPoint3D const u = KVORPoint3D(2, 3, 6) / 7;
  // Both vectors have length 7 before the division and are perpendicular, so the cosine and sine
  // below put the V axis at exactly the angle lean from u.
  KVORPoint3D const across = KVORPoint3D(3, -6, 2) / 7;
  for (double const lean : {1e-3, 1e-6, 3e-8, 1.5e-10, 3e-11}) {
    for (double const size : {1e-5, 1.0, 192.0, 1e7}) {
      SCOPED_TRACE(testing::Message() << "lean " << lean << " at size " << size);
      Gk_Plane3 const plane(
          Gk_Plane3Def(size * KVORPoint3D(1, -2, 3), size * u,
                       0.4 * size * (std::cos(lean) * u + std::sin(lean) * across)));
      EXPECT_TRUE(takeReports().empty());
      for (KVORPoint2D const& uv : sampleParameters(kSpan)) {
        // Points are compared rather than parameters; at size 1 and lean 3e-11 the tolerance comes
        // to about 3.3e-5.
        KVORPoint2D const back = plane.invert(plane.eval(uv));
        // Rounding the axes moves the plane by about ε/lean of its size, which no inversion undoes.
        EXPECT_TRUE(isNear(plane.eval(back), plane.eval(uv), 1e-15 * size / lean)) << uv;
      }
    }
  }
}

TEST(Plane, IsRightHandedAboutAGivenNormal) {
  KVORPoint3D const normal(2, -3, 6);
  Gk_Plane3 const plane({1, 2, 3}, normal);
  EXPECT_TRUE(isNear(plane.normal(), normal / 7));
  // The axes carry the length of the given normal, 7 here, while normal() is unit.
  EXPECT_TRUE(isNear(KVORPoint3D::VectorProduct(plane.uAxis(), plane.vAxis()), normal));
  EXPECT_EQ(plane.eval({0, 0}), KVORPoint3D(1, 2, 3));
}

TEST(Plane, LeavesNoOldCurvatureForNewton) {
  Gk_Plane3 const plane(Gk_Plane3Def({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  // The frame arrives with old contents, so derivatives that vanish on a plane must be written as
  // zero, not skipped.
  Gk_Flat3 frame = dirtyFrame(3);
  EXPECT_TRUE(isNear(plane.invertNewton({1, 2, 1}, &frame, {0, 0}), {1, 2}));
  EXPECT_EQ(frame.elem(2, 2), KVORPoint3D());
}

TEST(Plane, MovesApartFromItsClone) {
  Gk_Plane3 plane(kSkew);
  // Taken before the move: a clone that shared state with the plane would move too, and the
  // comparison through morph would fail.
  Gk_BaseSurface3Handle const before = plane.clone();
  KVORMorph3D const morph = skewMorph(1.7, true);
  plane.apply(morph);
  EXPECT_TRUE(sameSurface(plane, *before, kSpan, morph));
}

TEST(Plane, BecomesAnExactNetAndDescribesIt) {
  Gk_Plane3 const plane(kSkew);
  Gk_SurfApproxInfoHandle record;
  KVORBSplineNetDef3D const net = plane.bspline(kSpan, nullptr, &record);
  EXPECT_TRUE(netFollows(net, plane));
  EXPECT_TRUE(netLiesOn(plane.bspline(kSpan), plane));
  EXPECT_TRUE(net.span().IsSameAs(kSpan, 0));
  EXPECT_EQ(net.uDegree() * net.vDegree(), 1);
  EXPECT_EQ(net.uPole(), KVORBSplineNetDef3D::kNoPole);

  ASSERT_TRUE(record.IsValid());
  EXPECT_TRUE(record->getSpan().IsSameAs(kSpan, 0));
  EXPECT_TRUE(record->getOriginalSpan().IsSameAs(kSpan, 0));
  EXPECT_EQ(record->form, 1);
  EXPECT_EQ(record->getPCurveState(), 0);

  // Reversed ranges give the same net as ordered ones, but an infinite range gives an empty net.
  EXPECT_TRUE(sameNet(plane.bspline({{2.5, -1}, {4, 0.5}}), net));
  EXPECT_EQ(plane.bspline({{0, INFINITY}, {0, 1}}).uSize(), 0);

  KVORBSplineNetDef3D const dot = plane.bspline(Gk_Span(), nullptr, nullptr);
  EXPECT_EQ(dot.controlPoint(1, 1).GetCoords(), plane.rootPoint());
}

TEST(Plane, HasNoPeriodPoleBoxOrWholeNet) {
  Gk_Plane3 const plane(kSkew);
  EXPECT_EQ(plane.GetGkSurfaceType3(), 1);
  EXPECT_TRUE(plane.isAnalytic());
  EXPECT_FALSE(plane.uPrincipalRange().isFinite() || plane.vPrincipalRange().isFinite());
  EXPECT_TRUE(plane.getPoles().empty());

  // The box starts out non-empty to show that the call clears it even though it returns 0.
  KVORBox3D box(KVORPoint3D(0, 0, 0), KVORPoint3D(1, 1, 1));
  EXPECT_EQ(plane.GetBoundingBox(kSpan, box), 0);
  EXPECT_TRUE(box.IsEmpty());

  EXPECT_EQ(plane.bspline(nullptr, nullptr).uSize(), 0);
  EXPECT_TRUE(reported({"gk_basesurf:312"}));
}

TEST(Plane, SnapsOnlyUnderAController) {
  Gk_Plane3 const plane(Gk_Plane3Def({0, 0, 0}, {3, 4, 0}, {0, 2, 0}));
  std::unique_ptr<KVORSnapper3D> const snapper(plane.getSnapper());
  KVORPoint3D near(1, 2, 0.5 * Gk_Def::FuzzSnap);
  KVORPoint3D far(1, 2, 2 * Gk_Def::FuzzSnap);
  EXPECT_FALSE(snapper->snapPoint(&near));

  KVORSnapController3D controller;
  snapper->setCntl(&controller);
  EXPECT_TRUE(snapper->snapPoint(&near));
  EXPECT_TRUE(isNear(near, {1, 2, 0}));
  EXPECT_FALSE(snapper->snapPoint(&far));
  EXPECT_EQ(far[2], 2 * Gk_Def::FuzzSnap);

  // The unit U axis (3, 4, 0) / 5, the V direction and the reversed normal: a vector snaps to the
  // nearer sense and is not flipped.
  KVORPoint3D const axes[] = {{0.6, 0.8, 0}, {0, 1, 0}, {0, 0, -1}};
  for (KVORPoint3D const& axis : axes) {
    KVORPoint3D vector = axis + KVORPoint3D(2e-12, -1e-12, 3e-12);
    EXPECT_TRUE(snapper->snapUnitVector(&vector));
    EXPECT_TRUE(isNear(vector, axis, 1e-15));
  }
}

TEST(Plane, DumpsItsDefinition) {
  KVORStringOutputStream text;
  KVORStreamFormatter out(&text);
  Gk_Plane3(kSkew).dump(out);
  EXPECT_EQ(text.str(),
            "Plane\n  RootPoint: (1, -2, 3)\n  U-Axis: (2, 0.5, -1)\n  V-Axis: (0.7, 1.5, 0.25)\n");
}

}  // namespace
