#pragma once

#include <norbel/curves/KVORCurve.h>
#include <norbel/nets/KVORBSplineNetDef3D.h>
#include <norbel/surfaces/gk_basesurf.h>
#include <norbel/surfaces/surface_fwd.h>

// The profile of a spun or swept surface, and the nets that its B-spline generates.
namespace norbel {

/// The principal range of a profile that is periodic or closed, in its own parameter. The empty
/// domain for any other, and for a null profile.
Gk_Domain profilePeriod(KVORCurve3D const* profile);

/// The profile's `eval`, at u folded into that period. A null profile gives the origin, and leaves
/// the record alone.
KVORPoint3D evalProfile(KVORCurve3D const* profile, double u,
                        KVORCurveDerivatives3D* derivatives = nullptr);

/// An independent profile with the same parameter; null when there is none, or no clone of it.
inline KVORCurve3DHandle cloneProfile(KVORCurve3D const* profile) {
  return profile ? profile->Copy() : KVORCurve3DHandle();
}

/// The range of u that a spun surface uses: its domain, or for want of a bounded one the profile's
/// principal range. Empty for a line without bounds.
Gk_Domain usedRange(Gk_SpunSurface3Def const& spun);

/// Of 33 evenly spaced parameters of `range`, the first at which `distance` is least.
template <class Distance>
double nearestSample(Gk_Domain const& range, Distance const& distance) {
  constexpr int kIntervals = 32;
  double nearest = range.low();
  double least = distance(nearest);
  for (int i = 1; i <= kIntervals; ++i) {
    double const u = range.locate(double(i) / kIntervals);
    if (double const candidate = distance(u); candidate < least) {
      nearest = u;
      least = candidate;
    }
  }
  return nearest;
}

/// The profile over `range`, within the request's tolerance or else `Gk_Def::FuzzPos`. Empty for a
/// null profile.
KVORBSplineDef3D profileSpline(KVORCurve3D const* profile, Gk_Domain const& range,
                               Gk_ApproxInfo const* request);

/// Whether the profile is an ellipse whose parameter is its angle, up to sense and shift.
bool isTracedByAngle(KVORCurve3D const& profile);

/// The exact net of a spline turned about an axis with a unit direction: the spline's knots in u,
/// and in v those of `Gk_NurbsConic` for `angles`. It shares nothing and is not flagged periodic.
/// Empty for an empty spline, and for angles without arcs.
KVORBSplineNetDef3D revolvedNet(KVORBSplineDef3D const& profile, KVORLineDef3D const& axis,
                                Gk_Domain const& angles);

/// The same for profile(u) + v·direction over `range`: one cubic span in v, and at least cubic in
/// u. Empty for an empty spline, and for a range without length.
KVORBSplineNetDef3D extrudedNet(KVORBSplineDef3D const& profile, KVORPoint3D const& direction,
                                Gk_Domain const& range);

}  // namespace norbel
