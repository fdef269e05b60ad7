#pragma once

#include <norbel/curves/KVORCurve.h>
#include <norbel/export.h>
#include <norbel/surfaces/gk_basesurf.h>

/// A profile curve moved along a vector. Copies share the profile.
class NORBEL_API Gk_SweptSurface3Def {
 public:
  /// No profile and a zero direction.
  Gk_SweptSurface3Def() = default;

  /// Registers a clone of the curve, or the curve itself when it cannot be cloned.
  Gk_SweptSurface3Def(KVORBaseCurve3DHandle const& profile, KVORPoint3D const& direction);

  /// Shares the registered curve.
  Gk_SweptSurface3Def(KVORCurve3DHandle const& profile, KVORPoint3D const& direction)
      : profile_(profile), direction_(direction) {}

  /// The profile, whose parameter is the surface's u.
  KVORCurve3DHandle SweptCurve() const { return profile_; }

  /// The way travelled per unit of v; it is never normalised.
  KVORPoint3D const& direction() const { return direction_; }

  /// Turns this definition's direction, and moves the profile for all its holders.
  void apply(KVORMorph3D const& morph);

  /// Has nothing to do: the definition holds its profile from the start.
  void takeCharge() {}

  void dump(KVORStreamFormatter& out) const;

 protected:
  KVORCurve3DHandle profile_;

 private:
  KVORPoint3D direction_;
};

/// The surface profile(u) + v·direction. A missing profile counts as the origin, and gives
/// neither a net nor a clone.
class NORBEL_API Gk_SweptSurface3 : public Gk_BaseSurface3, public Gk_SweptSurface3Def {
 public:
  /// Shares the profile.
  explicit Gk_SweptSurface3(Gk_SweptSurface3Def const& definition)
      : Gk_SweptSurface3Def(definition) {}

  /// Null when the profile cannot be cloned.
  [[nodiscard]] Gk_BaseSurface3Handle clone() const override;
  Gk_SurfaceType3 GetGkSurfaceType3() const override;

  /// Folds u into its period, if it has one. Fills the whole frame.
  KVORPoint3D eval(KVORPoint2D const& uv, Gk_Flat3* flat = nullptr) const override;

  /// With a zero direction, v is 0.
  KVORPoint2D invert(KVORPoint3D const& point, Gk_Flat3* flat = nullptr) const override;

  /// The period of a profile that is periodic or closed; v has none.
  Gk_Domain uPrincipalRange() const override;
  Gk_Domain vPrincipalRange() const override;

  /// The profile's B-spline, at least cubic, in u and one exact cubic span in v. Never flagged
  /// periodic, and empty for a span without length. `result` is left alone.
  [[nodiscard]] KVORBSplineNetDef3D bspline(Gk_Span const& span, Gk_ApproxInfo const* request,
                                            Gk_SurfApproxInfoHandle* result) const override;
  using Gk_BaseSurface3::bspline;

  /// Computes none: empties the box and succeeds.
  KVOIResult GetBoundingBox(Gk_Span const& span, KVORBox3D& box) const override;

  void apply(KVORMorph3D const& morph) override;
  void traverse(Gk_SurfaceCallback3* callback) const override;

  /// There is none.
  [[nodiscard]] KVORSnapper3D* getSnapper() const override;

  /// The definition's.
  void dump(KVORStreamFormatter& out) const override;
};

using Gk_SweptSurface3Handle = KVORHandle<Gk_SweptSurface3>;
