#pragma once

#include <norbel/export.h>
#include <norbel/surfaces/gk_basesurf.h>

/// A surface restricted to a rectangle of its own parameters. Evaluation and inversion clamp into
/// it; poles, snappers, visitors and clones know only the unbounded surface.
class NORBEL_API Gk_BoundedSurface3 : public Gk_BaseSurface3 {
 public:
  /// Shares the surface. For a null one, such as a failed clone, the empty B-spline stands in.
  Gk_BoundedSurface3(Gk_BaseSurface3Handle const& surface, Gk_Span const& span);

  /// The bounds; `GetSpan()` is empty.
  Gk_Domain uSpan() const { return span_.uDomain; }
  Gk_Domain vSpan() const { return span_.vDomain; }

  Gk_SurfaceType3 GetGkSurfaceType3() const override;
  bool IsRightHandedUV() const override;

  KVORPoint3D eval(KVORPoint2D const& uv, Gk_Flat3* flat = nullptr) const override;

  /// The unbounded surface's answer, moved by whole periods towards the bounds and then clamped.
  /// The frame is filled at the result.
  KVORPoint2D invert(KVORPoint3D const& point, Gk_Flat3* flat = nullptr) const override;
  KVORPoint2D invertNewton(KVORPoint3D const& point, Gk_Flat3* flat,
                           KVORPoint2D start) const override;

  /// The bounds, where they are the unbounded surface's principal range; otherwise empty.
  Gk_Domain uPrincipalRange() const override;
  Gk_Domain vPrincipalRange() const override;

  /// Neither cuts `span` down to the bounds. No request is passed on, and no record is stored.
  [[nodiscard]] KVORBSplineNetDef3D bspline(Gk_Span const& span) const override;
  using Gk_BaseSurface3::bspline;
  KVOIResult GetBoundingBox(Gk_Span const& span, KVORBox3D& box) const override;

  /// Moves the unbounded surface, for all its holders.
  void apply(KVORMorph3D const& morph) override;

  void traverse(Gk_SurfaceCallback3* callback) const override;
  [[nodiscard]] KVORSnapper3D* getSnapper() const override;
  KVORDynamicArray<Gk_SurfacePole> getPoles() const override;

 private:
  KVORPoint2D bringWithin(KVORPoint2D const& uv, Gk_Flat3* flat) const;

  Gk_BaseSurface3Handle base_;
  Gk_Span span_;
};

using Gk_BoundedSurface3Handle = KVORHandle<Gk_BoundedSurface3>;

/// Calls `dump`, which for this class writes nothing.
NORBEL_API KVORStreamFormatter& operator<<(KVORStreamFormatter& out,
                                           Gk_BoundedSurface3 const& surface);
