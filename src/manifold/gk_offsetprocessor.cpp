#include <norbel/manifold/gk_offsetprocessor.h>
#include <norbel/manifold/gk_splineconvertor.h>
#include <norbel/surfaces/gk_surfacetype.h>

#include <algorithm>
#include <vector>

#include "manifold/net_miss.h"
#include "manifold/refusal.h"

// A flattened surface has the points of the offset at the same parameters, and so the same Su × Sv.
// The face keeps its normal under the sense that it had, whatever the flattened surface's own flag.

namespace {

/// Records the kind of the surface at the bottom of a chain of offsets.
struct InnermostKind final : Gk_SurfaceType3Callback {
  using Gk_SurfaceType3Callback::doCallback;
  void doCallback(Gk_OffsetSurface3Def const& offset, bool) override {
    if (offset.ReferenceSurface()) offset.ReferenceSurface()->traverse(this);
  }
};

/// Whether the offset flattens to a kind whose net has other parameters than the surface.
bool isOfRoundKind(Gk_OffsetSurface3 const& offset) {
  InnermostKind kind;
  offset.traverse(&kind);
  return kind == Gk_SurfaceType3::kCone || kind == Gk_SurfaceType3::kTorus ||
         kind == Gk_SurfaceType3::kEllipsoid;
}

/// The parameters of the start and the middle of each arc, in any period.
std::vector<KVORPoint2D> boundaryParameters(Gk_Region const& region, Gk_BaseSurface3 const& on) {
  std::vector<KVORPoint2D> parameters;
  for (Gk_JordonHandle const& arc : region.getJordons()) {
    if (!arc->isDefined()) continue;
    parameters.push_back(on.invert(arc->tail().pos()));
    parameters.push_back(on.invert(arc->mid().pos()));
  }
  return parameters;
}

}  // namespace

Gk_SplineProcessorHandle Gk_OffsetProcessor::convertToBSpline(double tolerance) {
  if (!region_) return {};
  Gk_OffsetSurface3Handle const offset = new Gk_OffsetSurface3(definition_);
  if (isOfRoundKind(*offset)) return convertAsItsKind(*offset, tolerance);

  if (!sampleOn(offset, tolerance)) return {};
  Gk_SurfApproxInfoHandle record;
  KVORBSplineNetDef3D const net = approximate(*offset, tolerance, &record);
  // A fit that cannot meet the tolerance leaves no net, and a record of how far it got.
  if (net.isEmpty() && record) return refuse(norbel::kNetMissesSurface, nullptr, record->tolerance);
  bool const keepsParameters =
      !record || record->getPCurveState() == Gk_SurfApproxInfo::kPCurvesValid;
  // A fit meets the offset only where it samples it: bound its miss everywhere inside the face.
  double const allowed = std::max(tolerance, Gk_Def::FuzzPos);
  if (keepsParameters && !net.isEmpty()) {
    double const miss = norbel::netMissBound(net, *offset, span_, allowed);
    if (miss > allowed) return refuse(norbel::kNetMissesSurface, nullptr, miss);
  }
  return adopt(net, tolerance, keepsParameters ? Polygons::kRemapped : Polygons::kResampled);
}

// No polygons are filled on the offset: it knows no poles, and would report sound loops as torn.
// Flattening only needs to know on which side of an apex the face lies.
Gk_SplineProcessorHandle Gk_OffsetProcessor::convertAsItsKind(Gk_OffsetSurface3 const& offset,
                                                              double tolerance) {
  std::vector<KVORPoint2D> const boundary = boundaryParameters(*region_, offset);
  Gk_Span whereabouts;
  for (KVORPoint2D const& uv : boundary) whereabouts.extend(uv);

  Gk_ApproxInfo const request(tolerance);
  Gk_BaseSurface3Handle const flattened = offset.flatten(whereabouts, &request, nullptr);
  auto const isFaithfulAt = [&](KVORPoint2D const& uv) {
    return flattened->eval(uv).DistanceTo(offset.eval(uv)) <= std::max(tolerance, Gk_Def::FuzzPos);
  };
  if (!flattened || !std::ranges::all_of(boundary, isFaithfulAt)) return {};

  Gk_RegionCallback callback(region_->getSpan(), tolerance);
  callback.setMap(map_);
  callback.setSense(sense_ == static_cast<Gk_Surface3 const&>(*flattened).isForward());
  flattened->traverse(&callback);

  Gk_RegionProcessorHandle const keptUntilReturn = region_->setProcessor(callback.getResult());
  return callback.getResult()->convertToBSpline(tolerance);
}
