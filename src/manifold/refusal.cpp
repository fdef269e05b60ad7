/*
 * Keeps what a conversion may change in a working region, puts it back after a refusal, and words
 * the report. `restore` works in a fixed order: arc lists and rings, then surface, span, flag and
 * processor, and the fields of each arc last. Reporting needs none of that state, only the rule
 * and, where known, the arc and the distance.
 */
#include "manifold/refusal.h"

#include <cstdio>
#include <string>

namespace norbel {

RegionState::RegionState(Gk_ManiRegion const& region)
    : span_(region.span_),
      surface_(region.surface_),
      processor_(region.processor_),
      pcurvesValid_(region.pcurvesValid_) {
  contours_.reserve(region.contours_.size());
  for (Gk_ManiContourHandle const& contour : region.contours_) {
    Contour& kept = contours_.emplace_back(Contour{contour, {}});
    kept.arcs.reserve(contour->arcs_.size());
    for (Gk_ManiJordonHandle const& arc : contour->arcs_) {
      kept.arcs.push_back({arc, arc->pcurve_, arc->polygon_.Copy(), arc->parameters_,
                           arc->adjusted_, arc->restsInPole_});
    }
  }
}

// The surface goes back first: it finds each arc's poles again.
void RegionState::restore(Gk_ManiRegion& region) const {
  for (Contour const& kept : contours_) {
    auto arcs = kvorArrayAllocate<Gk_ManiJordonHandle>(static_cast<int>(kept.arcs.size()));
    for (Arc const& arc : kept.arcs) arcs.add(arc.arc);
    kept.contour->arcs_ = std::move(arcs);
    int const count = kept.contour->size();
    // Each arc is linked to the next and the last to the first: of three arcs, arc 2 gets arc 0 as
    // its next. A single arc becomes its own neighbour, and an empty contour skips the loop, so `%
    // count` never meets 0.
    for (int i = 0; i < count; ++i) {
      Gk_ManiJordon* const arc = kept.contour->arcs_[i];
      arc->setNext(kept.contour->arcs_[(i + 1) % count]);
      kept.contour->arcs_[(i + 1) % count]->setPrev(arc);
    }
  }
  region.substituteSurface(surface_);
  region.span_ = span_;
  region.pcurvesValid_ = pcurvesValid_;
  Gk_RegionProcessorHandle const replaced = region.setProcessor(processor_);
  // These come after the surface, so that the kept flags and curves overwrite whatever its
  // substitution set in the arcs.
  for (Contour const& kept : contours_) {
    for (Arc const& arc : kept.arcs) {
      arc.arc->pcurve_ = arc.pcurve;
      // Copied once more, so that later edits in the region leave the kept polygon intact for
      // another restore.
      arc.arc->polygon_ = arc.polygon.Copy();
      arc.arc->parameters_ = arc.parameters;
      arc.arc->adjusted_ = arc.adjusted;
      arc.arc->restsInPole_ = arc.restsInPole;
    }
  }
}

namespace {

/// "arc 2 of loop 0", counting the arcs that the working region inserted at poles.
std::string placeOf(Gk_ManiRegion const* region, Gk_Jordon const* arc) {
  if (!region) return "an arc";
  KVORDynamicArray<Gk_ContourHandle> const contours = region->getContourList();
  for (int loop = 0; loop < contours.size(); ++loop) {
    KVORDynamicArray<Gk_JordonHandle> const arcs = contours[loop]->getJordonList();
    for (int i = 0; i < arcs.size(); ++i) {
      if (arcs[i].get() == arc) {
        return "arc " + std::to_string(i) + " of loop " + std::to_string(loop);
      }
    }
  }
  return "an arc";
}

}  // namespace

void reportRefusal(Check const& rule, Gk_ManiRegion const* region, Gk_Jordon const* arc,
                   double const* distance) {
  std::string text = rule.brokenRule;
  if (arc) text += ": " + placeOf(region, arc);
  if (distance) {
    char figure[32];
    // Three significant digits: 0.012345 gives "0.0123", so a report may end in "arc 2 of loop 0
    // is 0.0123 off".
    std::snprintf(figure, sizeof figure, "%.3g", *distance);
    text += (arc ? " is " : ": ") + std::string(figure) + " off";
  }
  Gk_ErrMgr::checkAbort();
  Gk_ErrMgr::doAssert(rule.source, rule.number, text.c_str());
}

}  // namespace norbel
