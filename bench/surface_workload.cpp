#include "surface_workload.h"

#include <cmath>

#include "support/random.h"

namespace bench {
namespace {

constexpr double kPi = Gk_Def::KVORPI;

/// The point, and for `Order` 1 its two partial derivatives.
template <int Order>
std::array<Raw4, 2 * Order + 1> homogeneousPartials(RawSurface const& surface, double u, double v) {
  int const p = surface.uKnots.degree;
  int const q = surface.vKnots.degree;
  int const uSpan = rawSpan(surface.uKnots, u);
  int const vSpan = rawSpan(surface.vKnots, v);
  double uBasis[Order + 1][kMaxOrder];
  double vBasis[Order + 1][kMaxOrder];
  rawBasis<Order>(surface.uKnots, uSpan, u, uBasis);
  rawBasis<Order>(surface.vKnots, vSpan, v, vBasis);

  std::array<Raw4, 2 * Order + 1> sums{};
  Raw4 const* row = &surface.points[(uSpan - p) * surface.columns + vSpan - q];
  for (int i = 0; i <= p; ++i, row += surface.columns) {
    std::array<Raw4, Order + 1> alongV{};
    for (int j = 0; j <= q; ++j) {
      for (int d = 0; d <= Order; ++d) {
        for (int c = 0; c < 4; ++c) alongV[d][c] += vBasis[d][j] * row[j][c];
      }
    }
    for (int c = 0; c < 4; ++c) {
      sums[0][c] += uBasis[0][i] * alongV[0][c];
      if constexpr (Order == 1) {
        sums[1][c] += uBasis[1][i] * alongV[0][c];
        sums[2][c] += uBasis[0][i] * alongV[1][c];
      }
    }
  }
  return sums;
}

}  // namespace

KVORBSplineNetDef3D workloadSurface(int side) {
  KVORPolynetWeightPoint3D net(side, side, KVORWeightPoint3D());
  for (int i = 0; i < side; ++i) {
    for (int j = 0; j < side; ++j) {
      double const s = static_cast<double>(i) / (side - 1);
      double const t = static_cast<double>(j) / (side - 1);
      KVORPoint3D const position(100 * s + 3 * std::sin(2 * kPi * t),
                                 100 * t + 3 * std::sin(2 * kPi * s),
                                 8 * std::sin(4 * kPi * s) * std::cos(3 * kPi * t));
      net[i][j] = {position, 1 + 0.3 * std::sin(5 * kPi * s) * std::cos(7 * kPi * t), true};
    }
  }
  return {workloadKnots(side), workloadKnots(side), net, false, false};
}

std::vector<KVORPoint2D> randomParameterPairs(int count, int seed) {
  Random random(seed);
  std::vector<KVORPoint2D> pairs(count);
  for (KVORPoint2D& uv : pairs) uv = {random.real(), random.real()};
  return pairs;
}

RawSurface::RawSurface(KVORBSplineNetDef3D const& surface)
    : uKnots(surface.uKnots()), vKnots(surface.vKnots()), columns(surface.vSize()) {
  for (auto const& row : surface.controlNet()) {
    for (auto const& point : row) points.push_back({point[0], point[1], point[2], point[3]});
  }
}

[[gnu::noinline, gnu::flatten]] Raw4 referenceHomogeneousPoint(RawSurface const& surface, double u,
                                                               double v) {
  return homogeneousPartials<0>(surface, u, v)[0];
}

[[gnu::noinline, gnu::flatten]] Raw3 referencePoint(RawSurface const& surface, double u, double v) {
  auto const [x, y, z, w] = homogeneousPartials<0>(surface, u, v)[0];
  double const inverse = 1.0 / w;
  return {x * inverse, y * inverse, z * inverse};
}

[[gnu::noinline, gnu::flatten]] std::array<Raw4, 3> referenceHomogeneousPartials(
    RawSurface const& surface, double u, double v) {
  return homogeneousPartials<1>(surface, u, v);
}

[[gnu::noinline, gnu::flatten]] std::array<Raw3, 3> referencePartials(RawSurface const& surface,
                                                                      double u, double v) {
  auto const [a, au, av] = homogeneousPartials<1>(surface, u, v);
  double const inverse = 1.0 / a[3];
  Raw3 point, inU, inV;
  for (int c = 0; c < 3; ++c) {
    point[c] = a[c] * inverse;
    inU[c] = (au[c] - au[3] * point[c]) * inverse;
    inV[c] = (av[c] - av[3] * point[c]) * inverse;
  }
  return {point, inU, inV};
}

}  // namespace bench
