/*
 * Checks the curves cut from a surface at a fixed u or v by comparing points on them with the
 * surface evaluated at the same parameters. The first test sends a Gk_IsoParamMaster through
 * traverse() and then reads the line and its parameter map, while many others call the line maker
 * of one surface kind directly. They cover the line's own parameter, the places that give no line,
 * closed nets past their seam, and independence from the source. The last test copies curves with
 * Gk_CurveTranslator in the same order, traverse() before getResult().
 */
#include <norbel/manifold/gk_curvetranslator.h>
#include <norbel/manifold/gk_isoparametricline.h>
#include <norbel/surfaces/KVORConstRadiusRBBlend.h>
#include <norbel/surfaces/gk_offsetsurface.h>

#include "iso_samples.h"
#include "support/matchers.h"
#include "support/nets.h"
#include "support/random.h"
#include "support/reports.h"
#include "support/short_spans.h"

using namespace iso_samples;

namespace {

constexpr double kTol = 1e-11;  // The samples measure 10 or more.

TEST(IsoParamMaster, LinesOfEveryKindFollowTheSurface) {
  for (auto const& [name, surface, span] : samples()) {
    SCOPED_TRACE(name);
    for (KVORPoint2D const& uv : sampleParameters(span)) {
      for (int const fixed : {0, 1}) {
        KVORPoint3D const expected = surface->eval(uv);
        // The flag tells that u is the parameter held. With fixed = 0 the line lies at u = uv[0]
        // and runs along v, so it is evaluated at uv[1].
        Gk_IsoParamMaster master(uv[fixed], fixed == 0);
        surface->traverse(&master);
        KVORCurve3DHandle const line = master.getResult();
        ASSERT_TRUE(line);
        // The line may run at another speed than the surface, so the surface's parameter has to go
        // through the result map first.
        ASSERT_TRUE(isNear(line->eval(master.getResultMap().apply(uv[1 - fixed])), expected, kTol));
        // A positive scale means that the line runs the same way as the surface's parameter.
        ASSERT_GT(master.getResultMap().scale(), 0.0);
        ASSERT_EQ(KVORCurve3D::Get(line->GetPersistentIdentifier()), line.get());
        // Compared exactly, because making a line must leave the surface as it was.
        ASSERT_EQ(surface->eval(uv), expected);
      }
    }
  }
}

TEST(IsoParamLines, RunWithArcLengthOrTheAngleFromTheLongerAxis) {
  double const u = 0.7;
  double const v = -0.4;
  Gk_Cone3Handle const elliptic = cone(3, 1);
  // The length of one unit of u along the ruling at v. It depends on v because the section is an
  // ellipse.
  double const slant = elliptic->eval({1, v}).DistanceTo(elliptic->eval({0, v}));
  Gk_SweptSurface3Handle const wall = swept(registered(spline(false), {2, 1}));
  Gk_SpunSurface3Handle const vase = spun(wall->SweptCurve());
  Gk_EllipsoidIsoParamLine const sphere(ellipsoid(2, 2, 2));
  // The longer axis of the u ellipse is y, at u = π/2, which gives u − π/2. Along v it is z, and
  // the angle starts at its lower end, v = −π/2, which gives v + π/2.
  Gk_EllipsoidIsoParamLine const prolate(ellipsoid(1, 2, 3));

  // The line must pass through surface(u, v) at its own `parameter`.
  struct Row {
    Gk_BaseSurface3Handle surface;
    KVORBaseCurve3DHandle line;
    double parameter;
  };
  // Straight lines run with arc length: the plane's u vector is 2 long, so u = 0.7 is found at
  // 1.4. On the sphere both axes are equal and the angles stay as they are.
  for (auto const& [surface, line, parameter] : std::vector<Row>{
           {plane(), Gk_PlaneIsoParamLine(plane()).isoU(u), v * std::hypot(0.3, 0.5)},
           {plane(), Gk_PlaneIsoParamLine(plane()).isoV(v), 2 * u},
           {elliptic, Gk_ConeIsoParamLine(elliptic).isoU(u), v},
           {elliptic, Gk_ConeIsoParamLine(elliptic).isoV(v), u * slant},
           {torus(3, -1), Gk_TorusIsoParamLine(torus(3, -1)).isoU(u), v},
           {torus(3, -1), Gk_TorusIsoParamLine(torus(3, -1)).isoV(v), u},
           {ellipsoid(2, 2, 2), sphere.isoU(u), v},
           {ellipsoid(2, 2, 2), sphere.isoV(v), u},
           {ellipsoid(1, 2, 3), prolate.isoU(u), v + kPi / 2},
           {ellipsoid(1, 2, 3), prolate.isoV(v), u - kPi / 2},
           {wall, Gk_SweptSurfaceIsoParamLine(wall).isoU(u), v * wall->direction().Length()},
           {wall, Gk_SweptSurfaceIsoParamLine(wall).isoV(v), u},
           {vase, Gk_SpunSurfaceIsoParamLine(vase).isoU(u), v},
           {vase, Gk_SpunSurfaceIsoParamLine(vase).isoV(v), u}}) {
    EXPECT_TRUE(isNear(line->eval(parameter), surface->eval({u, v}), kTol))
        << "kind " << surface->GetGkSurfaceType3() << " at " << parameter;
  }
}

TEST(IsoParamLines, AreNullWhereTheyCollapse) {
  // Near 1e7 neighbouring doubles are about 2e-9 apart, so a collapsed line has to be recognised
  // in spite of that rounding.
  for (KVORMorph3D const& morph : {KVORMorph3D(), KVORMorph3D(KVORPoint3D(3e6, -1e7, 7e6))}) {
    // Changes the surface in place, so each call needs a newly made one; a shared one would gather
    // up the morphs.
    auto const moved = [&](auto const& surface) {
      surface->apply(morph);
      return surface;
    };
    // The long half axis is 3 + 2 · 0.6 · u, which is 0 at u = −2.5.
    EXPECT_FALSE(Gk_ConeIsoParamLine(moved(cone(3, 1))).isoU(-2.5));
    // The distance from the axis is 1 + 2 cos v, which is 0 at v = 2π/3.
    EXPECT_FALSE(Gk_TorusIsoParamLine(moved(torus(1, 2))).isoV(2 * kPi / 3));
    EXPECT_FALSE(Gk_EllipsoidIsoParamLine(moved(ellipsoid(1, 2, 3))).isoV(kPi / 2));
    EXPECT_FALSE(Gk_EllipsoidIsoParamLine(moved(ellipsoid(2, 2, 2))).isoV(-kPi / 2));
  }
  // The ellipse here has a half axis of only 1.2e-9 and still counts as a line.
  EXPECT_TRUE(Gk_ConeIsoParamLine(cone(3, 1)).isoU(-2.5 + 1e-9));
  // The profile is about 4u/3 from the axis near u = 0. A circle of radius 1.3e-7 is therefore
  // dropped, and one of 1.3e-5 is kept.
  EXPECT_FALSE(Gk_SpunSurfaceIsoParamLine(lemon()).isoU(1e-7));
  EXPECT_TRUE(Gk_SpunSurfaceIsoParamLine(lemon()).isoU(1e-5));
  EXPECT_FALSE(Gk_BSurfIsoParamline(KVORBSplineNetDef3D()).isoU(0));

  for (auto const& [name, net] : sampleNets()) {
    Gk_BSurfIsoParamline const lines(net);
    // Only the net whose pole lies on the tested side may lack a line there; the others must give
    // one.
    EXPECT_EQ(!lines.isoU(net.span().uDomain.low()), name == "pole at the first row") << name;
    EXPECT_EQ(!lines.isoV(net.span().vDomain.high()), name == "pole at the last column") << name;
  }
}

TEST(IsoParamLines, OfAClosedNetPastItsSeamLieOnTheSpanAcrossIt) {
  Random random(2529);
  int wrong = 0;
  for (int n = 0; n < 20; ++n) {
    // Even rounds close the net along u and odd ones along v, ten of each.
    bool const alongV = n % 2 == 1;
    KVORBSplineNetDef3D const net = steepSeamNet(random, random.integer(2, 7), random.integer(1, 3),
                                                 random.integer(27, 33), alongV);
    ASSERT_FALSE(net.isEmpty());
    Gk_BSurfIsoParamline const lines(net);
    Gk_Domain const domain = alongV ? net.vKnots().domain() : net.uKnots().domain();
    double const past = std::ldexp(1.0, -random.integer(34, 44));  // Within the knot tolerance.
    // `same` is the parameter on the other side of the seam: a step past the high end must give
    // the line one step above the low end, and the reverse below the low end.
    for (auto const& [t, same] : {std::pair(domain.high() + past, domain.low() + past),
                                  std::pair(domain.low() - past, domain.high() - past)}) {
      KVORBSCurve3DHandle const line = alongV ? lines.isoV(t) : lines.isoU(t);
      ASSERT_TRUE(line);
      for (double const s : {0.0, 0.3125, 0.5, 0.875, 1.0}) {
        KVORPoint2D const uv = alongV ? KVORPoint2D(s, same) : KVORPoint2D(same, s);
        auto const near = isNear(line->eval(s), pointOn(net, uv), 1e-9);
        // Every miss is counted but only the first three are printed; the check after the loops
        // reports the total.
        if (!near && ++wrong <= 3) ADD_FAILURE() << "the line at " << t << ": " << near.message();
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(IsoParamLines, AreNullWithoutASurface) {
  // True if either direction gives a line, so EXPECT_FALSE demands that both are null.
  auto const hasLines = [](auto const& maker) { return maker.isoU(1) || maker.isoV(1); };
  EXPECT_FALSE(hasLines(Gk_PlaneIsoParamLine(Gk_Plane3Handle())));
  EXPECT_FALSE(hasLines(Gk_ConeIsoParamLine(Gk_Cone3Handle())));
  EXPECT_FALSE(hasLines(Gk_TorusIsoParamLine(Gk_Torus3Handle())));
  EXPECT_FALSE(hasLines(Gk_EllipsoidIsoParamLine(Gk_Ellipsoid3Handle())));
  EXPECT_FALSE(hasLines(Gk_SweptSurfaceIsoParamLine(Gk_SweptSurface3Handle())));
  EXPECT_FALSE(hasLines(Gk_SpunSurfaceIsoParamLine(Gk_SpunSurface3Handle())));
}

TEST(IsoParamLines, ShareNothingWithTheirNet) {
  for (auto const& [name, net] : sampleNets()) {
    // This has to be a copy of its own: if it shared points with the net, a stray write would
    // change both and the comparison would still pass.
    KVORBSplineNetDef3D const before = net.Copy();
    Gk_BSurfIsoParamline const lines(net);
    // These are the sides opposite the sample poles, which lie at low u and high v, so neither
    // line is null when it is dereferenced.
    for (KVORBSCurve3DHandle const& line :
         {lines.isoU(net.span().uDomain.high()), lines.isoV(net.span().vDomain.low())}) {
      line->reverse();
      line->apply(skewMorph());
    }
    EXPECT_TRUE(sameNet(net, before)) << name;
  }
}

TEST(IsoParamLines, NeedAProfileThatCanBeCopied) {
  KVORCurve3DHandle const profile = registered(new Intersection, {});
  // A line at fixed v is a moved copy of the profile, and this profile presents itself as an
  // intersection curve, which gives no copy.
  EXPECT_FALSE(Gk_SweptSurfaceIsoParamLine(swept(profile)).isoV(1));
  EXPECT_TRUE(reportedThat("intersection"));
  // A line at fixed u needs just one point of the profile and the sweep direction, so it still
  // works.
  EXPECT_TRUE(Gk_SweptSurfaceIsoParamLine(swept(profile)).isoU(1));
  EXPECT_FALSE(Gk_SpunSurfaceIsoParamLine(spun({})).isoV(1));
}

TEST(IsoParametricLine, TakesItsValueThroughTheMapButKeepsTheDirectionsOfTheBase) {
  KVORPoint2D const inBase(0.5, -1.25);
  for (Gk_BiLinMap const& map : samplePlaneMaps()) {
    for (bool const forward : {true, false}) {
      Gk_Plane3Handle const base = plane();
      Gk_IsoParametricLine const lines(Gk_Surface3::Create(base, forward, map));
      // The map leads from the parameters of the base to those of the registered surface.
      KVORPoint2D const own = map.apply(inBase);
      // An exchanging map puts the base's u second. isoU() still means the base's u, but takes its
      // value in the registered surface's parameters, hence own[1] in that case.
      int const ofU = map.isCross() ? 1 : 0;
      EXPECT_TRUE(isNear(lines.isoU(own[ofU])->eval(inBase[1]), base->eval(inBase)));
      EXPECT_TRUE(isNear(lines.isoV(own[1 - ofU])->eval(inBase[0]), base->eval(inBase)));
      EXPECT_EQ(lines.getSurface()->getBase().get(), base.get());
    }
  }
}

TEST(IsoParametricLine, IsNullOnOffsetsAndBlends) {
  Gk_BaseSurface3Handle const base = plane();
  Gk_BaseSurface3Handle const offset = new Gk_OffsetSurface3(Gk_OffsetSurface3Def(base, 1.0));
  EXPECT_FALSE(Gk_IsoParametricLine(Gk_Surface3::Create(offset, true, {})).isoU(1));
  EXPECT_TRUE(reported({"gk_isoparametricline:450"}));

  Gk_IsoParamMaster master(1, true);
  // Hands over the blend definition directly, so no blend surface has to be built.
  master.doCallback(KVORConstRadiusRBBlendDef(), true);
  EXPECT_FALSE(master.getResult());
  EXPECT_FALSE(Gk_IsoParametricLine(Gk_Surface3Handle()).isoV(1));
}

TEST(CurveTranslator, MovesACopyThatKeepsTheParameter) {
  struct Row {
    KVORBaseCurve3DHandle curve;
    Gk_Domain period;
  };
  for (auto const& [curve, period] :
       std::vector<Row>{{new KVORLine3D({1, 2, 3}, {2, 0, -1}), {}},
                        {new KVOREllipse3D(ellipse(3, 1)), {0, 2 * kPi}},
                        {spline(false), {}},
                        {periodicSpline(), {0, 4}}}) {
    // Each curve is tried bare and behind a map. With scale −0.5 and shift 2, the parameter 1.3
    // reaches the base at 1.35 and 2.9 at 0.55, both within the splines' domains.
    for (KVORBaseCurve3DHandle const& source :
         {curve, KVORBaseCurve3DHandle(registered(curve, {-0.5, 2}))}) {
      KVORPoint3D const before = source->eval(1.3);
      Gk_CurveTranslator translator({}, 1.0, skewMorph());
      source->traverse(&translator);
      KVORCurve3DHandle const copy = translator.getResult();
      ASSERT_TRUE(copy);
      EXPECT_EQ(source->eval(1.3), before);
      for (double const t : {0.0, 1.3, 2.9}) {
        EXPECT_TRUE(isNear(copy->eval(t), skewMorph().mapPosition(source->eval(t))));
      }
      // The period is read from the base of the copy, where the registered map has no part, so
      // both sources expect the same one.
      auto const* const periodic = dynamic_cast<KVORPeriodicCurve3D*>(copy->getBase().get());
      EXPECT_TRUE(isNear(periodic ? periodic->principalRange() : Gk_Domain(), period));
      EXPECT_EQ(KVORCurve3D::Get(copy->GetPersistentIdentifier()), copy.get());
    }
  }
}

}  // namespace
