#pragma once

#include <norbel/export.h>
#include <norbel/manifold/gk_contour.h>
#include <norbel/manifold/gk_manijordon.h>

namespace norbel {
class LoopEnds;
}

/// The working copy of a contour: working arcs, linked into a ring in the order of their list. It
/// holds no reference to its region, which must outlive its use.
class NORBEL_API Gk_ManiContour : public Gk_Contour {
 public:
  /// Copies the arcs of `source`; a null one gives a hole without arcs.
  Gk_ManiContour(Gk_ManiRegion* region, Gk_Contour const* source);

  Gk_ManiContour(Gk_ManiContour const&) = delete;
  Gk_ManiContour& operator=(Gk_ManiContour const&) = delete;

  Gk_ManiRegion* region() const { return region_; }
  bool isOuter() const override { return outer_; }

  /// The number of arcs, and a new list of them, pole arcs included.
  int size() const { return arcs_.size(); }
  KVORDynamicArray<Gk_JordonHandle> getJordonList() const override;

  /// Puts a pole arc between each arc that ends on a pole and the next, unless one is there. It has
  /// no curve and no coedge, and its domain is [0, 1].
  void validateJordonsForPoles();

  /// Takes over `poleArc`, and puts it into the ring and the list after the arc at `index`.
  void appendPoleJordon(int index, Gk_ManiJordon* poleArc);

  /// Moves the polygons by whole periods until they join, and lays the pole arcs between them. A
  /// loop that winds round the surface keeps one jump.
  void adjustJordonsForPeriodicity();

  /// Fills the polygon of each arc with 7 samples, and joins them.
  void computeAllParPlgn();

  /// The box of the arcs' spans. A loop of nothing but points counts where there is no period.
  Gk_Span computeSpan();

  /// What each arc's operation does, in list order.
  void substituteSurface(Gk_Surface3Handle const& surface);
  void traverseAllParPoints();
  void snapEnds();
  void computeAllPCurveFromPlgn();

 private:
  friend class Gk_ManiRegion;
  friend class Gk_ManiJordon;
  friend class norbel::RegionState;

  Gk_ManiJordonHandle newPoleArc(Gk_SurfacePole const& pole);

  /// The arc at which joining starts; −1 when all are points.
  int anchorIndex() const;

  /// The span, with that of a loop of points in both directions.
  Gk_Span extent();

  /// Shifts the polygons by whole periods towards `reference`, and returns their new extent.
  Gk_Span moveInto(Gk_Span const& reference);

  bool outer_ = false;
  Gk_ManiRegion* region_;
  KVORDynamicArray<Gk_ManiJordonHandle> arcs_;
  /// While the arcs are sampled in turn, the feet of the loop's ends so far.
  norbel::LoopEnds* loopEnds_ = nullptr;
};

using Gk_ManiContourHandle = KVORHandle<Gk_ManiContour>;
