/*
 * Turns offset surfaces into plain surfaces and nets, and compares them with direct evaluation of
 * the offset. The first half takes references whose offsets have an exact form, where points and
 * normals must agree. The second half takes fitted nets, which must meet the offset at their
 * breaks and stay within a tolerance between them, or be refused with a record. Most checks run
 * under several usages, and a span in the reference's own parameters has to pass through the same
 * usage before the offset is asked about it.
 */
#include <norbel/surfaces/KVORConstRadiusRBBlend.h>
#include <norbel/surfaces/gk_offsetsurface.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "converter_surface.h"
#include "offset_samples.h"
#include "support/matchers.h"
#include "support/reports.h"

namespace {

using testing::AssertionFailure;
using testing::AssertionResult;
using testing::AssertionSuccess;
using Values = std::vector<double>;

// Given in the parameters of the reference, so a mapped usage must be applied to it first. Fits
// over net references are expected to cover the whole net and not just this part.
Gk_Span const kSpan({0.2, 1.4}, {-1.0, 1.3});

/// Whether the flattened surface has the offset's points and normals at the same parameters.
AssertionResult flattensExactly(Gk_OffsetSurface3 const& offset, Gk_Span const& span) {
  Gk_BaseSurface3Handle const flattened = offset.flatten(span, nullptr, nullptr);
  if (!flattened) return AssertionFailure() << "there is no flattened surface";
  // The normals are compared as well as the points, because a surface that faces the other way can
  // have the same points.
  for (KVORPoint2D const& uv : sampleParameters(span)) {
    auto result = isNear(frameOf(*flattened, uv).normal(), frameOf(offset, uv).normal());
    if (!result) return result << " for the normal at " << uv;
  }
  return sameSurface(*flattened, offset, span);
}

template <class Surface>
Surface flattenedAs(Gk_BaseSurface3Handle const& base, double distance) {
  // The identifier leads back to the registered entry, whose base holds the concrete kind. The
  // result is a copy, since the handle that keeps the surface goes at the return. A base of
  // another kind makes the cast throw std::bad_cast.
  Gk_BaseSurface3Handle const flattened =
      Gk_OffsetSurface3(base, distance).flatten(kSpan, nullptr, nullptr);
  Gk_Surface3 const* const listed = Gk_Surface3::Get(flattened->GetPersistentIdentifier());
  return dynamic_cast<Surface const&>(*listed->getBase());
}

Values valuesOf(Gk_Partition const& knots) {
  Values values;
  // Multiplicities are dropped, so a threefold end knot counts as one value.
  for (Gk_BreakPt const& point : knots.breaks()) values.push_back(point.value);
  return values;
}

/// Whether the net has the offset's point at pairs of breaks all over it.
AssertionResult interpolates(KVORBSplineNetDef3D const& net, Gk_OffsetSurface3 const& offset) {
  if (net.isEmpty()) return AssertionFailure() << "the net is empty";
  AssertionResult result = isConsistent(net);
  // Some twenty breaks in each direction, the ends among them.
  auto const someOf = [](Values const& all) {
    Values some;
    // Fifty breaks give a step of 2, which takes indices 0 to 48, and the last break is then
    // added. Up to 39 breaks the step is 1 and all are taken. The list must not be empty, as its
    // last element is read.
    int const step = std::max<int>(1, all.size() / 20);
    for (std::size_t i = 0; i < all.size(); i += step) some.push_back(all[i]);
    if (some.back() != all.back()) some.push_back(all.back());
    return some;
  };
  for (double const u : someOf(valuesOf(net.uKnots()))) {
    for (double const v : someOf(valuesOf(net.vKnots()))) {
      // The breaks are where the offset was sampled, so the bound here can be much tighter than
      // the fit's own tolerance. A net that failed isConsistent is not evaluated and returns at
      // the first pair.
      if (result) result = isNear(net.eval({u, v}).GetCoords(), offset.eval({u, v}), 1e-10);
      if (!result) return result << " at " << KVORPoint2D(u, v);
    }
  }
  return result;
}

/// The same, and within `Gk_Def::FuzzPos` of it everywhere.
AssertionResult fits(KVORBSplineNetDef3D const& net, Gk_OffsetSurface3 const& offset) {
  AssertionResult const result = interpolates(net, offset);
  return result ? staysWithin(net, offset, net.span(), Gk_Def::FuzzPos) : result;
}

/// Whether the offset becomes a net over exactly `covered` that interpolates it and faces its way.
AssertionResult isFitted(Gk_OffsetSurface3 const& offset, Gk_Span const& asked,
                         Gk_Span const& covered) {
  // What `bspline` does, with one fit for both questions.
  Gk_BaseSurface3Handle const flattened = offset.flatten(asked, nullptr, nullptr);
  if (!flattened) return AssertionFailure() << "there is no net";
  KVORBSplineNetDef3D const net = flattened->bspline(asked);
  // The covered span is checked before the points, because a net over too small a part could still
  // lie on the offset.
  if (!net.span().IsSameAs(covered, 1e-12)) {
    return AssertionFailure() << "the net covers " << net.span().uDomain << net.span().vDomain;
  }
  KVORPoint2D const uv(net.uKnots().value(1), net.vKnots().value(1));
  KVORPoint3D const normal = frameOf(*flattened, uv).normal();
  // Both normals are unit vectors, so 0.9 allows about 26 degrees between them. A net that faces
  // the wrong way gives a product near −1.
  if (normal * frameOf(offset, uv).normal() < 0.9) return AssertionFailure() << "it faces away";
  return fits(net, offset);
}

/// Whether the offset has no net within `Gk_Def::FuzzPos`, and its record says how far it got.
AssertionResult isRefused(Gk_OffsetSurface3 const& offset, Gk_Span const& asked) {
  Gk_SurfApproxInfoHandle record;
  if (!offset.bspline(asked, nullptr, &record).isEmpty())
    return AssertionFailure() << "it is fitted";
  if (!record) return AssertionFailure() << "there is no record";
  // Written as a negation so that a tolerance that is not a number fails too.
  if (!(record->tolerance > Gk_Def::FuzzPos)) {
    return AssertionFailure() << "the record says " << record->tolerance;
  }
  return AssertionSuccess();
}

// Exact offsets

TEST(ExactOffset, FollowsEvalOverEveryUsageOfItsReference) {
  for (auto const& [name, make, span] : analyticReferences()) {
    for (Usage const& usage : sampleUsages()) {
      for (double const distance : {1.0, -1.25, 0.0}) {
        SCOPED_TRACE(name + " " + usage.name() + " by " + std::to_string(distance));
        // The reference is made anew for each usage, so that one registration is not met again by
        // the next.
        Gk_OffsetSurface3 offset = usage.offset(make(), distance);
        EXPECT_TRUE(flattensExactly(offset, usage(span)));
        if (distance > 0.0) {
          EXPECT_TRUE(netLiesOn(offset.bspline(usage(span)), offset));
        }

        // A mirror changes handedness, so the side on which the offset lies has to be kept apart
        // from the cross product of the mirrored tangents.
        offset.apply(skewMorph(1.0, true));
        EXPECT_TRUE(flattensExactly(offset, usage(span))) << "mirrored";
      }
    }
  }
}

TEST(ExactOffset, FollowsEvalWhereARadiusPassesThroughZero) {
  Gk_Span const wideEnd({8.0, 12.0}, kSpan.vDomain);
  struct Case {
    SampleReference reference;
    double distance;
  };
  // A cone's section has radius R + 0.6u + 0.8d for base radius R and distance d. In the first
  // case the base shrinks to 1 − 1.6 = −0.6, while the sections over the face run from 4.2 to 6.6.
  // In the second it is exactly 1 − 0.8 · 1.25 = 0, so the flattened cone needs another base
  // section. The later cases make the radii over the face itself negative, such as 1 − 3 = −2 for
  // the cylinder.
  Case const cases[] = {
      {{"cone past its base radius", [] { return cone(1); }, wideEnd}, -2.0},
      {{"cone to its base radius", [] { return cone(1); }, wideEnd}, -1.25},
      {{"cone of negative scale", [] { return cone(1, -1); }, {-wideEnd.uDomain, kSpan.vDomain}},
       2.0},
      {{"cone through its axis", [] { return cone(1); }, kSpan}, -4.0},
      {{"cylinder through its axis", [] { return cylinder(1); }, kSpan}, -3.0},
      {{"sphere through its centre", [] { return sphere(1); }, kSpan}, -3.0},
      {{"tube through its middle", [] { return torus(10, 1); }, kSpan}, -3.0},
  };
  for (auto const& [reference, distance] : cases) {
    for (Usage const& usage : {Usage(), Usage{false, kSwapped.map}}) {
      SCOPED_TRACE(reference.name + " " + usage.name());
      Gk_Span const span = usage(reference.span);
      EXPECT_TRUE(flattensExactly(usage.offset(reference.make(), distance), span));
      // A second offset on top checks that the flattened form still carries the right normal after
      // a radius has changed sign.
      EXPECT_TRUE(flattensExactly(kSwapped.offset(offsetOf(reference.make(), distance, usage), 0.5),
                                  kSwapped(span)));
    }
  }
  // The length is measured in the skew frame and not written as 2, so that it cancels the radius
  // to zero and leaves nothing to make a net of.
  EXPECT_TRUE(offsetOf(cylinder(2), -skew::vector(2, 0, 0).Length())->bspline(kSpan).isEmpty());
  EXPECT_TRUE(offsetOf(sphere(0), 1)->bspline(kSpan).isEmpty());
  EXPECT_TRUE(reported({"gk_ellipsoid:21"}));
}

TEST(ExactOffset, KeepsTheNormalOfAConeWhoseOffsetReachesItsOwnApex) {
  // Beyond the apex of the cone, the offset's sections shrink through zero at u = −16/3, near one
  // end of the face: over the rest of it the flattened cone carries the offset's normal.
  Gk_Cone3Def const cone(KVOREllipse3D({0, 0, 0}, {2, 0, 0}, {0, 2, 0}), 0.8, 0.6, 1.0);
  // The cone's own apex is where 2 + 0.6u = 0, at u = −10/3, so the whole face lies beyond it. The
  // normal has changed sides there, and 2 + 0.6u + 0.8 · 1.5 = 0 gives the −16/3.
  Gk_Span const face({-9.0, -5.0}, {0.3, 2.0});
  // Stops at −5.4, just short of −16/3 ≈ −5.33, because the normals are compared on one side of
  // the collapse. The points are compared over the whole face further down.
  Gk_Span const regular({-9.0, -5.4}, face.vDomain);
  for (Usage const& usage : {Usage(), Usage{false, kSwapped.map}}) {
    SCOPED_TRACE(usage.name());
    Gk_OffsetSurface3 const offset = usage.offset(new Gk_Cone3(cone), -1.5);
    Gk_BaseSurface3Handle const flattened = offset.flatten(usage(face), nullptr, nullptr);
    ASSERT_TRUE(flattened);
    for (KVORPoint2D const& uv : sampleParameters(usage(regular))) {
      EXPECT_TRUE(isNear(frameOf(*flattened, uv).normal(), frameOf(offset, uv).normal(), 1e-9))
          << uv;
    }
    EXPECT_TRUE(sameSurface(*flattened, offset, usage(face), KVORMorph3D(), 1e-9));
  }
}

TEST(ExactOffset, KeepsTheVariantOfASpindle) {
  // The variant follows from the new minor radius against the major radius of 10. Here 2 + 1 = 3
  // stays a ring, 2 + 9 = 11 turns a ring into a flagged spindle even though the flag was false,
  // 12 + 1 = 13 keeps the plain spindle, and 12 − 3 = 9 becomes a ring.
  EXPECT_EQ(flattenedAs<Gk_Torus3>(torus(10, 2), 1).type(), Gk_Torus3Def::kRing);
  EXPECT_EQ(flattenedAs<Gk_Torus3>(torus(10, 2, false), 9).type(), Gk_Torus3Def::kFlaggedSpindle);
  EXPECT_EQ(flattenedAs<Gk_Torus3>(torus(10, 12, false), 1).type(), Gk_Torus3Def::kSpindle);
  EXPECT_EQ(flattenedAs<Gk_Torus3>(torus(10, 12, false), -3).type(), Gk_Torus3Def::kRing);
}

TEST(ExactOffset, ReportsAndWidensWhatIsNotRound) {
  auto const ellipsoid = flattenedAs<Gk_Ellipsoid3>(new Gk_Ellipsoid3(skew::ellipsoid(5, 5, 3)), 1);
  // An ellipsoid with unequal axes has no ellipsoid as its offset. The result is scaled as a whole
  // by (5 + 1) / 5, which takes the axis of 3 to 3.6.
  EXPECT_TRUE(isNear(ellipsoid.zAxis, skew::vector(0, 0, 3.6)));
  EXPECT_TRUE(reported({"gk_offsetsurface:272"}));

  auto const oval = flattenedAs<Gk_Cone3>(new Gk_Cone3(skew::ellipse(5, 3), 0.8, 0.6, 1.0), 1);
  // Both half axes grow by 0.8 times the distance, from 5 to 5.8 and from 3 to 3.8, and the
  // mismatch with a true offset is reported.
  EXPECT_TRUE(isNear(oval.baseEllipse.majorAxis(), skew::vector(5.8, 0, 0)));
  EXPECT_TRUE(isNear(oval.baseEllipse.minorAxis(), skew::vector(0, 3.8, 0)));
  EXPECT_TRUE(reported({"gk_offsetsurface:286"}));
}

TEST(ExactOffset, HasNoNetOverABlendOrAStereographicSphere) {
  Gk_SurfApproxInfoHandle record;
  Gk_BaseSurface3Handle const inner = offsetOf(new KVORConstRadiusRBBlend, 1);
  // Fills the record first, so that the refusal after it can be seen to clear it.
  EXPECT_FALSE(offsetOf(cone(5), 1)->bspline(kSpan, nullptr, &record).isEmpty());
  EXPECT_TRUE(record.IsValid());
  EXPECT_TRUE(inner->bspline(kSpan, nullptr, &record).isEmpty());
  EXPECT_FALSE(record.IsValid());
  EXPECT_TRUE(reported({}));

  // One offset over the blend is refused without a report, but an offset of that offset does
  // report.
  EXPECT_TRUE(offsetOf(inner, 1)->bspline(kSpan).isEmpty());
  EXPECT_TRUE(reported({"gk_offsetsurface:356"}));
  EXPECT_TRUE(offsetOf(stereographicSphere(), 1)->bspline(kSpan).isEmpty());
  EXPECT_TRUE(reported({"gk_nurbssphere:100"}));
}

// Fitted offsets

TEST(FittedOffset, CoversTheWholeDomainOfANetOrSaysHowFarItGot) {
  // Across a break where a net is only C⁰ the normal jumps, and the offset tears. At a collapsed
  // row whose neighbours do not meet it in one tangent plane, the normal has no limit, and the
  // offset is fitted only as far as the samples near it allow.
  std::set<std::string> const torn = {"bilinear", "repeated knots", "wrapped in u"};
  std::set<std::string> const singular = {"pole at the first row", "pole at the last column"};
  for (auto const& [name, net] : sampleNets()) {
    for (Usage const& usage : fewUsages()) {
      SCOPED_TRACE(name + " " + usage.name());
      Gk_OffsetSurface3 const offset = usage.offset(new Gk_BSSurface3(net), 0.01);
      // Nets with a pole may go either way, but a fit of one must cover the whole net. A torn net
      // has to be refused under each usage.
      if (torn.contains(name)) {
        EXPECT_TRUE(isRefused(offset, kSpan));
      } else if (!singular.contains(name) || !offset.bspline(kSpan).isEmpty()) {
        EXPECT_TRUE(isFitted(offset, kSpan, usage(net.span())));
      } else {
        EXPECT_TRUE(isRefused(offset, kSpan));
      }
    }
  }
}

TEST(FittedOffset, SamplesBreaksAndMidpointsAndClosesSeams) {
  Gk_Partition const open = knotsOf(3, {{0, 3}, {1, 1}, {3, 3}});
  Gk_Partition const wrapped = uniformKnots(3, -2, 8);
  // The second usage simply exchanges u and v, so its transposed net must have the same knots and
  // seam as the first.
  for (Usage const& usage : {Usage(), Usage{true, {{0, 1, 0}, {1, 0, 0}}}}) {
    Gk_OffsetSurface3 const offset =
        usage.offset(new Gk_BSSurface3(netOn(open, wrapped, false, false, true)), 0.1);
    Gk_ApproxInfo const loose(1.0);
    KVORBSplineNetDef3D net = offset.bspline(kSpan, &loose, nullptr);
    if (!usage.map.isIdentity()) net = net.transpose();
    // The breaks 0, 1 and 3 gain the midpoints 0.5 and 2. Double inner knots leave the cubic C¹,
    // and the 3 + 2 + 2 + 2 + 3 = 12 knots carry 10 points, two for each of the five samples.
    EXPECT_EQ(breaksOf(net.uKnots()),
              (std::vector<Gk_BreakPt>{{0, 3}, {0.5, 2}, {1, 2}, {2, 2}, {3, 3}}));
    // Two points per sample again, so 26 points stand for 13 samples around the seam.
    EXPECT_EQ(net.vSize(), 2 * 13);
    EXPECT_FALSE(net.isUPeriodic());
    EXPECT_TRUE(net.isVPeriodic());
  }
  EXPECT_TRUE(std::ranges::equal(interpArray(knotsOf(2, {{-1, 1}, {0, 1}, {3, 2}})),
                                 Values{-1, -0.5, 0, 1.5, 3}));
  // A single break has no interval to halve and stands alone, whatever its multiplicity.
  EXPECT_TRUE(std::ranges::equal(interpArray(knotsOf(2, {{4, 2}})), Values{4}));
  EXPECT_TRUE(interpArray({}).empty());
}

TEST(FittedOffset, ClosesSeamsRelativeToTheSize) {
  Gk_Partition const open = knotsOf(3, {{0, 3}, {1, 1}, {3, 3}});
  Gk_Partition const wrapped = uniformKnots(3, -2, 8);
  // Closeness judged by a fixed length would close the open ends of a tiny net and might leave the
  // seam of a huge one open. The distance and the tolerance are scaled along with the net, so the
  // answer must not change.
  for (double const scale : {1e-9, 1e-7, 1e-4, 1e5}) {
    SCOPED_TRACE(scale);
    KVORBSplineNetDef3D const unit = netOn(open, wrapped, false, false, true);
    KVORBSplineNetDef3D sized = unit.Copy();
    for (KVORPolygonWeight3D& row : sized.controlNet()) {
      for (KVORWeightPoint3D& q : row) q.SetWeightedCoords(scale * q.GetWeightedCoords());
    }
    Gk_OffsetSurface3 const offset(new Gk_BSSurface3(sized), 0.1 * scale);
    Gk_ApproxInfo const loose(scale);
    KVORBSplineNetDef3D const net = offset.bspline(kSpan, &loose, nullptr);
    ASSERT_FALSE(net.isEmpty());
    EXPECT_FALSE(net.isUPeriodic());
    EXPECT_TRUE(net.isVPeriodic());
  }
}

TEST(FittedOffset, CoversSplineProfilesWholeAndOthersOverTheSpan) {
  Gk_Domain const sweep(-5, 20);
  for (SampleProfile const& profile : sampleProfiles()) {
    // The middle part, from 20 to 70 percent of the range, differs from the whole, so the two
    // kinds of coverage can be told apart.
    Gk_Domain const part(profile.range.locate(0.2), profile.range.locate(0.7));
    Gk_Domain const covered = profile.kind == SampleProfile::kSpline ? profile.range : part;
    for (Usage const& usage : fewUsages()) {
      SCOPED_TRACE(profile.name + " " + usage.name());
      Gk_BaseSurface3Handle const spun =
          new Gk_SpunSurface3({profile.curve, {}, kZ, profile.range});
      // The turn asked for is 1 to 2, yet the net of a spun surface is expected to go all the way
      // round. The swept one below keeps to the sweep it was asked for.
      EXPECT_TRUE(isFitted(usage.offset(spun, 0.05), usage({part, {1.0, 2.0}}),
                           usage({covered, {0.0, Gk_Def::KVOR2PI}})));

      Gk_BaseSurface3Handle const swept = new Gk_SweptSurface3({profile.curve, {0.3, 2, 0.5}});
      EXPECT_TRUE(
          isFitted(usage.offset(swept, -0.05), usage({part, sweep}), usage({covered, sweep})));
    }
  }
}

TEST(FittedOffset, CoversTheSpanOfAConvertersSurfaceAndOfAnOffsetOfIt) {
  Gk_ApproxInfo const loose(1.0);
  for (Usage const& usage : fewUsages()) {
    SCOPED_TRACE(usage.name());
    Gk_OffsetSurface3 const offset = usage.offset(new Saddle, 0.2);
    EXPECT_TRUE(isFitted(offset, usage(kSpan), usage(kSpan)));
    // A reference without knots gives no breaks to sample at, and here it gets 21 samples over the
    // span, with two points for each.
    EXPECT_EQ(offset.bspline(usage(kSpan), &loose, nullptr).uSize(), 2 * 21);
  }
  for (Usage const& usage : {Usage{false, {}}, kSwapped}) {
    Gk_OffsetSurface3 const twice = usage.offset(offsetOf(new Saddle, 0.2, kSwapped), 0.1);
    Gk_Span const span = usage(kSwapped(kSpan));
    EXPECT_TRUE(isFitted(twice, span, span));
    // The inner fit is only C¹ at its inner breaks, where the outer one has creases.
    EXPECT_EQ(twice.bspline(span, &loose, nullptr).uSize(), 2 * 41 + 19);
  }
}

TEST(FittedOffset, StaysNearBetweenItsSamples) {
  // With this weight, the cosine of 45 degrees, the three points make an exact quarter circle of
  // radius 10. Halfway along, (10 + 14.14) / 3.414 = 7.07 in both coordinates.
  double const corner = std::sqrt(0.5);
  KVORPolygonWeight3D arc;
  arc.add(KVORWeightPoint3D({10, 0, 0}, 1.0, true));
  arc.add(KVORWeightPoint3D({10, 10, 0}, corner, true));
  arc.add(KVORWeightPoint3D({0, 10, 0}, 1.0, true));
  KVORBaseCurve3DHandle const quarter =
      new KVORBSCurve3D(KVORBSplineDef3D(knotsOf(2, {{0, 2}, {1, 2}}), arc, false));

  auto const worstRadius = [](Gk_BaseSurface3Handle const& base, Usage const& usage) {
    KVORBSplineNetDef3D const net = usage.offset(base, 2.0).bspline(usage(kSpan));
    double worst = 0.0;
    for (KVORPoint2D const& uv : sampleParameters(net, net.span(), 8)) {
      KVORPoint3D const point = net.eval(uv).GetCoords();
      // The offset of a cylinder of radius 10 by 2 has radius 12 about the z axis, so the error
      // can be read off without evaluating the offset.
      worst = std::max(worst, std::abs(std::hypot(point[0], point[1]) - 12.0));
    }
    return worst;
  };
  // The second usage reverses the normal twice, once by the exchange of u and v and once by its
  // flag. Both therefore face outward and expect 12, not 8.
  for (Usage const& outward : {Usage(), Usage{false, kSwapped.map}}) {
    // The line runs down the axis so that its tangent crossed with the direction of turning points
    // outward: −z × y = x at (10, 0, 0).
    KVORBaseCurve3DHandle const line = new KVORLine3D({10, 0, 0}, -kZ);
    EXPECT_LT(worstRadius(new Gk_SpunSurface3({line, {}, kZ}), outward), 4.5e-3);
    EXPECT_LT(worstRadius(new Gk_SweptSurface3({quarter, kZ}), outward), 0.165);
  }
}

TEST(FittedOffset, KeepsThePoleOfADomeAlsoUnderAMirror) {
  Gk_OffsetSurface3 offset(spunDome(), 1.0);
  KVORPoint3D top(0, 0, 4);
  for (KVORMorph3D const& morph : {KVORMorph3D(), skewMorph(1.0, true)}) {
    offset.apply(morph);
    // The first morph is the identity and the second acts on the same offset, so `top` has to be
    // carried along from pass to pass.
    top = morph.mapPosition(top);
    KVORBSplineNetDef3D const net = offset.bspline(kSpan);
    EXPECT_TRUE(fits(net, offset));
    EXPECT_TRUE(isNear(pointOn(net, {0.0, 1.0}), top, 1e-8));
    EXPECT_EQ(net.uPole(), KVORBSplineNetDef3D::kFirstPole);
    EXPECT_TRUE(net.isVPeriodic());
  }
}

TEST(FittedOffset, DropsSamplesThatMergeAndNeedsTwo) {
  Gk_OffsetSurface3 const offset(new Saddle, 0.2);
  OffsetSurfaceCallback const callback(offset, {}, 0.0);
  // Samples 5e-11 apart or equal count as one, so six values leave the breaks 0, 1 and 2.
  KVORBSplineNetDef3D const net = callback.getBSpline({0, 5e-11, 1, 1, 2, 2 + 5e-11}, {0, 1});
  EXPECT_EQ(valuesOf(net.uKnots()), (Values{0, 1, 2}));
  EXPECT_TRUE(interpolates(net, offset));

  EXPECT_TRUE(callback.getBSpline({}, {0, 1}).isEmpty());
  // The two values of v merge into one, and a direction with a single sample has no interval to
  // fit.
  EXPECT_TRUE(callback.getBSpline({0, 1}, {1, 1 + 5e-11}).isEmpty());
  // References without points or curves, and a default span, must end in an empty net and not in a
  // crash.
  for (Gk_BaseSurface3Handle const& bare : std::vector<Gk_BaseSurface3Handle>{
           new Saddle, new Gk_BSSurface3({}), new Gk_SpunSurface3({}), new Gk_SweptSurface3({})}) {
    EXPECT_TRUE(offsetOf(bare, 1.0, kSwapped)->bspline(Gk_Span()).isEmpty());
  }
}

}  // namespace
