#pragma once

#include <norbel/curves/KVORCurve.h>
#include <norbel/export.h>
#include <norbel/surfaces/gk_basesurf.h>

/// A profile curve turned about an axis. Copies share the profile.
class NORBEL_API Gk_SpunSurface3Def {
 public:
  /// No profile, an empty domain and a zero axis.
  Gk_SpunSurface3Def() = default;

  /// Registers the curve with its own parameter map, unless it is registered already.
  Gk_SpunSurface3Def(KVORBaseCurve3DHandle const& profile, KVORPoint3D const& axisRoot,
                     KVORPoint3D const& axisDirection, Gk_Domain const& domain = {});

  /// Shares the registered curve.
  Gk_SpunSurface3Def(KVORCurve3DHandle const& profile, KVORPoint3D const& axisRoot,
                     KVORPoint3D const& axisDirection, Gk_Domain const& domain);

  /// The profile, whose parameter is the surface's u.
  KVORCurve3DHandle RevolvedCurve() const { return profile_; }

  /// The profile's base curve; null without a profile.
  KVORBaseCurve3DHandle spinCurve() const;

  /// The range of u that the surface uses; empty when none was given.
  Gk_Domain const& domain() const { return domain_; }

  /// Its direction is a unit vector.
  KVORLineDef3D const& axis() const { return axis_; }

  /// Moves this definition's axis, and the profile for all its holders. A mirror sends v to −v.
  void apply(KVORMorph3D const& morph);

  void dump(KVORStreamFormatter& out) const;

 protected:
  KVORCurve3DHandle profile_;

 private:
  Gk_Domain domain_;
  KVORLineDef3D axis_;
};

/// A surface of revolution: the profile's point at u, turned right-handedly about the axis by the
/// angle v. A missing profile counts as the origin, and gives neither a net nor a clone.
class NORBEL_API Gk_SpunSurface3 : public Gk_BaseSurface3, public Gk_SpunSurface3Def {
 public:
  /// Shares the profile.
  explicit Gk_SpunSurface3(Gk_SpunSurface3Def const& definition) : Gk_SpunSurface3Def(definition) {}

  /// Null when the profile cannot be cloned.
  [[nodiscard]] Gk_BaseSurface3Handle clone() const override;
  Gk_SurfaceType3 GetGkSurfaceType3() const override;

  /// Folds u into its period, if it has one, and ignores the domain. Fills the whole frame.
  KVORPoint3D eval(KVORPoint2D const& uv, Gk_Flat3* flat = nullptr) const override;

  /// The angle is not brought into its principal range; on the axis it is 0.
  KVORPoint2D invert(KVORPoint3D const& point, Gk_Flat3* flat = nullptr) const override;

  /// The period of a profile that is periodic or closed, and the full turn.
  Gk_Domain uPrincipalRange() const override;
  Gk_Domain vPrincipalRange() const override;

  /// The profile's B-spline in u and exact arcs in v, whose parameter is that of `Gk_NurbsConic`,
  /// as is u for an ellipse. Never flagged periodic, and empty for a span without arcs. `result`
  /// is left alone.
  [[nodiscard]] KVORBSplineNetDef3D bspline(Gk_Span const& span, Gk_ApproxInfo const* request,
                                            Gk_SurfApproxInfoHandle* result) const override;
  using Gk_BaseSurface3::bspline;

  /// Computes none: empties the box and succeeds.
  KVOIResult GetBoundingBox(Gk_Span const& span, KVORBox3D& box) const override;

  /// The ends of the domain that lie on the axis, the low one first.
  KVORDynamicArray<Gk_SurfacePole> getPoles() const override;

  /// Whether the profile at t lies on the axis; only then is `pole` written.
  bool fetchPole(double t, Gk_SurfacePole& pole) const;

  void apply(KVORMorph3D const& morph) override;
  void traverse(Gk_SurfaceCallback3* callback) const override;

  /// There is none.
  [[nodiscard]] KVORSnapper3D* getSnapper() const override;

  /// Writes nothing, unlike the definition's.
  using Gk_BaseSurface3::dump;
};

using Gk_SpunSurface3Handle = KVORHandle<Gk_SpunSurface3>;
