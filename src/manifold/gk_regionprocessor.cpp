#include <norbel/manifold/gk_maniregion.h>
#include <norbel/manifold/gk_regionprocessor.h>
#include <norbel/manifold/gk_splineprocessor.h>
#include <norbel/surfaces/gk_bssurface.h>

#include <cmath>

namespace {

/// Valid parameter curves give a sound span even on a surface that evaluates to NaN.
bool isFinite(KVORBSplineNetDef3D const& net) {
  for (KVORPolygonWeight3D const& row : net.controlNet()) {
    for (KVORWeightPoint3D const& point : row) {
      if (!std::isfinite(point[0] + point[1] + point[2] + point.GetWeight())) return false;
    }
  }
  return true;
}

}  // namespace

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
  if (net.isEmpty() || !isFinite(net)) return {};
  Gk_SplineProcessorHandle result = new Gk_SplineProcessor(net, map_, sense_);
  if (!region_) return result;

  region_->setPCurvesValid(false);  // Until all are rebuilt, which an abort may prevent.
  install(new Gk_BSSurface3(net));
  if (polygons == Polygons::kResampled) {
    region_->computeAllParPlgn();
  } else {
    region_->traverseAllParPoints();
  }
  region_->computeAllPCurveFromPlgn();

  Gk_RegionProcessorHandle const keptUntilReturn = region_->setProcessor(result);
  return result;
}
