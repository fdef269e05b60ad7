/*
 * Makes B-spline nets that are random but the same for the same seed, and points just off a net
 * near its border. faceNets shapes a net near the origin with wavySheet or sweptArc, whose knots
 * come from unevenKnots, and placed then shifts it. One generator passes by reference through all
 * of them, so a draw added, removed or reordered changes what is built after it. pointsNearEdges
 * takes a finished net and seeds a generator of its own.
 */
#include "support/face_nets.h"

#include <norbel/surfaces/gk_bssurface.h>

#include <cmath>
#include <string>

#include "support/random.h"

namespace {

using Net = KVORBSplineNetDef3D;

constexpr double kPi = Gk_Def::KVORPI;

/// Clamped knots of `degree` on [0, 1] for `count` points, at uneven places.
Gk_Partition unevenKnots(Random& random, int degree, int count) {
  // End breaks of multiplicity `degree` already carry degree + 1 points, and each simple inner
  // break adds one: 83 points of degree 3 need 79 inner breaks, 8 points of degree 7 none. `count`
  // must be at least degree + 1.
  int const inner = count - degree - 1;
  Gk_Partition knots(degree, Gk_Def::FuzzKnot);
  knots.append(0.0, degree);
  // A break strays at most 0.35 of a step, so neighbours stay in order, at least 0.3 of a step
  // apart, and none reaches 0 or 1.
  for (int k = 1; k <= inner; ++k) knots.append((k + random.real(-0.35, 0.35)) / (inner + 1), 1);
  knots.append(1.0, degree);
  return knots;
}

/// A sheet of `rows` × `columns` points over a square of side 10 with waves across it, tilted,
/// its weights 1 or from 0.5 to 2.
Net wavySheet(Random& random, int uDegree, int vDegree, int rows, int columns, bool rational) {
  double const a = random.real(2.0, 7.0);
  double const b = random.real(2.0, 7.0);
  double const phase = random.real(0.0, 6.0);
  double const height = random.real(0.5, 2.5);
  KVORPolynetWeightPoint3D net(rows, columns, KVORWeightPoint3D());
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      double const s = (i + random.real(-0.15, 0.15)) / (rows - 1);
      double const t = (j + random.real(-0.15, 0.15)) / (columns - 1);
      double const z = height * std::sin(a * s + phase) * std::cos(b * t);
      KVORPoint3D const p(10 * s + 0.3 * z, 10 * t - 0.2 * z, z + 2 * s - t);
      // Drawn evenly in the logarithm, so that a weight is as likely to be below 1 as above it.
      net[i][j] = {p, rational ? std::exp(random.real(std::log(0.5), std::log(2.0))) : 1.0, true};
    }
  }
  return {unevenKnots(random, uDegree, rows), unevenKnots(random, vDegree, columns), net, false,
          false};
}

/// A circular arc across u, of three rows, swept along a wavy spine of `columns` points, its
/// radius and angle changing along it, as a blend between two faces is.
Net sweptArc(Random& random, int vDegree, int columns) {
  KVORPolynetWeightPoint3D net(3, columns, KVORWeightPoint3D());
  double const wave = random.real(0.5, 2.0);
  for (int j = 0; j < columns; ++j) {
    double const t = static_cast<double>(j) / (columns - 1);
    double const radius = 2.0 + random.real(-0.6, 0.6);
    double const angle = (0.4 + 0.25 * random.real()) * kPi;
    KVORPoint3D const centre(20 * t, wave * std::sin(5 * t), 0.5 * wave * std::cos(3 * t));
    for (int i = 0; i < 3; ++i) {
      double const theta = angle * (i - 1) / 2.0;
      // The middle control point of an arc lies where its end tangents meet, with the cosine of
      // half the angle as weight: for a right angle, 1.41 radii out with weight 0.71. The angle
      // must stay below pi, where that cosine vanishes.
      double const stretch = i == 1 ? 1.0 / std::cos(0.5 * angle) : 1.0;
      KVORPoint3D const p(0.0, radius * stretch * std::sin(theta),
                          -radius * stretch * std::cos(theta));
      net[i][j] = {centre + p, i == 1 ? std::cos(0.5 * angle) : 1.0, true};
    }
  }
  return {unevenKnots(random, 2, 3), unevenKnots(random, vDegree, columns), net, false, false};
}

/// The net moved to where the faces of a part lie, some hundreds from the origin.
Net placed(Random& random, Net const& net) {
  KVORPoint3D const shift = random.point<3>(600.0);
  KVORPolynetWeightPoint3D moved = net.Copy().controlNet();
  for (auto& row : moved) {
    for (auto& q : row) q = {q.GetCoords() + shift, q.GetWeight(), true};
  }
  return {net.uKnots().Copy(), net.vKnots().Copy(), moved, false, false};
}

}  // namespace

std::vector<SampleNet> faceNets(int seed) {
  Random random(seed);
  std::vector<SampleNet> nets;
  for (int k = 0; k < 8; ++k) {
    int const columns = k % 2 == 0 ? 8 : 9;
    nets.push_back({"degree 7 patch of 8 x " + std::to_string(columns) + ", " + std::to_string(k),
                    placed(random, wavySheet(random, 7, 7, 8, columns, k % 4 >= 2))});
  }
  for (int k = 0; k < 8; ++k) {
    int const degree = k % 2 == 0 ? 6 : 7;
    // Degree + 1 columns make one span; each extra column adds an inner break.
    int const columns = degree + 1 + (k % 4 >= 2 ? random.integer(1, 4) : 0);
    nets.push_back({"arc of degree 2 by " + std::to_string(degree) + ", " + std::to_string(k),
                    placed(random, sweptArc(random, degree, columns))});
  }
  for (int k = 0; k < 2; ++k) {
    nets.push_back({"bicubic of 80 x 83, " + std::to_string(k),
                    placed(random, wavySheet(random, 3, 3, 80, 83, k == 1))});
  }
  return nets;
}

std::vector<EdgePoint> pointsNearEdges(Net const& net, int count, int seed) {
  Random random(seed);
  Gk_BSSurface3 const surface(net);
  Gk_Span const span = net.span();
  KVORBox3D box;
  for (auto const& row : net.controlNet()) {
    for (auto const& q : row) box.ExtendTo(q.GetCoords());
  }
  double const height = 0.01 * box.low().DistanceTo(box.high());
  std::vector<EdgePoint> points;
  while (static_cast<int>(points.size()) < count) {
    auto const nearEnd = [&] {
      double const f = 0.05 * random.real();
      return random.real() < 0.5 ? f : 1.0 - f;
    };
    // Kind 0 keeps near an end of u, 1 near an end of v, and 2 near both, by a corner.
    int const kind = random.integer(0, 2);
    double const s = kind == 1 ? random.real() : nearEnd();
    double const t = kind == 0 ? random.real() : nearEnd();
    KVORPoint2D const uv(span.uDomain.locate(s), span.vDomain.locate(t));
    Gk_Flat3 frame(2);
    KVORPoint3D const foot = surface.eval(uv, &frame);
    KVORPoint3D const normal = frame.normal();
    // A foot without a usable normal is drawn again, and the negated test also turns away a NaN
    // length.
    if (!(normal.Length() > 0.5)) continue;
    double const side = points.size() % 2 == 0 ? 1.0 : -1.0;
    points.push_back({uv, foot + side * height * normal});
  }
  return points;
}
