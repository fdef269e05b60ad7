#include "manifold/covering_spline.h"

#include <norbel/bspline/KVORBSpline.h>
#include <norbel/curves/KVORCurveCallback.h>
#include <norbel/curves/KVOREllipse3D.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "PrivateInterfaces/profile.h"

namespace norbel {
namespace {

struct EllipseFinder final : KVORCurveTypeCallback3D {
  using KVORCurveTypeCallback3D::doCallback;
  void doCallback(KVOREllipseDef3D const& found) override { ellipse = new KVOREllipse3D(found); }

  KVORBaseCurve3DHandle ellipse;
};

/// Even checks in each span of the section, and how often an interval whose bound exceeds the
/// tolerance may be halved.
constexpr int kChecksPerSpan = 8;
constexpr int kMostHalvings = 8;
constexpr double kUnbounded = std::numeric_limits<double>::infinity();

/// The first checks: the ends of the range, and even steps in each span of the section inside it.
std::vector<double> firstChecks(KVORBSplineDef3D const& section, Gk_Domain const& range) {
  Gk_Partition const& knots = section.knots();
  std::vector<double> at{range.low()};
  for (int i = 0; i + 1 < knots.breakCount(); ++i) {
    double const low = std::max(knots.value(i), range.low());
    double const high = std::min(knots.value(i + 1), range.high());
    if (!(high > low)) continue;
    for (int j = 0; j <= kChecksPerSpan; ++j) at.push_back(low + (high - low) * j / kChecksPerSpan);
  }
  at.push_back(range.high());
  std::ranges::sort(at);
  at.erase(std::unique(at.begin(), at.end()), at.end());
  return at;
}

/// Between two checks t0 < t1 the miss e(t) = section(t) − profile(t) departs from the chord of its
/// values by at most (t1 − t0)²·M/8, where M bounds |e''| there, so that
/// |e(t)| ≤ max(|e(t0)|, |e(t1)|) + (t1 − t0)²·M/8. M is taken as twice the largest second divided
/// difference of e over the two triples of checks that hold the interval: exact for a parabola,
/// and close once the checks resolve the miss. Each interval's bound, over `misses` at `at`.
std::vector<double> intervalBounds(std::vector<double> const& at,
                                   std::vector<KVORPoint3D> const& misses) {
  int const n = static_cast<int>(at.size());
  std::vector<double> curvature(n, 0.0);
  for (int j = 1; j + 1 < n; ++j) {
    double const h0 = at[j] - at[j - 1], h1 = at[j + 1] - at[j];
    KVORPoint3D const d = ((misses[j + 1] - misses[j]) / h1 - (misses[j] - misses[j - 1]) / h0);
    curvature[j] = 2.0 * d.Length() / (h0 + h1);
  }
  std::vector<double> bounds(n - 1);
  for (int j = 0; j + 1 < n; ++j) {
    double const h = at[j + 1] - at[j];
    double const ends = std::max(misses[j].Length(), misses[j + 1].Length());
    double const bound = ends + h * h * std::max(curvature[j], curvature[j + 1]) / 8.0;
    bounds[j] = std::isfinite(bound) ? bound : kUnbounded;
  }
  return bounds;
}

/// The checks with the middle of each interval whose bound exceeds the tolerance added; as they
/// were if there is none.
std::vector<double> halvedWhereOver(std::vector<double> const& at,
                                    std::vector<double> const& bounds, double tolerance) {
  std::vector<double> finer{at.front()};
  for (std::size_t j = 0; j + 1 < at.size(); ++j) {
    if (bounds[j] > tolerance) finer.push_back(0.5 * (at[j] + at[j + 1]));
    finer.push_back(at[j + 1]);
  }
  return finer;
}

}  // namespace

// Lines, ellipses and B-splines are their own sections, and nets built on them are exact: they
// need no check. Any other profile is approximated, and its section is bounded here.
double sectionMissBound(KVORBSplineDef3D const& section, KVORCurve3D const* profile,
                        Gk_Domain const& range, double tolerance) {
  if (!profile || section.controlPoints().size() == 0) return 0.0;
  int const kind = profile->GetKVORCurveType();
  if (kind == KVORCurveType::kLine || kind == KVORCurveType::kEllipse ||
      kind == KVORCurveType::kBSpline) {
    return 0.0;
  }
  std::vector<double> at = firstChecks(section, range);
  if (at.size() < 2) return 0.0;
  for (int halvings = 0;; ++halvings) {
    std::vector<KVORPoint3D> misses(at.size());
    double measured = 0.0;
    for (std::size_t j = 0; j < at.size(); ++j) {
      misses[j] = section.eval(at[j]).GetCoords() - profile->eval(at[j]);
      double const length = misses[j].Length();
      measured = std::isfinite(length) ? std::max(measured, length) : kUnbounded;
    }
    // A miss seen at a check is the distance to report: no refinement would bring it down.
    if (measured > tolerance) return measured;
    std::vector<double> const bounds = intervalBounds(at, misses);
    std::vector<double> finer = halvedWhereOver(at, bounds, tolerance);
    if (finer.size() == at.size() || halvings == kMostHalvings) {
      return *std::ranges::max_element(bounds);
    }
    at = std::move(finer);
  }
}

KVORBSplineDef3D coveringSpline(KVORCurve3D const* profile, Gk_Domain const& range,
                                double tolerance) {
  if (!profile) return {};

  // A traverser maps the range in one step. A chain of maps would round it otherwise, and a whole
  // number of quarter turns might then get another number of arcs.
  EllipseFinder finder;
  profile->traverse(&finder);
  if (finder.ellipse) {
    return KVORCurve3D(finder.ellipse, finder.getMap()).bspline(range, tolerance, nullptr);
  }

  // A registered curve hands out a spline with storage of its own.
  KVORBSpline3D spline = profile->bspline(range, tolerance, nullptr);
  Gk_Domain const period = profilePeriod(profile);
  bool const crossesSeam =
      period.isFinite() && period.isSame(spline.domain()) && !range.isInside(period);
  spline.setPeriodicFlag(crossesSeam);
  if (!crossesSeam) return spline;

  KVORBSpline3D opened = spline.splitOpen(range.low());
  opened.setPeriodicFlag(!range.isInside(opened.domain()));
  return opened;
}

}  // namespace norbel
