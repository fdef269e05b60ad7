#include "support/dense_foot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

using Net = KVORBSplineNetDef3D;

/// t, or the break within the tolerance of it, the nearest and the lower of two as near.
double settled(Gk_Partition const& knots, double t) {
  double nearest = t;
  double least = knots.tolerance();
  for (Gk_BreakPt const& each : knots.breaks()) {
    double const gap = std::abs(each.value - t);
    if (gap <= least && (nearest == t || gap < least)) {
      nearest = each.value;
      least = gap;
    }
  }
  return nearest;
}

/// The breaks inside the domain, each once.
std::vector<double> domainBreaks(Gk_Partition const& knots) {
  Gk_Domain const domain = knots.domain();
  std::vector<double> breaks;
  for (Gk_BreakPt const& each : knots.breaks()) {
    if (each.value >= domain.low() && each.value <= domain.high()) breaks.push_back(each.value);
  }
  return breaks;
}

/// The breaks, and `perSpan` − 1 parameters between each two, spaced by a cosine so that they
/// crowd towards the breaks, where weights far apart squeeze most of a span's surface.
std::vector<double> samples(Gk_Partition const& knots, int perSpan) {
  std::vector<double> const breaks = domainBreaks(knots);
  std::vector<double> values;
  for (std::size_t k = 0; k + 1 < breaks.size(); ++k) {
    for (int s = 0; s < perSpan; ++s) {
      double const fraction = 0.5 - 0.5 * std::cos(M_PI * s / perSpan);
      values.push_back(breaks[k] + (breaks[k + 1] - breaks[k]) * fraction);
    }
  }
  if (!breaks.empty()) values.push_back(breaks.back());
  return values;
}

class Distance {
 public:
  Distance(Net const& net, KVORPoint3D const& point) : net_(net), point_(point) {}

  double operator()(double u, double v) const {
    Gk_Span const span = net_.span();
    u = settled(net_.uKnots(), span.uDomain.stick(u));
    v = settled(net_.vKnots(), span.vDomain.stick(v));
    return pointOn(net_, {u, v}).DistanceTo(point_);
  }

 private:
  Net const& net_;
  KVORPoint3D point_;
};

/// The least distance that steps along u and v, halved when none helps, reach from (u, v).
double compassSearch(Distance const& distance, double u, double v, double du, double dv) {
  double best = distance(u, v);
  while (du > 1e-15 || dv > 1e-15) {
    bool moved = false;
    for (auto const& [su, sv] : {std::pair(1, 0), {-1, 0}, {0, 1}, {0, -1}}) {
      double const value = distance(u + su * du, v + sv * dv);
      if (value < best) {
        best = value;
        u += su * du;
        v += sv * dv;
        moved = true;
        break;
      }
    }
    if (!moved) {
      du *= 0.5;
      dv *= 0.5;
    }
  }
  return best;
}

}  // namespace

double denseNearest(Net const& net, KVORPoint3D const& point, int uPerSpan, int vPerSpan) {
  constexpr int kRefined = 4;
  Distance const distance(net, point);
  std::vector<double> const us = samples(net.uKnots(), uPerSpan);
  std::vector<double> const vs = samples(net.vKnots(), vPerSpan);
  // The best few samples, each refined within the cells beside it.
  std::vector<std::pair<double, std::pair<int, int>>> best;
  for (std::size_t i = 0; i < us.size(); ++i) {
    KVORPolygonWeight3D const row = deBoor(net, settled(net.uKnots(), us[i]));
    for (std::size_t j = 0; j < vs.size(); ++j) {
      double const d =
          deBoor(net.vKnots(), row, settled(net.vKnots(), vs[j])).GetCoords().DistanceTo(point);
      best.push_back({d, {static_cast<int>(i), static_cast<int>(j)}});
      std::ranges::sort(best);
      if (best.size() > kRefined) best.pop_back();
    }
  }
  double least = std::numeric_limits<double>::infinity();
  for (auto const& [d, at] : best) {
    auto const [i, j] = at;
    auto const gap = [](std::vector<double> const& values, int k) {
      int const next = std::min<int>(k + 1, values.size() - 1);
      int const before = std::max(k - 1, 0);
      return std::max(values[next] - values[k], values[k] - values[before]);
    };
    least = std::min({least, d, compassSearch(distance, us[i], vs[j], gap(us, i), gap(vs, j))});
  }
  return least;
}

Net wallSheet(double width, double height, bool alongV) {
  double const profile[][2] = {{0, 0}, {1, 0}, {2, 0}, {2, height}, {3, height}, {4, height}};
  KVORPolynetWeightPoint3D net(alongV ? 2 : 6, alongV ? 6 : 2, KVORWeightPoint3D());
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 2; ++j) {
      KVORWeightPoint3D const point({profile[i][0], profile[i][1], 1.5 * j}, 1.0, true);
      (alongV ? net[j][i] : net[i][j]) = point;
    }
  }
  Gk_Partition const wall = knotsOf(2, {{0, 2}, {0.5, 2}, {0.5 + width, 1}, {1, 2}});
  Gk_Partition const straight = knotsOf(1, {{0, 1}, {1, 1}});
  return {alongV ? straight : wall, alongV ? wall : straight, net, false, false};
}
