#pragma once

#include <norbel/export.h>
#include <norbel/surfaces/gk_basesurf.h>
#include <norbel/surfaces/gk_bssurfacedef.h>

#include <memory>

namespace norbel {

class NetIndex;
class NetIndexHold;

/// What a B-spline surface works out from its net once, for `invert`: compared with the net on
/// every use, and worked out again when any number of the net has changed, whichever holder changed
/// it. Inside the library, a run of inversions on a net that nothing edits meanwhile may hold it as
/// it stands instead. A copy starts empty. Like every query, not safe from two threads at once.
class NORBEL_API NetIndexCache {
 public:
  NetIndexCache() noexcept;
  NetIndexCache(NetIndexCache const&) noexcept;
  NetIndexCache& operator=(NetIndexCache const&) noexcept;
  ~NetIndexCache();

  /// The index of `net` as it stands; null for a net whose rows differ in length.
  NetIndex const* of(KVORBSplineNetDef3D const& net) const;

 private:
  friend class NetIndexHold;
  mutable std::unique_ptr<NetIndex> index_;
};

}  // namespace norbel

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

  /// The parameters of the nearest point of the surface over its span, to within `Gk_Def::FuzzPos`
  /// (times the coordinates where those exceed 1), on nets whose weights are positive. A net whose
  /// largest coordinate lies below 2^−10 or at 2^65 and beyond is first brought to a size between 1
  /// and 2 by an exact power of two, and the point with it, unless that point would then not be
  /// finite: there the tolerance is relative to that coordinate, and the answer is that of the
  /// scaled net, which has the same parameters. The first
  /// try is `invertNewtonBounded` from the nearest place on the control rows beside the nearest
  /// control point. Its answer stands when it lies that near `point`. Otherwise every span whose
  /// control points' box and Bézier points' box come nearer than it, and whose control points do
  /// not lie wholly beyond the plane touching that sphere at the answer, becomes a Bézier patch;
  /// patches are cut in two, that of the least bound first, while the hull of one may hold a nearer
  /// point and the Bernstein coefficients of the squared distance over it do not show it farther
  /// than the best, and a corner nearer than the best so far starts a new descent. A patch is cut
  /// across the direction in which its control polygons reach farther, at the middle of its
  /// parameters, or where weights far apart at its two ends put the middle of its shape. Points are
  /// measured where evaluation gives them, at the parameters themselves however short their span.
  /// After 256 patches the best foot so far is walked on by up to 800 Newton's steps, until they
  /// gain nothing, and the search goes on from there until no patch left may hold a point nearer
  /// than the best by the tolerance. It gives up after 4000 patches and walks on from the best
  /// found once more: no farther than the first try, but then possibly farther than the nearest
  /// point, and rarely, where the surface crowds around a point of its own in a narrow curved
  /// valley (weights some 1e5 apart), away from it. The nearest control point and the
  /// spans near a point are found through boxes over the net, worked out on the first call and
  /// again whenever the net is found changed. The answer depends on the net and the point alone,
  /// and no knot moves. A point that is not finite gets the parameters of the first control point,
  /// within the span. The frame comes back with size 3, evaluated at the answer.
  KVORPoint2D invert(KVORPoint3D const& point, Gk_Flat3* flat = nullptr) const override;

  /// A foot of `point` near `start`, by damped Newton steps that stay in the span: they cross the
  /// seam of a closed direction, and on any other boundary that they would cross they go on along
  /// it, to a foot of that boundary or a corner, not always its nearest point.
  /// Nets of extreme size are scaled first, as by `invert`. The frame comes back with size 3,
  /// evaluated at the result.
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

 private:
  friend class norbel::NetIndexHold;
  norbel::NetIndexCache index_;
};

using Gk_BSSurface3Handle = KVORHandle<Gk_BSSurface3>;
