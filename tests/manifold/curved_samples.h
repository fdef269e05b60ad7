#pragma once

#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVORLine.h>
#include <norbel/surfaces/gk_offsetsurface.h>
#include <norbel/surfaces/gk_plane.h>
#include <norbel/surfaces/gk_spunsurface.h>
#include <norbel/surfaces/gk_sweptsurface.h>

#include <cmath>

#include "manifold/faces.h"
#include "surfaces/analytic_samples.h"

// New surfaces about the z axis of the skew frame, and profiles in its (x, z) plane.
namespace faces {

constexpr double kPi = Gk_Def::KVORPI;

inline Gk_BaseSurface3Handle flat() {
  return new Gk_Plane3({skew::at(0, 0, 0), skew::vector(2, 0, 0), skew::vector(0.5, 1, 0)});
}
inline Gk_BaseSurface3Handle cylinder() { return new Gk_Cone3(skew::ellipse(2, 2), 1, 0, 1.5); }

/// Both have their apex at u = `kApex`.
inline Gk_BaseSurface3Handle roundCone() { return new Gk_Cone3(skew::ellipse(3, 3), 0.8, 0.6, 2); }
inline Gk_BaseSurface3Handle flatCone() { return new Gk_Cone3(skew::ellipse(3, 2), 0.8, 0.6, 2); }
constexpr double kApex = -2.5;

inline Gk_BaseSurface3Handle ringTorus() { return new Gk_Torus3(skew::ellipse(3, 3), 1, false); }

/// Its outer sheet ends in poles at v = ±`kApplePole`.
inline Gk_BaseSurface3Handle apple() { return new Gk_Torus3(skew::ellipse(1, 1), 2, false); }
constexpr double kApplePole = kTurn / 3;

inline Gk_BaseSurface3Handle sphere() { return new Gk_Ellipsoid3(skew::ellipsoid(2, 2, 2)); }

/// From x = 3 to the axis, which it meets at 5.
inline KVORBaseCurve3DHandle slant() {
  return new KVORLine3D(skew::at(3, 0, 0), skew::vector(-0.6, 0, 0.8));
}

/// The unit circle about x = 3, and a circle of radius 2 that starts on the axis.
inline KVORBaseCurve3DHandle ring() {
  return new KVOREllipse3D(skew::at(3, 0, 0), skew::vector(1, 0, 0), skew::vector(0, 0, 1));
}
inline KVORBaseCurve3DHandle meridian() {
  return new KVOREllipse3D(skew::at(0, 0, 0), skew::vector(0, 0, 2), skew::vector(2, 0, 0));
}

inline KVORBaseCurve3DHandle cubicProfile(std::vector<Gk_BreakPt> const& breaks,
                                          std::vector<KVORPoint2D> const& corners, bool periodic) {
  KVORPolygonWeight3D points;
  for (KVORPoint2D const& p : corners) points.add({skew::at(p[0], 0, p[1]), 1, true});
  return new KVORBSCurve3D(KVORBSplineDef3D({3, breaks, Gk_Def::FuzzKnot}, points, periodic));
}

/// x = 1 + z·(1 − z/3) in one span over [0, 1].
inline KVORBaseCurve3DHandle arch() {
  return cubicProfile({{0, 3}, {1, 3}}, {{1, 0}, {2, 1}, {2, 2}, {1, 3}}, false);
}

/// Both have the period [0, 1]: `ring()` clamped and without the flag, and a wrapped spline.
inline KVORBaseCurve3DHandle closedRing() {
  KVORBSplineDef3D spline = ring()->bspline({0, kTurn}, 0, nullptr);
  spline.reparametrize({0, 1});
  spline.setPeriodicFlag(false);
  return new KVORBSCurve3D(spline);
}
inline KVORBaseCurve3DHandle periodicLoop() {
  return cubicProfile(
      {{-0.5, 1}, {-0.25, 1}, {0, 1}, {0.2, 1}, {0.5, 1}, {0.75, 1}, {1, 1}, {1.2, 1}, {1.5, 1}},
      {{4.5, 0}, {3, 1.5}, {1.5, 0.2}, {3.2, -1}, {4.5, 0}, {3, 1.5}, {1.5, 0.2}}, true);
}

inline Gk_BaseSurface3Handle spun(KVORCurve3DHandle const& profile, Gk_Domain const& domain = {}) {
  return new Gk_SpunSurface3({profile, skew::at(0, 0, 0), skew::vector(0, 0, 1), domain});
}

/// At a slant to the plane of the profile.
inline Gk_BaseSurface3Handle swept(KVORCurve3DHandle const& profile) {
  return new Gk_SweptSurface3({profile, skew::vector(0.6, 2, 0)});
}

inline Gk_BaseSurface3Handle offset(Gk_BaseSurface3Handle const& reference, double distance,
                                    Placement const& placement = {}) {
  Gk_Surface3Handle const placed = Gk_Surface3::Create(reference, placement.forward, placement.map);
  return new Gk_OffsetSurface3(placed, distance);
}

/// The largest |equation(x, y, z)| on a grid over the net, in the coordinates of the frame.
template <class Equation>
double largestResidual(KVORBSplineNetDef3D const& net, Equation const& equation) {
  constexpr int kSteps = 13;
  double largest = 0.0;
  for (int i = 0; i <= kSteps; ++i) {
    for (int j = 0; j <= kSteps; ++j) {
      KVORPoint2D const uv(net.span().uDomain.locate(double(i) / kSteps),
                           net.span().vDomain.locate(double(j) / kSteps));
      KVORPoint3D const p = net.eval(uv).GetCoords() - skew::at(0, 0, 0);
      double const residual = std::abs(equation(
          p * skew::vector(1, 0, 0), p * skew::vector(0, 1, 0), p * skew::vector(0, 0, 1)));
      if (std::isnan(residual)) return residual;
      largest = std::max(largest, residual);
    }
  }
  return largest;
}

}  // namespace faces
