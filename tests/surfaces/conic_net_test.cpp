#include <norbel/curves/gk_nurbsconic.h>
#include <norbel/surfaces/gk_surface.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "analytic_samples.h"
#include "support/matchers.h"
#include "support/nets.h"

namespace {

using std::numbers::pi;

Gk_Domain const kTurn(0, 2 * pi);

/// Uneven fractions of a domain, with both ends.
constexpr std::array kFractions{0.0, 0.07, 0.21, 0.25, 0.38, 0.55, 0.66, 0.83, 0.97, 1.0};

double arcParameter(double angle, Gk_Domain const& range) {
  return Gk_NurbsConic().mapAngle(angle, range);
}

TEST(ConicNets, AreTheSurfaceAtTheMappedAngles) {
  Gk_Cone3 const cone(skew::ellipse(4, 2), 0.8, 0.6, -1.5);
  Gk_Ellipsoid3 const ellipsoid(skew::shearedEllipsoid());
  Gk_Torus3 const torus(skew::ellipse(3, 3), 1, false);
  for (auto const* surface : std::vector<Gk_BaseSurface3 const*>{&cone, &ellipsoid, &torus}) {
    for (Gk_Span const& span : {Gk_Span(kTurn, {1, 6}), Gk_Span({1, 6}, kTurn),
                                Gk_Span({0, pi}, {0, pi / 4}), Gk_Span({-0.2, -0.19}, {-3, 7})}) {
      SCOPED_TRACE(surface->GetGkSurfaceType3().getType());
      KVORBSplineNetDef3D const net = surface->bspline(span);
      ASSERT_TRUE(isConsistent(net));
      EXPECT_FALSE(net.isUPeriodic() || net.isVPeriodic());
      for (double const s : kFractions) {
        for (double const t : kFractions) {
          double const u = span.uDomain.locate(s);
          double const v = span.vDomain.locate(t);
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
  Gk_Cone3Handle const cone = new Gk_Cone3(skew::ellipse(4, 2), 0.8, 0.6, -1.5);
  Gk_Cone3 const* const plainCone = cone;
  Gk_Torus3 const torus(skew::ellipse(3, 3), 1, false);
  struct Row {
    Gk_BaseSurface3 const* surface;
    Gk_Span span;
  };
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
  Gk_Domain const angles(-4999.5, 5000.5);
  KVORBSplineNetDef3D const net = turned->bspline(Gk_Span({-1e4, 1e4}, {-1, 2}));
  ASSERT_TRUE(isConsistent(net));
  for (double const s : kFewFractions) {
    double const angle = angles.locate(s);
    KVORPoint2D const onNet(-2 * arcParameter(angle, angles) + 1, 0.7);
    ASSERT_TRUE(isNear(pointOn(net, onNet), cone->eval({0.7, angle}), 1e-9));
  }
}

TEST(ConicNets, HaveTheProductOfTheArcWeights) {
  double const root = std::sqrt(2.0);
  std::array const arc{4 - 2 * root, 2 - 2 * root / 3, 2 * root / 3, 2 - 2 * root / 3};
  KVORBSplineNetDef3D const net =
      Gk_Torus3(skew::ellipse(3, 3), 1, false).bspline({kTurn, {0, pi}});
  ASSERT_EQ(net.uSize(), 17);
  ASSERT_EQ(net.vSize(), 9);
  for (int i = 0; i < net.uSize(); ++i) {
    for (int j = 0; j < net.vSize(); ++j) {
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
  KVORBSplineNetDef3D const inU = conic.bsplineUConic(&torus, {angles, {}}, params.data(), 5);
  KVORBSplineNetDef3D const inV = conic.bsplineVConic(&torus, {{}, angles}, params.data(), 5, map);
  EXPECT_EQ((std::array{inU.uSize(), inU.vSize(), inV.uSize(), inV.vSize()}),
            (std::array{17, 7, 7, 17}));

  for (double const fraction : kFractions) {
    double const angle = angles.locate(fraction);
    double const t = arcParameter(angle, angles);
    auto const expectAt = [&](double free, double tol) {
      EXPECT_TRUE(isNear(pointOn(inU, {t, free}), torus.eval({angle, free}), tol));
      EXPECT_TRUE(isNear(pointOn(inV, {free, t}), torus.eval({free, map.apply(angle)}), tol));
    };
    for (double const given : params) expectAt(given, 1e-12);
    for (double const between : {0.23, 0.42, 0.55}) expectAt(between, 1e-3);
  }
}

TEST(ConicNets, ReportCollapsedBoundaries) {
  Gk_Cone3 const cone(skew::ellipse(3, 3), 0.8, 0.6, 1);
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
  EXPECT_TRUE(record->getSpan().IsSameAs(net.span(), 1e-14));
  EXPECT_TRUE(record->getOriginalSpan().IsSameAs(span, 0.0));
  EXPECT_EQ(record->form, Gk_ApproxInfo::kRational);

  Gk_SurfApproxInfoHandle const first = record;
  EXPECT_FALSE(Gk_Torus3(skew::ellipse(3, 3), 1, false).bspline(span, nullptr, &record).isEmpty());
  EXPECT_FALSE(Gk_Ellipsoid3(skew::shearedEllipsoid()).bspline(span, nullptr, &record).isEmpty());
  EXPECT_EQ(record.get(), first.get());
}

TEST(ConicNets, AreEmptyForUnusableInput) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  Gk_Cone3 const cone(skew::ellipse(4, 2), 0.8, 0.6, 1);
  Gk_Torus3 const torus(skew::ellipse(3, 3), 1, false);
  for (Gk_Domain const& bad :
       {Gk_Domain(), Gk_Domain(1, 1), Gk_Domain(2, 1), Gk_Domain(1, 1 + 5e-11),
        Gk_Domain(0, kInfinity), Gk_Domain(NAN, 1)}) {
    for (Gk_Span const& span : {Gk_Span(bad, kTurn), Gk_Span(kTurn, bad), Gk_Span(bad, bad)}) {
      SCOPED_TRACE(bad);
      Gk_SurfApproxInfoHandle record;
      EXPECT_EQ(cone.bspline(span, nullptr, &record).uSize(), 0);
      EXPECT_FALSE(record.IsValid());
      EXPECT_EQ(torus.bspline(span).uSize(), 0);
    }
  }

  Gk_NurbsConic conic;
  Gk_Span const span(kTurn, kTurn);
  std::array params{0.0, 2.0, 1.0};
  EXPECT_EQ(conic.bsplineUConic(&torus, span, params.data(), 1).uSize(), 0);
  EXPECT_EQ(conic.bsplineUConic(&torus, span, params.data(), 3).uSize(), 0);
  EXPECT_EQ(conic.bsplineUConic(&torus, span, nullptr, 2).uSize(), 0);
  EXPECT_TRUE(sameNet(conic.bsplineUVConic(nullptr, span), KVORBSplineNetDef3D()));
}

}  // namespace
