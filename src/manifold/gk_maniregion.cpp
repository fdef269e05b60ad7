/*
 * Holds an editable copy of a face: its surface, the poles and half periods taken from it, its
 * contours and its span. Work on the whole face is passed on to the contours. A conversion first
 * substitutes a surface, then computes the parameter polygons, then the parameter curves from
 * them, and last fits those curves to a tolerance. The kept state brackets such an attempt, so
 * that a failed one can be undone.
 */
#include <norbel/manifold/gk_maniregion.h>

#include <algorithm>
#include <utility>

#include "PrivateInterfaces/net_index_hold.h"
#include "manifold/periods.h"
#include "manifold/refusal.h"

Gk_ManiRegion::Gk_ManiRegion(Gk_Region const* source, bool pcurvesValid)
    : pcurvesValid_(pcurvesValid) {
  // A null source leaves a region without surface or contours; the loops over contours then do
  // nothing.
  if (!source) return;
  span_ = source->getSpan();
  surface_ = source->getSurface();
  preference_ = source->getTrimCrvPref();
  for (Gk_ContourHandle const& contour : source->getContourList()) {
    contours_.add(new Gk_ManiContour(this, contour));
  }
  // The contours exist only now, so this call is what hands them the surface. It also fills the
  // poles, without which the next call returns at once.
  substituteSurface(surface_);
  validateJordonsForPoles();
}

Gk_ManiRegion::~Gk_ManiRegion() {
  // Other handles may keep the processor alive longer than the region. Its back pointer is cleared
  // only if it still names this region, as another may have taken the processor over.
  if (processor_ && processor_->region_ == this) processor_->region_ = nullptr;
}

KVORDynamicArray<Gk_ContourHandle> Gk_ManiRegion::getContourList() const {
  auto list = kvorArrayAllocate<Gk_ContourHandle>(contours_.size());
  for (Gk_ManiContourHandle const& contour : contours_) list.add(contour);
  return list;
}

// The surface is asked first: an abort must not leave arcs pointing at poles that are gone.
void Gk_ManiRegion::substituteSurface(Gk_Surface3Handle surface) {
  KVORPoint2D const halfPeriods = surface ? norbel::halfPeriodsOf(*surface) : KVORPoint2D();
  poles_ = surface ? surface->getPoles() : KVORDynamicArray<Gk_SurfacePole>();
  halfPeriods_ = halfPeriods;
  surface_ = std::move(surface);
  // The parameter was moved from above, so the member is passed here.
  for (Gk_ManiContour* contour : contours_) contour->substituteSurface(surface_);
}

KVORPoint2D Gk_ManiRegion::periodicAdjust(KVORPoint2D const& reference, KVORPoint2D point) const {
  return norbel::unwrap(point, reference, halfPeriods_, Gk_Def::FuzzReal);
}

// The first pole nearer than the position tolerance wins. The pointer leads into the region's own
// list and dies when the next surface is substituted.
Gk_SurfacePole const* Gk_ManiRegion::fetchPole(KVORPoint3D const& point) const {
  for (Gk_SurfacePole const& pole : poles_) {
    if (pole.point().DistanceTo(point) < Gk_Def::FuzzPos) return &pole;
  }
  return nullptr;
}

// Returns the former processor, which the caller must hold if it is the one now running: the
// region's handle may have been its last.
Gk_RegionProcessorHandle Gk_ManiRegion::setProcessor(Gk_RegionProcessorHandle const& processor) {
  if (processor) processor->region_ = this;
  return std::exchange(processor_, processor);
}

void Gk_ManiRegion::traverseParPoint(KVORWeightPoint2D* point) {
  if (processor_) processor_->traverseParPoint(point);
}

void Gk_ManiRegion::computeAllParPlgn() {
  validateJordonsForPoles();
  // Nothing edits the surface while the arcs are sampled on it.
  norbel::NetIndexHold const hold(surface_ ? surface_->getBase() : Gk_BaseSurface3Handle());
  for (Gk_ManiContour* contour : contours_) contour->computeAllParPlgn();
  gatherContours();
  // The span comes last, because gathering may shift whole contours by a period.
  span_ = computeSpan();
}

// Each contour was unwrapped by itself, into whichever period its first point was inverted to.
void Gk_ManiRegion::gatherContours() {
  if (!isPeriodic() || contours_.empty()) return;
  auto const* const outer =
      std::ranges::find_if(contours_, [](Gk_ManiContour const* c) { return c->isOuter(); });
  // Where no contour says that it is outer, the first one leads.
  Gk_ManiContour* const leader = outer == contours_.end() ? contours_.front() : *outer;

  // The others follow the span the leader ended up with, not the principal range. With a period of
  // 360 and a leader from 300 to 420, a hole at 20 belongs at 380, although 20 is in the principal
  // range too.
  Gk_Span const reference =
      leader->moveInto({surface_->uPrincipalRange(), surface_->vPrincipalRange()});
  for (Gk_ManiContour* contour : contours_) {
    if (contour != leader) contour->moveInto(reference);
  }
}

void Gk_ManiRegion::computeAllPCurveFromPlgn() {
  for (Gk_ManiContour* contour : contours_) contour->computeAllPCurveFromPlgn();
  // Set after the loop, so that an abort within it does not mark half-built curves as valid.
  pcurvesValid_ = true;
}

void Gk_ManiRegion::computeAllPCurves() {
  computeAllParPlgn();
  computeAllPCurveFromPlgn();
}

Gk_Span Gk_ManiRegion::computeSpan() {
  Gk_Span span;
  for (Gk_ManiContour* contour : contours_) span.extend(contour->computeSpan());
  return span;
}

void Gk_ManiRegion::validateJordonsForPoles() {
  if (poles_.empty()) return;
  for (Gk_ManiContour* contour : contours_) contour->validateJordonsForPoles();
}

void Gk_ManiRegion::adjustJordonsForPeriodicity() {
  for (Gk_ManiContour* contour : contours_) contour->adjustJordonsForPeriodicity();
}

void Gk_ManiRegion::traverseAllParPoints() {
  for (Gk_ManiContour* contour : contours_) contour->traverseAllParPoints();
}

void Gk_ManiRegion::snapPCurvesEnds() {
  for (Gk_ManiContour* contour : contours_) contour->snapEnds();
}

void Gk_ManiRegion::keepState(bool fresh) {
  // An earlier state is not overwritten unless a fresh one is asked for. Nested steps may
  // therefore each call this, and the state from before the first change survives.
  if (fresh || !kept_) kept_ = std::make_shared<norbel::RegionState const>(*this);
}

bool Gk_ManiRegion::restoreState() {
  // Taking the state out first makes it good for one restoration; a second call returns false.
  std::shared_ptr<norbel::RegionState const> const kept = std::exchange(kept_, nullptr);
  if (kept) kept->restore(*this);
  return kept != nullptr;
}

// Stops at the first arc that misses the tolerance and returns it with its distance, leaving later
// arcs unfitted. Null and a distance of 0 mean that all arcs fit.
Gk_ManiJordon const* Gk_ManiRegion::fitAllPCurves(double tolerance, Gk_Span const* bounds,
                                                  norbel::NetBreaks const* breaks,
                                                  double& distance) {
  for (Gk_ManiContour* contour : contours_) {
    for (Gk_ManiJordon* arc : contour->arcs_) {
      distance = arc->fitPCurve(tolerance, bounds, breaks);
      // Written as a negation so that a NaN distance counts as a miss.
      if (!(distance <= tolerance)) return arc;
    }
  }
  distance = 0.0;
  return nullptr;
}
