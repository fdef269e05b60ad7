// Pairs the samples of one image of a curve with the nearest points of another.

#include "polynomials/gap_search.h"

#include <norbel/base/gk_errmgr.h>
#include <norbel/polynomials/vave_util_module.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace norbel {
namespace {

constexpr double kGoldenCut = 2.0 - std::numbers::phi;

/// They narrow a bracket to about 1e-8 of its length, where rounding hides the minimum.
constexpr int kGoldenSteps = 40;

/// A partner parameter and the gap there.
struct Probe {
  double t;
  double gap;
};

/// The distance from a fixed point to the partner, as a function of the partner's parameter.
struct Gap {
  Probe at(double t) const { return {t, point.DistanceTo(partner(t))}; }

  CurveImage partner;
  KVORPoint3D const& point;
};

/// The partner parameters that the samples 1 … `count` would have at proportional speeds.
class Guesses {
 public:
  /// A negative scale starts at the last break.
  Guesses(Gk_Partition const& knots, double const* params, int count, double scale)
      : params_(params),
        count_(count),
        origin_(knots.value(scale < 0.0 ? knots.breakCount() - 1 : 0)),
        scale_(scale) {}

  double operator[](int k) const { return origin_ + (params_[k] - params_[0]) * scale_; }

  /// The next sample in the direction `step` whose guess is more than the VAVE zero from that of
  /// k, or else the outermost, which may be k.
  int neighbour(int k, int step) const {
    int next = k;
    while (next + step >= 1 && next + step <= count_ &&
           Gk_Func::equal((*this)[next], (*this)[k], VAVE_Shared::GetZero())) {
      next += step;
    }
    return next;
  }

 private:
  double const* params_;
  int count_;
  double origin_;
  double scale_;
};

/// Golden-section search between two ends, which never lets go of the best probe so far.
Probe leastGapBetween(Gap const& gap, Probe const& a, Probe const& start, Probe const& b) {
  Probe const& lowerEnd = a.gap < b.gap ? a : b;
  Probe best = lowerEnd.gap < start.gap ? lowerEnd : start;
  double nearEnd = a.t, farEnd = b.t;
  for (int i = 0; i < kGoldenSteps && best.gap > Gk_Def::FuzzReal; ++i) {
    if (std::abs(nearEnd - best.t) > std::abs(farEnd - best.t)) std::swap(nearEnd, farEnd);
    Probe const probe = gap.at(std::lerp(best.t, farEnd, kGoldenCut));
    if (probe.gap < best.gap) {
      nearEnd = best.t;
      best = probe;
    } else {
      farEnd = probe.t;
    }
  }
  return best;
}

/// A guess whose neighbours have no smaller gap.
struct Valley {
  Probe bottom(Gap const& gap) const { return leastGapBetween(gap, before, here, after); }

  int sample;
  Probe before, here, after;
};

/// Walks over the guesses, from that of sample k, while the gap shrinks.
Valley descend(Gap const& gap, Guesses const& guesses, int k, Probe here) {
  auto const probe = [&](int sample) { return sample == k ? here : gap.at(guesses[sample]); };
  while (true) {
    int const previous = guesses.neighbour(k, -1), next = guesses.neighbour(k, +1);
    Probe const before = probe(previous), after = probe(next);
    if (before.gap < here.gap) {
      k = previous;
      here = before;
    } else if (after.gap < here.gap) {
      k = next;
      here = after;
    } else {
      return {k, before, here, after};
    }
  }
}

/// The partner parameter for sample k. Where the speeds differ much, its own guess may lie beyond
/// a ridge, so the walk is also made from `landed`, the guess at which the sample before ended.
double nearestParameter(Gap const& gap, Guesses const& guesses, int k, int& landed) {
  Valley const own = descend(gap, guesses, k, gap.at(guesses[k]));
  Valley const resumed = descend(gap, guesses, landed, gap.at(guesses[landed]));
  Probe const bottom = own.bottom(gap);
  Probe const other = resumed.sample == own.sample ? bottom : resumed.bottom(gap);
  bool const misled = other.gap + Gk_Def::FuzzPos < bottom.gap;
  landed = misled ? resumed.sample : own.sample;
  return misled ? other.t : bottom.t;
}

double totalGap(std::vector<KVORPoint3D> const& samples, CurveImage const& partner,
                Guesses const& guesses) {
  double total = 0.0;
  int k = 0;
  for (KVORPoint3D const& sample : samples) total += sample.DistanceTo(partner(guesses[++k]));
  return total;
}

}  // namespace

Midway midwayBetween(CurveImage const& primary, double const* params, int count,
                     CurveImage const& partner, Gk_Partition const& partnerKnots,
                     KVORSnapper3D& snapper) {
  if (count < 1 || partnerKnots.breakCount() == 0) return {};
  std::vector<KVORPoint3D> samples(count);
  std::transform(params + 1, params + 1 + count, samples.begin(), primary);

  double const primaryLength = params[count] - params[0];
  double const partnerLength = partnerKnots.breaks().back().value - partnerKnots.value(0);
  double const scale = primaryLength > 0.0 ? partnerLength / primaryLength : 0.0;
  Guesses const along(partnerKnots, params, count, scale);
  Guesses const against(partnerKnots, params, count, -scale);
  bool const opposed = totalGap(samples, partner, against) < totalGap(samples, partner, along);
  Guesses const& guesses = opposed ? against : along;

  KVORPolygon3D points(count, {});
  int landed = 1;
  for (int k = 1; k <= count; ++k) {
    Gk_ErrMgr::checkAbort();
    KVORPoint3D const point = snapped(samples[k - 1], snapper);
    double const nearest = nearestParameter({partner, point}, guesses, k, landed);
    points[k - 1] = (point + snapped(partner(nearest), snapper)) / 2.0;
  }
  return {points, opposed};
}

}  // namespace norbel

using namespace norbel;

KVORPolygon3D createPolygonNet(double const* params, int count, KVORBSCurve2D const& primaryCurve,
                               Gk_BSSurface3 const& primarySurface,
                               Gk_Partition const& partnerKnots, KVORBSCurve2D const& partnerCurve,
                               Gk_BSSurface3 const& partnerSurface, KVORSnapper3D& snapper) {
  CurveImage const primary{primaryCurve, primarySurface}, partner{partnerCurve, partnerSurface};
  return midwayBetween(primary, params, count, partner, partnerKnots, snapper).points;
}

double minimizeGap(KVORBSCurve2D const& curve, Gk_BSSurface3 const& surface,
                   Gk_Partition const& knots, KVORPoint3D const& point, KVORPoint3D const& guessed,
                   double t, int k, int count, double const* params, double scale) {
  if (knots.breakCount() == 0) return t;
  Gap const gap{{curve, surface}, point};
  Guesses const guesses(knots, params, count, scale);
  return descend(gap, guesses, k, {t, point.DistanceTo(guessed)}).bottom(gap).t;
}

double findMinGap(double a, double b, double t, double gapA, double gapB, double /*reference*/,
                  KVORBSCurve2D const& curve, Gk_BSSurface3 const& surface,
                  KVORPoint3D const& point) {
  Gap const gap{{curve, surface}, point};
  auto const [low, high] = std::minmax(a, b);
  return leastGapBetween(gap, {a, gapA}, gap.at(std::clamp(t, low, high)), {b, gapB}).t;
}

double calcDistBetPts(KVORBSCurve2D const& curve, Gk_BSSurface3 const& surface, double t,
                      KVORPoint3D const& point) {
  return Gap{{curve, surface}, point}.at(t).gap;
}
