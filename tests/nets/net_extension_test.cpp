/*
 * Extends and trims B-spline nets and checks that the polynomials stay the same over the new span.
 * A shared helper compares each result with de Boor's algorithm on the surface before the edit.
 * The calls for one direction change the net they are given, while those for both write the
 * surface held by the extender to an output. The remaining tests cover poles, targets that miss
 * the surface and nets without points.
 */
#include <norbel/nets/KVORBSplineSurfExtender.h>

#include "support/matchers.h"
#include "support/nets.h"

namespace {

using Net = KVORBSplineNetDef3D;
using Extender = KVORBSplineSurfExtender;

std::vector<SampleNet> samples() {
  std::vector<SampleNet> nets = sampleNets();
  nets.push_back({"quintic", netOn(uniformKnots(5, -4, 10), knotsOf(5, {{0, 5}, {1, 1}, {2.5, 5}}),
                                   true, true, false)});
  return nets;
}

/// The oracle continues the outer patches of `surface`, so this also holds beyond its span.
void expectSamePolynomials(Net const& result, Net const& surface, Gk_Span const& span) {
  ASSERT_TRUE(isConsistent(result));
  // The tolerance of zero asks for the ends exactly as given.
  EXPECT_TRUE(result.span().IsSameAs(span, 0.0));
  // A changed span no longer closes on itself, so periodicity has to go.
  EXPECT_FALSE(result.isUPeriodic() || result.isVPeriodic());
  for (KVORPoint2D const& uv : sampleParameters(surface, span)) {
    ASSERT_TRUE(isNear(deBoor(result, uv), deBoor(surface, uv), 1e-11)) << "at " << uv;
  }
}

/// Runs an edit on another holder of `surface`, which must share nothing with it afterwards.
template <class Edit>
void expectResultOver(Gk_Span const& span, Net const& surface, Edit edit) {
  Net const before = surface.Copy();
  // This holder shares its data with the surface until the edit, which must detach it.
  Net result = surface;
  EXPECT_TRUE(edit(result));
  expectSamePolynomials(result, before, span);
  // Further edits would show in the surface if the two still shared anything.
  result.reverseU();
  result.reverseV();
  EXPECT_TRUE(sameNet(surface, before));
}

TEST(SurfaceExtension, ContinuesTheOuterPatches) {
  for (SampleNet const& sample : samples()) {
    SCOPED_TRACE(sample.name);
    Net const& surface = sample.surface;
    Gk_Domain const u = surface.span().uDomain;
    Gk_Domain const v = surface.span().vDomain;
    Gk_Domain const wideU(u.low() - 0.2, u.high() + 0.3);
    Gk_Domain const wideV(v.low() - 0.25, v.high() + 0.15);
    Extender const extender(surface);
    expectResultOver({wideU, v}, surface, [&](Net& net) { return extender.ExtendU(wideU, net); });
    expectResultOver({u, wideV}, surface, [&](Net& net) { return extender.ExtendV(wideV, net); });

    Net both;
    EXPECT_TRUE(extender.ExtendUV({wideU, wideV}, both));
    expectSamePolynomials(both, surface, {wideU, wideV});
    // Extending moves knots and points but adds none.
    EXPECT_EQ(both.uSize(), surface.uSize());
    EXPECT_EQ(both.vSize(), surface.vSize());
  }
}

TEST(SurfaceTrimming, GivesThePatch) {
  for (SampleNet const& sample : samples()) {
    SCOPED_TRACE(sample.name);
    Net const& surface = sample.surface;
    Gk_Domain const u = surface.span().uDomain;
    Gk_Domain const v = surface.span().vDomain;
    Gk_Domain const cutU(u.locate(0.31), u.locate(0.77));
    Gk_Domain const cutV(v.locate(0.45), v.locate(0.9));
    Extender const extender(surface);
    expectResultOver({cutU, v}, surface, [&](Net& net) { return extender.TrimU(cutU, net); });
    expectResultOver({u, cutV}, surface, [&](Net& net) { return extender.TrimV(cutV, net); });

    Net both;
    EXPECT_TRUE(extender.TrimUV({cutU, cutV}, both));
    expectSamePolynomials(both, surface, {cutU, cutV});
  }
}

Net patch() { return netOn(knotsOf(2, {{0, 2}, {1, 2}}), knotsOf(3, {{0, 3}, {2, 3}}), true); }

TEST(SurfaceExtender, MovesOnlyItsOwnEndsAndFindsThePolesAgain) {
  Net surface = patch();
  KVORPolynetUtil::collapseUPlgn(surface.controlNet(), 0);
  // In u this lies inside [0, 1] at the start and beyond it at the end; in v it is the other way
  // round, beyond 0 and inside 2. Extension therefore moves the u end and the v start, and
  // trimming the other two.
  Gk_Span const target({0.5, 1.25}, {-0.5, 1});
  Net out;
  Extender(surface).ExtendUV(target, out);
  expectSamePolynomials(out, surface, {{0, 1.25}, {-0.5, 2}});
  // The pole at u = 0 survives the extension, whose start stays there, but is cut off when
  // trimming starts at 0.5.
  EXPECT_EQ(out.uPole(), Net::kFirstPole);
  Extender(surface).TrimUV(target, out);
  expectSamePolynomials(out, surface, {{0.5, 1}, {0, 1}});
  EXPECT_EQ(out.uPole(), Net::kNoPole);
}

TEST(SurfaceExtender, LeavesNoPointsWhereThereIsNoSurface) {
  // The first target misses the patch in u, the second in v.
  for (Gk_Span const& target : {Gk_Span({3, 4}, {0, 1}), Gk_Span({0, 1}, {3, 4})}) {
    // Starts out with points, so that leaving the output untouched would be noticed.
    Net out = patch();
    EXPECT_TRUE(Extender(patch()).TrimUV(target, out));
    EXPECT_EQ(out.vSize(), 0);
    EXPECT_TRUE(Extender(out).ExtendUV(target, out));
    EXPECT_EQ(out.vSize(), 0);
  }
  Net empty;
  EXPECT_TRUE(Extender::ExtendU({-1, 3}, empty) && Extender::TrimU({0, 1}, empty));
  EXPECT_TRUE(sameNet(empty, {}));

  // There are knots but no rows, and both directions are marked periodic. Extending v succeeds,
  // keeps the u knots, empties those of v and clears both marks.
  Net rowless(patch().uKnots(), patch().vKnots(), {}, true, true);
  EXPECT_TRUE(Extender::ExtendV({-1, 3}, rowless));
  EXPECT_TRUE(sameNet(rowless, {patch().uKnots(), {}, {}, false, false}));
  EXPECT_EQ(rowless.vPole(), Net::kPoleNotComputed);
}

}  // namespace
