#pragma once

#include <norbel/curves/KVORCurveCallback.h>
#include <norbel/export.h>
#include <norbel/surfaces/gk_basesurf.h>
#include <norbel/surfaces/gk_surfacecallback.h>

/// Records the kind of the visited surface, for `getType()`; at first `kOther`.
class NORBEL_API Gk_SurfaceType3Callback : public Gk_SurfaceCallback3, public Gk_SurfaceType3 {
 public:
  Gk_SurfaceType3Callback() : Gk_SurfaceCallback3(kNoTolerance) {}

  void doCallback(Gk_Plane3Def const&, bool) override { type_ = kPlane; }
  void doCallback(Gk_BSSurface3Def const&, bool) override { type_ = kBSpline; }
  void doCallback(Gk_Ellipsoid3Def const&, bool) override { type_ = kEllipsoid; }
  void doCallback(Gk_Cone3Def const&, bool) override { type_ = kCone; }
  void doCallback(Gk_Torus3Def const&, bool) override { type_ = kTorus; }
  void doCallback(Gk_SpunSurface3Def const&, bool) override { type_ = kSpun; }
  void doCallback(Gk_SweptSurface3Def const&, bool) override { type_ = kSwept; }
  void doCallback(Gk_OffsetSurface3Def const&, bool) override { type_ = kOffset; }
  void doCallback(KVORConstRadiusRBBlendDef const&, bool) override { type_ = kBlend; }
  void doDefaultCallback(Gk_BaseSurface3 const*) override { type_ = kOther; }

 private:
  static constexpr double kNoTolerance = -1.0;
};

/// Records the topology of the visited surface, as the code of the analytic kind that has it:
/// `kPlane` when open and `kTorus` when closed both ways. Closed one way it is `kCylinder` without
/// a pole, `kCone` with one, and with two `kSphere` when spun and `kEllipsoid` for a net.
///
/// An analytic surface keeps its own code, so a cylinder is a `kCone`. A definition that lacks its
/// profile or its reference is `kOther`.
class NORBEL_API Gk_SurfaceTplgyClass : public Gk_SurfaceType3Callback {
 public:
  using Gk_SurfaceType3Callback::doCallback;

  /// By the periodic flags and the stored pole codes. Closed one way, it is `kOther` when there are
  /// poles in both directions or a code is not computed.
  void doCallback(Gk_BSSurface3Def const& net, bool sense) override;

  /// By `Gk_CheckPeriodicity` of the profile; for a spun surface over its domain, whose ends may
  /// lie on the axis.
  void doCallback(Gk_SpunSurface3Def const& spun, bool sense) override;
  void doCallback(Gk_SweptSurface3Def const& swept, bool sense) override;

  /// That of the reference, whose map and orientation are not taken in.
  void doCallback(Gk_OffsetSurface3Def const& offset, bool sense) override;
};

/// Decides whether a curve closes on itself over a domain, or with an empty domain by its nature.
/// An intersection curve, or one without a definition, is reported and leaves the answer alone.
class NORBEL_API Gk_CheckPeriodicity : public KVORCurveCallback3D {
 public:
  /// `domain` is in the parameter of the curve that is traversed, registered or not.
  explicit Gk_CheckPeriodicity(Gk_Domain const& domain = {}) { domain_ = domain; }

  using KVORCurveCallback3D::doCallback;

  /// Never.
  void doCallback(KVORLineDef3D const& line) override;

  /// Over a full turn, and without a domain.
  void doCallback(KVOREllipseDef3D const& ellipse) override;

  /// Without a domain, when it is flagged periodic. Otherwise when the domain is as long as its
  /// own, the degree is above 1, and it is so flagged or its ends meet.
  void doCallback(KVORBSCurveDef3D const& curve) override;

  /// At first false.
  bool isPeriodic() const { return periodic_; }

 private:
  bool domainSpans(double length) const;

  bool periodic_ = false;
};
