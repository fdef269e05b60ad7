/*
 * Builds families of control nets from seeded random draws, for benchmarks to work on. Most
 * families hand atEachSize a maker, which returns a net of the order of one unit across; placed
 * then scales it to one of five sizes and shifts it. The crowded nets come ready from the support
 * code instead. The nets of a family share one Random, so the number and order of draws decide
 * their shape: an added draw changes the nets that follow it.
 */
#include "file_nets.h"

#include <algorithm>
#include <cmath>

#include "support/crowded_nets.h"
#include "support/random.h"

namespace bench {
namespace {

constexpr double kPi = Gk_Def::KVORPI;
constexpr double kSizes[] = {1e-6, 1e-3, 1.0, 1e3, 1e6};

/// Clamped knots of `degree` for `count` control points over [0, 1], their gaps up to ten times
/// apart, where now and then an inner knot has the degree as its multiplicity.
Gk_Partition unevenKnots(Random& random, int degree, int count) {
  // Each control point beyond degree + 1 takes one inner knot, counted with multiplicity. Degree 3
  // with 10 points leaves 6 to place, for instance as one triple knot and three single ones;
  // degree + 1 points leave none, and a single span.
  std::vector<std::pair<double, int>> inner;
  for (int left = count - degree - 1; left > 0;) {
    int const multiplicity = left >= degree && random.real() < 0.25 ? degree : 1;
    inner.emplace_back(random.real(0.2, 2.0), multiplicity);
    left -= multiplicity;
  }
  // The total starts with the gap that follows the last inner knot, which keeps that knot below 1.
  double total = random.real(0.2, 2.0);
  for (auto const& [gap, multiplicity] : inner) total += gap;
  Gk_Partition knots(degree, Gk_Def::FuzzKnot);
  // The ends have the degree as multiplicity, not degree + 1, so all multiplicities add up to
  // count + degree − 1: 3 + 6 + 3 = 12 in the example of 10 points.
  knots.append(0.0, degree);
  double at = 0.0;
  for (auto const& [gap, multiplicity] : inner) knots.append(at += gap / total, multiplicity);
  knots.append(1.0, degree);
  return knots;
}

/// The same net at `size` times its own, moved by a few times that size from the origin.
KVORBSplineNetDef3D placed(Random& random, KVORBSplineNetDef3D const& net, double size) {
  KVORPoint3D const shift = random.point<3>(3.0 * size);
  KVORPolynetWeightPoint3D points = net.controlNet();
  KVORPolynetWeightPoint3D moved(points.size(), net.vSize(), KVORWeightPoint3D());
  for (int i = 0; i < points.size(); ++i) {
    for (int j = 0; j < net.vSize(); ++j) {
      KVORWeightPoint3D const& q = points[i][j];
      // Scaling and shifting leave weights and knots as they are. The flag true marks the
      // coordinates as Cartesian, not multiplied by the weight.
      moved[i][j] = {size * q.GetCoords() + shift, q.GetWeight(), true};
    }
  }
  return {net.uKnots().Copy(), net.vKnots().Copy(), moved, false, false};
}

/// Weights of 1, or from 0.2 to 5: smoothly varying, or each at random.
double weightAt(Random& random, int kind, double s, double t, double a, double b) {
  if (kind == 0) return 1.0;
  // The exponent runs from −log 5 to log 5, so a product of −1 gives 0.2 and one of 1 gives 5.
  if (kind == 1) return std::exp(std::log(5.0) * std::sin(a * s + 1.0) * std::cos(b * t));
  return std::exp(random.real(std::log(0.2), std::log(5.0)));
}

KVORBSplineNetDef3D freeSheet(Random& random, int uDegree, int vDegree, int weights) {
  int const rows = random.integer(uDegree + 1, 16);
  int const columns = random.integer(vDegree + 1, 16);
  double const a = random.real(2.0, 9.0);
  double const b = random.real(2.0, 9.0);
  double const c = random.real(0.0, 6.0);
  double const height = random.real(0.05, 0.3);
  KVORPolynetWeightPoint3D net(rows, columns, KVORWeightPoint3D());
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      // A jitter of at most 0.2 of a step leaves neighbours at least 0.6 of a step apart, so the
      // points keep their order along both directions.
      double const s = (i + random.real(-0.2, 0.2)) / (rows - 1);
      double const t = (j + random.real(-0.2, 0.2)) / (columns - 1);
      KVORPoint3D const p(s, t, height * std::sin(a * s + c) * std::cos(b * t));
      net[i][j] = {p, weightAt(random, weights, s, t, a, b), true};
    }
  }
  return {unevenKnots(random, uDegree, rows), unevenKnots(random, vDegree, columns), net, false,
          false};
}

/// The rational quadratic arcs of an ellipse of radii `a` and `b` from angle 0 to `angle`, each at
/// most a quarter turn, joined at double knots: the points and weights of a row.
std::vector<KVORWeightPoint3D> ellipticArc(double a, double b, double angle, Gk_Partition& knots) {
  // The 1e-9 keeps rounding from adding a piece: an angle of π gives 2 pieces, not 3. With at most
  // a quarter turn each, the inner weight cos(step / 2) stays at about 0.707 or more.
  int const pieces = std::max(1, static_cast<int>(std::ceil(angle / (0.5 * kPi) - 1e-9)));
  double const step = angle / pieces;
  double const inner = std::cos(0.5 * step);
  std::vector<KVORWeightPoint3D> row;
  knots = Gk_Partition(2, Gk_Def::FuzzKnot);
  knots.append(0.0, 2);
  for (int k = 0; k < pieces; ++k) {
    double const from = k * step;
    double const middle = from + 0.5 * step;
    if (k == 0) row.push_back({KVORPoint3D(a, 0.0, 0.0), 1.0, true});
    // The tangents at the two ends of the piece meet here, hence the division by the cosine.
    // Neighbouring pieces share an end point, so n pieces give 2n + 1 points: 9 for a full turn,
    // where the last falls on the first.
    row.push_back({KVORPoint3D(a * std::cos(middle) / inner, b * std::sin(middle) / inner, 0.0),
                   inner, true});
    double const to = from + step;
    row.push_back({KVORPoint3D(a * std::cos(to), b * std::sin(to), 0.0), 1.0, true});
    knots.append(static_cast<double>(k + 1) / pieces, 2);
  }
  return row;
}

KVORBSplineNetDef3D extrudedConic(Random& random) {
  Gk_Partition vKnots;
  double const angle = random.real(0.3, 2.0) * kPi;
  std::vector<KVORWeightPoint3D> const arc = ellipticArc(1.0, random.real(0.3, 1.0), angle, vKnots);
  int const uDegree = random.integer(1, 3);
  int const rows = random.integer(uDegree + 1, 5);
  double const length = random.real(0.5, 3.0);
  KVORPolynetWeightPoint3D net(rows, static_cast<int>(arc.size()), KVORWeightPoint3D());
  for (int i = 0; i < rows; ++i) {
    // The rows repeat one arc with the same weights, so uneven u knots change only the speed along
    // z, not the shape.
    KVORPoint3D const along(0.0, 0.0, length * i / (rows - 1));
    for (std::size_t j = 0; j < arc.size(); ++j) {
      net[i][j] = {arc[j].GetCoords() + along, arc[j].GetWeight(), true};
    }
  }
  return {unevenKnots(random, uDegree, rows), vKnots, net, false, false};
}

KVORBSplineNetDef3D revolution(Random& random) {
  int const degree = random.integer(2, 5);
  int const count = random.integer(degree + 1, 10);
  Gk_Partition circle;
  double const angle = random.integer(1, 4) * 0.5 * kPi;
  std::vector<KVORWeightPoint3D> const arc = ellipticArc(1.0, 1.0, angle, circle);
  KVORPolynetWeightPoint3D net(count, static_cast<int>(arc.size()), KVORWeightPoint3D());
  bool const isRational = random.real() < 0.5;
  for (int i = 0; i < count; ++i) {
    double const radius = 0.3 + 0.7 * random.real();
    // At most 10 points leave steps of at least 1/9, more than the 0.1 that two jitters can take
    // away, so the heights keep rising.
    double const height = static_cast<double>(i) / (count - 1) + random.real(-0.05, 0.05);
    double const weight = isRational ? random.real(0.5, 2.0) : 1.0;
    for (std::size_t j = 0; j < arc.size(); ++j) {
      KVORPoint3D const p = arc[j].GetCoords();
      // Multiplying the profile's weight by the arc's keeps the sections across the axis exact
      // circles.
      net[i][j] = {KVORPoint3D(radius * p[0], radius * p[1], height), weight * arc[j].GetWeight(),
                   true};
    }
  }
  return {unevenKnots(random, degree, count), circle, net, false, false};
}

/// A hairpin across v, swept along u with a gentle wave.
KVORBSplineNetDef3D foldedSheet(Random& random) {
  double const gap = random.real(0.02, 0.2);
  double const turn = 1.0 + 0.7 * gap;
  // The list reads the same from both ends, and the wave depends only on x and y. Facing control
  // points of the two layers thus move together and stay `gap` apart.
  double const xs[] = {0.0, 0.3, 0.6, 0.9, turn, turn, 0.9, 0.6, 0.3, 0.0};
  double const zs[] = {0.0, 0.0, 0.0, 0.0, 0.0, gap, gap, gap, gap, gap};
  int const columns = 10;
  int const uDegree = random.integer(2, 3);
  int const rows = random.integer(uDegree + 1, 8);
  double const wave = random.real(0.0, 0.1);
  KVORPolynetWeightPoint3D net(rows, columns, KVORWeightPoint3D());
  for (int i = 0; i < rows; ++i) {
    double const y = static_cast<double>(i) / (rows - 1);
    for (int j = 0; j < columns; ++j) {
      KVORPoint3D const p(xs[j], y, zs[j] + wave * std::sin(3.0 * y + xs[j]));
      net[i][j] = {p, 1.0, true};
    }
  }
  return {unevenKnots(random, uDegree, rows), unevenKnots(random, 3, columns), net, false, false};
}

template <class Make>
std::vector<FileNet> atEachSize(char const* kind, int count, int seed, Make const& make) {
  Random random(seed);
  std::vector<FileNet> nets;
  for (int k = 0; k < count; ++k) {
    KVORBSplineNetDef3D const net = make(random, k);
    double const size = kSizes[k % std::size(kSizes)];
    nets.push_back({kind, placed(random, net, size)});
  }
  return nets;
}

}  // namespace

std::vector<FileNet> freeSheets() {
  return atEachSize("free sheet", 45, 11, [](Random& random, int k) {
    // The 45 nets pair each of the nine u degrees with each of the five sizes once. The kind of
    // weights follows the u degree: 1, 4 and 7 are polynomial, 2, 5 and 8 smooth, 3, 6 and 9
    // random.
    int const uDegree = 1 + k % 9;
    int const vDegree = random.integer(1, 9);
    return freeSheet(random, uDegree, vDegree, k % 3);
  });
}

std::vector<FileNet> extrudedConics() {
  return atEachSize("extruded conic", 15, 12,
                    [](Random& random, int) { return extrudedConic(random); });
}

std::vector<FileNet> revolutions() {
  return atEachSize("revolution", 15, 13, [](Random& random, int) { return revolution(random); });
}

std::vector<FileNet> foldedSheets() {
  return atEachSize("folded sheet", 10, 14,
                    [](Random& random, int) { return foldedSheet(random); });
}

std::vector<FileNet> degreeNineByFive() {
  Random random(15);
  std::vector<FileNet> nets;
  for (int k = 0; k < 6; ++k) {
    KVORPolynetWeightPoint3D net(10, 10, KVORWeightPoint3D());
    Gk_Partition u(9, Gk_Def::FuzzKnot);
    u.append(0.0, 9);
    u.append(1.0, 9);
    for (int i = 0; i < 10; ++i) {
      for (int j = 0; j < 10; ++j) {
        double const s = i / 9.0;
        double const t = j / 9.0;
        net[i][j] = {KVORPoint3D(s, t, 0.2 * std::sin(7.0 * s + k) * std::cos(5.0 * t)),
                     weightAt(random, k % 3, s, t, 4.0, 6.0), true};
      }
    }
    // Along v, 10 points of degree 5 leave 4 inner knots, too few for a full multiplicity, so they
    // are single and bound five spans. The sizes run 1, 1e3, 1e6, 1e-6, 1e-3 and 1 again.
    nets.push_back(
        {"degree 9 by 5", placed(random, {u, unevenKnots(random, 5, 10), net, false, false},
                                 kSizes[(2 + k) % std::size(kSizes)])});
  }
  return nets;
}

std::vector<FileNet> crowdedBilinears() {
  Random random(16);
  std::vector<FileNet> nets;
  for (int k = 0; k < 4; ++k) nets.push_back({"crowded bilinear", crowdedBilinearNet(random)});
  return nets;
}

}  // namespace bench
