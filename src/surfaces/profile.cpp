/*
 * Answers questions about the profile curve of a swept surface, such as its period, its used range
 * and its spline form, and builds the spline nets that revolving or extruding a profile gives. A
 * profile spline goes into either net builder, which lays the profile along the rows and the sweep
 * along the columns. Null profiles and empty splines lead to empty results rather than errors, so
 * callers have to check for them. Nothing is kept between calls.
 */
#include "PrivateInterfaces/profile.h"

#include <norbel/bspline/KVORBSpline.h>
#include <norbel/curves/KVORCurveCallback.h>
#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/curves/KVORPeriodicCurve3D.h>
#include <norbel/curves/gk_nurbsconic.h>
#include <norbel/surfaces/gk_spunsurface.h>

#include <cmath>

#include "PrivateInterfaces/clamped_knots.h"
#include "surfaces/axial.h"

namespace norbel {
namespace {

// False for an unbounded range and for one no longer than the knot tolerance; a NaN length fails
// the first comparison.
bool hasLength(Gk_Domain const& range) {
  return range.length() > Gk_Def::FuzzKnot && std::isfinite(range.length());
}

// A spline answers from its own data, any other curve by its type; null fails both casts and gives
// false.
bool isDeclaredPeriodic(KVORBaseCurve3D const* curve) {
  auto const* const spline = dynamic_cast<KVORBSCurveDef3D const*>(curve);
  return spline ? spline->getData().isPeriodic()
                : dynamic_cast<KVORPeriodicCurve3D const*>(curve) != nullptr;
}

bool repeatsAfter(KVORCurve3D const& profile, Gk_Domain const& range) {
  if (!(range.length() > 0.0)) return false;
  // Coinciding ends are enough, and a declared period counts even where the ends differ by more
  // than the tolerance.
  return profile.eval(range.low()).IsWithinTolerance(profile.eval(range.high()), Gk_Def::FuzzPos) ||
         isDeclaredPeriodic(profile.getBase());
}

/// The rational form of (cos v, sin v, 0).
KVORBSplineDef3D unitArcs(Gk_Domain const& angles) {
  KVOREllipse3D const circle(KVOREllipseDef3D({}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}));
  return KVORNurbsConicCurve3D().bspline(&circle, angles);
}

}  // namespace

Gk_Domain profilePeriod(KVORCurve3D const* profile) {
  if (!profile) return {};
  Gk_Domain const range = profile->principalRange();
  return repeatsAfter(*profile, range) ? range : Gk_Domain();
}

KVORPoint3D evalProfile(KVORCurve3D const* profile, double u, KVORCurveDerivatives3D* derivatives) {
  if (!profile) return {};

  // Only a parameter outside the range pays for the test of closure.
  Gk_Domain const range = profile->principalRange();
  // An open profile keeps `u` as given, even beyond its range.
  if (!range.isContained(u) && repeatsAfter(*profile, range)) u = range.principalParam(u);
  return profile->eval(u, derivatives);
}

// The surface's own domain wins when it has length; otherwise the whole profile is used.
Gk_Domain usedRange(Gk_SpunSurface3Def const& spun) {
  if (hasLength(spun.domain())) return spun.domain();
  return spun.RevolvedCurve() ? spun.RevolvedCurve()->principalRange() : Gk_Domain();
}

KVORBSplineDef3D profileSpline(KVORCurve3D const* profile, Gk_Domain const& range,
                               Gk_ApproxInfo const* request) {
  if (!profile) return {};
  return profile->bspline(range, request ? request->tolerance : Gk_Def::FuzzPos, nullptr);
}

bool isTracedByAngle(KVORCurve3D const& profile) {
  KVORCurveTypeCallback3D kind;
  profile.traverse(&kind);
  // The scale is compared exactly, so −1 passes like 1 but 1.000001 does not.
  return kind.getType() == KVORCurveType::kEllipse && std::abs(kind.getMap().scale()) == 1.0;
}

// The surface is linear in the profile's homogeneous point and in the circle's, so its control
// points are the same products of their control points.
KVORBSplineNetDef3D revolvedNet(KVORBSplineDef3D const& profile, KVORLineDef3D const& axis,
                                Gk_Domain const& angles) {
  KVORBSplineDef3D const arcs = unitArcs(angles);
  if (profile.isEmpty() || arcs.isEmpty()) return {};

  KVORPolynetWeightPoint3D net(profile.controlPoints().size(), arcs.controlPoints().size(), {});
  for (int i = 0; i < net.size(); ++i) {
    double const weight = profile.controlPoint(i).GetWeight();
    // The profile's coordinates carry its weight, so the root must carry it too before the two are
    // subtracted.
    KVORPoint3D const root = weight * axis.rootPoint();
    AxialParts const parts(profile.controlPoint(i).GetWeightedCoords() - root, axis.direction());
    for (int j = 0; j < net[i].size(); ++j) {
      KVORWeightPoint3D const& arc = arcs.controlPoint(j);
      // Only the part across the axis turns. The arc's coordinates already hold its weight, while
      // the root and the part along the axis still need it: profile weight 2 and arc weight 0.5
      // give a net weight of 1.
      net[i][j] = {arc.GetWeight() * (root + parts.along) + parts.turned({arc[0], arc[1]}),
                   arc.GetWeight() * weight, false};
    }
  }
  return {profile.knots().Copy(), arcs.knots(), net, false, false};
}

KVORBSplineNetDef3D extrudedNet(KVORBSplineDef3D const& profile, KVORPoint3D const& direction,
                                Gk_Domain const& range) {
  if (profile.isEmpty() || !hasLength(range)) return {};

  KVORBSpline3D section(profile);
  section.degreeElevate(kCubic - section.degree());

  KVORPolynetWeightPoint3D net(section.controlPoints().size(), kCubic + 1, {});
  for (int i = 0; i < net.size(); ++i) {
    for (int j = 0; j <= kCubic; ++j) {
      net[i][j] = section.controlPoint(i);
      // Evenly spaced columns make the cubic run linearly along the direction: over [0, 6] they
      // lie at 0, 2, 4 and 6 times `direction`.
      net[i][j].Shift(range.locate(double(j) / kCubic) * direction);
    }
  }
  return {section.knots().Copy(), segmentKnots(range, kCubic), net, false, false};
}

}  // namespace norbel
