#pragma once

#include <norbel/curves/KVORCurveDef.h>
#include <norbel/surfaces/gk_cone.h>
#include <norbel/surfaces/gk_ellipsoid.h>
#include <norbel/surfaces/gk_torus.h>

// Oracles: how far a point near a conic shape lies off it, from the shape's implicit equation in
// its own frame. Each is the distance to first order in that distance.

/// Off the ellipse centre + cos t·major + sin t·minor, whose axes need not be perpendicular.
double offEllipse(KVOREllipseDef3D const& ellipse, KVORPoint3D const& point);

/// Off the ellipsoid center + cos v·(cos u·X + sin u·Y) + sin v·Z, any three independent axes.
double offEllipsoid(Gk_Ellipsoid3Def const& ellipsoid, KVORPoint3D const& point);

/// Off the cone or cylinder, any elliptic base, measured within the section through the point,
/// which is at most 1 / cosine the distance. The cosine must not be zero.
double offCone(Gk_Cone3Def const& cone, KVORPoint3D const& point);

/// A point of a cone with the tangents there, worked out from the cone's formula in long double.
struct ConePoint {
  KVORPoint3D point;
  KVORPoint3D inU;
  KVORPoint3D inV;
  KVORPoint3D normal;  ///< Of unit length; zero where the tangents are parallel.
};
ConePoint coneAt(Gk_Cone3Def const& cone, double u, double v);

class Random;

/// Axes of a thin or leaning ellipse in a frame aligned with nothing: from a quarter turn to
/// 1e-10 rad apart, the first 1e-2 to 1e2 long, the second up to 1e14 times longer or shorter.
struct ThinAxes {
  KVORPoint3D major;
  KVORPoint3D minor;
  double majorLength;
  double minorLength;
};
ThinAxes drawThinAxes(Random& random);

/// A point of an ellipse and the unit normal there in its plane, pointing out, from the ellipse's
/// formula in long double.
struct EllipsePoint {
  KVORPoint3D point;
  KVORPoint3D normal;
};
EllipsePoint ellipseAt(KVOREllipseDef3D const& ellipse, double t);

/// The distance from a point to the nearest point of an ellipse, by dense samples of the angle
/// refined by golden sections, in long double.
double distanceToEllipse(KVOREllipseDef3D const& ellipse, KVORPoint3D const& point);

/// The shortest radius of a cone's base over its longest, from its axes in long double.
double baseBreadth(KVOREllipseDef3D const& base);

/// Off the torus, whose major circle must be a true circle: the distance to the nearest of the
/// minor circles in the point's meridian plane, those of a tube through the axis included.
double offTorus(Gk_Torus3Def const& torus, KVORPoint3D const& point);

/// Off the surface swept by an ellipse that lies in a plane through the axis, on one side of it,
/// as it turns about the axis (root and unit direction).
double offSpunEllipse(KVOREllipseDef3D const& profile, KVORPoint3D const& axisRoot,
                      KVORPoint3D const& axisDirection, KVORPoint3D const& point);
