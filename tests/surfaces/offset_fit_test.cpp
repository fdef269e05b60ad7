/*
 * Fits spline nets to offsets of curved references and checks that a net stays within the
 * requested tolerance, or that an empty one leaves a record of a worse tolerance. The references
 * come from freeForms, and smallestRadius measures how sharply they bend, so that offset distances
 * can be set as shares of that radius and stay short of the centres of curvature. The random
 * generators have fixed seeds and are drawn from in a fixed order, so repeated runs see the same
 * patches. The last test turns from fitting to inversion on some of the same references.
 */
#include <norbel/surfaces/gk_bssurface.h>
#include <norbel/surfaces/gk_offsetsurface.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "offset_samples.h"
#include "support/matchers.h"
#include "support/random.h"

// Offsets that have no exact form are fitted until they meet the tolerance, or refused.
namespace {

/// A reference without an exact offset, and the part of it that faces use.
struct FreeForm {
  std::string name;
  Gk_BaseSurface3Handle surface;
  Gk_Span span;
};

/// A cubic on uneven knots over [0, 1], with breaks at `inner`.
Gk_Partition cubicOn(std::vector<double> const& inner) {
  // Threefold end knots clamp the cubic at 0 and 1. There are two points fewer than knots, so
  // three inner breaks give 3 + 3 + 3 − 2 = 7 points, and one gives 5.
  Gk_Partition knots(3, Gk_Def::FuzzKnot);
  knots.insert(0.0, 3);
  for (double const t : inner) knots.insert(t, 1);
  knots.insert(1.0, 3);
  return knots;
}

/// A bicubic patch over a sheared grid in a skew frame, rising and falling gently, with weights
/// between 0.6 and 1.6 if rational.
KVORBSplineNetDef3D patch(Random& random, Gk_Partition const& u, Gk_Partition const& v,
                          bool rational, double shear) {
  KVORMorph3D const frame = skewMorph();
  KVORPolynetWeightPoint3D rows;
  int const nu = u.pointCount();
  int const nv = v.pointCount();
  for (int i = 0; i < nu; ++i) {
    KVORPolygonWeight3D row;
    for (int j = 0; j < nv; ++j) {
      // The division by nu − 1 spreads the rows over 0 to 10 and needs at least two points in that
      // direction. A shear of 3 moves column 2 along by 6, and the height follows the sheared x.
      double const x = 10.0 * i / (nu - 1) + shear * j;
      double const y = 8.0 * j / (nv - 1);
      double const z = 1.5 * std::sin(0.35 * x + 0.2) * std::cos(0.3 * y) + random.real(-0.3, 0.3);
      double const weight = rational ? random.real(0.6, 1.6) : 1.0;
      row.add(KVORWeightPoint3D(frame.mapPosition({x, y, z}), weight, true));
    }
    rows.add(row);
  }
  return {u, v, rows, false, false};
}

std::vector<FreeForm> freeForms() {
  // One generator feeds the patches in list order, so a patch added or moved among them changes
  // those after it. It is seeded anew at each call, so two calls give equal surfaces.
  Random random(19);
  Gk_Span const whole({0.0, 1.0}, {0.0, 1.0});
  Gk_Partition const even = cubicOn({0.25, 0.5, 0.75});
  Gk_Partition const uneven = cubicOn({0.03, 0.07, 0.5, 0.93});
  Gk_Partition const few = cubicOn({0.4});
  // Only C¹ at each inner break, where its offset has a crease of curvature.
  Gk_Partition const quadratic = knotsOf(2, {{0, 2}, {0.15, 1}, {0.2, 1}, {0.7, 1}, {1, 2}});

  KVORCurve3DHandle const profile = KVORCurve3D::Create(
      splineCurve(knotsOf(3, {{0.5, 3}, {1.2, 1}, {3, 3}}),
                  {{2, 0, 0}, {3, 0.4, 1}, {4, 0.8, 2}, {2.5, 0.4, 3.5}, {3, -0.4, 5}}, true),
      nullptr);
  KVORCurve3DHandle const line =
      KVORCurve3D::Create(new KVORLine3D({2, 0, 0}, {0.5, 0, 2}), nullptr);
  KVORCurve3DHandle const ellipse =
      KVORCurve3D::Create(new KVOREllipse3D({5, 0, 1}, {2, 0, 1}, {-0.5, 0, 1}), nullptr);
  KVORPoint3D const axis(0.1, -0.2, 1.0);
  KVORPoint3D const sweep(0.3, 2.0, 0.5);
  return {
      {"bicubic", new Gk_BSSurface3(patch(random, even, few, false, 0.0)), whole},
      {"rational", new Gk_BSSurface3(patch(random, even, few, true, 0.0)), whole},
      {"uneven knots", new Gk_BSSurface3(patch(random, uneven, even, false, 0.0)), whole},
      {"skew", new Gk_BSSurface3(patch(random, few, uneven, true, 3.0)), whole},
      {"biquadratic", new Gk_BSSurface3(patch(random, quadratic, quadratic, false, 1.0)), whole},
      {"spun spline, full turn",
       new Gk_SpunSurface3({profile, {}, axis, {0.5, 3.0}}),
       {{0.5, 3.0}, {0.0, Gk_Def::KVOR2PI}}},
      {"spun line, part of a turn",
       new Gk_SpunSurface3({line, {}, axis, {0.0, 1.5}}),
       {{0.0, 1.5}, {0.3, 2.5}}},
      {"swept spline", new Gk_SweptSurface3({profile, sweep}), {{0.5, 3.0}, {-1.0, 2.0}}},
      {"swept ellipse", new Gk_SweptSurface3({ellipse, sweep}), {{0.0, 2.0}, {-1.0, 2.0}}},
      {"swept line", new Gk_SweptSurface3({line, sweep}), {{0.0, 1.5}, {-1.0, 2.0}}},
  };
}

/// The smallest radius of curvature over the span, from the two fundamental forms on a grid, or 5.
double smallestRadius(Gk_BaseSurface3 const& surface, Gk_Span const& span) {
  double largest = 0.0;
  for (int i = 0; i <= 30; ++i) {
    for (int j = 0; j <= 30; ++j) {
      // Size 3 makes room for the second derivatives that the second fundamental form reads.
      Gk_Flat3 frame(3);
      surface.eval({span.uDomain.locate(i / 30.0), span.vDomain.locate(j / 30.0)}, &frame);
      KVORPoint3D const& su = frame.elem(1, 0);
      KVORPoint3D const& sv = frame.elem(0, 1);
      KVORPoint3D const n = KVORPoint3D::VectorProduct(su, sv).Normalize();
      double const e = su * su, f = su * sv, g = sv * sv;
      double const l = n * frame.elem(2, 0), m = n * frame.elem(1, 1), nn = n * frame.elem(0, 2);
      double const area = e * g - f * f;
      double const gauss = (l * nn - m * m) / area;
      double const mean = (e * nn - 2 * f * m + g * l) / (2 * area);
      // The principal curvatures are mean ± √(mean² − gauss), and the larger in size is |mean|
      // plus the root, whichever way the normal points. Curvatures 0.5 and −0.1 give mean 0.2,
      // gauss −0.05 and 0.2 + 0.3 = 0.5. Where both curvatures are equal, rounding can push the
      // radicand just below zero, hence the clamp.
      largest = std::max(largest, std::abs(mean) + std::sqrt(std::max(0.0, mean * mean - gauss)));
    }
  }
  // For a plane `largest` stays 0, and the infinite quotient is cut to 5. A largest curvature of
  // 0.5 gives 2.
  return std::min(1.0 / largest, 5.0);  // A flat one is offset as far as a bent one.
}

TEST(CheckedOffsetFit, MeetsTheToleranceOrSaysHowFarItGot) {
  // The ten references get 16 requests apiece. The 12 at 1e-3 and 1e-6 make up the 120 fits
  // demanded at the end, and the remaining 40 in all, at 1e-8, may end either way.
  int fitted = 0;
  int refused = 0;
  for (auto const& [name, surface, span] : freeForms()) {
    double const radius = smallestRadius(*surface, span);
    // At a share of 1 the offset would reach a centre of curvature, where its tangents vanish.
    // Both signs are tried because a patch may bend most sharply to either side.
    for (double const share : {0.1, 0.5, 0.9}) {
      for (double const sign : {1.0, -1.0}) {
        for (double const tol : {1e-3, 1e-6, 1e-8}) {
          if (tol < 1e-6 && share == 0.5) continue;  // The two ends are enough for the slowest.
          double const distance = sign * share * radius;
          SCOPED_TRACE(name + " at " + std::to_string(distance) + " within " + std::to_string(tol));
          Gk_OffsetSurface3 const offset(surface, distance);
          Gk_ApproxInfo const request(tol);
          Gk_SurfApproxInfoHandle record;
          KVORBSplineNetDef3D const net = offset.bspline(span, &request, &record);
          ASSERT_TRUE(record.IsValid());
          // An empty net is the sign of refusal. The record is filled in then too, and must admit
          // a tolerance worse than the one asked for.
          if (net.isEmpty()) {
            EXPECT_GT(record->tolerance, tol);
            ++refused;
            continue;
          }
          ++fitted;
          EXPECT_LE(record->tolerance, tol);
          EXPECT_EQ(record->getPCurveState(), Gk_SurfApproxInfo::kPCurvesValid);
          EXPECT_TRUE(record->getSpan().IsSameAs(net.span(), 0.0));
          // The probes run over the span of the net itself, which need not equal the span asked
          // for.
          Gk_Span const covered = net.span();
          EXPECT_TRUE(staysWithin(net, offset, covered, tol));
          if (tol >= 1e-6) {
            EXPECT_GE(covered.uDomain.length(), span.uDomain.length() - 1e-12);
          }
        }
      }
    }
  }
  // At 1e-3 and 1e-6 every one of these smooth offsets is fitted.
  EXPECT_GE(fitted, 2 * int(freeForms().size()) * 6);
  std::printf("fitted %d, refused %d\n", fitted, refused);
}

TEST(CheckedOffsetFit, KeepsAFirstFitThatMeetsTheTolerance) {
  FreeForm const bicubic = freeForms().front();
  Gk_OffsetSurface3 const offset(bicubic.surface, 0.2);
  OffsetSurfaceCallback const callback(offset, {}, 0.0);
  Gk_ApproxInfo const loose(1.0);
  Gk_SurfApproxInfoHandle record;
  KVORBSplineNetDef3D const net = offset.bspline(bicubic.span, &loose, &record);
  // These breaks repeat the knots of the first entry of freeForms and must change with them. An
  // equal net shows that a fit through breaks and midpoints was kept without further samples.
  KVORBSplineNetDef3D const firstFit =
      callback.getBSpline(interpArray(cubicOn({0.25, 0.5, 0.75})), interpArray(cubicOn({0.4})));
  EXPECT_TRUE(sameNet(net, firstFit));
  EXPECT_GT(record->tolerance, 0.0);
  EXPECT_LE(record->tolerance, 1.0);
}

TEST(CheckedOffsetFit, RefusesAnOffsetThatTearsAtACrease) {
  // Degree 1 across v: the normal jumps at the inner break, and the offset has a gap there.
  Gk_Partition const u = cubicOn({0.5});
  Gk_Partition const v = knotsOf(1, {{0, 1}, {0.5, 1}, {1, 1}});
  Random random(3);
  Gk_BaseSurface3Handle const folded = new Gk_BSSurface3(patch(random, u, v, false, 0.0));
  Gk_ApproxInfo const request(1e-6);
  Gk_SurfApproxInfoHandle record;
  EXPECT_TRUE(
      Gk_OffsetSurface3(folded, 0.5).bspline({{0, 1}, {0, 1}}, &request, &record).isEmpty());
  ASSERT_TRUE(record.IsValid());
  // The record has to stay a thousand times above the request, since more samples cannot close the
  // gap.
  EXPECT_GT(record->tolerance, 1e-3);
  EXPECT_FALSE(Gk_OffsetSurface3(folded, 0.5).flatten({{0, 1}, {0, 1}}, &request, nullptr));
}

}  // namespace

namespace {

TEST(OffsetInversion, FindsItsPointAndTheNearestFootOnFreeFormReferences) {
  std::vector<FreeForm> patches = freeForms();
  // Keeps the four cubic patches at the head of the list, so their order in freeForms matters
  // here.
  patches.resize(4);
  for (auto const& [name, surface, span] : patches) {
    double const radius = smallestRadius(*surface, span);
    for (double const share : {0.1, -0.5, 0.9, -0.9}) {
      SCOPED_TRACE(name + " at " + std::to_string(share) + " of the radius");
      Gk_OffsetSurface3 const offset(surface, share * radius);
      // The step off the offset is a twentieth of what is left up to the radius. With radius 2 and
      // share 0.9 it is 0.05 · 0.1 · 2 = 0.01, so the point stays at 1.81, short of the centre at
      // 2, and its nearest foot is still `onIt`.
      double const height = 0.05 * (1.0 - std::abs(share)) * radius;
      for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
          KVORPoint2D const uv(span.uDomain.locate((i + 0.3) / 6),
                               span.vDomain.locate((j + 0.6) / 6));
          Gk_Flat3 frame(2);
          KVORPoint3D const onIt = offset.eval(uv, &frame);
          EXPECT_LE(offset.eval(offset.invert(onIt)).DistanceTo(onIt), Gk_Def::FuzzPos) << uv;
          for (double const side : {1.0, -1.0}) {
            KVORPoint3D const near = onIt + side * height * frame.normal();
            EXPECT_TRUE(isNear(offset.eval(offset.invert(near)), onIt, 1e-7)) << uv;
          }
        }
      }
    }
  }
}

}  // namespace
