#include "support/dense_foot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "support/random.h"
#include "support/splines.h"

namespace {

using Net = KVORBSplineNetDef3D;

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

using Homogeneous = std::array<double, 4>;

/// The knots of a direction in full form, and its domain.
struct Direction {
  explicit Direction(Gk_Partition const& knots) : degree(knots.degree()), domain(knots.domain()) {
    for (Gk_BreakPt const& each : knots.breaks()) {
      for (int k = 0; k < each.multiplicity; ++k) full.push_back(each.value);
    }
    full.insert(full.begin(), full.front());
    full.push_back(full.back());
  }

  /// The parameter nearest to t within the domain.
  double stick(double t) const { return domain.stick(t); }

  /// The point at t of the curve of these points, by de Boor's algorithm on the full knots.
  Homogeneous at(Homogeneous const* points, int stride, double t) const {
    int const count = static_cast<int>(full.size()) - degree - 1;
    int span = degree;
    while (span + 1 < count && full[span + 1] <= t) ++span;
    Homogeneous d[16];
    for (int i = 0; i <= degree; ++i) d[i] = points[(span - degree + i) * stride];
    for (int r = 1; r <= degree; ++r) {
      for (int i = degree; i >= r; --i) {
        double const low = full[span - degree + i];
        double const a = (t - low) / (full[i + span + 1 - r] - low);
        for (int c = 0; c < 4; ++c) d[i][c] = (1.0 - a) * d[i - 1][c] + a * d[i][c];
      }
    }
    return d[degree];
  }

  int degree;
  Gk_Domain domain;
  std::vector<double> full;
};

/// Distances from a point to the net's surface, by a de Boor evaluation of this file's own.
class Distance {
 public:
  Distance(Net const& net, KVORPoint3D const& point)
      : u_(net.uKnots()), v_(net.vKnots()), point_(point) {
    rows_ = net.uSize();
    columns_ = net.vSize();
    for (KVORPolygonWeight3D const& row : net.controlNet()) {
      for (KVORWeightPoint3D const& q : row) {
        KVORPoint3D const h = q.GetWeightedCoords();
        points_.push_back({h[0], h[1], h[2], q.GetWeight()});
      }
    }
  }

  double operator()(double u, double v) const {
    u = u_.stick(u);
    v = v_.stick(v);
    std::vector<Homogeneous> column(rows_);
    for (int i = 0; i < rows_; ++i) column[i] = v_.at(&points_[i * columns_], 1, v);
    Homogeneous const h = u_.at(column.data(), 1, u);
    return KVORPoint3D(h[0] / h[3], h[1] / h[3], h[2] / h[3]).DistanceTo(point_);
  }

 private:
  Direction u_;
  Direction v_;
  KVORPoint3D point_;
  int rows_;
  int columns_;
  std::vector<Homogeneous> points_;
};

/// The least distance that steps along u and v reach from (u, v): a step that helps is doubled, so
/// that a foot far from a crowd of samples is reached, and all are halved when none helps. In a
/// narrow valley across both directions the steps crawl: after so many the least found so far is
/// the answer, which a point of the surface still reaches.
double compassSearch(Distance const& distance, double u, double v, double du, double dv) {
  constexpr int kMostSteps = 100000;
  double best = distance(u, v);
  double const uLeast = 1e-15 * (std::abs(u) + du);
  double const vLeast = 1e-15 * (std::abs(v) + dv);
  for (int steps = 0; (du > uLeast || dv > vLeast) && steps < kMostSteps; ++steps) {
    bool moved = false;
    for (auto const& [su, sv] : {std::pair(1, 0), {-1, 0}, {0, 1}, {0, -1}}) {
      double const value = distance(u + su * du, v + sv * dv);
      if (value < best) {
        best = value;
        u += su * du;
        v += sv * dv;
        (su != 0 ? du : dv) *= 2.0;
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
  constexpr int kRefined = 2;
  Distance const distance(net, point);
  std::vector<double> const us = samples(net.uKnots(), uPerSpan);
  std::vector<double> const vs = samples(net.vKnots(), vPerSpan);
  // The best few samples, nearest first, each then refined within the cells beside it.
  struct Sample {
    double distance;
    int i;
    int j;
  };
  std::vector<Sample> best;
  for (int i = 0; i < static_cast<int>(us.size()); ++i) {
    for (int j = 0; j < static_cast<int>(vs.size()); ++j) {
      double const d = distance(us[i], vs[j]);
      if (best.size() == kRefined && !(d < best.back().distance)) continue;
      if (best.size() == kRefined) best.pop_back();
      auto const place =
          std::ranges::find_if(best, [&](Sample const& s) { return d < s.distance; });
      best.insert(place, {d, i, j});
    }
  }
  auto const gap = [](std::vector<double> const& values, int k) {
    int const next = std::min<int>(k + 1, values.size() - 1);
    int const before = std::max(k - 1, 0);
    return std::max(values[next] - values[k], values[k] - values[before]);
  };
  double least = std::numeric_limits<double>::infinity();
  for (Sample const& sample : best) {
    least = std::min({least, sample.distance,
                      compassSearch(distance, us[sample.i], vs[sample.j], gap(us, sample.i),
                                    gap(vs, sample.j))});
  }
  return least;
}

template <int Dim>
double denseNearest(norbel::CurveSpline<Dim> const& curve, norbel::Point<Dim> const& point,
                    int perSpan) {
  constexpr int kRefined = 3;
  Gk_Domain const domain = curve.domain();
  auto const distance = [&](double t) { return pointOn(curve, domain.stick(t)).DistanceTo(point); };
  std::vector<double> const ts = samples(curve.knots(), perSpan);
  std::vector<std::pair<double, int>> best;
  for (int k = 0; k < static_cast<int>(ts.size()); ++k) best.emplace_back(distance(ts[k]), k);
  std::ranges::sort(best);
  best.resize(std::min<std::size_t>(best.size(), kRefined));
  double least = std::numeric_limits<double>::infinity();
  for (auto const& [nearest, k] : best) {
    double t = ts[k];
    double step = std::max(ts[std::min<int>(k + 1, ts.size() - 1)] - t, t - ts[std::max(k - 1, 0)]);
    double reached = nearest;
    for (double const smallest = 1e-15 * (std::abs(t) + step); step > smallest;) {
      double const below = distance(t - step);
      double const above = distance(t + step);
      if (std::min(below, above) < reached) {
        reached = std::min(below, above);
        t += below < above ? -step : step;
        step *= 2.0;
      } else {
        step *= 0.5;
      }
    }
    least = std::min(least, reached);
  }
  return least;
}

template double denseNearest<2>(norbel::CurveSpline<2> const&, norbel::Point<2> const&, int);
template double denseNearest<3>(norbel::CurveSpline<3> const&, norbel::Point<3> const&, int);

namespace {

/// Clamped knots of `degree` on [0, 1] with `inner` simple breaks at uneven places.
Gk_Partition clampedKnots(Random& random, int degree, int inner) {
  Gk_Partition knots(degree, Gk_Def::FuzzKnot);
  knots.append(0.0, degree);
  for (int k = 1; k <= inner; ++k) knots.append((k + random.real(-0.3, 0.3)) / (inner + 1), 1);
  knots.append(1.0, degree);
  return knots;
}

enum class Spread { kRandom, kHeavyCorner, kLightConic, kHeavyConic };

/// The weight of control point (i, j) of a net of `rows` × `columns`, up to a common factor.
double weightAt(Spread kind, double spread, int i, int j, int rows, int columns, Random& random) {
  double const inner = kind == Spread::kLightConic ? 1.0 / std::sqrt(spread) : std::sqrt(spread);
  auto const conic = [&](int k, int count) { return k > 0 && k < count - 1 ? inner : 1.0; };
  switch (kind) {
    case Spread::kRandom: return std::pow(spread, random.real());
    case Spread::kHeavyCorner: return i == 0 && j == 0 ? spread : random.real(1.0, 2.0);
    case Spread::kLightConic:
    case Spread::kHeavyConic: return conic(i, rows) * conic(j, columns);
  }
  return 1.0;
}

/// Control points scattered about a tilted grid of `size`, some 0.4 of it to every side, with
/// weights of the given spread times a common factor from 1e-3 to 10.
KVORBSplineNetDef3D widelyWeighted(Random& random, Spread kind, double spread, int p, int q,
                                   double size) {
  Gk_Partition const u = clampedKnots(random, p, random.integer(0, 2));
  Gk_Partition const v = clampedKnots(random, q, random.integer(0, 1));
  int const rows = u.pointCount();
  int const columns = v.pointCount();
  double const scale = std::pow(10.0, random.real(-3.0, 1.0));
  KVORPolynetWeightPoint3D net(rows, columns, KVORWeightPoint3D());
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      double const s = double(i) / (rows - 1);
      double const t = double(j) / (columns - 1);
      KVORPoint3D const grid(size * s, 0.7 * size * t, 0.2 * size * (s - t));
      double const w = scale * weightAt(kind, spread, i, j, rows, columns, random);
      net[i][j] = {grid + random.point<3>(0.4 * size), w, true};
    }
  }
  return {u, v, net, false, false};
}

}  // namespace

std::vector<SampleNet> widelyWeightedNets() {
  constexpr std::pair<Spread, char const*> kKinds[] = {
      {Spread::kRandom, "random weights"},
      {Spread::kHeavyCorner, "a heavy corner"},
      {Spread::kLightConic, "light inner weights"},
      {Spread::kHeavyConic, "heavy inner weights"}};
  constexpr std::pair<int, int> kDegrees[] = {{3, 1}, {1, 3}, {2, 1}, {3, 3}, {4, 1},
                                              {5, 2}, {2, 4}, {1, 1}, {3, 2}, {5, 5}};
  Random random(14);
  std::vector<SampleNet> nets;
  for (double const spread : {1e2, 1e4, 1e6}) {
    for (auto const& [kind, label] : kKinds) {
      for (int k = 0; k < 10; ++k) {
        auto const [p, q] = kDegrees[k];
        double const size = k % 2 == 0 ? 1e4 : 1.0;
        nets.push_back({std::string(label) + " " + std::to_string(spread) + " apart, degrees " +
                            std::to_string(p) + " and " + std::to_string(q) + ", size " +
                            std::to_string(size),
                        widelyWeighted(random, kind, spread, p, q, size)});
      }
    }
  }
  return nets;
}

std::vector<SampleNet> wideCubicSheets() {
  Random random(15);
  std::vector<SampleNet> nets;
  for (int k = 0; k < 100; ++k) {
    nets.push_back({"cubic of random weights 2e5 apart, " + std::to_string(k),
                    widelyWeighted(random, Spread::kRandom, 2.2e5, 3, 1, 1e4)});
  }
  return nets;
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
