/*
 * Carries the steps that processors of different surface kinds share when they turn a face into a
 * spline. The region is put on the exact surface and its curves are fitted, which settles the
 * span; the net is built over that span; then the region is moved onto the net and its curves are
 * fitted again. The region's state is kept before the first change, put back by every refusal and
 * forgotten on success.
 */
#include <norbel/manifold/gk_maniregion.h>
#include <norbel/manifold/gk_regionprocessor.h>
#include <norbel/manifold/gk_splineprocessor.h>
#include <norbel/surfaces/gk_bssurface.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "manifold/net_breaks.h"
#include "manifold/refusal.h"

namespace {

/// Valid parameter curves give a sound span even on a surface that evaluates to NaN.
bool isFinite(KVORBSplineNetDef3D const& net) {
  for (KVORPolygonWeight3D const& row : net.controlNet()) {
    for (KVORWeightPoint3D const& point : row) {
      // One sum tests all four values: a NaN or an infinity among them carries through, and
      // opposite infinities give NaN.
      if (!std::isfinite(point[0] + point[1] + point[2] + point.GetWeight())) return false;
    }
  }
  return true;
}

}  // namespace

// By default a point keeps its parameters, so remapping the polygons changes nothing.
void Gk_RegionProcessor::traverseParPoint(KVORWeightPoint2D*) {}

void Gk_TypedRegionProcessor::install(Gk_BaseSurface3Handle const& surface) const {
  if (region_) region_->substituteSurface(Gk_Surface3::Create(surface, sense_, map_));
}

void Gk_TypedRegionProcessor::keepRegion() const {
  if (region_) region_->keepState();
}

void Gk_TypedRegionProcessor::forgetRegion() const {
  if (region_) region_->forgetState();
}

// The curves are fitted on the exact surface first, so that the net is built over all that they
// cover once fitted.
bool Gk_TypedRegionProcessor::sampleOn(Gk_BaseSurface3Handle const& exact, double tolerance) {
  // Must precede the installation, which already replaces the region's surface.
  keepRegion();
  install(exact);
  if (region_) {
    region_->computeAllParPlgn();
    region_->computeAllPCurveFromPlgn();
    // On failure the refusal has already been reported and the region put back, so the caller just
    // returns.
    if (!fitsEdges(tolerance)) return false;
    region_->span_ = region_->computeSpan();
  }
  span_ = regionSpan();
  return true;
}

Gk_Span Gk_TypedRegionProcessor::regionSpan() const {
  Gk_Span span = region_ ? region_->getSpan() : Gk_Span();
  // The region's span is in the face's parameters and the net needs the surface's own. If the map
  // doubles u, a face from 0 to 10 asks for a net from 0 to 5.
  span.apply(map_.inverse());
  return span;
}

bool Gk_TypedRegionProcessor::hasLength(Gk_Domain const& domain) {
  // Infinite and NaN lengths fail as well as those too short for a knot interval.
  return std::isfinite(domain.length()) && domain.length() > Gk_Def::FuzzKnot;
}

KVORBSplineNetDef3D Gk_TypedRegionProcessor::approximate(Gk_BaseSurface3 const& exact,
                                                         double tolerance,
                                                         Gk_SurfApproxInfoHandle* record) const {
  // The empty net is not reported here: adoption tests the area before the net, and so names the
  // true cause.
  if (!spanHasArea()) return {};
  Gk_ApproxInfo const request(tolerance);
  return exact.bspline(span_, &request, record);
}

Gk_SplineProcessorHandle Gk_TypedRegionProcessor::adopt(KVORBSplineNetDef3D const& net,
                                                        double tolerance, Polygons polygons) {
  if (!std::isfinite(tolerance)) return refuse(norbel::kToleranceNotFinite);
  if (!spanHasArea()) return refuse(norbel::kNoArea);
  if (net.isEmpty() || !isFinite(net)) return refuse(norbel::kNoFiniteNet);
  Gk_SplineProcessorHandle result = new Gk_SplineProcessor(net, map_, sense_);
  // Without a region there are no curves to rebuild, and the new processor is the whole result.
  if (!region_) return result;

  region_->setPCurvesValid(false);  // Until all are rebuilt, which an abort may prevent.
  install(new Gk_BSSurface3(net));
  if (polygons == Polygons::kResampled) {
    region_->computeAllParPlgn();
  } else {
    // The old processor is still attached at this point, and it is the one that translates the
    // points. Attaching the new one earlier would lose that translation.
    region_->traverseAllParPoints();
  }
  region_->computeAllPCurveFromPlgn();
  if (!fitsEdges(tolerance, &net)) return {};

  // The region's handle may be the last one on this processor, which is still running.
  Gk_RegionProcessorHandle const keptUntilReturn = region_->setProcessor(result);
  // Only now is the conversion final; until here a refusal could still restore the face.
  region_->forgetState();
  return result;
}

bool Gk_TypedRegionProcessor::fitsEdges(double tolerance, KVORBSplineNetDef3D const* net) {
  if (!region_) return true;
  if (!std::isfinite(tolerance)) {
    refuse(norbel::kToleranceNotFinite);
    return false;
  }
  std::optional<Gk_Span> bounds;
  std::optional<norbel::NetBreaks> breaks;
  if (net) {
    // The net's span and breaks are brought into the face's parameters, in which the curves are
    // fitted.
    bounds = net->span();
    bounds->apply(map_);
    breaks = norbel::netBreaksOf(*net, map_);
  }
  double distance = 0.0;
  Gk_ManiJordon const* const misfit = region_->fitAllPCurves(tolerance, bounds ? &*bounds : nullptr,
                                                             breaks ? &*breaks : nullptr, distance);
  if (!misfit) return true;
  // The order matters: a distance that is not finite says nothing about the tolerance, and a
  // tolerance finer than positions can be told apart is blamed before the curve is.
  norbel::Check const& rule = !std::isfinite(distance)      ? norbel::kCurveNotFinite
                              : tolerance < Gk_Def::FuzzPos ? norbel::kBelowPositionTolerance
                                                            : norbel::kCurveMissesEdge;
  refuse(rule, misfit, distance);
  return false;
}

Gk_SplineProcessorHandle Gk_TypedRegionProcessor::refuse(norbel::Check const& rule) {
  // The region is put back first, so the report describes the restored face.
  putBack();
  norbel::reportRefusal(rule, region_);
  return {};
}

Gk_SplineProcessorHandle Gk_TypedRegionProcessor::refuse(norbel::Check const& rule,
                                                         Gk_Jordon const* arc, double distance) {
  putBack();
  norbel::reportRefusal(rule, region_, arc, &distance);
  return {};
}

// The region may hold the last reference to this processor, and give it up.
void Gk_TypedRegionProcessor::putBack() {
  if (!region_) return;
  Gk_RegionProcessorHandle const keptUntilReturn(this);
  region_->restoreState();
}
