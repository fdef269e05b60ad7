#pragma once

#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVORCurve.h>
#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/curves/KVORLine.h>
#include <norbel/export.h>
#include <norbel/surfaces/gk_cone.h>
#include <norbel/surfaces/gk_ellipsoid.h>
#include <norbel/surfaces/gk_plane.h>
#include <norbel/surfaces/gk_spunsurface.h>
#include <norbel/surfaces/gk_sweptsurface.h>
#include <norbel/surfaces/gk_torus.h>

#include <utility>

// The exact iso-parametric lines of each kind of surface: `isoU(t)` is the curve u = t, and
// `isoV(t)` the curve v = t. Every call makes a new curve that shares nothing with the surface. It
// runs in the direction of the other parameter and, unless said otherwise, with that parameter.
// The makers hold their surface; a null one has no lines.

/// The lines of a plane. Their direction is the other axis, and their parameter is arc length.
class NORBEL_API Gk_PlaneIsoParamLine {
 public:
  explicit Gk_PlaneIsoParamLine(Gk_Plane3Handle plane) : plane_(std::move(plane)) {}

  [[nodiscard]] KVORLine3DHandle isoU(double t) const;
  [[nodiscard]] KVORLine3DHandle isoV(double t) const;

 private:
  Gk_Plane3Handle plane_;
};

/// The sections and the generators of a cone or a cylinder.
class NORBEL_API Gk_ConeIsoParamLine {
 public:
  explicit Gk_ConeIsoParamLine(Gk_Cone3Handle cone) : cone_(std::move(cone)) {}

  /// Null at the apex.
  [[nodiscard]] KVOREllipse3DHandle isoU(double t) const;

  /// Its parameter is the arc length from u = 0, to which `isoVMap` sends u.
  [[nodiscard]] KVORLine3DHandle isoV(double t) const;
  Gk_LinMap isoVMap(double t) const;

 private:
  Gk_Cone3Handle cone_;
};

/// The meridians and the parallels of a torus.
class NORBEL_API Gk_TorusIsoParamLine {
 public:
  explicit Gk_TorusIsoParamLine(Gk_Torus3Handle torus) : torus_(std::move(torus)) {}

  [[nodiscard]] KVOREllipse3DHandle isoU(double t) const;

  /// Null where a spindle meets its axis.
  [[nodiscard]] KVOREllipse3DHandle isoV(double t) const;

 private:
  Gk_Torus3Handle torus_;
};

/// The meridians and the parallels of an ellipsoid. Each has its longer axis as the major one, so
/// its angle may be a quarter turn off the surface's.
class NORBEL_API Gk_EllipsoidIsoParamLine {
 public:
  explicit Gk_EllipsoidIsoParamLine(Gk_Ellipsoid3Handle ellipsoid)
      : ellipsoid_(std::move(ellipsoid)) {}

  /// Its angle is v or v + π/2, to which `isoUMap` sends v.
  [[nodiscard]] KVOREllipse3DHandle isoU(double t) const;
  Gk_LinMap isoUMap(double t) const;

  /// Null at a pole. Its angle is u or u − π/2, to which `isoVMap` sends u.
  [[nodiscard]] KVOREllipse3DHandle isoV(double t) const;
  Gk_LinMap isoVMap(double t) const;

 private:
  Gk_Ellipsoid3Handle ellipsoid_;
};

/// The rulings and the profiles of a swept surface.
class NORBEL_API Gk_SweptSurfaceIsoParamLine {
 public:
  explicit Gk_SweptSurfaceIsoParamLine(Gk_SweptSurface3Handle swept) : swept_(std::move(swept)) {}

  /// Its parameter is the arc length from the profile: v times the length of the sweep vector.
  [[nodiscard]] KVORLine3DHandle isoU(double t) const;

  /// A registered copy of the profile, periodic if the surface is in u. Null for a profile that a
  /// `Gk_CurveTranslator` cannot copy.
  [[nodiscard]] KVORCurve3DHandle isoV(double t) const;

 private:
  Gk_SweptSurface3Handle swept_;
};

/// The parallels and the profiles of a surface of revolution.
class NORBEL_API Gk_SpunSurfaceIsoParamLine {
 public:
  explicit Gk_SpunSurfaceIsoParamLine(Gk_SpunSurface3Handle spun) : spun_(std::move(spun)) {}

  /// Null where the profile is nearer to the axis than `Gk_Def::FuzzPos`.
  [[nodiscard]] KVOREllipse3DHandle isoU(double t) const;

  /// A registered copy of the profile, periodic if the surface is in u. Null for a profile that a
  /// `Gk_CurveTranslator` cannot copy.
  [[nodiscard]] KVORCurve3DHandle isoV(double t) const;

 private:
  Gk_SpunSurface3Handle spun_;
};

/// The lines of a B-spline net, on the knots and with the periodic flag of the other direction.
/// A periodic direction folds t into its domain; beyond any other, the outer patches continue.
class NORBEL_API Gk_BSurfIsoParamline {
 public:
  /// Shares the storage of the net.
  explicit Gk_BSurfIsoParamline(KVORBSplineNetDef3D const& net) : net_(net) {}

  /// Null for an empty net, and when each control point would lie within 2e-6 of the next.
  [[nodiscard]] KVORBSCurve3DHandle isoU(double t) const;
  [[nodiscard]] KVORBSCurve3DHandle isoV(double t) const;

 private:
  KVORBSplineNetDef3D net_;
};
