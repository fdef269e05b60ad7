#pragma once

#include <norbel/export.h>
#include <norbel/surfaces/gk_basesurf.h>
#include <norbel/surfaces/gk_bssurfacedef.h>

/// The surface of a B-spline net. `apply` and `snapToPoint` edit the net in place, for all its
/// holders. An empty net evaluates to the origin, and has neither poles nor a box.
class NORBEL_API Gk_BSSurface3 : public Gk_BaseSurface3, public Gk_BSSurface3Def {
 public:
  /// Shares the storage of the definition.
  explicit Gk_BSSurface3(Gk_BSSurface3Def const& definition) : Gk_BSSurface3Def(definition) {}

  /// Shares nothing, and has fresh pole codes.
  [[nodiscard]] Gk_BaseSurface3Handle clone() const override;
  Gk_SurfaceType3 GetGkSurfaceType3() const override;

  /// Folds a periodic parameter; outside any other domain the outer patches continue. A frame of
  /// size n receives the derivatives (i, j) with i + j < n.
  KVORPoint3D eval(KVORPoint2D const& uv, Gk_Flat3* flat = nullptr) const override;

  /// `invertNewtonBounded` from the nearest place on the control net.
  KVORPoint2D invert(KVORPoint3D const& point, Gk_Flat3* flat = nullptr) const override;

  /// A foot of `point` near `start`, by damped Newton steps that stay in the span: they cross the
  /// seam of a closed direction and stop at any other boundary, not always at its nearest point.
  /// The frame comes back with size 3, evaluated at the result.
  KVORPoint2D invertNewtonBounded(KVORPoint3D const& point, Gk_Flat3* flat,
                                  KVORPoint2D const& start) const;

  /// The domain of a direction that is flagged periodic.
  Gk_Domain uPrincipalRange() const override;
  Gk_Domain vPrincipalRange() const override;

  /// The whole net, whatever is asked, sharing its storage.
  [[nodiscard]] KVORBSplineNetDef3D bspline(Gk_Span const& span, Gk_ApproxInfo const* request,
                                            Gk_SurfApproxInfoHandle* result) const override;
  using Gk_BaseSurface3::bspline;

  /// The box of all control points, whatever the span.
  KVOIResult GetBoundingBox(Gk_Span const& span, KVORBox3D& box) const override;

  /// By the stored pole codes: first row, last row, first column, last column.
  KVORDynamicArray<Gk_SurfacePole> getPoles() const override;

  void apply(KVORMorph3D const& morph) override;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
  /// Moves control points, as little as possible but however far, so that the surface passes
  /// through `point` at (u, v). Always true. It hides the abstract surface's operation on purpose:
  /// that one would win for a `uv` that is not const, and do nothing.
  bool snapToPoint(KVORPoint3D const& point, KVORPoint2D const& uv);
#pragma GCC diagnostic pop

  void traverse(Gk_SurfaceCallback3* callback) const override;

  /// There is none.
  [[nodiscard]] KVORSnapper3D* getSnapper() const override;

  /// The net's.
  void dump(KVORStreamFormatter& out) const override;
};

using Gk_BSSurface3Handle = KVORHandle<Gk_BSSurface3>;
