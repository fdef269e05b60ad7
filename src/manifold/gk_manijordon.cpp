/*
 * Ties an arc to its contour, its region and its neighbours, and tells where it starts and ends in
 * the surface's parameters. The sampled polygon answers first; the parameter curve is asked only
 * while the polygon is empty, and then only if the region holds its parameter curves valid.
 */
#include <norbel/manifold/gk_manijordon.h>
#include <norbel/manifold/gk_maniregion.h>

#include <utility>

#include "PrivateInterfaces/check.h"
#include "manifold/sampling.h"

namespace {

constexpr norbel::Check kNoStart{"gk_maniregion", 73,
                                 "the start of an arc needs a polygon or valid parameter curves"};
constexpr norbel::Check kNoEnd{"gk_maniregion", 83,
                               "the end of an arc needs a polygon or valid parameter curves"};

KVORPoint2D onPCurve(KVORCurve2D const* pcurve, double t, Gk_ManiRegion const* region,
                     norbel::Check const& unusable) {
  // A missing region fails this check too, while a missing curve passes and gives the default
  // point.
  norbel::require(region && region->arePCurvesValid(), unusable);
  return pcurve ? pcurve->eval(t) : KVORPoint2D();
}

void meetHalfway(KVORPoint3D& a, KVORPoint3D& b) { a = b = 0.5 * (a + b); }

}  // namespace

Gk_ManiJordon::Gk_ManiJordon(Gk_ManiContour* contour, Gk_Jordon const& source)
    : Gk_Jordon(source), contour_(contour) {}

Gk_ManiRegion* Gk_ManiJordon::region() const { return contour_ ? contour_->region() : nullptr; }

void Gk_ManiJordon::substituteSurface(Gk_Surface3Handle surface) {
  surface_ = std::move(surface);
  Gk_ManiRegion const* const owner = region();
  if (!owner) return;

  resetAdjusted();
  // The poles belong to the surface, so those of the old one must be replaced.
  startPole_ = owner->fetchPole(start_);
  endPole_ = owner->fetchPole(end_);
}

void Gk_ManiJordon::resetAdjusted() {
  // Without periods there is nothing to adjust, and the arc counts as adjusted at once.
  if (Gk_ManiRegion const* const owner = region()) adjusted_ = !owner->isPeriodic();
}

bool Gk_ManiJordon::staysAt(KVORPoint3D const& point) const {
  // Samples along the whole arc, since a closed edge also has both ends at one point.
  for (int i = 0; i < norbel::kSamplesPerArc; ++i) {
    double const t = norbel::sampleParameter(domain_, i, norbel::kSamplesPerArc);
    if (!eval(t).pos().IsWithinTolerance(point, Gk_Def::FuzzPos)) return false;
  }
  return true;
}

void Gk_ManiJordon::snapEnds() {
  // In a closed ring each joint is met from both sides; the second visit finds equal points and
  // changes nothing.
  if (prev_) meetHalfway(start_, prev_->end_);
  if (next_) meetHalfway(end_, next_->start_);
}

KVORPoint2D Gk_ManiJordon::getParStart() const {
  return polygon_.empty() ? onPCurve(pcurve_, domain_.low(), region(), kNoStart)
                          : polygon_.front().GetCoords();
}

KVORPoint2D Gk_ManiJordon::getParEnd() const {
  return polygon_.empty() ? onPCurve(pcurve_, domain_.high(), region(), kNoEnd)
                          : polygon_.back().GetCoords();
}
