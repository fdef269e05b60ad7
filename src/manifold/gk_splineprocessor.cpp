#include <norbel/manifold/gk_maniregion.h>
#include <norbel/manifold/gk_splineprocessor.h>
#include <norbel/nets/KVORBSplineNetPoint3D.h>
#include <norbel/surfaces/gk_bssurface.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "PrivateInterfaces/check.h"
#include "PrivateInterfaces/closure.h"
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

/// Whether the net closes on itself in u (0) or in v (1): whether its first and last rows, or the
/// two ends of every row, are one within the closure tolerance of all its control points.
bool closesOnItself(KVORBSplineNetDef3D const& net, int direction) {
  KVORPolygonNetWeight3D const& rows = net.controlNet();
  double const tol = norbel::extentOf(rows).closureTolerance();
  if (direction == 0) return norbel::endsMeet(rows, tol);
  return !rows.empty() && std::ranges::all_of(rows, [tol](KVORPolygonWeight3D const& row) {
    return norbel::endsMeet(row, tol);
  });
}

/// Whether an arc runs across the seam of the net's direction `direction`, whose domain is
/// `domain`: where inversion gives the other end of the domain, two neighbouring samples lie more
/// than half of it apart; where it follows the net beyond its end, a sample lies outside it. A
/// sample on the seam lies at both ends: it is taken at the one nearer the sample before it, and
/// passed over where none is before it.
bool runsAcross(Gk_ManiRegion const& region, Gk_BiLinMap const& toRegion, int direction,
                Gk_Domain const& domain) {
  double const half = 0.5 * domain.length();
  for (Gk_ContourHandle const& contour : region.getContourList()) {
    for (Gk_JordonHandle const& arc : contour->getJordonList()) {
      if (!arc->isDefined()) continue;
      KVORPolygonWeight2D const& polygon = static_cast<Gk_ManiJordon const&>(*arc).getParPlgn();
      double before = std::numeric_limits<double>::quiet_NaN();
      for (int i = 0; i < polygon.size(); ++i) {
        if (i == 1 || i == polygon.size() - 2) continue;
        double at = toRegion.invert(polygon[i].GetCoords())[direction];
        if (!std::isfinite(at)) continue;  // A place that is not known says nothing of the seam.
        if (!domain.isContained(at)) return true;
        if (domain.isBoundary(at)) {
          if (!std::isfinite(before)) continue;
          at = before - domain.low() < domain.high() - before ? domain.low() : domain.high();
        }
        if (std::abs(at - before) > half) return true;
        before = at;
      }
    }
  }
  return false;
}

/// Flags periodic each direction of `net` that closes on itself without a period and whose seam an
/// arc of the region crosses: its parameter curve then runs on across the seam, as on a periodic
/// net, where no continuous one exists inside the domain. Whether it flagged any.
bool wrapAcrossSeams(KVORBSplineNetDef3D& net, Gk_ManiRegion const& region,
                     Gk_BiLinMap const& toRegion) {
  Gk_Span const span = net.span();
  // Most edges stay inside; whether the net closes asks for all of its control points.
  bool const u =
      !net.isUPeriodic() && runsAcross(region, toRegion, 0, span.uDomain) && closesOnItself(net, 0);
  bool const v =
      !net.isVPeriodic() && runsAcross(region, toRegion, 1, span.vDomain) && closesOnItself(net, 1);
  if (u) net.setPeriodicFlag(true);
  if (v) net.setVPeriodicFlag(true);
  return u || v;
}

}  // namespace

Gk_SplineProcessorHandle Gk_SplineProcessor::convertToBSpline(double tolerance) {
  keepRegion();
  if (region_) {
    region_->computeAllPCurves();
    if (wrapAcrossSeams(net_, *region_, map_)) {
      install(new Gk_BSSurface3(net_));
      region_->setPCurvesValid(false);
      region_->computeAllPCurves();
    }
  }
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
