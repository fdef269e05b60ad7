#pragma once

#include <norbel/polynomials/vave_crv_2dto3d.h>
#include <norbel/surfaces/gk_cone.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "support/matchers.h"
#include "support/reports.h"
#include "support/surfaces.h"

inline constexpr double kPi = std::numbers::pi;

inline KVORBSplineDef2D parameterCurve(Gk_Partition const& knots,
                                       std::vector<KVORPoint2D> const& corners) {
  KVORPolygonWeight2D points;
  for (KVORPoint2D const& corner : corners) points.add({corner, 1.0, true});
  return {knots, points, false};
}

/// One span over [2, 5], at constant speed.
inline KVORBSplineDef2D straight(KVORPoint2D const& from, KVORPoint2D const& to, int degree = 1) {
  std::vector<KVORPoint2D> corners;
  for (int i = 0; i <= degree; ++i) corners.push_back(from + (to - from) * i / degree);
  return parameterCurve(knotsOf(degree, {{2, degree}, {5, degree}}), corners);
}

/// About the z axis; u = 0 is the plane z = 0.
inline Gk_Cone3Def cylinder(double radius = 1.0) {
  return {{{0, 0, 0}, {radius, 0, 0}, {0, radius, 0}}, 1.0, 0.0, 1.0};
}

/// Bicubic; v runs from 0 to `angle`, and is close to the angle in between.
inline KVORBSplineNetDef3D cylinderNet(double angle, double radius = 1.0) {
  auto net = Gk_Cone3(cylinder(radius)).bspline({{-1, 1}, {0, angle}}, nullptr, nullptr);
  net.vKnots().reparametrize({0, angle});
  return net;
}

inline KVORBSplineDef3D splineOf(KVORCurve3DHandle const& curve) {
  return dynamic_cast<KVORBSCurve3D const&>(*curve->getBase()).getData();
}

/// The largest distance from the circle about the origin in the plane z = 0.
inline double offCircle(KVORBSplineDef3D const& curve, double radius = 1.0) {
  double largest = 0.0;
  for (double t : sampleParameters(curve.knots(), curve.domain(), 20)) {
    KVORPoint3D const p = pointOn(curve, t);
    largest = std::max(largest, std::hypot(std::hypot(p[0], p[1]) - radius, p[2]));
  }
  return largest;
}

/// Records the points that it is offered, and lifts them by 1 while it has a controller.
struct LiftingSnapper : KVORSnapper3D {
  bool snapPoint(KVORPoint3D* point) override {
    offered.push_back(*point);
    if (getCntl()) (*point)[2] += 1.0;
    return getCntl() != nullptr;
  }

  std::vector<KVORPoint3D> offered;
};

/// Calls `ConstructCurve` on any geometry, and checks the domain and the registration.
template <class... Geometry>
KVORCurve3DHandle built(KVORSnapper3D& snapper, double tol, Geometry const&... geometry) {
  Gk_Domain domain(7, 8, 0.5);
  KVORCurve3DHandle const curve = ConstructCurve(geometry..., snapper, tol, &domain);
  if (curve) {
    EXPECT_EQ(KVORCurve3D::Get(curve->GetPersistentIdentifier()), curve.get());
    EXPECT_TRUE(isNear(domain, splineOf(curve).domain(), 0.0));
  } else {
    EXPECT_TRUE(isNear(domain, {0, 0}, 0.0));
    EXPECT_EQ(domain.tolerance(), Gk_Def::FuzzKnot);
  }
  return curve;
}
