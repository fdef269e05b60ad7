#include <norbel/base/gk_errmgr.h>
#include <norbel/curves/KVORBSCurve.h>
#include <norbel/manifold/gk_manijordon.h>
#include <norbel/manifold/gk_maniregion.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "manifold/sampling.h"

// A parameter curve is judged where it is used: surface(pcurve(t)) against edge(t). A curve that
// lies on the edge but runs ahead of it misses as much as one that strays from it.

namespace {

/// Each refinement halves the steps; the last is 1024 times finer than those of the first pass.
constexpr int kMostSamplesPerArc = 1024 * (norbel::kSamplesPerArc - 1) + 1;

/// From this many samples on, two refinements in a row that leave more than `kLeastGain` of the
/// distance give up: what remains is not the fault of sparse samples, but of the surface or of the
/// edge. Where a curve of the net's parameters bends abruptly, as it does at each quarter turn of a
/// conic net, the distance falls by about 4 at each refinement, and not always at the first.
constexpr int kSamplesBeforeStall = 8 * (norbel::kSamplesPerArc - 1) + 1;
constexpr double kLeastGain = 0.5;

/// Where a curve is measured between two of its knots, as fractions of the span. The distance of
/// a cubic through the samples has one bump in each span, but not always in its middle: near the
/// ends of an arc, and where the edge's speed changes, it leans to one side, beyond the quarters.
constexpr std::array kBetweenKnots{0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875};

/// A sample of the coarser polygon that is off its edge by less than this part of the tolerance
/// is kept as it is; new ones are always inverted.
constexpr double kGoodEnough = 0.25;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/// Whether every control point of the curve over `domain` is a number.
bool isFiniteOver(KVORCurve2D const& curve, Gk_Domain const& domain) {
  KVORBSplineDef2D const cubic = curve.bspline(domain, 0.0, nullptr);
  return std::ranges::all_of(cubic.controlPoints(), [](KVORWeightPoint2D const& point) {
    return std::isfinite(point[0] + point[1] + point[2]);
  });
}

/// Sample k of a polygon of `count` samples, past its tangent slots.
KVORPoint2D sampleOf(KVORPolygonWeight2D const& polygon, int k, int count) {
  return polygon[k + (k > 0) + (k == count - 1)].GetCoords();
}

}  // namespace

double Gk_ManiJordon::spread() const {
  double largest = 0.0;
  for (int i = 1; i < norbel::kSamplesPerArc; ++i) {
    double const t = norbel::sampleParameter(domain_, i, norbel::kSamplesPerArc);
    double const d = eval(t).pos().DistanceTo(start_);
    largest = std::isnan(d) || std::isnan(largest) ? kNaN : std::max(largest, d);
  }
  return largest;
}

double Gk_ManiJordon::fitPCurve(double tolerance, Gk_Span const* bounds) {
  Gk_ManiRegion const* const owner = region();
  // A point has no edge to miss, but the place where it stays must be one.
  if (isPoint()) return !pcurve_ || isFiniteOver(*pcurve_, domain_) ? 0.0 : kNaN;
  if (!surface_ || !owner) return 0.0;
  // A domain within the knot tolerance holds no curve, so its edge must stay where it starts.
  if (!pcurve_) return domain_.length() <= Gk_Def::FuzzKnot ? spread() : kNaN;

  Gk_Surface3 const& surface = *surface_;
  KVORCurve3D const& edge = *curve_;

  // The largest distance at the knots and between them; NaN once one is not a number.
  auto const missOf = [&](KVORBSplineDef2D const& cubic, int count) {
    double largest = 0.0;
    auto const measure = [&](double t) {
      double const d = surface.eval(cubic.eval(t).GetCoords()).DistanceTo(edge.eval(t));
      largest = std::isnan(d) || std::isnan(largest) ? kNaN : std::max(largest, d);
    };
    double low = norbel::sampleParameter(domain_, 0, count);
    measure(low);
    for (int i = 1; i < count; ++i) {
      double const high = norbel::sampleParameter(domain_, i, count);
      for (double const f : kBetweenKnots) measure(low + f * (high - low));
      measure(high);
      low = high;
    }
    return largest;
  };

  // Newton's steps from a guess on the curve keep the foot in the guess's period and on its side of
  // a seam; a step that makes things worse is not taken.
  auto const footNear = [&](KVORPoint3D const& point, KVORPoint2D const& guess, bool isSample) {
    double const before = surface.eval(guess).DistanceTo(point);
    if (isSample && before <= kGoodEnough * tolerance) return guess;
    KVORPoint2D uv = owner->periodicAdjust(guess, surface.invertNewton(point, nullptr, guess));
    if (bounds && !(owner->halfPeriods()[0] > 0.0)) uv[0] = bounds->uDomain.stick(uv[0]);
    if (bounds && !(owner->halfPeriods()[1] > 0.0)) uv[1] = bounds->vDomain.stick(uv[1]);
    return surface.eval(uv).DistanceTo(point) < before ? uv : guess;
  };

  KVORBSplineDef2D cubic = pcurve_->bspline(domain_, 0.0, nullptr);
  int count = polygon_.size() - 2;
  if (cubic.isEmpty() || count < 2) return kNaN;
  double miss = missOf(cubic, count);
  double const kNone = std::numeric_limits<double>::infinity();
  double previous = kNone, beforePrevious = kNone;
  bool refined = false;

  // The finer samples keep the coarser ones in every other place: the same pattern, twice as dense.
  // A distance that is not finite comes from points that are not: no sample can mend it.
  while (!(miss <= tolerance) && std::isfinite(miss) && count < kMostSamplesPerArc &&
         !(count >= kSamplesBeforeStall && miss > kLeastGain * beforePrevious)) {
    Gk_ErrMgr::checkAbort();
    KVORBSCurve2D const coarse{KVORBSCurveDef2D(cubic)};
    int const finer = 2 * count - 1;
    int i = 0;
    KVORPolygonWeight2D denser = norbel::sampledPolygon(domain_, finer, [&](double t) {
      bool const isSample = i % 2 == 0;
      KVORPoint2D const guess = isSample ? sampleOf(polygon_, i / 2, count) : coarse.eval(t);
      ++i;
      return footNear(edge.eval(t), guess, isSample);
    });
    polygon_ = denser;
    resettleOnPoles();
    cubic = norbel::cubicThrough(polygon_, domain_);
    count = finer;
    refined = true;
    if (cubic.isEmpty()) return kNaN;
    beforePrevious = std::exchange(previous, miss);
    miss = missOf(cubic, count);
  }
  if (refined) pcurve_ = KVORCurve2D::Create(new KVORBSCurve2D(KVORBSCurveDef2D(cubic)), {});
  return miss;
}
