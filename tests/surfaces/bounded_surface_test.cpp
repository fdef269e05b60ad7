/*
 * Checks a surface that restricts another one to a parameter span. Evaluation and inversion go to
 * the base, and the results are then fitted to the span, by whole turns where the base is periodic
 * and by clamping where no turn fits. Nets, poles and moves pass to the base unrestricted, so a
 * move through the bounded surface also changes the base that the caller still holds.
 */
#include <norbel/surfaces/gk_boundedsurface.h>
#include <norbel/surfaces/gk_plane.h>
#include <norbel/surfaces/gk_surface.h>

#include <gtest/gtest.h>

#include <cmath>

#include "analytic_samples.h"
#include "support/matchers.h"
#include "support/surfaces.h"

namespace {

constexpr double kPi = Gk_Def::KVORPI;

Gk_BaseSurface3Handle cylinder() { return new Gk_Cone3(skew::ellipse(1, 1), 1.0, 0.0, 1.0); }
Gk_BaseSurface3Handle torus() { return new Gk_Torus3(skew::ellipse(4, 4), 1.5, false); }
Gk_BaseSurface3Handle plane() { return new Gk_Plane3({1, 2, 3}, {2, -3, 6}); }

TEST(BoundedSurface, InvertsInnerPointsToTheirOwnTurn) {
  Gk_BiLinMap const swap({0, 2, -1}, {-3, 0, 0.5});
  std::pair<Gk_BaseSurface3Handle, Gk_Span> const cases[] = {
      {cylinder(), {{-1, 2}, {0, 2 * kPi}}},
      {cylinder(), {{-1, 2}, {kPi, 2 * kPi}}},
      {torus(), {{-9, -5}, {11, 16}}},
      {Gk_Surface3::Create(cylinder(), true, swap), {{14, 25}, {-2, 3}}},
  };
  for (auto const& [base, span] : cases) {
    SCOPED_TRACE(testing::Message() << span.uDomain << " x " << span.vDomain);
    Gk_BoundedSurface3 const bounded(base, span);
    EXPECT_TRUE(sameSurface(bounded, *base, span));
    for (KVORPoint2D const& uv : sampleParameters(span)) {
      KVORPoint3D const point = base->eval(uv);
      KVORPoint2D const start = base->invert(point) + KVORPoint2D(0.05, -0.05);
      EXPECT_TRUE(isNear(bounded.invert(point), uv, 1e-9));
      EXPECT_TRUE(isNear(bounded.invertNewton(point, nullptr, start), uv, 1e-9));
    }
  }

  // With one end infinite, many turns fit. The expected answer is the first from the finite end: 5
  // - 2π lies below 0, and -4 + 2π lies above -1.
  Gk_BoundedSurface3 const halfOpen(torus(), {{0, INFINITY}, {-INFINITY, -1}});
  EXPECT_TRUE(isNear(halfOpen.invert(halfOpen.eval({5, -4})), {5, -4}, 1e-9));
}

TEST(BoundedSurface, ClampsOuterPointsAndTheirFramesToTheNearerBorder) {
  Gk_BaseSurface3Handle const base = cylinder();
  Gk_BoundedSurface3 const bounded(base, {{-1, 2}, {kPi, 2 * kPi}});
  EXPECT_TRUE(isNear(bounded.eval({7, 0.3}), base->eval({2, kPi})));

  // The nearer border is measured round the turn. From v = 0.3 the border 2π is 0.3 away across
  // the seam, but π is 2.84 away, so 2π wins. From 2.9 the border π is the nearer. The u direction
  // has no period and simply clamps, -8 to -1.
  std::pair<KVORPoint2D, KVORPoint2D> const cases[] = {
      {{0.5, 0.3}, {0.5, 2 * kPi}}, {{0.5, 2.9}, {0.5, kPi}}, {{-8, 4}, {-1, 4}}};
  for (auto const& [outside, border] : cases) {
    KVORPoint3D const point = base->eval(outside);
    Gk_Flat3 frame = dirtyFrame(2);
    EXPECT_TRUE(isNear(bounded.invert(point, &frame), border, 1e-9));
    // The frame must describe the border point that is returned, not the foot found on the
    // unbounded base.
    EXPECT_TRUE(isNear(frame.elem(0, 0), base->eval(border), 1e-9));
    EXPECT_TRUE(isNear(bounded.invertNewton(point, &frame, outside), border, 1e-9));
    EXPECT_TRUE(isNear(frame.elem(0, 0), base->eval(border), 1e-9));
  }
}

TEST(BoundedSurface, IsHarmlessOverAFailedClone) {
  Gk_Span const span({1, 2}, {3, 4});
  // The base is an empty handle. Evaluation then gives the origin, and inversion still answers
  // inside the span, at its low corner (1, 3).
  Gk_BoundedSurface3 const bounded({}, span);
  Gk_Flat3 frame = dirtyFrame(2);
  EXPECT_TRUE(isNear(bounded.eval({1.5, 3.5}, &frame), {0, 0, 0}));
  EXPECT_TRUE(isNear(bounded.invert({7, 8, 9}, &frame), {1, 3}));
  EXPECT_TRUE(bounded.bspline(span).isEmpty());
  EXPECT_TRUE(bounded.getPoles().empty());
}

TEST(BoundedSurface, IsPeriodicOnlyOverThePrincipalRangeOfItsBase) {
  Gk_Domain const turn(0, 2 * kPi);
  Gk_Domain const half(0, kPi);
  struct Case {
    Gk_BaseSurface3Handle base;
    Gk_Span span;
    Gk_Span periods;
  };
  // A direction stays periodic only if the base is periodic there and the span covers the full
  // period. The cylinder's u fails the first condition and the torus's half turn in v the second,
  // so both expect a default domain.
  Case const cases[] = {{cylinder(), {turn, turn}, {{}, turn}},
                        {torus(), {turn, half}, {turn, {}}},
                        {plane(), {{0, 5}, {0, 5}}, {}}};
  for (auto const& [base, span, periods] : cases) {
    Gk_BoundedSurface3 const bounded(base, span);
    EXPECT_TRUE(isNear(bounded.uPrincipalRange(), periods.uDomain));
    EXPECT_TRUE(isNear(bounded.vPrincipalRange(), periods.vDomain));
    EXPECT_TRUE(Gk_Span(bounded.uSpan(), bounded.vSpan()).IsSameAs(span, 0.0));
  }
}

TEST(BoundedSurface, LeavesNetsPolesAndMovesToTheUnboundedSurface) {
  Gk_BaseSurface3Handle const cone = new Gk_Cone3(skew::ellipse(2, 2), 0.8, 0.6, 1.0);
  Gk_BoundedSurface3 bounded(cone, {{0, 1}, {0, 1}});
  EXPECT_EQ(bounded.GetGkSurfaceType3(), 3);
  // GetSpan stays infinite although uSpan and vSpan report the bounds.
  EXPECT_FALSE(bounded.isAnalytic() || bounded.GetSpan().uDomain.isFinite());
  EXPECT_EQ(bounded.getPoles().size(), 1);
  EXPECT_EQ(dumped(bounded), "");

  Gk_Span const wider({-1, 3}, {0.5, 4});
  Gk_SurfApproxInfoHandle record;
  // The requested span reaches beyond the bounds on purpose: the net must equal the cone's own,
  // and no record is made.
  EXPECT_TRUE(sameNet(bounded.bspline(wider, nullptr, &record), cone->bspline(wider)));
  EXPECT_FALSE(record);

  // The clone needs its own copy of the base. If it shared the cone, it would move too and could
  // not serve as the reference.
  Gk_BaseSurface3Handle const before = bounded.clone();
  bounded.apply(skewMorph());
  EXPECT_TRUE(sameSurface(*cone, *before, wider, skewMorph()));
}

}  // namespace
