#include <norbel/manifold/gk_maniregion.h>
#include <norbel/manifold/gk_splineprocessor.h>
#include <norbel/nets/KVORBSplineNetPoint3D.h>
#include <norbel/surfaces/gk_bssurface.h>

#include "PrivateInterfaces/check.h"
#include "manifold/sampling.h"

namespace {

constexpr norbel::Check kMovedAway{"gk_splineprocessor", 144,
                                   "a correction moved the net away from the arc"};

/// In model units. An arc that is farther away is taken not to belong to that place of the net.
constexpr double kStickingReach = 0.1;

void pullOnto(Gk_BSSurface3& surface, KVORPoint2D const& uv, KVORPoint3D const& point) {
  double const before = surface.eval(uv).DistanceTo(point);
  if (!(before < kStickingReach)) return;
  surface.snapToPoint(point, uv);
  norbel::require(surface.eval(uv).DistanceTo(point) <= before + Gk_Def::FuzzPos, kMovedAway);
}

/// What to keep of one direction of a net: of a periodic one, also what lies across the seam.
Gk_Domain rangeToKeep(Gk_Domain const& used, Gk_Domain const& domain, bool periodic) {
  return periodic ? used : used.intersection(domain);
}

/// A piece has at most one period, so a direction in which the arcs need more stays periodic.
KVORBSplineNetDef3D pieceOf(KVORBSplineNetPoint3D const& net, Gk_Span const& range) {
  KVORPoint2D const excess = range.getExtents() - net.span().getExtents();
  KVORBSplineNetPoint3D piece =
      excess[1] > Gk_Def::FuzzKnot ? net.Copy() : net.vSubset(range.vDomain);
  return excess[0] > Gk_Def::FuzzKnot ? piece : piece.uSubset(range.uDomain);
}

}  // namespace

Gk_SplineProcessorHandle Gk_SplineProcessor::convertToBSpline(double tolerance) {
  keepRegion();
  if (region_) region_->computeAllPCurves();
  if (!fitsEdges(tolerance, &net_)) return {};
  forgetRegion();
  return new Gk_SplineProcessor(net_, map_, sense_);
}

int Gk_SplineProcessor::stick(int sampleCount) {
  if (!region_) return 1;
  Gk_BSSurface3Handle const surface = new Gk_BSSurface3(net_);
  install(surface);
  if (sampleCount < 1) return 1;

  for (Gk_JordonHandle const& arc : region_->getJordons()) {
    auto const pull = [&](int i) {
      Gk_Frame frame = arc->frame(norbel::sampleParameter(arc->domain(), i, sampleCount));
      pullOnto(*surface, map_.invert(frame.surfParam()), frame.pos());
    };
    // Each correction disturbs the earlier ones, so the ends, where faces meet, come last.
    for (int i = sampleCount / 2; i >= 0; --i) {
      pull(sampleCount - 1 - i);
      pull(i);
    }
  }
  return 1;
}

int Gk_SplineProcessor::subset() {
  if (!region_) return 1;
  install(new Gk_BSSurface3(net_));
  region_->computeAllParPlgn();
  span_ = regionSpan();

  Gk_Span const whole = net_.span();
  span_ = {rangeToKeep(span_.uDomain, whole.uDomain, net_.isUPeriodic()),
           rangeToKeep(span_.vDomain, whole.vDomain, net_.isVPeriodic())};
  if (spanHasArea()) {
    net_ = pieceOf(net_, span_);
    install(new Gk_BSSurface3(net_));
  }
  region_->computeAllPCurveFromPlgn();
  return 1;
}
