#pragma once

#include <norbel/export.h>
#include <norbel/surfaces/gk_basesurf.h>

/// The unit sphere (2u, 2v, 1 − u² − v²) / (1 + u² + v²). The origin of the parameter plane is the
/// north pole (0, 0, 1) and the unit circle the equator; no parameter reaches the south pole.
class NORBEL_API Gk_NurbsUnitSphere {
 public:
  /// The counts are those of the breaks of its knot vectors.
  Gk_NurbsUnitSphere() = default;
  Gk_NurbsUnitSphere(int uBreakCount, int vBreakCount)
      : uBreakCount_(uBreakCount), vBreakCount_(vBreakCount) {}

  /// The frame gets the point and the first derivatives, and zero for the rest.
  KVORPoint3D eval(KVORPoint2D const& uv, Gk_Flat3* flat = nullptr) const;

  /// The projection from the south pole, which off the sphere does not give the nearest point. A
  /// point level with that pole is reported, and gets parameters next to the pole.
  KVORPoint2D invert(KVORPoint3D const& point, Gk_Flat3* flat = nullptr) const;

  /// The clamped cubic knots of one direction, evenly spaced over `domain`.
  [[nodiscard]] Gk_Partition paramPrtn(Gk_Domain const& domain, bool isU) const;

  /// The exact bicubic net on those knots, with the sphere's parameters; empty for a span without
  /// area. Its weights are positive: where that needs it, the knots are refined at 0.
  [[nodiscard]] KVORBSplineNetDef3D bspline(Gk_Span const& span) const;

 private:
  int uBreakCount_ = 3;
  int vBreakCount_ = 3;
};

/// A `Gk_NurbsUnitSphere` placed in model space: a sphere without seam or collapsed boundary, whose
/// exact net keeps its parameters. It has no definition, and so no visitor sees it and no clone is
/// made of it.
class NORBEL_API Gk_StreoGraphicSphere : public Gk_BaseSurface3 {
 public:
  /// The north pole is at centre + radius·axis. Only a unit axis gives a true sphere.
  Gk_StreoGraphicSphere(KVORPoint3D const& centre, double radius, KVORPoint3D const& axis);

  Gk_SurfaceType3 GetGkSurfaceType3() const override;
  bool isAnalytic() const override;

  /// As on the unit sphere. With a zero radius or axis, every point inverts to (0, 0).
  KVORPoint3D eval(KVORPoint2D const& uv, Gk_Flat3* flat = nullptr) const override;
  KVORPoint2D invert(KVORPoint3D const& point, Gk_Flat3* flat = nullptr) const override;

  /// Both are empty.
  Gk_Domain uPrincipalRange() const override;
  Gk_Domain vPrincipalRange() const override;

  /// The unit sphere's net, placed. `result` is left alone.
  [[nodiscard]] KVORBSplineNetDef3D bspline(Gk_Span const& span, Gk_ApproxInfo const* request,
                                            Gk_SurfApproxInfoHandle* result) const override;
  using Gk_BaseSurface3::bspline;

  /// Computes no box: empties it and succeeds.
  KVOIResult GetBoundingBox(Gk_Span const& span, KVORBox3D& box) const override;

  void apply(KVORMorph3D const& morph) override;

  /// Reports, and hands nothing over.
  void traverse(Gk_SurfaceCallback3* callback) const override;

  /// There is none.
  [[nodiscard]] KVORSnapper3D* getSnapper() const override;

 private:
  KVORMorph3D placement_;
  KVORMorph3D inversePlacement_;
};

using Gk_StreoGraphicSphereHandle = KVORHandle<Gk_StreoGraphicSphere>;
