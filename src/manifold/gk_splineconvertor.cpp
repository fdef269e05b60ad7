/*
 * Turns a region's face into a B-spline one by letting its surface name its own kind: the
 * traversal calls one doCallback overload, which builds the matching processor, and that processor
 * does the conversion. A surface of no listed kind is first replaced by a B-spline approximation.
 * The region's state is kept before the conversion changes it and put back when no result comes
 * out, so these steps depend on their order.
 */
#include <norbel/manifold/gk_coneprocessor.h>
#include <norbel/manifold/gk_offsetprocessor.h>
#include <norbel/manifold/gk_planeprocessor.h>
#include <norbel/manifold/gk_sphereprocessor.h>
#include <norbel/manifold/gk_splineconvertor.h>
#include <norbel/manifold/gk_spunprocessor.h>
#include <norbel/manifold/gk_sweepprocessor.h>
#include <norbel/manifold/gk_torusprocessor.h>
#include <norbel/surfaces/gk_bssurface.h>

#include <cmath>

#include "manifold/loop_checks.h"
#include "manifold/refusal.h"

// Whatever gives up without saying why, the region is put back and the face refused.
Gk_SplineProcessorHandle Gk_SplineConvertor::fetchSplineProcessor(double tolerance) {
  if (!region_) return {};
  // A NaN would pass through std::max in the loop checks and make every gap compare as too wide,
  // and an infinite tolerance would accept any finite gap.
  if (!std::isfinite(tolerance)) {
    norbel::reportRefusal(norbel::kToleranceNotFinite, region_);
    return {};
  }
  // The loop checks have already reported the arc at fault, so nothing is reported here.
  if (!norbel::loopsAreSound(*region_, tolerance)) return {};
  Gk_RegionCallback callback(region_->getSpan(), tolerance);
  if (region_->getSurface()) region_->getSurface()->traverse(&callback);
  Gk_RegionProcessorHandle const& processor = callback.getResult();
  if (!processor) {
    norbel::reportRefusal(norbel::kNoProcessor, region_);
    return {};
  }

  region_->keepState(/*fresh=*/true);
  region_->setProcessor(processor);
  if (Gk_SurfApproxInfoHandle const& record = callback.getRecord();
      record && record->getPCurveState() != Gk_SurfApproxInfo::kPCurvesValid) {
    region_->setPCurvesValid(false);
  }
  // The processor was built on the approximating net, so the region must hold that same net before
  // the conversion works on its arcs.
  if (callback.getApproximation()) region_->substituteSurface(callback.getApproximation());
  Gk_SplineProcessorHandle result = processor->convertToBSpline(tolerance);
  if (!result && region_->restoreState()) norbel::reportRefusal(norbel::kNotConverted, region_);
  region_->forgetState();
  return result;
}

Gk_RegionCallback::Gk_RegionCallback(Gk_Span const& span, double tolerance)
    : Gk_SurfaceCallback3(tolerance) {
  span_ = span;
}

template <class Processor, class Definition>
void Gk_RegionCallback::make(Definition const& definition, bool sense) {
  // Two reversals cancel: false with false gives true, false with true stays false.
  sense_ = sense_ == sense;
  result_ = new Processor(definition, map_, sense_);
}

// Planes, quadrics and tori get exact rational nets, and a B-spline face is taken as it is: their
// nets need no check against the surface. Spun, swept and offset surfaces are approximated where
// their profile or their offset is, and their processors bound the net's miss inside the face.
void Gk_RegionCallback::doCallback(Gk_Plane3Def const& plane, bool sense) {
  make<Gk_PlaneProcessor>(plane, sense);
}

void Gk_RegionCallback::doCallback(Gk_BSSurface3Def const& net, bool sense) {
  // An empty net leaves the result unset, which fetchSplineProcessor reports as kNoProcessor.
  if (!net.isEmpty()) make<Gk_SplineProcessor>(net, sense);
}

void Gk_RegionCallback::doCallback(Gk_Ellipsoid3Def const& ellipsoid, bool sense) {
  make<Gk_SphereProcessor>(ellipsoid, sense);
}

void Gk_RegionCallback::doCallback(Gk_Cone3Def const& cone, bool sense) {
  make<Gk_ConeProcessor>(cone, sense);
}

void Gk_RegionCallback::doCallback(Gk_Torus3Def const& torus, bool sense) {
  make<Gk_TorusProcessor>(torus, sense);
}

void Gk_RegionCallback::doCallback(Gk_SpunSurface3Def const& spun, bool sense) {
  make<Gk_SpunProcessor>(spun, sense);
}

void Gk_RegionCallback::doCallback(Gk_SweptSurface3Def const& swept, bool sense) {
  make<Gk_SweepProcessor>(swept, sense);
}

void Gk_RegionCallback::doCallback(Gk_OffsetSurface3Def const& offset, bool sense) {
  make<Gk_OffsetProcessor>(offset, sense);
}

void Gk_RegionCallback::doDefaultCallback(Gk_BaseSurface3 const* surface) {
  if (!surface) return;
  Gk_Span span = span_;
  // The span is in the region's parameters, while the surface is approximated in its own.
  span.apply(map_.inverse());
  Gk_ApproxInfo const request(tolerance_);
  Gk_BSSurface3Def const net = surface->bspline(span, &request, &record_);
  if (net.isEmpty()) return;

  // Passing true leaves sense_ as it was, so the processor and the surface created next share one
  // sense and one map.
  make<Gk_SplineProcessor>(net, true);
  approximation_ = Gk_Surface3::Create(new Gk_BSSurface3(net), sense_, map_);
}
