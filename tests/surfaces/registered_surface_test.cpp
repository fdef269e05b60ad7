/*
 * Checks that a Gk_Surface3 acts as its base surface seen through a linear parameter map, with a
 * flag for the side of its normal, and that the registry finds it while it lives. Most geometric
 * tests go through forEachRegistration, which wraps clones of one base in each sample map and both
 * orientations. Expected values are built in the base's parameters and then carried over with
 * map.apply or imageOf. The registry tests depend on lifetime instead: the handles in scope decide
 * what can be found.
 */
#include <norbel/surfaces/gk_bssurface.h>
#include <norbel/surfaces/gk_cone.h>
#include <norbel/surfaces/gk_plane.h>
#include <norbel/surfaces/gk_surface.h>
#include <norbel/surfaces/gk_torus.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "converter_surface.h"
#include "support/matchers.h"
#include "support/random.h"
#include "support/reports.h"
#include "support/surfaces.h"

namespace {

constexpr double kTurn = Gk_Def::KVOR2PI;
// Exchanges the parameters as well as scaling them: (u, v) goes to (2v - 1, -3u + 0.5), so (2, 5)
// becomes (9, -5.5). A mix-up of directions or signs cannot cancel out.
Gk_BiLinMap const kSwap({0, 2, -1}, {-3, 0, 0.5});

Gk_BaseSurface3Handle plane() { return new Gk_Plane3({1, 2, 3}, {2, -3, 6}); }

Gk_BaseSurface3Handle torus(double majorRadius, double minorRadius) {
  Gk_BaseSurface3Handle const surface =
      new Gk_Torus3(Gk_Torus3Def({0, 0, 0}, {0, 0, 1}, {majorRadius, 0, 0}, minorRadius, false));
  surface->apply(skewMorph());
  return surface;
}

Gk_BaseSurface3Handle cone() {
  return new Gk_Cone3(Gk_Cone3Def({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, 0.8, 0.6, 1));
}

// Breaks come with their multiplicities; the end ones equal the degree, so the net is clamped over
// [0, 1] by [0, 2]. Parameters used on it, such as (0.3, 1), must stay in there.
KVORBSplineNetDef3D rationalNet() {
  return netOn(knotsOf(3, {{0, 3}, {0.4, 1}, {1, 3}}), knotsOf(2, {{0, 2}, {0.6, 1}, {2, 2}}),
               true);
}

// Takes the span by value, so the caller's stays as it was. kSwap turns [0.5, 2] by [0.3, 2.9]
// into [-0.4, 4.8] by [-5.5, -1].
Gk_Span imageOf(Gk_Span span, Gk_BiLinMap const& map) {
  span.apply(map);
  return span;
}

/// Calls `check` with a registered clone of `base` for each kind of map and both orientations.
template <class Check>
void forEachRegistration(Gk_BaseSurface3Handle const& base, Check const& check) {
  std::vector<Gk_BiLinMap> maps = samplePlaneMaps();
  maps.emplace_back();
  for (Gk_BiLinMap const& map : maps) {
    for (bool const forward : {true, false}) {
      SCOPED_TRACE(testing::Message() << "(1, 2) to " << map.apply({1, 2}) << ", " << forward);
      // Create hands back the surface already listed for a base, with its old flag and map, so
      // each round registers a clone of its own. `base` itself stays unregistered for the checks
      // to compare with.
      Gk_Surface3Handle const surface = Gk_Surface3::Create(base->clone(), forward, map);
      check(*surface, map, forward ? 1.0 : -1.0);
    }
  }
}

TEST(RegisteredSurface, IsItsBaseInOtherParametersWithAFreshNormal) {
  KVORPoint2D const onBase(0.3, 1);
  Gk_BaseSurface3Handle const bases[] = {torus(3, 1), new Gk_BSSurface3(rationalNet())};
  for (Gk_BaseSurface3Handle const& base : bases) {
    forEachRegistration(base, [&](Gk_Surface3& surface, Gk_BiLinMap const& map, double sense) {
      KVORPoint2D const uv = map.apply(onBase);
      KVORPoint3D const point = base->eval(onBase);
      EXPECT_TRUE(isNear(surface.eval(uv), point));
      EXPECT_TRUE(frameMatchesDifferences(surface, uv));
      EXPECT_TRUE(invertsBack(surface, uv, 0.05));

      Gk_Flat3 frame(3);
      // A stale normal, which eval has to overwrite rather than keep or merely flip.
      frame.setNormal({9, 9, 9});
      surface.eval(uv, &frame);
      KVORPoint3D const cross =
          KVORPoint3D::VectorProduct(frame.elem(1, 0), frame.elem(0, 1)).Normalize();
      EXPECT_TRUE(isNear(frame.normal(), sense * cross));

      EXPECT_TRUE(isNear(surface.invertNewton(point, &frame, map.apply({0.31, 1.01})), uv, 1e-9));
      EXPECT_TRUE(isNear(frame.normal(), sense * cross, 1e-9));

      // Unlike eval and invertNewton, invert is expected to leave the plain cross product in the
      // frame, without the sign of the orientation.
      surface.invert(point, &frame);
      EXPECT_TRUE(isNear(frame.normal(), cross, 1e-9));
    });
  }
}

TEST(RegisteredSurface, MapsItsNetAndRecordWithoutTouchingTheBase) {
  Gk_BaseSurface3Handle const base = new Gk_BSSurface3(rationalNet());
  forEachRegistration(base, [&](Gk_Surface3& surface, Gk_BiLinMap const& map, double) {
    Gk_Span const span = imageOf(rationalNet().span(), map);
    Gk_SurfApproxInfoHandle record;
    KVORBSplineNetDef3D const first = surface.bspline(span);
    KVORBSplineNetDef3D const second = surface.bspline(span, nullptr, &record);

    // Before any evaluation, which may move a break by a rounding error.
    EXPECT_TRUE(sameNet(surface.getBase()->bspline(Gk_Span()), rationalNet()));
    EXPECT_TRUE(netFollows(first, surface));
    EXPECT_TRUE(netFollows(second, surface));
    EXPECT_TRUE(record->getSpan().IsSameAs(span, 1e-12));

    EXPECT_EQ(surface.bspline(nullptr, nullptr).uSize(), 0);
    EXPECT_TRUE(reported({"gk_basesurf:312"}));
  });
}

TEST(RegisteredSurface, MapsEachSpanOfTheRecordFromItsOwnField) {
  Gk_Span const onBase({0.5, 2}, {0.3, 2.9});
  Gk_SurfApproxInfoHandle ofBase;
  (void)cone()->bspline(onBase, nullptr, &ofBase);
  // The cone's record must hold a span that differs from the one asked for. Were both equal, the
  // checks below could not tell getSpan from getOriginalSpan.
  ASSERT_FALSE(ofBase->getSpan().IsSameAs(onBase, 1e-3));

  Gk_Surface3Handle const surface = Gk_Surface3::Create(cone(), true, kSwap);
  Gk_SurfApproxInfoHandle record;
  EXPECT_TRUE(netLiesOn(surface->bspline(imageOf(onBase, kSwap), nullptr, &record), *surface));
  EXPECT_TRUE(record->getSpan().IsSameAs(imageOf(ofBase->getSpan(), kSwap), 1e-12));
  EXPECT_TRUE(record->getOriginalSpan().IsSameAs(imageOf(onBase, kSwap), 1e-12));
}

TEST(RegisteredSurface, HasItsPolesInItsOwnParameters) {
  // The torus has a minor radius of 3 around a major one of 1, so its tube reaches the axis, where
  // 1 + 3 cos = 0, and has poles there.
  for (Gk_BaseSurface3Handle const& base : {cone(), torus(1, 3)}) {
    ASSERT_FALSE(base->getPoles().empty());
    forEachRegistration(base, [&](Gk_Surface3& surface, Gk_BiLinMap const&, double) {
      EXPECT_EQ(surface.getPoles().size(), base->getPoles().size());
      for (Gk_SurfacePole const& pole : surface.getPoles()) {
        KVORPoint2D const middle = (pole.start() + pole.end()) / 2;
        EXPECT_TRUE(isNear(surface.eval(middle), pole.point()));
        EXPECT_TRUE(pole.isElement(middle, {1e-9, 1e-9}));
      }
    });
  }
}

TEST(RegisteredSurface, HasAPeriodOnlyWhereItsBaseHas) {
  struct Case {
    Gk_BaseSurface3Handle base;
    Gk_BiLinMap map;
    Gk_Domain u, v;
  };
  // An empty domain stands for a direction without a period, and the shift by 5 must leave it
  // empty. The cone's turn in v runs from 1 down to 1 - 2 * kTurn under -2v + 1, so its ends
  // change places; kSwap moves it to u, as 2v - 1.
  Case const cases[] = {
      {plane(), {{1, 0, 5}, {0, 1, 0}}, {}, {}},
      {cone(), {{1, 0, 5}, {0, -2, 1}}, {}, {1 - 2 * kTurn, 1}},
      {cone(), kSwap, {-1, 2 * kTurn - 1}, {}},
  };
  for (Case const& c : cases) {
    Gk_Surface3Handle const surface = Gk_Surface3::Create(c.base, true, c.map);
    EXPECT_TRUE(isNear(surface->uPrincipalRange(), c.u));
    EXPECT_TRUE(isNear(surface->vPrincipalRange(), c.v));
  }
}

/// Snaps v to 0, and gives the span that it is asked about as its box.
struct TellingSaddle : Saddle {
  bool snapToPoint(KVORPoint3D const&, KVORPoint2D& uv) override {
    uv[1] = 0;
    return true;
  }
  KVOIResult GetBoundingBox(Gk_Span const& span, KVORBox3D& box) const override {
    box = {span.uDomain, span.vDomain, {0, 0}};
    return 0;
  }
  Gk_Span getSpanForAllFaces() const override { return {{1, 2}, {3, 4}}; }
};

TEST(RegisteredSurface, AsksItsBaseInTheBasesParameters) {
  Gk_Surface3Handle const surface = Gk_Surface3::Create(new TellingSaddle, true, kSwap);
  KVORPoint2D uv = kSwap.apply({2, 5});
  EXPECT_TRUE(surface->snapToPoint({}, uv));
  EXPECT_TRUE(isNear(uv, kSwap.apply({2, 0})));

  KVORBox3D box;
  // The surface is asked about [5, 7] by [-5.5, -2.5], and the box starts at (1, 3, 0) only if the
  // base was asked about [1, 2] by [3, 4]. The span for all faces, in contrast, comes back in the
  // base's parameters.
  EXPECT_EQ(surface->GetBoundingBox(imageOf({{1, 2}, {3, 4}}, kSwap), box), 0);
  EXPECT_TRUE(isNear(box.low(), {1, 3, 0}));
  EXPECT_TRUE(surface->getSpanForAllFaces().IsSameAs({{1, 2}, {3, 4}}, 0));
}

TEST(RegisteredSurface, DumpsItsFlagAndItsBase) {
  Gk_Surface3Handle const surface = Gk_Surface3::Create(plane(), false, {});
  KVORStringOutputStream text;
  KVORStreamFormatter out(&text);
  surface->dump(out);
  EXPECT_TRUE(text.str().starts_with("#Forward :false\nPlane\n"));
  EXPECT_TRUE(reported({"gk_bilinmap:321"}));
}

TEST(SurfaceRegistry, ListsOneSurfaceForEachBase) {
  Gk_BaseSurface3Handle const base = plane();
  Gk_Surface3Handle const surface = Gk_Surface3::Create(base, false, kSwap);
  // A second Create ignores its flag and map, and a registered surface given as the base is
  // returned itself, not wrapped again.
  EXPECT_EQ(Gk_Surface3::Create(base, true, {}), surface.get());
  EXPECT_EQ(Gk_Surface3::Create(surface, true, {}), surface.get());
  EXPECT_FALSE(surface->isForward());
  EXPECT_EQ(Gk_Surface3::Create(nullptr, true, {}), nullptr);
}

TEST(SurfaceRegistry, ListsACopyButNotAClone) {
  Gk_Span const span({0, 1}, {2, 3});
  Gk_Surface3Handle const surface = Gk_Surface3::Create(plane(), false, kSwap);
  Gk_Surface3Handle const copy = surface->Copy();
  Gk_BaseSurface3Handle const clone = surface->clone();
  EXPECT_EQ(Gk_Surface3::Get(copy->GetPersistentIdentifier()), copy.get());
  EXPECT_EQ(Gk_Surface3::Get(clone->GetPersistentIdentifier()), nullptr);
  EXPECT_FALSE(copy->isForward() || dynamic_cast<Gk_Surface3&>(*clone).isForward());

  // Moves the original alone; copy and clone must stay behind, so comparing them with it takes the
  // same morph.
  surface->apply(skewMorph());
  EXPECT_TRUE(sameSurface(*surface, *copy, span, skewMorph()));
  EXPECT_TRUE(sameSurface(*surface, *clone, span, skewMorph()));

  Gk_Surface3Handle const uncloneable = Gk_Surface3::Create(new Saddle, true, {});
  EXPECT_FALSE(uncloneable->Copy().IsValid() || uncloneable->clone().IsValid());
}

TEST(SurfaceRegistry, FindsExactlyTheLivingSurfacesAsTheyComeAndGo) {
  constexpr int kCount = 60;
  std::vector<Gk_BaseSurface3Handle> bases(kCount);
  std::ranges::generate(bases, plane);
  std::vector<Gk_Surface3Handle> held(kCount);
  Random random;
  for (int step = 0; step < 1000; ++step) {
    int const i = random.integer(0, kCount - 1);
    // Dropping the only handle must also end the listing, and a later Create for that base lists a
    // new surface. The bases live on in `bases`, so their identifiers can be looked up either way.
    held[i] = held[i] ? nullptr : Gk_Surface3::Create(bases[i], true, {});
    for (int j = 0; j < kCount; ++j) {
      ASSERT_EQ(Gk_Surface3::Get(bases[j]->GetPersistentIdentifier()), held[j].get());
    }
  }
}

}  // namespace
