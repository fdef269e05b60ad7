/*
 * Tests what the surface base class does by default, its Newton inversion, and the visitor that
 * surfaces hand their definitions to. A saddle that counts its evaluations stands for a kind with
 * few answers of its own, and planes stand for a kind with a definition. Qualified calls to the
 * base class reach the defaults even where a derived class overrides them. The visitor accumulates
 * map, sense and span over successive traversals until it is traversed with null or given new
 * values, so the order of calls within a test matters.
 */
#include <norbel/surfaces/gk_bssurfacedef.h>
#include <norbel/surfaces/gk_plane.h>
#include <norbel/surfaces/gk_surface.h>
#include <norbel/surfaces/gk_surfacecallback.h>

#include <gtest/gtest.h>

#include <optional>

#include "converter_surface.h"
#include "support/matchers.h"
#include "support/reports.h"
#include "support/surfaces.h"

namespace {

Gk_Span const kSpan({0.5, 2}, {-1.5, -0.25});

TEST(AbstractSurface, AnswersHarmlesslyForWhatAKindLeavesOut) {
  Saddle saddle;
  EXPECT_TRUE(saddle.isDefined() && saddle.IsRightHandedUV() && !saddle.isAnalytic());
  EXPECT_FALSE(saddle.clone().IsValid());
  EXPECT_FALSE(saddle.GetSpan().uDomain.isFinite());
  EXPECT_FALSE(saddle.getSpanForAllFaces().vDomain.isFinite());
  EXPECT_TRUE(netFollows(saddle.bspline(kSpan, nullptr, nullptr), saddle));

  // The box starts as a unit cube, so that being empty afterwards shows that the call itself
  // emptied it.
  KVORBox3D box(KVORPoint3D(0, 0, 0), KVORPoint3D(1, 1, 1));
  EXPECT_EQ(saddle.GetBoundingBox(kSpan, box), 0x1000001);
  EXPECT_TRUE(reported({"GetBoundingBox not implemented"}));
  EXPECT_TRUE(box.IsEmpty());
}

TEST(AbstractSurface, ReportsAKindWithoutANet) {
  struct Netless : Saddle {
    KVORBSplineNetDef3D bspline(Gk_Span const& span) const override {
      return Gk_BaseSurface3::bspline(span);  // NOLINT(bugprone-parent-virtual-call)
    }
  };
  Gk_BaseSurface3Handle const surface = new Netless;
  EXPECT_TRUE(surface->bspline(kSpan).isEmpty());
  EXPECT_TRUE(surface->bspline(kSpan, nullptr, nullptr).isEmpty());
  // Both calls above end in the same default, and each leaves one report.
  EXPECT_TRUE(reported({"gk_basesurf:313", "gk_basesurf:313"}));

  // Here both defaults run too, but on two surfaces.
  Gk_Surface3Handle const registered = Gk_Surface3::Create(new Saddle, true, {});
  EXPECT_TRUE(netFollows(registered->bspline(kSpan), *registered));
}

TEST(AbstractSurface, ClonesTheDefinitionThatItHandsOver) {
  Gk_Plane3 const plane({1, 2, 3}, {2, -3, 6});
  Gk_BaseSurface3Handle const clone = plane.Gk_BaseSurface3::clone();
  ASSERT_TRUE(clone.IsValid());
  EXPECT_NE(clone->GetPersistentIdentifier(), plane.GetPersistentIdentifier());
  EXPECT_TRUE(sameSurface(*clone, plane, kSpan));
}

TEST(NewtonInversion, ConvergesQuadraticallyToAFootOffTheSurface) {
  Saddle const saddle;
  KVORPoint2D const foot(0.7, -0.4);
  Gk_Flat3 frame(2);
  KVORPoint3D point = saddle.eval(foot, &frame);
  point += 0.8 * frame.normal();

  // The evaluation that built the point has counted too, so the counter restarts here.
  saddle.evaluations = 0;
  EXPECT_TRUE(isNear(saddle.invertNewton(point, &frame, {0.8, -0.3}), foot, 1e-11));
  // Near the foot the error is roughly squared at each step: from 0.1 it goes to about 1e-2, 1e-4,
  // 1e-8 and 1e-16. A method that converged only linearly would need far more than six
  // evaluations.
  EXPECT_LE(saddle.evaluations, 6);
  ASSERT_EQ(frame.uSize(), 3);
  // The frame came in with size 2 and a computed normal. It comes back with size 3 and new
  // elements, so the old normal must no longer count as valid.
  EXPECT_FALSE(frame.isNormalValid());
  EXPECT_TRUE(isNear(frame.elem(0, 0), saddle.eval(foot), 1e-11));

  // The point to invert may be the frame's own.
  EXPECT_TRUE(isNear(saddle.invertNewton(frame.elem(0, 0), &frame, {0.8, -0.3}), foot, 1e-10));
}

TEST(NewtonInversion, StopsAtOnceOnThePointOrASingularHessianAndAlwaysEnds) {
  struct Case {
    KVORPoint3D point;
    KVORPoint2D start;
    int evaluations;
  };
  // The first start already lies on the point, and the second meets the singular Hessian. Neither
  // leads to a step, so the evaluation at the start is the only one and the start comes back
  // unchanged.
  for (Case const& c : {Case{{2, 3, 6}, {2, 3}, 1}, Case{{0.5, 0, 1}, {0, 0}, 1}}) {
    Saddle const saddle;
    EXPECT_EQ(saddle.invertNewton(c.point, nullptr, c.start), c.start);
    EXPECT_EQ(saddle.evaluations, c.evaluations);
  }

  // A step that is not a number leads nowhere: the start stands.
  Saddle const saddle;
  EXPECT_EQ(saddle.invertNewton({NAN, 0, 0}, nullptr, {1, 2}), KVORPoint2D(1, 2));
  EXPECT_EQ(saddle.evaluations, 1);
}

/// Keeps the net that it is handed, and counts the planes.
struct NetCatcher : Gk_SurfaceCallback3 {
  using Gk_SurfaceCallback3::doCallback;
  void doCallback(Gk_BSSurface3Def const& def, bool sense) override {
    // The optional holds a copy, so the net can be examined after the traversal.
    net = def;
    EXPECT_TRUE(sense);
  }
  void doCallback(Gk_Plane3Def const&, bool sense) override { planes += sense; }
  void doCallback(Gk_Ellipsoid3Def const&, bool) override {}
  void doCallback(Gk_Cone3Def const&, bool) override {}
  void doCallback(Gk_Torus3Def const&, bool) override {}
  void doCallback(Gk_SpunSurface3Def const&, bool) override {}
  void doCallback(Gk_SweptSurface3Def const&, bool) override {}
  void doCallback(Gk_OffsetSurface3Def const&, bool) override {}

  std::optional<KVORBSplineNetDef3D> net;
  int planes = 0;
};

TEST(SurfaceVisitor, CollectsTheMapAndSenseOfEachRegisteredSurface) {
  Gk_BiLinMap const outer({0, 2, -1}, {3, 0, 0.5});
  Gk_BiLinMap const inner({-1.5, 0, 2}, {0, 4, 0.25});
  Gk_Surface3Handle const surface =
      Gk_Surface3::Create(new Gk_Plane3({0, 0, 0}, {0, 0, 1}), false, inner);
  NetCatcher visitor;
  visitor.setMap(outer);
  surface->traverse(&visitor);
  // The surface's own map applies first: inner takes (1, 2) to (0.5, 8.25), and outer takes that
  // to (15.5, 2). The opposite order would give (-2.5, 14.25).
  EXPECT_TRUE(isNear(visitor.getMap().apply({1, 2}), outer.apply(inner.apply({1, 2}))));
  EXPECT_FALSE(visitor.getSense());

  // Traversing with null counts no plane. The next visit flips the accumulated sense back to true,
  // while the sense passed to the callback was true both times, or planes would not reach 2.
  surface->traverse(nullptr);
  surface->traverse(&visitor);
  EXPECT_TRUE(visitor.getSense());
  EXPECT_EQ(visitor.planes, 2);
}

TEST(SurfaceVisitor, VisitsTheNetOfASurfaceWithoutADefinition) {
  Gk_BiLinMap const map({0, 2, -1}, {-3, 0, 0.5});
  Gk_Surface3Handle const surface = Gk_Surface3::Create(new Saddle, true, map);
  NetCatcher visitor;
  visitor.doDefaultCallback(nullptr);
  EXPECT_FALSE(visitor.net);

  // The map sends (u, v) to (2v − 1, 0.5 − 3u), so this span pulls back to u and v from 1 to 2,
  // inside the net's 0 to 2. The whole net maps forward to -1 to 3 and -5.5 to 0.5, which is the
  // span reported below.
  visitor.setSpan({{1, 3}, {-5.5, -2.5}});
  surface->traverse(&visitor);
  ASSERT_TRUE(visitor.net);
  EXPECT_TRUE(visitor.net->span().IsSameAs({{0, 2}, {0, 2}}, 1e-12));
  EXPECT_TRUE(visitor.getSpan().IsSameAs({{-1, 3}, {-5.5, 0.5}}, 1e-12));
  EXPECT_FALSE(visitor.getRecord().IsValid());

  Gk_Plane3 const plane({0, 0, 0}, {0, 0, 1});
  visitor.doDefaultCallback(&plane);
  EXPECT_TRUE(visitor.getRecord().IsValid());
}

}  // namespace
