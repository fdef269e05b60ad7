#pragma once

#include <norbel/curves/KVORSnapper.h>
#include <norbel/export.h>
#include <norbel/surfaces/gk_basesurf.h>

/// The ellipsoid center + cos v·(cos u·X + sin u·Y) + sin v·Z. The axes carry the radii; they are
/// independent, but need be neither orthogonal nor right-handed.
class NORBEL_API Gk_Ellipsoid3Def {
 public:
  Gk_Ellipsoid3Def() = default;
  Gk_Ellipsoid3Def(KVORPoint3D const& center, KVORPoint3D const& xAxis, KVORPoint3D const& yAxis,
                   KVORPoint3D const& zAxis)
      : center(center), xAxis(xAxis), yAxis(yAxis), zAxis(zAxis) {}

  /// Every point keeps its parameters, so a mirror turns the normal inside out.
  void apply(KVORMorph3D const& morph);

  void dump(KVORStreamFormatter& out) const;

  KVORPoint3D center;
  KVORPoint3D xAxis;
  KVORPoint3D yAxis;
  KVORPoint3D zAxis;
};

NORBEL_API KVORStreamFormatter& operator<<(KVORStreamFormatter& out,
                                           Gk_Ellipsoid3Def const& ellipsoid);

/// An ellipsoid or a sphere: u is the longitude and v the latitude. It lists no poles, although the
/// lines v = ±π/2 collapse.
class NORBEL_API Gk_Ellipsoid3 : public Gk_BaseSurface3, public Gk_Ellipsoid3Def {
 public:
  /// Reports a definition that describes no ellipsoid: a centre that is not finite, an axis that
  /// is not finite or too short or too long to be measured (its squared length is 0 or no ordinary
  /// number, so outside about 1e-154 to 1e154), or axes that do not span space. The ellipsoid
  /// keeps the definition as given; numbers that are not finite carry into the answers. One that
  /// was not reported answers finite values at finite parameters and points.
  explicit Gk_Ellipsoid3(Gk_Ellipsoid3Def const& definition) : Gk_Ellipsoid3Def(definition) {
    reportIfUndefined();
  }
  Gk_Ellipsoid3(Gk_Ellipsoid3 const&) = default;

  [[nodiscard]] Gk_BaseSurface3Handle clone() const override;
  Gk_SurfaceType3 GetGkSurfaceType3() const override;
  bool isAnalytic() const override;

  /// With derivatives of any order.
  KVORPoint3D eval(KVORPoint2D const& uv, Gk_Flat3* flat = nullptr) const override;

  /// In [−π, π] × [−π/2, π/2]. A point deep inside that has several nearest feet may get a surface
  /// point between them; the centre gets (0, 0), and so does every point where the axes leave the
  /// foot undetermined.
  KVORPoint2D invert(KVORPoint3D const& point, Gk_Flat3* flat = nullptr) const override;

  /// [0, 2π] in u, and empty in v.
  Gk_Domain uPrincipalRange() const override;
  Gk_Domain vPrincipalRange() const override;

  /// The exact net, with the arc parameters of `Gk_NurbsConic` for u and v. Stores no record.
  [[nodiscard]] KVORBSplineNetDef3D bspline(Gk_Span const& span, Gk_ApproxInfo const* request,
                                            Gk_SurfApproxInfoHandle* result) const override;
  using Gk_BaseSurface3::bspline;

  /// Computes no box: empties it and succeeds.
  KVOIResult GetBoundingBox(Gk_Span const& span, KVORBox3D& box) const override;

  void apply(KVORMorph3D const& morph) override;
  void traverse(Gk_SurfaceCallback3* callback) const override;
  [[nodiscard]] KVORSnapper3D* getSnapper() const override;
  void dump(KVORStreamFormatter& out) const override;

 private:
  void reportIfUndefined() const;
};

using Gk_Ellipsoid3Handle = KVORHandle<Gk_Ellipsoid3>;

/// Snaps points, and no vectors, to an ellipsoid, which must outlive it.
class NORBEL_API Gk_Ellipsoid3Snapper : public KVORSnapper3D {
 public:
  explicit Gk_Ellipsoid3Snapper(Gk_Ellipsoid3 const& ellipsoid) : ellipsoid_(&ellipsoid) {}

  /// Onto the centre, or else onto the surface; but no other point of the Z axis is snapped.
  bool snapPoint(KVORPoint3D* point) override;

 private:
  Gk_Ellipsoid3 const* ellipsoid_;
};
