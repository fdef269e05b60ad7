#include <norbel/manifold/gk_maniregion.h>
#include <norbel/manifold/gk_regionprocessor.h>
#include <norbel/manifold/gk_splineprocessor.h>
#include <norbel/surfaces/gk_bssurface.h>

#include <cmath>

void Gk_RegionProcessor::traverseParPoint(KVORWeightPoint2D*) {}

void Gk_TypedRegionProcessor::install(Gk_BaseSurface3Handle const& surface) const {
  if (region_) region_->substituteSurface(Gk_Surface3::Create(surface, sense_, map_));
}

void Gk_TypedRegionProcessor::sampleOn(Gk_BaseSurface3Handle const& exact) {
  install(exact);
  if (region_) region_->computeAllParPlgn();
  span_ = regionSpan();
}

Gk_Span Gk_TypedRegionProcessor::regionSpan() const {
  Gk_Span span = region_ ? region_->getSpan() : Gk_Span();
  span.apply(map_.inverse());
  return span;
}

bool Gk_TypedRegionProcessor::hasLength(Gk_Domain const& domain) {
  return std::isfinite(domain.length()) && domain.length() > Gk_Def::FuzzKnot;
}

KVORBSplineNetDef3D Gk_TypedRegionProcessor::approximate(Gk_BaseSurface3 const& exact,
                                                         double tolerance,
                                                         Gk_SurfApproxInfoHandle* record) const {
  if (!spanHasArea()) return {};
  Gk_ApproxInfo const request(tolerance);
  return exact.bspline(span_, &request, record);
}

Gk_SplineProcessorHandle Gk_TypedRegionProcessor::adopt(KVORBSplineNetDef3D const& net,
                                                        Polygons polygons) {
  if (net.isEmpty()) return {};
  Gk_SplineProcessorHandle result = new Gk_SplineProcessor(net, map_, sense_);
  if (!region_) return result;

  install(new Gk_BSSurface3(net));
  if (polygons == Polygons::kResampled) {
    region_->setPCurvesValid(false);
    region_->computeAllParPlgn();
  } else {
    region_->traverseAllParPoints();
  }
  region_->computeAllPCurveFromPlgn();

  Gk_RegionProcessorHandle const keptUntilReturn = region_->setProcessor(result);
  return result;
}
