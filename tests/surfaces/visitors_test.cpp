/*
 * Sends visitors over surfaces of many kinds and checks what each brings back: a copy of the
 * definition, an independent clone, a newly registered surface, or a code for type, topology or
 * periodicity. The table from samples() feeds most tests and is built anew on each call, so a test
 * may move or wrap its surfaces freely. Wrapping a surface with a map and a sense shows whether a
 * visitor carries these along with the definition.
 */
#include <norbel/surfaces/KVORConstRadiusRBBlend.h>
#include <norbel/surfaces/KVORGkSurfCallBack.h>
#include <norbel/surfaces/gk_boundedsurface.h>
#include <norbel/surfaces/gk_bssurface.h>
#include <norbel/surfaces/gk_offsetsurface.h>
#include <norbel/surfaces/gk_plane.h>
#include <norbel/surfaces/gk_surfacetype.h>
#include <norbel/surfaces/gk_surfacexltr.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "analytic_samples.h"
#include "converter_surface.h"
#include "profiles.h"
#include "support/matchers.h"
#include "support/reports.h"
#include "support/surfaces.h"

namespace {

constexpr double kPi = Gk_Def::KVORPI;
Gk_Span const kSpan({0.1, 0.9}, {0.2, 0.8});
// The zeros make each parameter depend on the other one alone, with scales 0.5 and -0.8, so a map
// that is dropped or applied twice gives other points.
Gk_BiLinMap const kSwap({0, 0.5, 0.1}, {-0.8, 0, 0.9});

// The three numbers are codes of separate visitors and do not share a scale: a plane has type 1,
// kind 14 and topology 1, while a B-spline surface has type 10, kind 19 and the same topology.
struct Sample {
  Gk_BaseSurface3Handle surface;
  int type;
  int kind;
  int topology;
};

/// A fresh surface of each kind that can be evaluated and visited.
std::vector<Sample> samples() {
  // Called twice, so that the offset surface rests on a torus of its own; the offset surface has
  // the topology of that torus, 6.
  auto const torus = [] { return new Gk_Torus3(skew::ellipse(4, 4), 1.5, false); };
  Gk_Partition const knots = knotsOf(2, {{0, 2}, {0.4, 1}, {1, 2}});
  return {
      {new Gk_Plane3({1, 2, 3}, {2, -3, 6}), 1, 14, 1},
      {new Gk_Cone3(skew::ellipse(2, 2), 1.0, 0.0, 1.5), 3, 16, 3},
      {new Gk_Ellipsoid3(skew::ellipsoid(3, 2, 1)), 5, 17, 5},
      {torus(), 6, 18, 6},
      {new Gk_BSSurface3(netOn(knots, knots, true)), 10, 19, 1},
      {new Gk_SweptSurface3({dome(), {0, 2, 1}}), 9, 20, 1},
      {new Gk_SpunSurface3({dome(), {}, kZ, {0, 1}}), 7, 21, 3},
      {new Gk_OffsetSurface3(Gk_Surface3Handle(Gk_Surface3::Create(torus(), false, kSwap)), 0.5), 8,
       22, 6},
  };
}

template <class Visitor>
int codeOf(Gk_BaseSurface3 const& surface) {
  Visitor visitor;
  surface.traverse(&visitor);
  // The surface is visited bare, without a registered surface around it, so no reversal and no map
  // may have been picked up.
  EXPECT_TRUE(visitor.getSense() && visitor.getMap().isIdentity());
  return visitor.getType();
}
constexpr auto typeOf = codeOf<Gk_SurfaceType3Callback>;
constexpr auto topologyOf = codeOf<Gk_SurfaceTplgyClass>;

/// A surface on the copy, for each getter that gives one, by the kind of that getter.
std::map<int, Gk_BaseSurface3Handle> surfacesOn(KVORGkSurfCallBack& copier) {
  // Every getter is asked, so one that answers for a foreign kind shows up as a second entry. The
  // definitions stay with the copier, to be freed by deleteDefinition().
  std::map<int, Gk_BaseSurface3Handle> made;
  if (auto* def = copier.getPlaneDef()) made[14] = new Gk_Plane3(*def);
  if (auto* def = copier.getConeDef()) made[16] = new Gk_Cone3(*def);
  if (auto* def = copier.getEllipsoidDef()) made[17] = new Gk_Ellipsoid3(*def);
  if (auto* def = copier.getTorusDef()) made[18] = new Gk_Torus3(*def);
  if (auto* def = copier.getBSSurfaceDef()) made[19] = new Gk_BSSurface3(*def);
  if (auto* def = copier.getSweptSurfaceDef()) made[20] = new Gk_SweptSurface3(*def);
  if (auto* def = copier.getSpunSurfaceDef()) made[21] = new Gk_SpunSurface3(*def);
  if (auto* def = copier.getOffsetSurfaceDef()) made[22] = new Gk_OffsetSurface3(*def);
  // No surface is built from a blend here; the null entry only records that the getter answered.
  if (copier.getConstRadiusRBBlendDef()) made[24] = nullptr;
  return made;
}

KVORPoint3D normalAt(Gk_BaseSurface3 const& surface, KVORPoint2D const& uv) {
  Gk_Flat3 frame(2);
  surface.eval(uv, &frame);
  return frame.normal();
}

TEST(CopyingVisitor, HandsTheCopyOutThroughTheGetterOfItsKindAlone) {
  for (Sample const& sample : samples()) {
    SCOPED_TRACE(sample.kind);
    KVORGkSurfCallBack copier;
    EXPECT_TRUE(surfacesOn(copier).empty());
    Gk_Surface3Handle(Gk_Surface3::Create(sample.surface, false, kSwap))->traverse(&copier);
    EXPECT_EQ(copier.getKind(), sample.kind);
    EXPECT_FALSE(copier.getSense());

    auto const made = surfacesOn(copier);
    ASSERT_TRUE(made.size() == 1 && made.contains(sample.kind));
    // The copy is compared with the bare surface, without kSwap: the copied definition does not
    // have the map worked into it.
    EXPECT_TRUE(sameSurface(*made.at(sample.kind), *sample.surface, kSpan));

    copier.deleteDefinition();
    EXPECT_EQ(copier.getKind(), 23);
    copier.deleteDefinition();
  }
}

TEST(CopyingVisitor, LeavesEachCopyToTheCaller) {
  KVORBaseCurve3DHandle const profile = dome();
  std::unique_ptr<Gk_SpunSurface3Def> first;
  {
    KVORGkSurfCallBack copier;
    copier.doCallback(Gk_SpunSurface3Def(profile, {}, kZ), false);
    first.reset(copier.getSpunSurfaceDef());
    EXPECT_FALSE(copier.getSense());

    // The sense builds up over visits to one copier: a second reversed visit turns it back to
    // forward. The second copy must not free the first, which the caller already owns.
    copier.doCallback(Gk_SpunSurface3Def(profile, {}, kZ), false);
    EXPECT_TRUE(copier.getSense());
    copier.deleteDefinition();
  }
  EXPECT_EQ(first->spinCurve(), profile);
  first.reset();
  // With both copies gone, no KVORCurve3D is registered under the identifier of the profile,
  // though the base curve itself is still held here.
  EXPECT_EQ(KVORCurve3D::Get(profile->GetPersistentIdentifier()), nullptr);
}

TEST(CloningByKind, GivesAnIndependentUnboundedSurface) {
  for (Sample const& sample : samples()) {
    SCOPED_TRACE(sample.type);
    Gk_BaseSurface3Handle const before = sample.surface->clone();
    // The bounds are smaller than kSpan, over which the clone is compared below, so the clone must
    // have dropped them.
    Gk_BaseSurface3Handle const clone =
        Gk_BoundedSurface3(sample.surface, {{0.4, 0.5}, {0.4, 0.5}}).clone();
    ASSERT_TRUE(clone);
    EXPECT_STREQ(clone->GetName(), sample.surface->GetName());
    // Moving the clone shows whether it shares anything with its source, such as the torus beneath
    // an offset surface; the copy made beforehand tells if the source moved too.
    clone->apply(skewMorph());
    EXPECT_TRUE(sameSurface(*sample.surface, *before, kSpan));
    EXPECT_TRUE(sameSurface(*clone, *before, kSpan, skewMorph()));
  }
  EXPECT_FALSE(Gk_BoundedSurface3(new KVORConstRadiusRBBlend, kSpan).clone());
}

TEST(CloningByKind, KeepsTheMapAndOrientationOfABoundedRegisteredSurface) {
  for (auto const& [forward, map] : {std::pair(true, kSwap), {false, Gk_BiLinMap()}}) {
    Gk_BoundedSurface3 const bounded(Gk_Surface3::Create(samples()[3].surface, forward, map),
                                     kSpan);
    Gk_BaseSurface3Handle const clone = bounded.clone();
    EXPECT_TRUE(sameSurface(*clone, bounded, kSpan));
    // The normals are compared as well as the surfaces, because they show the orientation.
    EXPECT_TRUE(isNear(normalAt(*clone, {0.3, 0.6}), normalAt(bounded, {0.3, 0.6})));
  }
}

TEST(SurfaceTranslator, RegistersANewSurfaceWithTheMapAndSenseOfTheVisit) {
  for (Sample const& sample : samples()) {
    SCOPED_TRACE(sample.type);
    bool const forward = sample.kind % 2 == 0;
    Gk_Surface3Handle const source = Gk_Surface3::Create(sample.surface, forward, kSwap);
    Gk_SurfaceXltr translator;
    // The result is compared with the source without this morph, so setting it must not move a
    // surface translated by a visit.
    translator.setMorph(skewMorph());
    source->traverse(&translator);

    Gk_Surface3Handle const result = translator.getResult();
    ASSERT_TRUE(result && result != source);
    EXPECT_EQ(Gk_Surface3::Get(result->GetPersistentIdentifier()), result.get());
    EXPECT_EQ(result->GetGkSurfaceType3(), sample.type);
    EXPECT_EQ(result->isForward(), forward);
    EXPECT_TRUE(sameSurface(*result, *source, kSpan));
  }
}

TEST(SurfaceTranslator, PassesOverBlendsAndApproximatesUnknownKinds) {
  Gk_SurfaceXltr translator;
  KVORConstRadiusRBBlend().traverse(&translator);
  EXPECT_FALSE(translator.getResult());

  // An unknown kind is approximated over this span, so the span has to be set before the visit.
  translator.setSpan(kSpan);
  Saddle().traverse(&translator);
  ASSERT_TRUE(translator.getResult());
  EXPECT_TRUE(sameSurface(*translator.getResult(), Saddle(), kSpan));

  translator.doCallback(Gk_Plane3Def({}, kZ), false);
  EXPECT_FALSE(translator.getResult()->isForward());
}

TEST(TypeVisitors, KnowEveryKind) {
  std::vector<Sample> all = samples();
  all.push_back({new KVORConstRadiusRBBlend, 11, 24, 11});
  all.push_back({new Saddle, 0, 19, 0});
  // A definition without a profile or base still has its type, but its topology cannot be told and
  // is 0.
  all.push_back({new Gk_SpunSurface3(Gk_SpunSurface3Def()), 7, 21, 0});
  all.push_back({new Gk_SweptSurface3(Gk_SweptSurface3Def()), 9, 20, 0});
  all.push_back({new Gk_OffsetSurface3(Gk_OffsetSurface3Def()), 8, 22, 0});
  for (Sample const& sample : all) {
    EXPECT_EQ(typeOf(*sample.surface), sample.type);
    EXPECT_EQ(topologyOf(*sample.surface), sample.topology) << sample.type;
  }
}

TEST(TopologyClass, FollowsTheFlagsAndPoleCodesOfANet) {
  struct Case {
    bool uPeriodic, vPeriodic;
    int uPole, vPole, topology;
  };
  // In these cases the pole codes matter where just one direction is periodic: codes 3 and 1 with
  // neither periodic still give 1, and two periodic directions give 6 whatever the code. With one
  // periodic direction, codes in both places, or the code 4, give 0.
  Case const cases[] = {
      {false, false, 3, 1, 1}, {true, true, 1, 0, 6},  {true, false, 0, 0, 2},
      {true, false, 0, 3, 5},  {false, true, 3, 0, 5}, {true, false, 1, 0, 3},
      {false, true, 0, 2, 3},  {true, false, 1, 2, 0}, {true, false, 4, 0, 0},
  };
  // One visitor serves all cases, so each callback must replace the type left by the one before.
  Gk_SurfaceTplgyClass visitor;
  for (auto const& [uPeriodic, vPeriodic, uPole, vPole, topology] : cases) {
    using Pole = KVORBSplineNetDef3D::Pole;
    visitor.doCallback(Gk_BSSurface3Def({}, {}, {}, uPeriodic, vPeriodic, Pole(uPole), Pole(vPole)),
                       true);
    EXPECT_EQ(visitor.getType(), topology) << uPole << ", " << vPole;
  }
}

TEST(TopologyClass, AgreesWithThePolesOfASpunSurface) {
  auto const meridian = [] { return new KVOREllipse3D({}, {0, 0, 2}, {2, 0, 0}); };
  struct Case {
    KVORBaseCurve3DHandle profile;
    Gk_Domain domain;
    int topology;
  };
  // A pole arises where an end of the profile meets the z axis. The line has x = 2 - 2t, which is
  // 0 at t = 1 but 1 at t = 0.5, so its first domain gives one pole and its second none. The half
  // ellipse from 0 to pi starts and ends on the axis and gives two, hence topology 4.
  Case const cases[] = {
      {new KVORLine3D({2, 0, 0}, {-2, 0, 1.5}), {0, 1}, 3},
      {new KVORLine3D({2, 0, 0}, {-2, 0, 1.5}), {0, 0.5}, 2},
      {dome(), {}, 2},
      {meridian(), {0, kPi}, 4},
      {meridian(), {1, kPi}, 3},
      {bezierCurve({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}), {0, 1}, 4},
  };
  for (auto const& [profile, domain, topology] : cases) {
    Gk_SpunSurface3 const spun({profile, {}, kZ, domain});
    EXPECT_EQ(topologyOf(spun), topology);
    EXPECT_EQ(spun.getPoles().size(), topology - 2);
  }
}

TEST(TopologyClass, TellsClosedProfilesUnderEveryMap) {
  for (SampleProfile const& profile : sampleProfiles()) {
    SCOPED_TRACE(profile.name);
    auto const spunOver = [&](Gk_Domain const& domain) {
      return topologyOf(Gk_SpunSurface3({profile.curve, {}, kZ, domain}));
    };
    EXPECT_EQ(spunOver(profile.range) == 6, profile.isClosed);
    // Half of a closed profile is open again, so the answer must come from the domain and not from
    // the curve alone.
    EXPECT_NE(spunOver({profile.range.low(), profile.range.locate(0.5)}), 6);

    // Without a domain, ends that merely meet do not count.
    bool const isPeriodic =
        profile.kind == SampleProfile::kEllipse || profile.name == "wrapped spline";
    EXPECT_EQ(spunOver({}), isPeriodic ? 6 : 2);
    EXPECT_EQ(topologyOf(Gk_SweptSurface3({profile.curve, {0, 1, 0}})), isPeriodic ? 2 : 1);
  }
}

TEST(PeriodicityCheck, TakesNoPolylineAndNoIntersectionCurveForClosed) {
  // The polyline ends where it began, at (1, 0, 0), and is checked over its full range, yet it
  // must not count as periodic.
  KVORBaseCurve3DHandle const triangle =
      splineCurve(uniformKnots(1, 0, 3), {{1, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 0}}, false, true);
  Gk_CheckPeriodicity check({0, 3});
  triangle->traverse(&check);
  check.doCallback(KVORICurveDef3D());
  EXPECT_TRUE(reported({"KVORCurveCallback3D:65"}));
  EXPECT_FALSE(check.isPeriodic());
}

}  // namespace
