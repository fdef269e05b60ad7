#include <norbel/base/gk_errmgr.h>
#include <norbel/curves/KVORBSCurve.h>
#include <norbel/manifold/gk_manijordon.h>
#include <norbel/manifold/gk_maniregion.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "PrivateInterfaces/clamped_knots.h"
#include "manifold/sampling.h"

namespace {

using norbel::kCubic;

constexpr int kLeastSamples = 3;

/// Two ends and their tangent slots.
constexpr int kLeastEntries = 4;

bool isSlot(KVORPolygonWeight2D const& polygon, int i) { return i == 1 || i == polygon.size() - 2; }

template <class Visit>
void forEachPoint(KVORPolygonWeight2D& polygon, Visit visit) {
  for (int i = 0; i < polygon.size(); ++i) {
    if (!isSlot(polygon, i)) visit(polygon[i]);
  }
}

/// A pole is inverted to anywhere on its segment; the next sample tells where the arc meets it.
void settleOn(Gk_SurfacePole const* pole, KVORWeightPoint2D& end, KVORWeightPoint2D const& inner) {
  if (!pole) return;
  int const along = pole->runsAlongU() ? 0 : 1;
  end[along] = inner[along];
}

/// A curve that was rebuilt before is sampled at its knots, and so comes back as it is.
int sampleCountFor(KVORBSplineDef2D const& spline) {
  int const breaks = spline.knots().breakCount();
  return spline.degree() <= kCubic ? std::max(norbel::kSamplesPerArc, breaks)
                                   : (spline.degree() - 2) * breaks + 2;
}

/// Widens `range` by the values that c0 + c1·s + c2·s²/2 + c3·s³/6 has where it turns, for |s| up
/// to `reach`. The rounding noise on a line of constant parameter widens nothing.
void extendByTurns(Gk_Domain& range, double c0, double c1, double c2, double c3, double reach) {
  double const discriminant = c2 * c2 - 2.0 * c1 * c3;
  if (discriminant < 0.0) return;
  double const q = -(c2 + std::copysign(std::sqrt(discriminant), c2));
  if (q == 0.0) return;

  for (double const s : {2.0 * c1 / q, c3 == 0.0 ? 0.0 : q / c3}) {
    if (std::abs(s) > reach) continue;
    double const value = c0 + s * (c1 + s * (c2 / 2.0 + s * c3 / 6.0));
    if (std::abs(value - range.stick(value)) > Gk_Def::FuzzReal) range.extend(value);
  }
}

void extendByExtremes(Gk_Span& span, KVORBSplineDef2D const& cubic) {
  Gk_Partition const& knots = cubic.knots();
  for (int i = 1; i < knots.breakCount(); ++i) {
    double const reach = 0.5 * (knots.value(i) - knots.value(i - 1));
    std::array<KVORWeightPoint2D, kCubic + 1> d;
    cubic.evalDeriv(knots.value(i - 1) + reach, d);
    extendByTurns(span.uDomain, d[0][0], d[1][0], d[2][0], d[3][0], reach);
    extendByTurns(span.vDomain, d[0][1], d[1][1], d[2][1], d[3][1], reach);
  }
}

/// A domain would pass over a NaN, and the face would look sound.
KVORPoint2D infiniteIfNaN(KVORPoint2D const& uv) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  return std::isnan(uv[0] + uv[1]) ? KVORPoint2D(kInfinity, kInfinity) : uv;
}

}  // namespace

void Gk_ManiJordon::computeParPlgn(int sampleCount) {
  Gk_ErrMgr::checkAbort();
  restsInPole_ = startPole_ && startPole_ == endPole_ && staysAt(startPole_->point());
  Gk_ManiRegion const* const owner = region();
  if (isPoint()) {
    polygon_ = KVORPolygonWeight2D(kLeastEntries, {});
    resetAdjusted();
  } else if (owner && owner->arePCurvesValid() && pcurve_) {
    computeParPlgnFromPCurve();
  } else if (owner && surface_) {
    sampleOnSurface(std::max(sampleCount, kLeastSamples));
  }
}

void Gk_ManiJordon::sampleOnSurface(int sampleCount) {
  pcurve_ = nullptr;
  polygon_ = norbel::sampledPolygon(domain_, sampleCount,
                                    [this](double t) { return surface_->invert(curve_->eval(t)); });
  settleOn(startPole_, polygon_.front(), polygon_[2]);
  settleOn(endPole_, polygon_.back(), polygon_[polygon_.size() - 3]);
  unwrapFromMiddle();
  resetAdjusted();
}

// Denser samples meet a pole nearer to where the edge does. The points that bridge the pole to
// this arc move their end with it, so that the loop still closes.
void Gk_ManiJordon::resettleOnPoles() {
  if (polygon_.size() < kLeastEntries) return;
  auto const follow = [](Gk_ManiJordon* arc, Gk_ManiJordon*(Gk_ManiJordon::*step),
                         KVORPoint2D const& from, KVORPoint2D const& to) {
    for (Gk_ManiJordon* point = arc->*step; point && point != arc && point->isPoint();
         point = point->*step) {
      bool moved = false;
      forEachPoint(point->polygon_, [&](KVORWeightPoint2D& entry) {
        if (entry.GetCoords().DistanceTo(from) > Gk_Def::FuzzReal) return;
        entry = {to, 1.0, true};
        moved = true;
      });
      if (!moved) return;
      point->recomputePCurveFromPlgn();
    }
  };
  if (startPole_) {
    KVORPoint2D const before = polygon_.front().GetCoords();
    settleOn(startPole_, polygon_.front(), polygon_[2]);
    follow(this, &Gk_ManiJordon::prev_, before, polygon_.front().GetCoords());
  }
  if (endPole_) {
    KVORPoint2D const before = polygon_.back().GetCoords();
    settleOn(endPole_, polygon_.back(), polygon_[polygon_.size() - 3]);
    follow(this, &Gk_ManiJordon::next_, before, polygon_.back().GetCoords());
  }
}

// The ends are the likeliest to lie on a seam, where inversion may give either side.
void Gk_ManiJordon::unwrapFromMiddle() {
  Gk_ManiRegion const& owner = *region();
  if (!owner.isPeriodic()) return;

  int const middle = polygon_.size() / 2;
  for (int const step : {-1, 1}) {
    KVORPoint2D reached = polygon_[middle].GetCoords();
    for (int i = middle + step; i >= 0 && i < polygon_.size(); i += step) {
      if (isSlot(polygon_, i)) continue;
      reached = owner.periodicAdjust(reached, polygon_[i].GetCoords());
      polygon_[i] = {reached, 1.0, true};
    }
  }
}

void Gk_ManiJordon::computeParPlgnFromPCurve() {
  if (!pcurve_) return;
  int const count = sampleCountFor(pcurve_->bspline(domain_, 0.0, nullptr));
  polygon_ = norbel::sampledPolygon(domain_, count, [this](double t) { return pcurve_->eval(t); });
  resetAdjusted();
}

void Gk_ManiJordon::recomputePCurveFromPlgn() {
  Gk_ErrMgr::checkAbort();
  if (polygon_.size() < kLeastEntries) return;
  KVORBSplineDef2D const cubic = norbel::cubicThrough(polygon_, domain_);
  pcurve_ = cubic.isEmpty() ? nullptr
                            : KVORCurve2D::Create(new KVORBSCurve2D(KVORBSCurveDef2D(cubic)), {});
}

void Gk_ManiJordon::shiftParPlgn(KVORPoint2D const& offset) {
  forEachPoint(polygon_, [&](KVORWeightPoint2D& point) { point.Shift(offset); });
}

void Gk_ManiJordon::traverseAllParPoints() {
  if (Gk_ManiRegion* const owner = region()) {
    forEachPoint(polygon_, [owner](KVORWeightPoint2D& point) { owner->traverseParPoint(&point); });
  }
}

Gk_Span Gk_ManiJordon::computeSpan() {
  Gk_Span span;
  if (isPoint()) return span;
  forEachPoint(polygon_,
               [&](KVORWeightPoint2D const& p) { span.extend(infiniteIfNaN(p.GetCoords())); });
  KVORPolygonWeight2D rows = polygon_.Copy();
  extendByExtremes(span, norbel::cubicThrough(rows, domain_));
  return span;
}
