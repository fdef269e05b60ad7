#include <norbel/base/gk_errmgr.h>
#include <norbel/base/small_array.h>
#include <norbel/curves/KVORBSCurve.h>
#include <norbel/manifold/gk_manicontour.h>
#include <norbel/manifold/gk_manijordon.h>
#include <norbel/manifold/gk_maniregion.h>
#include <norbel/surfaces/gk_bssurface.h>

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

/// How fast the surface parameters run along the edge at t, where it meets the surface at `uv`: its
/// tangent resolved on the surface's first derivatives there. Zero where these span no plane, as at
/// a pole, or where the rate is not a number.
KVORPoint2D parameterRate(Gk_Surface3 const& surface, KVORCurve3D const& edge, double t,
                          KVORPoint2D const& uv) {
  norbel::CurveDerivatives<3> tangent(2);
  edge.eval(t, &tangent);
  Gk_Flat3 flat(2);
  surface.eval(uv, &flat);
  KVORPoint3D const su = flat.elem(1, 0), sv = flat.elem(0, 1), along = tangent[1];
  double const uu = su * su, uv2 = su * sv, vv = sv * sv;
  double const det = uu * vv - uv2 * uv2;
  if (!(std::min(uu, vv) > 1e-16 * std::max(uu, vv)) || !(det > 1e-12 * uu * vv)) return {0, 0};
  double const p = su * along, q = sv * along;
  KVORPoint2D const rate((vv * p - uv2 * q) / det, (uu * q - uv2 * p) / det);
  return std::isfinite(rate[0] + rate[1]) ? rate : KVORPoint2D(0.0, 0.0);
}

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

/// The parameters at which to sample a curve: a cubic with enough knots at its knots, twice at a
/// corner, so that a curve that was rebuilt before comes back as it is; others at equal steps, as
/// many as their knots ask.
std::vector<double> sampleParametersFor(KVORBSplineDef2D const& spline, Gk_Domain const& domain) {
  Gk_Partition const& knots = spline.knots();
  if (spline.degree() > kCubic) {
    return norbel::evenParameters(domain, (spline.degree() - 2) * knots.breakCount() + 2);
  }
  std::vector<double> parameters{domain.low()};
  for (int i = 0; i < knots.breakCount(); ++i) {
    double const t = knots.value(i);
    if (!(t - domain.low() > Gk_Def::FuzzKnot && domain.high() - t > Gk_Def::FuzzKnot)) continue;
    parameters.push_back(t);
    if (knots.multiplicity(i) >= spline.degree()) parameters.push_back(t);
  }
  parameters.push_back(domain.high());
  if (std::ssize(parameters) < norbel::kSamplesPerArc) {
    return norbel::evenParameters(domain, norbel::kSamplesPerArc);
  }
  return parameters;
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

/// How far a sample may reach from its neighbour on the surface, to first order, for each unit of
/// the chord between their points of the edge; and the part of the chord by which its distance
/// may exceed the chord's.
constexpr double kJumpRatio = 4.0;
constexpr double kJumpSlack = 0.5;

/// How far the step from `from` to `to` in the parameters goes on the surface, to first order.
double reachBetween(Gk_Surface3 const& surface, KVORPoint2D const& from, KVORPoint2D const& to) {
  Gk_Flat3 flat(2);
  surface.eval(from, &flat);
  KVORPoint2D const step = to - from;
  double const reach = (flat.elem(1, 0) * step[0] + flat.elem(0, 1) * step[1]).Length();
  return std::isfinite(reach) ? reach : 0.0;
}

/// The domain of the surface's net, in the surface's parameters; empty for other kinds.
Gk_Span netSpan(Gk_Surface3 const& surface) {
  auto const* const net = dynamic_cast<Gk_BSSurface3 const*>(surface.getBase().get());
  if (!net) return {};
  Gk_Span span = net->span();
  span.apply(surface.getMap());
  return span;
}

/// The parameters at the other end of the directions of `span` that `directions` names (1 u, 2 v,
/// 3 both) and on whose boundary `uv` lies: where a net closes on itself without a period, the same
/// point on the other side of its seam.
KVORPoint2D acrossEnds(Gk_Span const& span, KVORPoint2D const& uv, int directions) {
  KVORPoint2D across = uv;
  Gk_Domain const* const domains[] = {&span.uDomain, &span.vDomain};
  for (int d = 0; d < 2; ++d) {
    Gk_Domain const& domain = *domains[d];
    if (!(directions & (1 << d)) || !domain.isFinite() || domain.isDegenerate()) continue;
    if (domain.isLow(uv[d])) across[d] = domain.high();
    if (domain.isHigh(uv[d])) across[d] = domain.low();
  }
  return across;
}

/// Of `placed` and the same place across the ends of `span`, the one nearest `inner` that holds
/// `point` as well as `placed` does, whose distance `miss` then takes. Where the net closes on
/// itself without a period, a sample on its seam lies at both ends, and the reach from the
/// neighbour cannot tell them apart where the parameter runs slowly near one end.
KVORPoint2D nearerEnd(Gk_Surface3 const& surface, Gk_Span const& span, KVORPoint2D const& inner,
                      KVORPoint3D const& point, KVORPoint2D const& placed, double& miss) {
  KVORPoint2D best = placed;
  double const allowed = std::max(miss, Gk_Def::FuzzPos);
  for (int const directions : {1, 2, 3}) {
    KVORPoint2D const across = acrossEnds(span, placed, directions);
    if (!(across.DistanceTo(inner) < best.DistanceTo(inner))) continue;
    double const acrossMiss = surface.eval(across).DistanceTo(point);
    if (acrossMiss <= allowed) best = across, miss = acrossMiss;
  }
  return best;
}

/// Whether `uv` lies in `span`, or beyond it only in a direction that is empty. Past the end of a
/// net that is not flagged periodic, its end spans continue, and are not the surface: a rational
/// span of a closed net continued runs round the rest of its circle, on another part's points.
bool isInside(Gk_Span const& span, KVORPoint2D const& uv) {
  Gk_Domain const* const domains[] = {&span.uDomain, &span.vDomain};
  for (int d = 0; d < 2; ++d) {
    Gk_Domain const& domain = *domains[d];
    if (!domain.isFinite() || domain.isDegenerate()) continue;
    double const margin = Gk_Def::FuzzKnot * std::max(1.0, domain.length());
    if (!(uv[d] >= domain.low() - margin && uv[d] <= domain.high() + margin)) return false;
  }
  return true;
}

/// A domain would pass over a NaN, and the face would look sound.
KVORPoint2D infiniteIfNaN(KVORPoint2D const& uv) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  return std::isnan(uv[0] + uv[1]) ? KVORPoint2D(kInfinity, kInfinity) : uv;
}

/// Where the sample of `point` at `uv` belongs, beside its neighbour `inner`, which lies on its
/// edge `chord` away: at `uv` where it fits within `slack`, else at Newton's foot from the
/// neighbour, else at the place across the ends of the net that fits best. `miss` is how far that
/// place lies from the point.
KVORPoint2D mendedSample(Gk_Surface3 const& surface, Gk_ManiRegion const& owner,
                         Gk_Span const& span, KVORPoint2D const& inner, KVORPoint3D const& point,
                         double chord, double slack, KVORPoint2D const& uv, double& miss) {
  auto const misfit = [&](KVORPoint2D const& at) {
    miss = surface.eval(at).DistanceTo(point);
    return std::max(miss, reachBetween(surface, inner, at) - kJumpRatio * chord);
  };
  double const before = misfit(uv);
  double const atUV = miss;
  if (!(before > slack || before > Gk_Def::FuzzPos)) return uv;
  KVORPoint2D const again =
      owner.periodicAdjust(inner, surface.invertNewton(point, nullptr, inner));
  if (std::isfinite(again[0] + again[1]) && isInside(span, again) &&
      misfit(again) < kJumpSlack * before) {
    return again;
  }
  // Newton's steps run off the end of an open domain; the other end holds the point. A point on
  // the end of a direction that does not close stays at that end.
  KVORPoint2D best = uv;
  double least = kJumpSlack * before;
  double bestMiss = atUV;
  for (int const directions : {1, 2, 3}) {
    KVORPoint2D const across = acrossEnds(span, uv, directions);
    if (double const fit = misfit(across); fit < least) {
      best = across;
      least = fit;
      bestMiss = miss;
    }
  }
  miss = bestMiss;
  return best;
}

}  // namespace

void Gk_ManiJordon::computeParPlgn(int sampleCount) {
  Gk_ErrMgr::checkAbort();
  restsInPole_ = startPole_ && startPole_ == endPole_ && staysAt(startPole_->point());
  Gk_ManiRegion const* const owner = region();
  if (isPoint()) {
    polygon_ = KVORPolygonWeight2D(kLeastEntries, {});
    parameters_.clear();
    resetAdjusted();
  } else if (owner && owner->arePCurvesValid() && pcurve_) {
    computeParPlgnFromPCurve();
  } else if (owner && surface_) {
    sampleOnSurface(std::max(sampleCount, kLeastSamples));
  }
}

void Gk_ManiJordon::sampleOnSurface(int sampleCount) {
  pcurve_ = nullptr;
  parameters_ = norbel::evenParameters(domain_, sampleCount);
  std::vector<KVORPoint3D> points(parameters_.size());
  std::ranges::transform(parameters_, points.begin(), [this](double t) { return curve_->eval(t); });
  norbel::LoopEnds* const ends = contour_ ? contour_->loopEnds_ : nullptr;
  int const last = static_cast<int>(points.size()) - 1;
  auto const invert = [this](KVORPoint3D const& point) { return surface_->invert(point); };
  polygon_ = norbel::sampledPolygon(parameters_, [&, i = 0](double) mutable {
    int const k = i++;
    if (!ends || (k != 0 && k != last)) return invert(points[k]);
    return ends->footOf(surface_.get(), points[k], k == last, invert);
  });
  settleOn(startPole_, polygon_.front(), polygon_[2]);
  settleOn(endPole_, polygon_.back(), polygon_[polygon_.size() - 3]);
  unwrapFromMiddle();
  mendJumps(points);
  resetAdjusted();
}

// An inversion may land across a fold or a seam that no period accounts for, or away from the
// edge: its sample is then far from its neighbour in the parameters, though near it in space, or
// far from its edge. Newton's steps from the neighbour, which is in place, find the foot that
// continues the curve. From the middle outwards, as the unwrapping goes.
void Gk_ManiJordon::mendJumps(std::vector<KVORPoint3D> const& points) {
  int const size = polygon_.size(), count = size - 2;
  if (count < kLeastSamples || !curve_ || !surface_ || std::ssize(points) != count) return;
  auto const sampleAt = [&](int entry) { return entry - (entry > 1) - (entry == size - 1); };
  int const middle = size / 2;
  Gk_Span const span = netSpan(*surface_);
  for (int const step : {-1, 1}) {
    int from = middle;
    double innerMiss = 0.0;  // How far the neighbour lies from its edge, once measured.
    bool isMeasured = false;
    for (int i = middle + step; i >= 0 && i < size; i += step) {
      if (isSlot(polygon_, i)) continue;
      KVORPoint3D const& point = points[sampleAt(i)];
      KVORPoint3D const& innerPoint = points[sampleAt(from)];
      KVORPoint2D const inner = polygon_[from].GetCoords();
      double const chord = point.DistanceTo(innerPoint);
      // Only a neighbour on its edge says where the curve goes on.
      double const slack = kJumpSlack * std::max(chord, Gk_Def::FuzzPos);
      if (!isMeasured) innerMiss = surface_->eval(inner).DistanceTo(innerPoint);
      if (!(innerMiss <= slack)) {
        from = i;
        isMeasured = false;
        continue;
      }
      double kept = 0.0;
      KVORPoint2D const mended = mendedSample(*surface_, *region(), span, inner, point, chord,
                                              slack, polygon_[i].GetCoords(), kept);
      polygon_[i] = {nearerEnd(*surface_, span, inner, point, mended, kept), 1.0, true};
      from = i;
      innerMiss = kept;
      isMeasured = true;
    }
  }
}

// Denser samples meet a pole nearer to where the edge does. The points that bridge the pole to
// this arc move their end with it, so that the loop still closes.
void Gk_ManiJordon::resettleOnPoles() {
  if (polygon_.size() < kLeastEntries) return;
  // A point arc moves the end that meets this arc. Its other end moves too where it lies at the
  // same place and meets another point arc, which then follows; where it meets an arc with a
  // curve, it stays, and the point arc bridges the two along the pole.
  auto const follow = [](Gk_ManiJordon* arc, Gk_ManiJordon*(Gk_ManiJordon::*step),
                         KVORPoint2D const& from, KVORPoint2D const& to) {
    bool const backwards = step == &Gk_ManiJordon::prev_;
    for (Gk_ManiJordon* point = arc->*step; point && point != arc && point->isPoint();
         point = point->*step) {
      KVORPolygonWeight2D& polygon = point->polygon_;
      if (polygon.size() < kLeastEntries) return;
      KVORWeightPoint2D& near = backwards ? polygon.back() : polygon.front();
      KVORWeightPoint2D& far = backwards ? polygon.front() : polygon.back();
      if (near.GetCoords().DistanceTo(from) > Gk_Def::FuzzReal) return;
      Gk_ManiJordon const* const beyond = point->*step;
      bool const onwards = beyond && beyond != arc && beyond->isPoint() &&
                           far.GetCoords().DistanceTo(from) <= Gk_Def::FuzzReal;
      near = {to, 1.0, true};
      if (onwards) far = {to, 1.0, true};
      point->recomputePCurveFromPlgn();
      if (!onwards) return;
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

// The ends are the likeliest to lie on a seam, where inversion may give either side. An edge that
// winds round may take more than half a period between two samples: where its tangent says that
// the next one lies a good part of a period on, it is looked for there.
void Gk_ManiJordon::unwrapFromMiddle() {
  Gk_ManiRegion const& owner = *region();
  if (!owner.isPeriodic()) return;

  int const size = polygon_.size(), count = size - 2;
  auto const parameterOf = [&](int i) {
    return norbel::sampleParameter(domain_, i == 0 ? 0 : i == size - 1 ? count - 1 : i - 1, count);
  };
  norbel::SmallArray<KVORPoint2D, 16> rates(size);
  for (int i = 0; i < size; ++i) {
    if (!isSlot(polygon_, i) && curve_ && surface_) {
      rates[i] = parameterRate(*surface_, *curve_, parameterOf(i), polygon_[i].GetCoords());
    }
  }
  // Only where both ends agree: near a pole the rate at one of them means little.
  auto const stepBetween = [&](int from, int to) {
    KVORPoint2D step;
    for (int k = 0; k < 2; ++k) {
      double const a = rates[from][k], b = rates[to][k];
      if (!(a * b > 0.0)) continue;
      step[k] = std::copysign(std::min(std::abs(a), std::abs(b)), a) *
                (parameterOf(to) - parameterOf(from));
      if (!(std::abs(step[k]) > 0.25 * owner.halfPeriods()[k])) step[k] = 0.0;
    }
    return step;
  };

  int const middle = size / 2;
  for (int const step : {-1, 1}) {
    KVORPoint2D reached = polygon_[middle].GetCoords();
    int from = middle;
    for (int i = middle + step; i >= 0 && i < size; i += step) {
      if (isSlot(polygon_, i)) continue;
      reached = owner.periodicAdjust(reached + stepBetween(from, i), polygon_[i].GetCoords());
      polygon_[i] = {reached, 1.0, true};
      from = i;
    }
  }
}

void Gk_ManiJordon::computeParPlgnFromPCurve() {
  if (!pcurve_) return;
  parameters_ = sampleParametersFor(pcurve_->bspline(domain_, 0.0, nullptr), domain_);
  polygon_ = norbel::sampledPolygon(parameters_, [this](double t) { return pcurve_->eval(t); });
  resetAdjusted();
}

void Gk_ManiJordon::recomputePCurveFromPlgn() {
  Gk_ErrMgr::checkAbort();
  if (polygon_.size() < kLeastEntries) return;
  KVORBSplineDef2D const cubic = norbel::cubicThrough(polygon_, getParPlgnParameters());
  pcurve_ = cubic.isEmpty() ? nullptr
                            : KVORCurve2D::Create(new KVORBSCurve2D(KVORBSCurveDef2D(cubic)), {});
}

std::vector<double> Gk_ManiJordon::getParPlgnParameters() const {
  int const count = polygon_.size() - 2;
  if (count < 2) return {};
  if (std::ssize(parameters_) == count) return parameters_;
  return norbel::evenParameters(domain_, count);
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
  extendByExtremes(span, norbel::cubicThrough(rows, getParPlgnParameters()));
  return span;
}
