#include <norbel/manifold/gk_manicontour.h>
#include <norbel/manifold/gk_maniregion.h>

#include <utility>

#include "manifold/periods.h"
#include "manifold/sampling.h"

namespace {

void link(Gk_ManiJordon* first, Gk_ManiJordon* second) {
  if (first) first->setNext(second);
  if (second) second->setPrev(first);
}

void linkAfter(Gk_ManiJordon* arc, Gk_ManiJordon* added) {
  link(added, arc->getNext());
  link(arc, added);
}

/// The whole periods that bring the middle of `range` nearest to that of `reference`, unless it
/// lies in there already.
double periodsInto(Gk_Domain const& reference, Gk_Domain const& range, double halfPeriod) {
  double const middle = range.locate(0.5);
  if (!reference.isFinite() || !range.isFinite() || reference.isContained(middle)) return 0.0;
  return norbel::wholePeriods(reference.locate(0.5) - middle, halfPeriod);
}

}  // namespace

Gk_ManiContour::Gk_ManiContour(Gk_ManiRegion* region, Gk_Contour const* source) : region_(region) {
  if (!source) return;
  outer_ = source->isOuter();
  KVORDynamicArray<Gk_JordonHandle> const sourceArcs = source->getJordonList();
  arcs_.reserve(sourceArcs.size());
  for (Gk_JordonHandle const& arc : sourceArcs) {
    if (arc) arcs_.add(new Gk_ManiJordon(this, *arc));
  }
  for (int i = 0; i < size(); ++i) link(arcs_[i], arcs_[(i + 1) % size()]);
}

KVORDynamicArray<Gk_JordonHandle> Gk_ManiContour::getJordonList() const {
  auto list = kvorArrayAllocate<Gk_JordonHandle>(size());
  for (Gk_ManiJordonHandle const& arc : arcs_) list.add(arc);
  return list;
}

// The list is built anew, since inserting into it would be quadratic for a fan of arcs.
void Gk_ManiContour::validateJordonsForPoles() {
  auto completed = kvorArrayAllocate<Gk_ManiJordonHandle>(size());
  for (Gk_ManiJordonHandle const& arc : arcs_) {
    completed.add(arc);
    if (arc->endPole_ && arc->isDefined() && arc->next_ && arc->next_->isDefined()) {
      completed.add(newPoleArc(*arc->endPole_));
      linkAfter(arc, completed.back());
    }
  }
  arcs_ = std::move(completed);
}

Gk_ManiJordonHandle Gk_ManiContour::newPoleArc(Gk_SurfacePole const& pole) {
  Gk_Surface3Handle const surface = region_ ? region_->getSurface() : Gk_Surface3Handle();
  return new Gk_ManiJordon(this, Gk_Jordon({0.0, 1.0}, pole.point(), surface, {}, nullptr));
}

void Gk_ManiContour::appendPoleJordon(int index, Gk_ManiJordon* poleArc) {
  arcs_.insert(index + 1, poleArc);
  linkAfter(arcs_[index], poleArc);
}

// The point arcs cut the ring into runs. Starting where a run starts, every other arc is reached
// from one that is in place, so the first is the only one that stays where it was inverted.
void Gk_ManiContour::adjustJordonsForPeriodicity() {
  int const first = anchorIndex();
  if (first < 0) {
    for (Gk_ManiJordon* arc : arcs_) arc->restAtOwnPoint();
    return;
  }

  Gk_ManiJordon const* before = nullptr;
  for (int i = 0; i < size(); ++i) {
    Gk_ManiJordon* const arc = arcs_[(first + i) % size()];
    if (arc->isPoint()) continue;
    if (before && !arc->adjusted_ && arc->followsPoint()) arc->resumeAfter(*before);
    arc->adjustForPeriodicity();
    before = arc;
  }
  for (Gk_ManiJordon* arc : arcs_) {
    if (arc->isPoint() && !arc->followsPoint()) arc->adjustForPeriodicity();
  }
}

int Gk_ManiContour::anchorIndex() const {
  int firstProper = -1;
  for (int i = 0; i < size(); ++i) {
    if (arcs_[i]->isPoint()) continue;
    if (arcs_[i]->followsPoint()) return i;
    if (firstProper < 0) firstProper = i;
  }
  return firstProper;
}

void Gk_ManiContour::computeAllParPlgn() {
  // Nothing edits the surfaces while the arcs are sampled.
  norbel::LoopEnds ends;
  loopEnds_ = &ends;
  for (Gk_ManiJordon* arc : arcs_) arc->computeParPlgn(norbel::kSamplesPerArc);
  loopEnds_ = nullptr;
  adjustJordonsForPeriodicity();
}

Gk_Span Gk_ManiContour::extent() {
  bool const onlyPoints = anchorIndex() < 0;
  Gk_Span span;
  for (Gk_ManiJordon* arc : arcs_) {
    span.extend(arc->computeSpan());
    if (onlyPoints && !arc->polygon_.empty()) span.extend(arc->getParStart());
  }
  return span;
}

Gk_Span Gk_ManiContour::computeSpan() {
  Gk_Span span = extent();
  if (region_ && anchorIndex() < 0) {
    // Round a pole, the place of a lone vertex is arbitrary.
    if (region_->halfPeriods()[0] > 0.0) span.uDomain = {};
    if (region_->halfPeriods()[1] > 0.0) span.vDomain = {};
  }
  return span;
}

Gk_Span Gk_ManiContour::moveInto(Gk_Span const& reference) {
  Gk_Span span = extent();
  KVORPoint2D const& halfPeriods = region_->halfPeriods();
  KVORPoint2D const offset(periodsInto(reference.uDomain, span.uDomain, halfPeriods[0]),
                           periodsInto(reference.vDomain, span.vDomain, halfPeriods[1]));
  for (Gk_ManiJordon* arc : arcs_) arc->shiftParPlgn(offset);
  span.uDomain.apply({1.0, offset[0]});
  span.vDomain.apply({1.0, offset[1]});
  return span;
}

void Gk_ManiContour::substituteSurface(Gk_Surface3Handle const& surface) {
  for (Gk_ManiJordon* arc : arcs_) arc->substituteSurface(surface);
}

void Gk_ManiContour::traverseAllParPoints() {
  for (Gk_ManiJordon* arc : arcs_) arc->traverseAllParPoints();
}

void Gk_ManiContour::snapEnds() {
  for (Gk_ManiJordon* arc : arcs_) arc->snapEnds();
}

void Gk_ManiContour::computeAllPCurveFromPlgn() {
  for (Gk_ManiJordon* arc : arcs_) arc->recomputePCurveFromPlgn();
}
