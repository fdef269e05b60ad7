#pragma once

#include <norbel/curves/KVORSnapper.h>
#include <norbel/export.h>
#include <norbel/surfaces/gk_basesurf.h>

/// The plane root + u·U + v·V. The axes are independent, but need be neither unit nor orthogonal.
class NORBEL_API Gk_Plane3Def {
 public:
  Gk_Plane3Def() = default;
  Gk_Plane3Def(KVORPoint3D const& root, KVORPoint3D const& uAxis, KVORPoint3D const& vAxis)
      : root_(root), uAxis_(uAxis), vAxis_(vAxis) {}

  /// U is a unit perpendicular of `normal`, and V is `normal` × U.
  Gk_Plane3Def(KVORPoint3D const& root, KVORPoint3D const& normal);

  KVORPoint3D const& rootPoint() const { return root_; }
  KVORPoint3D const& uAxis() const { return uAxis_; }
  KVORPoint3D const& vAxis() const { return vAxis_; }

  /// The unit vector of U × V.
  KVORPoint3D normal() const;

  void apply(KVORMorph3D const& morph);

  /// The morph that sends (u, v, height above the plane) to model space.
  KVORMorph3D fetchMorph() const;

  void dump(KVORStreamFormatter& out) const;

 private:
  KVORPoint3D root_;
  KVORPoint3D uAxis_;
  KVORPoint3D vAxis_;
};

/// A plane. Every operation is exact.
///
/// The constructors report a definition that describes no plane: a root point that is not finite,
/// a normal or an axis that is not finite or too short or too long to be measured (its squared
/// length is 0 or no ordinary number, so outside about 1e-154 to 1e154), or two axes along one
/// line. The plane keeps the definition as given; numbers that are not finite carry into the
/// answers, and axes along one line invert every point to (0, 0). A plane that was not reported
/// answers finite values at finite parameters and points.
class NORBEL_API Gk_Plane3 : public Gk_BaseSurface3, public Gk_Plane3Def {
 public:
  Gk_Plane3(KVORPoint3D const& root, KVORPoint3D const& normal) : Gk_Plane3Def(root, normal) {
    reportIfUndefined(&normal);
  }
  explicit Gk_Plane3(Gk_Plane3Def const& definition) : Gk_Plane3Def(definition) {
    reportIfUndefined(nullptr);
  }
  Gk_Plane3(Gk_Plane3 const&) = default;

  [[nodiscard]] Gk_BaseSurface3Handle clone() const override;
  Gk_SurfaceType3 GetGkSurfaceType3() const override;
  bool isAnalytic() const override;

  KVORPoint3D eval(KVORPoint2D const& uv, Gk_Flat3* flat = nullptr) const override;

  /// The orthogonal projection; (0, 0) when the axes span no plane.
  KVORPoint2D invert(KVORPoint3D const& point, Gk_Flat3* flat = nullptr) const override;

  /// Both are empty.
  Gk_Domain uPrincipalRange() const override;
  Gk_Domain vPrincipalRange() const override;

  /// The bilinear net of the span's corners, with the plane's parameters. Stores a record, unless
  /// the span is unbounded and the net is empty.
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
  /// Also of the normal that the plane was made from, where given.
  void reportIfUndefined(KVORPoint3D const* normal) const;
  KVORPoint2D footAlongUnitAxes(KVORPoint3D const& offset) const;
};

using Gk_Plane3Handle = KVORHandle<Gk_Plane3>;

/// Snaps points onto a plane, and unit vectors to its normal and its axes. The plane must outlive
/// it.
class NORBEL_API Gk_Plane3Snapper : public KVORSnapperStack3D {
 public:
  explicit Gk_Plane3Snapper(Gk_Plane3 const& plane);

  bool snapPoint(KVORPoint3D* point) override;

 private:
  Gk_Plane3 const* plane_;
  KVORUnitVectorSnapper3D uAxisSnapper_;
  KVORUnitVectorSnapper3D vAxisSnapper_;
  KVORUnitVectorSnapper3D normalSnapper_;
};
