#include <norbel/manifold/gk_manijordon.h>
#include <norbel/manifold/gk_maniregion.h>

#include <cmath>
#include <numbers>

#include "PrivateInterfaces/check.h"
#include "manifold/periods.h"

// An inversion gives each point in an arbitrary period, and each pole at an arbitrary place of its
// segment. Here the polygons of a ring are joined again, by whole periods alone: any other shift
// would take an arc off its edge.
namespace {

constexpr norbel::Check kLoopIsTorn{"gk_maniregion", 245,
                                    "a loop does not close in the parameter plane"};

KVORPoint2D periodsIn(KVORPoint2D const& gap, Gk_ManiRegion const* region) {
  if (!region) return {};
  KVORPoint2D const& halfPeriods = region->halfPeriods();
  return {norbel::wholePeriods(gap[0], halfPeriods[0]),
          norbel::wholePeriods(gap[1], halfPeriods[1])};
}

/// +1 or −1: the way along the pole's segment that has the face on its left. `arrival` is the
/// polygon of an arc that ends there, and so comes from the side of the face.
double headingAlong(Gk_SurfacePole const& pole, KVORPolygonWeight2D const& arrival,
                    Gk_Surface3 const& surface) {
  KVORPoint2D const intoFace = arrival[arrival.size() - 3].GetCoords() - arrival.back().GetCoords();
  bool const leftWhenAscending = pole.runsAlongU() ? intoFace[1] > 0.0 : intoFace[0] < 0.0;
  bool const seenFromNormal = surface.isForward() == surface.getBase()->IsRightHandedUV();
  return leftWhenAscending == seenFromNormal ? 1.0 : -1.0;
}

/// The whole periods that make `length` that of a pole arc: more than nothing, at most one period.
double periodsToFirstTurn(double length, double period) {
  return period * (std::floor((Gk_Def::FuzzSnap - length) / period) + 1.0);
}

/// Whether the surface stands still along a step from `uv`. It is probed where no whole number of
/// periods would bring it back.
bool collapses(Gk_Surface3 const& surface, KVORPoint2D const& uv, KVORPoint2D const& step) {
  KVORPoint2D const partWay = uv + std::numbers::inv_pi * step;
  return surface.eval(partWay).IsWithinTolerance(surface.eval(uv), Gk_Def::FuzzPos);
}

}  // namespace

bool Gk_ManiJordon::adjustForPeriodicity() {
  Gk_ManiJordon* arc = this;
  while (arc && arc->next_ && arc->prev_) {
    if (arc->isPoint()) {
      arc->bridgeNeighbours();
      break;
    }
    arc = arc->meetNeighbours();
  }
  return adjusted_;
}

Gk_ManiJordon* Gk_ManiJordon::meetNeighbours() {
  if (adjusted_) return nullptr;
  adjusted_ = true;
  if (next_ == this) return nullptr;

  if (next_->adjusted_) {
    KVORPoint2D const gap = next_->getParStart() - getParEnd();
    if (prev_->adjusted_ && prev_ != next_) {
      // A loop that winds round the surface closes on it with a gap of whole periods, however
      // many turns it takes.
      KVORPoint2D const apart = prev_->getParEnd() - getParStart() - gap;
      norbel::require((apart - periodsIn(apart, region())).Length() < Gk_Def::FuzzSnap,
                      kLoopIsTorn);
    }
    shiftParPlgn(periodsIn(gap, region()));
    return prev_->adjusted_ ? nullptr : prev_;
  }
  if (!prev_->adjusted_) return nullptr;
  shiftParPlgn(periodsIn(prev_->getParEnd() - getParStart(), region()));
  return next_;
}

void Gk_ManiJordon::resumeAfter(Gk_ManiJordon const& before) {
  if (!region() || !surface_ || polygon_.empty() || before.polygon_.empty()) return;
  KVORPoint2D const gap = before.getParEnd() - getParStart();
  KVORPoint2D offset = periodsIn(gap, region());

  if (Gk_SurfacePole const* const pole = before.endPole_) {
    int const along = pole->runsAlongU() ? 0 : 1;
    if (double const period = 2.0 * region()->halfPeriods()[along]; period > 0.0) {
      double const heading = headingAlong(*pole, before.polygon_, *surface_);
      offset[along] = heading * periodsToFirstTurn(-heading * gap[along], period);
    }
  } else if (pcurve_ && before.pcurve_ && collapses(*surface_, getParStart(), gap)) {
    return;  // A pole that the surface does not report: only the converter knows the way across.
  }
  shiftParPlgn(offset);
}

// Of several points in a row only one crosses the gap, so that the loop still closes: the first
// that is long enough to carry a parameter curve.
void Gk_ManiJordon::bridgeNeighbours() {
  Gk_ManiJordon const* before = prev_;
  while (before && before != this && before->isPoint()) before = before->prev_;
  if (before == this) return restAtOwnPoint();
  Gk_ManiJordon const* after = next_;
  while (after && after != this && after->isPoint()) after = after->next_;
  if (!before || !after || !before->adjusted_ || !after->adjusted_ || polygon_.empty()) return;

  KVORPoint2D from = before->getParEnd();
  for (Gk_ManiJordon* arc = before->next_; arc && arc != after; arc = arc->next_) {
    KVORPoint2D const to = arc->domain_.isDegenerate() ? from : after->getParStart();
    arc->bridge(from, to);
    from = to;
  }
}

void Gk_ManiJordon::restAtOwnPoint() {
  if (!surface_ || polygon_.empty()) return;
  KVORPoint2D const uv = surface_->invert(start_);
  bridge(uv, uv);
}

void Gk_ManiJordon::bridge(KVORPoint2D const& from, KVORPoint2D const& to) {
  if (polygon_.empty()) return;
  polygon_ = {{from, 1.0, true}, {}, {}, {to, 1.0, true}};
  parameters_.clear();
  adjusted_ = true;
}
