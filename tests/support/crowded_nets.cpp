#include "support/crowded_nets.h"

#include <norbel/surfaces/gk_bssurface.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "support/read_nets.h"

namespace {

constexpr int kMostPoints = 16;
constexpr double kWeightSpread = 7.0;

/// A gap of 1e-9 to 1e-6.
double crowdedGap(Random& random) { return std::exp(random.real(std::log(1e-9), std::log(1e-6))); }

/// Clamped breaks of `degree` for `count` control points over [0, 1]: inner breaks in crowds of
/// two or three, each of a multiplicity up to the degree that the arrays now and then write as a
/// value repeated.
Breaks clampedBreaks(Random& random, int degree, int count) {
  Breaks breaks{{0.0}, {degree}};
  int left = count - degree - 1;
  for (int k = 0; left > 0; ++k) {
    double at = (k + random.real(0.3, 0.7)) / (count - degree);
    int const members = random.real() < 0.6 ? random.integer(2, 3) : 1;
    for (int member = 0; member < members && left > 0; ++member) {
      int const multiplicity = std::min(left, random.real() < 0.3 ? random.integer(1, degree) : 1);
      bool const repeated = multiplicity > 1 && random.real() < 0.5;
      for (int written = 0; written < (repeated ? multiplicity : 1); ++written) {
        breaks.values.push_back(at);
        breaks.multiplicities.push_back(repeated ? 1 : multiplicity);
      }
      left -= multiplicity;
      at += crowdedGap(random);
    }
  }
  breaks.values.push_back(1.0);
  breaks.multiplicities.push_back(degree);
  return breaks;
}

/// Simple breaks of a periodic direction of `degree` and at most `kMostPoints` control points,
/// whose gaps, one or two of them crowded, repeat from period to period.
Breaks periodicBreaks(Random& random, int degree) {
  int const spans = random.integer(3, std::max(3, kMostPoints - degree));
  std::vector<double> gaps(spans);
  for (double& gap : gaps) gap = random.real(0.5, 1.5) / spans;
  for (int crowded = random.integer(1, 2); crowded > 0; --crowded) {
    gaps[random.integer(0, spans - 1)] = crowdedGap(random);
  }
  Breaks breaks;
  double value = random.real(-1.0, 1.0);
  for (int k = 0; k < spans + 2 * degree - 1; value += gaps[k++ % spans]) {
    breaks.values.push_back(value);
    breaks.multiplicities.push_back(1);
  }
  return breaks;
}

/// A low degree more often than a high one, as files have them.
int someDegree(Random& random) {
  constexpr int kDegrees[] = {1, 1, 2, 3, 5, 7, 9};
  return random.real() < 0.5 ? kDegrees[random.integer(0, 6)] : random.integer(1, 9);
}

double weightAt(Random& random, int kind, int i, int j) {
  if (kind == 0) return std::exp(random.real(-kWeightSpread, kWeightSpread));
  if (kind == 1) return std::exp(kWeightSpread * std::sin(2.9 * i + 1.7 * j + 0.3));
  return std::exp((i + j) % 2 == 0 ? kWeightSpread : -kWeightSpread);
}

/// The point of the unit shape at the fractions (s, t) of the two directions: around a circle
/// along a periodic direction, straight along an open one.
KVORPoint3D shapeAt(double s, double t, bool uPeriodic, bool vPeriodic) {
  double const a = Gk_Def::KVOR2PI * s;
  double const b = Gk_Def::KVOR2PI * t;
  if (uPeriodic && vPeriodic) {
    double const r = 1.0 + 0.35 * std::cos(b);
    return {r * std::cos(a), r * std::sin(a), 0.35 * std::sin(b)};
  }
  if (uPeriodic || vPeriodic) {
    double const around = uPeriodic ? a : b;
    double const along = uPeriodic ? t : s;
    double const r = 0.4 + 0.15 * std::sin(3.1 * along + 0.5);
    return {r * std::cos(around), r * std::sin(around), along};
  }
  return {s, 0.8 * t + 0.1 * s, 0.3 * std::sin(5.1 * s + 1.3) * std::cos(3.7 * t - 0.4)};
}

}  // namespace

KVORBSplineNetDef3D crowdedBilinearNet(Random& random) {
  double coordinates[2 * 8 * 3];
  double weights[2 * 8];
  for (double& c : coordinates) c = random.real(0.0, 100.0);
  for (double& w : weights) w = std::exp(random.real(std::log(0.2), std::log(5.0)));
  double const a = random.real(0.2, 0.4);
  double const b = random.real(0.6, 0.8);
  double const crowd = random.real(1e-7, 3e-7);
  double const u[] = {0.0, 1.0};
  int const uTimes[] = {1, 1};
  // The repeated value is joined to one break of multiplicity 2.
  double const v[] = {0.0, a, a + crowd, a + crowd, a + 2 * crowd, b, b + crowd, 1.0};
  int const vTimes[] = {1, 1, 1, 1, 1, 1, 1, 1};
  return {1, 1, 2, 8, coordinates, weights, 2, u, uTimes, 8, v, vTimes, false, false, false};
}

KVORBSplineNetDef3D crowdedWeightedNet(Random& random) {
  int const p = someDegree(random);
  int const q = someDegree(random);
  bool const uPeriodic = random.real() < 0.3;
  bool const vPeriodic = random.real() < 0.2;
  Breaks const u =
      uPeriodic ? periodicBreaks(random, p) : clampedBreaks(random, p, random.integer(p + 1, 16));
  Breaks const v =
      vPeriodic ? periodicBreaks(random, q) : clampedBreaks(random, q, random.integer(q + 1, 16));
  double const size = std::exp(random.real(std::log(1e-3), std::log(1e6)));
  KVORPoint3D const centre =
      std::exp(random.real(0.0, std::log(1e3))) * size * random.point<3>(1.0);
  int const weights = random.integer(0, 2);
  // Each point of a period is drawn once, when first asked for.
  std::map<std::pair<int, int>, std::array<double, 4>> drawn;
  return readNet(p, q, u, v, uPeriodic, vPeriodic, [&](int i, int j, int rows, int columns) {
    auto [place, isNew] = drawn.try_emplace({i, j});
    if (isNew) {
      double const s = (i + random.real(-0.15, 0.15)) / (uPeriodic ? rows : std::max(1, rows - 1));
      double const t =
          (j + random.real(-0.15, 0.15)) / (vPeriodic ? columns : std::max(1, columns - 1));
      KVORPoint3D const point = centre + size * shapeAt(s, t, uPeriodic, vPeriodic);
      place->second = {point[0], point[1], point[2], weightAt(random, weights, i, j)};
    }
    return place->second;
  });
}

namespace {

/// Clamped breaks of `degree` for `count` control points, uneven: gaps 0.05 to 1 long, one in five
/// of them a hundred times shorter, and one break in four of full multiplicity; over a domain
/// scaled and shifted at random.
Breaks unevenBreaks(Random& random, int degree, int count) {
  Breaks breaks{{0.0}, {degree}};
  double at = 0.0;
  for (int left = count - degree - 1; left > 0;) {
    int const multiplicity = random.real() < 0.25 ? std::min(degree, left) : 1;
    at += random.real(0.05, 1.0) * (random.real() < 0.2 ? 0.01 : 1.0);
    breaks.values.push_back(at);
    breaks.multiplicities.push_back(multiplicity);
    left -= multiplicity;
  }
  breaks.values.push_back(at + random.real(0.05, 1.0));
  breaks.multiplicities.push_back(degree);
  double const scale = random.real(0.1, 20.0);
  double const shift = random.real(-5.0, 5.0);
  for (double& value : breaks.values) value = shift + scale * value;
  return breaks;
}

/// A direction from the origin, as long as `size` times up to 10^`decades`, or none a third of the
/// time.
KVORPoint3D someShift(Random& random, double size, double decades) {
  if (random.real() < 1.0 / 3.0) return {};
  return size * std::pow(10.0, random.real(0.0, decades)) * random.point<3>(1.0);
}

}  // namespace

KVORBSplineNetDef3D foldedWeightedSheet(Random& random, double spread, double size) {
  int const p = random.integer(1, 9);
  int const q = random.integer(1, 9);
  Breaks const u = unevenBreaks(random, p, random.integer(p + 1, kMostPoints));
  Breaks const v = unevenBreaks(random, q, random.integer(q + 1, kMostPoints));
  double const waveU = random.real(1.0, 4.0);
  double const waveV = random.real(1.0, 4.0);
  KVORPoint3D const corner = someShift(random, size, 4.0);
  return readNet(p, q, u, v, false, false, [&](int i, int j, int rows, int columns) {
    double const s = static_cast<double>(i) / (rows - 1);
    double const t = static_cast<double>(j) / (columns - 1);
    KVORPoint3D const shape(
        s + 0.6 * std::sin(6.0 * t) + random.real(-0.03, 0.03), t + random.real(-0.03, 0.03),
        0.3 * std::sin(3.1 * waveU * s) * std::cos(2.7 * waveV * t) + random.real(-0.05, 0.05));
    KVORPoint3D const point = corner + size * shape;
    return std::array<double, 4>{point[0], point[1], point[2],
                                 std::exp(random.real(-spread, spread))};
  });
}

KVORBSplineNetDef3D revolutionNet(Random& random, bool periodic, double size, double away) {
  constexpr int kAround = 9;
  constexpr double kX[kAround] = {1, 1, 0, -1, -1, -1, 0, 1, 1};
  constexpr double kY[kAround] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
  int const q = random.integer(2, 5);
  int const columns = random.integer(q + 1, 10);
  Breaks const v = unevenBreaks(random, q, columns);
  std::vector<double> radii(columns);
  std::vector<double> heights(columns);
  for (int j = 0; j < columns; ++j) {
    radii[j] = random.real(0.2, 1.5);
    heights[j] = 2.0 * j / (columns - 1) + random.real(-0.1, 0.1);
  }
  if (random.real() < 0.25) radii[0] = 0.0;  // It touches the axis.
  KVORPoint3D const centre = away * random.point<3>(1.0);
  std::vector<double> coordinates;
  std::vector<double> weights;
  for (int i = 0; i < kAround; ++i) {
    for (int j = 0; j < columns; ++j) {
      KVORPoint3D const point =
          centre + size * KVORPoint3D(radii[j] * kX[i], radii[j] * kY[i], heights[j]);
      coordinates.insert(coordinates.end(), {point[0], point[1], point[2]});
      weights.push_back(i % 2 == 1 ? std::sqrt(0.5) : 1.0);
    }
  }
  double const u[] = {0, 1, 2, 3, 4};
  int const uTimes[] = {2, 2, 2, 2, 2};
  return {2,
          q,
          kAround,
          columns,
          coordinates.data(),
          weights.data(),
          5,
          u,
          uTimes,
          static_cast<int>(v.values.size()),
          v.values.data(),
          v.multiplicities.data(),
          periodic,
          false,
          false};
}

namespace {

/// A parameter of `knots`, within one of its spans shorter than 1e-5 when `inShort` and it has
/// one.
double parameterOf(Random& random, Gk_Partition const& knots, bool inShort) {
  Gk_Domain const domain = knots.domain();
  std::vector<Gk_Domain> shortSpans;
  std::span<double const> const values = knots.knotValues();
  for (std::size_t k = 0; k + 1 < values.size(); ++k) {
    Gk_Domain const span(values[k], values[k + 1]);
    if (span.length() > 0.0 && span.length() < 1e-5 && domain.low() <= span.low() &&
        span.high() <= domain.high()) {
      shortSpans.push_back(span);
    }
  }
  if (!inShort || shortSpans.empty()) return domain.locate(random.real());
  Gk_Domain const& span = shortSpans[random.integer(0, static_cast<int>(shortSpans.size()) - 1)];
  return span.locate(random.real());
}

}  // namespace

std::vector<PointBy> pointsByCrowdedNet(KVORBSplineNetDef3D const& net, Random& random, int count) {
  Gk_BSSurface3 const surface(net);
  KVORBox3D box;
  for (auto const& row : net.controlNet()) {
    for (auto const& q : row) box.ExtendTo(q.GetCoords());
  }
  double const size = box.low().DistanceTo(box.high());
  std::vector<PointBy> points;
  for (int k = 0; k < count; ++k) {
    bool const inShort = k % 2 == 0;
    KVORPoint2D const uv(parameterOf(random, net.uKnots(), inShort && k % 4 != 2),
                         parameterOf(random, net.vKnots(), inShort && k % 4 != 0));
    Gk_Flat3 frame(2);
    KVORPoint3D const foot = surface.eval(uv, &frame);
    KVORPoint3D const normal = frame.normal();
    KVORPoint3D offset;
    if (k % 3 == 1 && normal.Length() > 0.5) {
      offset = std::exp(random.real(std::log(1e-8), std::log(1e-2))) * size * normal;
    } else if (k % 3 == 2) {
      offset = random.real(0.3, 2.0) * size * random.point<3>(1.0);
    }
    KVORPoint3D const point = foot + offset;
    points.push_back({point, foot.DistanceTo(point)});
  }
  return points;
}
