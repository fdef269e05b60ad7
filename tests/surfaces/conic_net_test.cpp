/*
 * Checks the spline nets of cones, tori, ellipsoids and a spun ellipse against the surfaces they
 * stand for. The first tests evaluate a net at mapped angles and expect the surface's own point
 * there; the next ones pin down weights, interpolation, poles, records and refusals. Far from zero
 * the checks turn to implicit equations: conicShapes pairs each surface with a distance function,
 * and liesOnShape holds a net to that distance and to the surface's corners, or expects an empty
 * net where there are no arcs. The last test runs random ranges through the same pair.
 */
#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/curves/gk_nurbsconic.h>
#include <norbel/surfaces/gk_spunsurface.h>
#include <norbel/surfaces/gk_surface.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "analytic_samples.h"
#include "support/conics.h"
#include "support/matchers.h"
#include "support/nets.h"

namespace {

using std::numbers::pi;

Gk_Domain const kTurn(0, 2 * pi);

/// Uneven fractions of a domain, with both ends.
constexpr std::array kFractions{0.0, 0.07, 0.21, 0.25, 0.38, 0.55, 0.66, 0.83, 0.97, 1.0};

// The net parameter at which a net built over `range` reaches `angle`. A rational arc does not run
// evenly with its angle, so comparing net and surface at the same number would fail inside an arc.
// The mapping depends on the whole range, so pass the range the net was built from.
double arcParameter(double angle, Gk_Domain const& range) {
  return Gk_NurbsConic().mapAngle(angle, range);
}

TEST(ConicNets, AreTheSurfaceAtTheMappedAngles) {
  Gk_Cone3 const cone(skew::ellipse(4, 2), 0.8, 0.6, -1.5);
  Gk_Ellipsoid3 const ellipsoid(skew::shearedEllipsoid());
  Gk_Torus3 const torus(skew::ellipse(3, 3), 1, false);
  for (auto const* surface : std::vector<Gk_BaseSurface3 const*>{&cone, &ellipsoid, &torus}) {
    // The spans cover a full turn, parts of one, a sliver of 0.01 and, with {-3, 7}, more than a
    // turn. Each goes to all three surfaces, so for the cone the first range is a plain length.
    for (Gk_Span const& span : {Gk_Span(kTurn, {1, 6}), Gk_Span({1, 6}, kTurn),
                                Gk_Span({0, pi}, {0, pi / 4}), Gk_Span({-0.2, -0.19}, {-3, 7})}) {
      SCOPED_TRACE(surface->GetGkSurfaceType3().getType());
      KVORBSplineNetDef3D const net = surface->bspline(span);
      ASSERT_TRUE(isConsistent(net));
      // Even a net over a full turn has to come back as an open one, with its two ends meeting
      // only in space.
      EXPECT_FALSE(net.isUPeriodic() || net.isVPeriodic());
      for (double const s : kFractions) {
        for (double const t : kFractions) {
          double const u = span.uDomain.locate(s);
          double const v = span.vDomain.locate(t);
          // The cone is straight in u, so its net keeps u as it is; the torus and the ellipsoid
          // have arcs both ways and need both parameters mapped.
          KVORPoint2D const onNet(surface == &cone ? u : arcParameter(u, span.uDomain),
                                  arcParameter(v, span.vDomain));
          ASSERT_TRUE(isNear(pointOn(net, onNet), surface->eval({u, v})));
        }
      }
    }
  }
}

// A net over many turns is built in time linear in its arcs, and its far arcs are as exact as the
// near ones.
TEST(ConicNets, AreExactOverManyTurns) {
  // Each evaluation of the reference reads the whole net.
  constexpr std::array kFewFractions{0.0, 0.21, 0.5, 0.83, 1.0};
  // Held by a handle because the registered surface further down is built on this same cone.
  Gk_Cone3Handle const cone = new Gk_Cone3(skew::ellipse(4, 2), 0.8, 0.6, -1.5);
  Gk_Cone3 const* const plainCone = cone;
  Gk_Torus3 const torus(skew::ellipse(3, 3), 1, false);
  struct Row {
    Gk_BaseSurface3 const* surface;
    Gk_Span span;
  };
  // Ten thousand radians are some 6,370 quarter turns. The long range is tried in v on the cone
  // and in each direction on the torus, with the other direction kept short.
  for (auto const& [surface, span] :
       {Row{plainCone, {{-1, 2}, {-5000, 5000}}}, Row{&torus, {{-1000, 700}, {0.5, 2}}},
        Row{&torus, {{0.5, 2}, {-700, 1000}}}}) {
    KVORBSplineNetDef3D const net = surface->bspline(span);
    ASSERT_TRUE(isConsistent(net));
    for (double const s : kFewFractions) {
      for (double const t : kFewFractions) {
        double const u = span.uDomain.locate(s);
        double const v = span.vDomain.locate(t);
        KVORPoint2D const onNet(surface == plainCone ? u : arcParameter(u, span.uDomain),
                                arcParameter(v, span.vDomain));
        ASSERT_TRUE(isNear(pointOn(net, onNet), surface->eval({u, v}), 1e-9));
      }
    }
  }

  // Registered with u' = -2v + 1 and v' = u, over u' in [-1e4, 1e4].
  Gk_Surface3Handle const turned =
      Gk_Surface3::Create(Gk_BaseSurface3Handle(cone), true, Gk_BiLinMap({0, -2, 1}, {1, 0, 0}));
  // The cone's angle is v = (1 - u') / 2, so u' = 1e4 gives -4999.5 and u' = -1e4 gives 5000.5:
  // the angle runs backwards along u'.
  Gk_Domain const angles(-4999.5, 5000.5);
  KVORBSplineNetDef3D const net = turned->bspline(Gk_Span({-1e4, 1e4}, {-1, 2}));
  ASSERT_TRUE(isConsistent(net));
  for (double const s : kFewFractions) {
    double const angle = angles.locate(s);
    // The angle is mapped within the cone's own range first and only then carried over to u'. The
    // low end, -4999.5, lands on u' = 10000. The second parameter is v' = u = 0.7, which stays
    // unmapped as the straight direction.
    KVORPoint2D const onNet(-2 * arcParameter(angle, angles) + 1, 0.7);
    ASSERT_TRUE(isNear(pointOn(net, onNet), cone->eval({0.7, angle}), 1e-9));
  }
}

TEST(ConicNets, HaveTheProductOfTheArcWeights) {
  double const root = std::sqrt(2.0);
  // The weights of one arc, about 1.172, 1.057, 0.943 and 1.057. The fifth point of an arc is the
  // first of the next one, hence four entries and the index modulo 4 below.
  std::array const arc{4 - 2 * root, 2 - 2 * root / 3, 2 * root / 3, 2 - 2 * root / 3};
  KVORBSplineNetDef3D const net =
      Gk_Torus3(skew::ellipse(3, 3), 1, false).bspline({kTurn, {0, pi}});
  // Four points an arc and one to close: the full turn in u has four arcs, 4 · 4 + 1 = 17, and the
  // half turn in v has two, 2 · 4 + 1 = 9.
  ASSERT_EQ(net.uSize(), 17);
  ASSERT_EQ(net.vSize(), 9);
  for (int i = 0; i < net.uSize(); ++i) {
    for (int j = 0; j < net.vSize(); ++j) {
      // A control point takes the weight of its row times that of its column; where arcs join in
      // both directions that is 1.172 squared, about 1.373.
      EXPECT_NEAR(net.controlPoint(i, j).GetWeight(), arc[i % 4] * arc[j % 4], 1e-14);
    }
  }
}

TEST(ConicNets, InterpolateTheFreeDirection) {
  Gk_Torus3 const torus(skew::ellipse(3, 3), 1, false);
  Gk_Domain const angles(1, 6);
  Gk_LinMap const map(-1, 0.4);
  std::array params{0.2, 0.3, 0.35, 0.5, 0.58};
  Gk_NurbsConic conic;
  // One direction is built from arcs over `angles`, the other interpolates the surface at the five
  // params, so its domain in the span is left empty. The map belongs to the second net alone: its
  // knots stay over [1, 6] while the surface is read at 0.4 minus the angle, so angle 1 reads the
  // torus at -0.6.
  KVORBSplineNetDef3D const inU = conic.bsplineUConic(&torus, {angles, {}}, params.data(), 5);
  KVORBSplineNetDef3D const inV = conic.bsplineVConic(&torus, {{}, angles}, params.data(), 5, map);
  // The arcs give 17 points, as 5 radians need four quarter turns; the interpolated direction has
  // two points more than it has params.
  EXPECT_EQ((std::array{inU.uSize(), inU.vSize(), inV.uSize(), inV.vSize()}),
            (std::array{17, 7, 7, 17}));

  for (double const fraction : kFractions) {
    double const angle = angles.locate(fraction);
    double const t = arcParameter(angle, angles);
    auto const expectAt = [&](double free, double tol) {
      EXPECT_TRUE(isNear(pointOn(inU, {t, free}), torus.eval({angle, free}), tol));
      EXPECT_TRUE(isNear(pointOn(inV, {free, t}), torus.eval({free, map.apply(angle)}), tol));
    };
    // The net meets the surface to rounding only at the params it was given. Between them it is a
    // spline through samples of a circle, hence the far looser tolerance.
    for (double const given : params) expectAt(given, 1e-12);
    for (double const between : {0.23, 0.42, 0.55}) expectAt(between, 1e-3);
  }
}

TEST(ConicNets, ReportCollapsedBoundaries) {
  Gk_Cone3 const cone(skew::ellipse(3, 3), 0.8, 0.6, 1);
  // With 3 and 0.6 the cone's apex falls at u = -3 / 0.6 = -5. A span starting there has its whole
  // first row in one point, while one starting at -4 still has a section of positive size.
  EXPECT_EQ(cone.bspline({{-5, 1}, kTurn}).uPole(), KVORBSplineNetDef3D::kFirstPole);
  EXPECT_EQ(cone.bspline({{-4, 1}, kTurn}).uPole(), KVORBSplineNetDef3D::kNoPole);

  Gk_Ellipsoid3 const ellipsoid(skew::ellipsoid(3, 2, 1));
  EXPECT_EQ(ellipsoid.bspline({kTurn, {-pi / 2, pi / 2}}).vPole(), KVORBSplineNetDef3D::kBothPoles);
}

TEST(ConicNets, AreDescribedByARecordOnlyForTheCone) {
  Gk_Span const span({-1, 2}, {1, 6});
  Gk_SurfApproxInfoHandle record;
  KVORBSplineNetDef3D const net =
      Gk_Cone3(skew::ellipse(4, 2), 0.8, 0.6, 1).bspline(span, nullptr, &record);
  ASSERT_TRUE(record.IsValid());
  // The record keeps two spans: the one the net really covers, and the one asked for, which must
  // come back unchanged to the last digit.
  EXPECT_TRUE(record->getSpan().IsSameAs(net.span(), 1e-14));
  EXPECT_TRUE(record->getOriginalSpan().IsSameAs(span, 0.0));
  EXPECT_EQ(record->form, Gk_ApproxInfo::kRational);

  // A second handle to the cone's record, so that the last check can tell whether the torus or the
  // ellipsoid replaced or cleared what the caller passed in.
  Gk_SurfApproxInfoHandle const first = record;
  EXPECT_FALSE(Gk_Torus3(skew::ellipse(3, 3), 1, false).bspline(span, nullptr, &record).isEmpty());
  EXPECT_FALSE(Gk_Ellipsoid3(skew::shearedEllipsoid()).bspline(span, nullptr, &record).isEmpty());
  EXPECT_EQ(record.get(), first.get());
}

TEST(ConicNets, AreEmptyForUnusableInput) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  Gk_Cone3 const cone(skew::ellipse(4, 2), 0.8, 0.6, 1);
  Gk_Torus3 const torus(skew::ellipse(3, 3), 1, false);
  // In order: an unset domain, one of no length, a reversed one, one too short to use, an endless
  // one and one with a NaN end. Each is tried in u, in v and in both, since either direction alone
  // must be enough to refuse the net.
  for (Gk_Domain const& bad :
       {Gk_Domain(), Gk_Domain(1, 1), Gk_Domain(2, 1), Gk_Domain(1, 1 + 5e-11),
        Gk_Domain(0, kInfinity), Gk_Domain(NAN, 1)}) {
    for (Gk_Span const& span : {Gk_Span(bad, kTurn), Gk_Span(kTurn, bad), Gk_Span(bad, bad)}) {
      SCOPED_TRACE(bad);
      // Made afresh for each span, so a record left by an earlier pass cannot hide one that is
      // wrongly filled in here.
      Gk_SurfApproxInfoHandle record;
      EXPECT_EQ(cone.bspline(span, nullptr, &record).uSize(), 0);
      EXPECT_FALSE(record.IsValid());
      EXPECT_EQ(torus.bspline(span).uSize(), 0);
    }
  }

  Gk_NurbsConic conic;
  Gk_Span const span(kTurn, kTurn);
  // Out of order on purpose: 2 comes before 1. The calls below each break one rule: a single
  // param, params that do not ascend, no params at all, and no surface.
  std::array params{0.0, 2.0, 1.0};
  EXPECT_EQ(conic.bsplineUConic(&torus, span, params.data(), 1).uSize(), 0);
  EXPECT_EQ(conic.bsplineUConic(&torus, span, params.data(), 3).uSize(), 0);
  EXPECT_EQ(conic.bsplineUConic(&torus, span, nullptr, 2).uSize(), 0);
  EXPECT_TRUE(sameNet(conic.bsplineUVConic(nullptr, span), KVORBSplineNetDef3D()));
}

// Far from zero the knots and the angles round at the scale of the start, much more coarsely than
// the arcs are spaced. A net that is built must still lie on its surface to rounding at its size.

/// A surface with an implicit equation of its own, whether u is an angle too, and where the
/// surface is: its own evaluation, unless that rounds its parameters far from zero.
struct Shape {
  std::string name;
  Gk_BaseSurface3Handle surface;
  // How far a point is from the surface, found without any surface parameter, so that large
  // parameters cannot blur the answer.
  std::function<double(KVORPoint3D const&)> off;
  bool uIsAngle;
  std::function<KVORPoint3D(KVORPoint2D const&)> at = {};
};

// Tests pick shapes by position, the cone as [0] and the ring torus as [2], so new ones belong at
// the end. The distance functions capture the definitions by value, because they outlive this
// function's locals.
std::vector<Shape> conicShapes() {
  Gk_Cone3Def const cone(skew::ellipse(4, 2), 0.8, 0.6, -1.5);
  Gk_Cone3Def const cylinder(skew::ellipse(2, 3), 1.0, 0.0, 2.0);
  Gk_Torus3Def const ring(skew::ellipse(30, 30), 10, false);
  Gk_Torus3Def const spindle(skew::ellipse(3, 3), 5, true);
  Gk_Ellipsoid3Def const ellipsoid = skew::shearedEllipsoid();

  // An ellipse in a plane through the axis, on one side of it.
  KVORPoint3D const root = skew::at(0, 0, 0);
  KVORPoint3D const axis = skew::vector(0, 0, 1);
  // The half axes are perpendicular, 1.5 and 0.7 long. In x the ellipse reaches about 1.27 either
  // side of 5, so it stays clear of the axis.
  KVOREllipseDef3D const profile(skew::at(5, 0, 1), skew::vector(1.2, 0, 0.9),
                                 skew::vector(-0.42, 0, 0.56));
  Gk_SpunSurface3Def const spun(KVORBaseCurve3DHandle(new KVOREllipse3D(profile)), root, axis);
  // The profile's point turned about the axis: the surface folds u into one turn first, which far
  // from zero rounds it.
  auto const turned = [=](KVORPoint2D const& uv) {
    // Splits the arm into its part along the axis, which a turn leaves alone, and the part across
    // it, which turns. This needs an axis of length 1. At angle 0 it gives back the profile's
    // point.
    KVORPoint3D const arm = KVOREllipse3D(profile).eval(uv[0]) - root;
    KVORPoint3D const along = (arm * axis) * axis;
    return root + along + std::cos(uv[1]) * (arm - along) +
           std::sin(uv[1]) * KVORPoint3D::VectorProduct(axis, arm);
  };
  return {
      {"cone", new Gk_Cone3(cone), [=](KVORPoint3D const& p) { return offCone(cone, p); }, false},
      {"cylinder", new Gk_Cone3(cylinder),
       [=](KVORPoint3D const& p) { return offCone(cylinder, p); }, false},
      {"ring torus", new Gk_Torus3(ring), [=](KVORPoint3D const& p) { return offTorus(ring, p); },
       true},
      {"spindle torus", new Gk_Torus3(spindle),
       [=](KVORPoint3D const& p) { return offTorus(spindle, p); }, true},
      {"ellipsoid", new Gk_Ellipsoid3(ellipsoid),
       [=](KVORPoint3D const& p) { return offEllipsoid(ellipsoid, p); }, true},
      {"spun ellipse", new Gk_SpunSurface3(spun),
       [=](KVORPoint3D const& p) { return offSpunEllipse(profile, root, axis, p); }, true, turned},
  };
}

/// Whether the net of `span` lies on the shape within `tol` times its size, at and between all
/// breaks, with finite points and positive weights, and has its corners at the surface's corners;
/// or, when a direction has no arcs, whether the net is empty.
testing::AssertionResult liesOnShape(Shape const& shape, Gk_Span const& span, double tol) {
  Gk_NurbsConic const conic;
  KVORBSplineNetDef3D const net = shape.surface->bspline(span);
  bool const hasArcs =
      (!shape.uIsAngle || conic.numArcs(span.uDomain) > 0) && conic.numArcs(span.vDomain) > 0;
  // An empty net is a pass only when numArcs finds no arcs, and a net that appears regardless is a
  // failure. The last test compares the word "refused" to count these cases, so keep both in step.
  if (!hasArcs) {
    if (net.uSize() != 0) return testing::AssertionFailure() << "a net without arcs";
    return testing::AssertionSuccess() << "refused";
  }
  if (!isConsistent(net) || net.uSize() == 0) {
    return testing::AssertionFailure() << "no sound net";
  }
  double size = 0.0;
  for (int i = 0; i < net.uSize(); ++i) {
    for (int j = 0; j < net.vSize(); ++j) {
      KVORWeightPoint3D const& point = net.controlPoint(i, j);
      // The weight test is written as a negation so that a NaN weight fails too; the distance test
      // further down does the same.
      if (!std::isfinite(point.GetCoords().Length()) || !(point.GetWeight() > 0.0)) {
        return testing::AssertionFailure() << "control point " << i << ", " << j << " is " << point;
      }
      // The farthest control point from the origin sets the scale for the tolerance, so this loop
      // has to finish before any distance is judged.
      size = std::max(size, point.GetCoords().Length());
    }
  }

  for (KVORPoint2D const& uv : sampleParameters(net, net.span(), 2)) {
    if (double const off = shape.off(pointOn(net, uv)); !(off <= tol * size)) {
      return testing::AssertionFailure() << off << " off the surface at " << uv;
    }
  }
  Gk_Span const arcs = net.span();
  for (double const s : {0.0, 1.0}) {
    for (double const t : {0.0, 1.0}) {
      // Corners are matched by fraction, not by parameter: the asked span gives the surface's
      // corner and the net's own span gives the net's, as the two may differ by rounding.
      KVORPoint2D const uv(span.uDomain.locate(s), span.vDomain.locate(t));
      KVORPoint3D const corner = shape.at ? shape.at(uv) : shape.surface->eval(uv);
      auto near = isNear(pointOn(net, {arcs.uDomain.locate(s), arcs.vDomain.locate(t)}), corner,
                         tol * size);
      if (!near) return near << " at the corner " << s << ", " << t;
    }
  }
  return testing::AssertionSuccess();
}

TEST(ConicNets, LieOnTheTorusFarFromZero) {
  Shape const torus = conicShapes()[2];
  // Near 2π · 1e14 doubles are 1/8 apart, fine enough for arcs of about 4/3, which is 4 radians in
  // three. Near 2π · 1e15 they are 1 apart, and there the net is expected to be refused.
  for (double const turns : {1e6, 1e9, 1e12, 1e14, 1e15}) {
    for (double const sign : {1.0, -1.0}) {
      Gk_Domain const far(sign * turns * 2 * pi, sign * turns * 2 * pi + 4.0);
      Gk_Domain const farTurns(sign * turns * 2 * pi, sign * turns * 2 * pi + 4 * pi);
      for (Gk_Span const& span :
           {Gk_Span(far, {0.5, 2}), Gk_Span({0.5, 2}, farTurns), Gk_Span(farTurns, far)}) {
        SCOPED_TRACE(testing::Message() << sign * turns << " turns from zero, " << span.uDomain
                                        << " x " << span.vDomain);
        EXPECT_EQ(torus.surface->bspline(span).isEmpty(), turns == 1e15);
        EXPECT_TRUE(liesOnShape(torus, span, 4e-15));
      }
    }
  }
}

// A map of scale ±1 with a far shift, and the record of a cone far from zero, which must say where
// the net's ends are.
TEST(ConicNets, KeepTheDigitsOfAFarShiftAndRecordTheirEnds) {
  Shape const cone = conicShapes()[0];
  Gk_LinMap const map(-1, 2 * pi * 1e9 + 0.4);
  // Two params are enough here, since the cone is straight in u.
  std::array params{-1.0, 2.0};
  Gk_Domain const angles(-1, 3);
  KVORBSplineNetDef3D const net =
      Gk_NurbsConic().bsplineVConic(cone.surface, {{}, angles}, params.data(), 2, map);
  ASSERT_TRUE(isConsistent(net));
  for (KVORPoint2D const& uv : sampleParameters(net, net.span(), 2)) {
    ASSERT_LE(cone.off(pointOn(net, uv)), 10 * 4e-15) << uv;
  }
  // The knots stay near zero while the map carries the angle far out: -1 is read at 2π · 1e9 +
  // 1.4. The net's start must be the surface's point at that far angle.
  ASSERT_TRUE(isNear(pointOn(net, {-1, net.vKnots().value(0)}),
                     cone.surface->eval({-1, map.apply(-1.0)}), 1e-14));

  Gk_Cone3 const* const plain = dynamic_cast<Gk_Cone3 const*>(cone.surface.get());
  for (double const turns : {1e6, -1e12, 1e14}) {
    Gk_Span const span({-1, 2}, {turns * 2 * pi, turns * 2 * pi + 4.0});
    Gk_SurfApproxInfoHandle record;
    KVORBSplineNetDef3D const far = plain->bspline(span, nullptr, &record);
    ASSERT_TRUE(record.IsValid());
    // With no tolerance at all: the recorded span must be the net's own, digit for digit.
    EXPECT_TRUE(record->getSpan().IsSameAs(far.span(), 0.0)) << turns;
  }
}

// Cones, cylinders, tori, spun ellipses and ellipsoids over ranges from zero to 1e15 turns away,
// of one arc to many: each net is built on its surface, or refused where its knots would round
// together.
TEST(ConicNets, LieOnTheirSurfaceWhereverTheyStart) {
  std::mt19937 random(1809);
  std::uniform_real_distribution<double> unit(-1, 1);
  // A random range of angles. One in five starts within 4 radians of zero; the others start up to
  // 10^15.2 turns away on either side, spread evenly over the powers of ten. The length is 0.1 to
  // 1.1 times `maxArcs` quarter turns, so 8 gives about 1.3 to 13.8 radians.
  auto const angles = [&](int maxArcs) {
    double const turns = random() % 5 == 0 ? 0.0 : std::pow(10.0, 15.2 * std::abs(unit(random)));
    double const low = std::copysign(turns, unit(random)) * 2 * pi + 4 * unit(random);
    return Gk_Domain(low, low + (0.1 + std::abs(unit(random))) * maxArcs * pi / 2);
  };
  int refused = 0;
  int built = 0;
  for (Shape const& shape : conicShapes()) {
    for (int trial = 0; trial < 40; ++trial) {
      // The low end falls in [-2, 0] and the high end in [0, 2], so the range is never reversed.
      Gk_Domain const free(unit(random) - 1, unit(random) + 1);
      Gk_Span const span(shape.uIsAngle ? angles(trial % 3 == 0 ? 6 : 2) : free, angles(8));
      SCOPED_TRACE(testing::Message()
                   << shape.name << " " << trial << ": " << span.uDomain << " x " << span.vDomain);
      auto const result = liesOnShape(shape, span, 4e-15);
      EXPECT_TRUE(result);
      ++(std::string(result.message()) == "refused" ? refused : built);
    }
  }
  // Of the 240 trials, six shapes by 40, enough must take each way; otherwise the test could pass
  // with hardly a net built or hardly one refused. A failed trial counts as built.
  EXPECT_GT(refused, 10);
  EXPECT_GT(built, 180);
}

}  // namespace
