#pragma once

#include <norbel/bspline/KVORPolygon.h>
#include <norbel/export.h>
#include <norbel/manifold/gk_jordon.h>
#include <norbel/surfaces/gk_surfacepole.h>

#include <vector>

class Gk_ManiContour;
class Gk_ManiRegion;

namespace norbel {
class RegionState;
struct NetBreaks;
}  // namespace norbel

/// The working copy of a trimming arc, with its polygon of (u, v) points on the current surface.
///
/// The polygon holds samples at ascending parameters of the arc's domain, equal steps at first, and
/// two tangent slots, at 1 and at size − 2, that are no points. Two samples at the same parameter
/// break the parameter curve there. An arc that is a single point, such as a pole arc, has two
/// samples: it bridges the gap that its neighbours leave in the parameter plane.
///
/// The arc holds no reference to its contour or its neighbours, which must outlive its use.
class NORBEL_API Gk_ManiJordon : public Gk_Jordon {
 public:
  /// No curve, no surface and no contour.
  Gk_ManiJordon() = default;

  /// Shares the curves and the surface of `source`; not linked yet.
  Gk_ManiJordon(Gk_ManiContour* contour, Gk_Jordon const& source);

  Gk_ManiJordon(Gk_ManiJordon const&) = delete;
  Gk_ManiJordon& operator=(Gk_ManiJordon const&) = delete;

  /// The neighbours in the contour's ring; null when not linked.
  Gk_ManiJordon* getNext() const { return next_; }
  Gk_ManiJordon* getPrev() const { return prev_; }
  void setNext(Gk_ManiJordon* next) { next_ = next; }
  void setPrev(Gk_ManiJordon* prev) { prev_ = prev; }

  /// Moves to `surface`, and finds the region's poles at the two ends. The polygon and the
  /// parameter curve stay as they are.
  void substituteSurface(Gk_Surface3Handle surface);

  /// Moves each 3D end point, and the neighbour's, to the middle between the two.
  void snapEnds();

  // The polygon

  /// Empty until it is first filled.
  KVORPolygonWeight2D const& getParPlgn() const { return polygon_; }

  /// The parameter of each point of the polygon, in order.
  std::vector<double> getParPlgnParameters() const;

  /// The ends of the polygon. Without one they are those of the parameter curve, reported unless
  /// the region holds that valid, and without a curve either the origin.
  KVORPoint2D getParStart() const;
  KVORPoint2D getParEnd() const;

  /// Fills the polygon from a valid parameter curve. Otherwise drops that curve and inverts
  /// `sampleCount` points, at least 3, into a polygon that runs on across seams.
  void computeParPlgn(int sampleCount);

  /// Samples the parameter curve, if there is one, at 7 points or more, as its knots ask: a cubic
  /// with as many knots at them, so that a rebuilt curve comes back as it is.
  void computeParPlgnFromPCurve();

  /// Makes the cubic through the polygon the parameter curve; there is none when the domain is too
  /// short for its knots. Nothing happens before the polygon is filled.
  void recomputePCurveFromPlgn();

  void shiftParPlgn(KVORPoint2D const& offset);

  /// Lets the region's processor rewrite each point of the polygon.
  void traverseAllParPoints();

  /// The box of the polygon and of the cubic through it; empty for an arc that is a point.
  Gk_Span computeSpan();

  /// Moves the polygon by whole periods to meet a neighbour that is in place, and goes on round the
  /// ring up to the next arc that is a point. Such an arc takes its ends from the nearest other
  /// arcs, once both are in place. A loop that does not close is reported. Returns whether this arc
  /// is in place.
  bool adjustForPeriodicity();

 private:
  friend class Gk_ManiContour;
  friend class Gk_ManiRegion;
  friend class norbel::RegionState;

  Gk_ManiRegion* region() const;

  /// Breaks the parameter curve where it crosses a line of `breaks`, if given, and samples the arc
  /// again in each step between samples where the curve on the region's surface may come farther
  /// than `tolerance` from the edge, until none may. New samples stay within `bounds`, if given, in
  /// each direction without a period. Returns a bound on the distance that remains, NaN where it
  /// is not finite. An arc that is a point passes, unless its parameter curve is not finite; one
  /// whose domain is too short for a curve gives how far its edge strays from its start.
  double fitPCurve(double tolerance, Gk_Span const* bounds, norbel::NetBreaks const* breaks);

  /// Whether the arc has no curve, or one that never left a pole at the last fill.
  bool isPoint() const { return restsInPole_ || !isDefined(); }
  bool followsPoint() const { return prev_ && prev_->isPoint(); }
  bool staysAt(KVORPoint3D const& point) const;

  /// How far the edge gets from its start over the samples of the arc; NaN if it is not a number.
  double spread() const;

  void resetAdjusted();
  void sampleOnSurface(int sampleCount);
  void resettleOnPoles();
  void unwrapFromMiddle();
  /// Mends the samples at the edge's `points`, one for each.
  void mendJumps(std::vector<KVORPoint3D> const& points);

  /// Puts this arc in place, and returns the neighbour that can follow, if any.
  Gk_ManiJordon* meetNeighbours();

  /// Shifts the polygon to go on from that of `before`, from which only point arcs part it.
  void resumeAfter(Gk_ManiJordon const& before);

  /// For arcs that are points: between the nearest other arcs, or in a ring that has none.
  void bridgeNeighbours();
  void restAtOwnPoint();
  void bridge(KVORPoint2D const& from, KVORPoint2D const& to);

  KVORPolygonWeight2D polygon_;
  std::vector<double> parameters_;  ///< Of the polygon's points; when stale, they are even.
  bool adjusted_ = false;  ///< Whether the polygon is in place, and needs no further shift.
  bool restsInPole_ = false;
  Gk_SurfacePole const* startPole_ = nullptr;
  Gk_SurfacePole const* endPole_ = nullptr;
  Gk_ManiContour* contour_ = nullptr;
  Gk_ManiJordon* prev_ = nullptr;
  Gk_ManiJordon* next_ = nullptr;
};

using Gk_ManiJordonHandle = KVORHandle<Gk_ManiJordon>;
