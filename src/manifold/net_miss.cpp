#include "manifold/net_miss.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace norbel {
namespace {

/// Checks in each span of the net, in each direction, and the least part of the range between
/// two: closer together, rounding would make their second differences noise.
constexpr int kChecksPerSpan = 2;
constexpr double kLeastCheckGap = 1e-6;
/// How many lengths of the net's domain a face may span in one direction.
constexpr int kMostPeriods = 4;
constexpr double kUnbounded = std::numeric_limits<double>::infinity();

/// The ends of `range`, and even steps in each span of `knots` inside it, the knots repeated a
/// whole length of their domain away where the range reaches beyond it.
std::vector<double> checksAlong(Gk_Partition const& knots, Gk_Domain const& range) {
  std::vector<double> at;
  double const first = knots.value(0), length = knots.value(knots.breakCount() - 1) - first;
  if (!(length > 0.0)) return {range.low(), range.high()};
  int const lowest = static_cast<int>(std::floor((range.low() - first) / length));
  int const highest = static_cast<int>(std::ceil((range.high() - first) / length));
  for (int period = lowest; period <= highest && highest - lowest <= kMostPeriods; ++period) {
    double const shift = period * length;
    for (int i = 0; i + 1 < knots.breakCount(); ++i) {
      double const low = std::max(knots.value(i) + shift, range.low());
      double const high = std::min(knots.value(i + 1) + shift, range.high());
      if (!(high > low)) continue;
      for (int j = 0; j <= kChecksPerSpan; ++j) {
        at.push_back(low + (high - low) * j / kChecksPerSpan);
      }
    }
  }
  std::ranges::sort(at);
  double const apart = kLeastCheckGap * range.length();
  std::vector<double> spread{range.low()};
  for (double const t : at) {
    if (t - spread.back() > apart && range.high() - t > apart) spread.push_back(t);
  }
  spread.push_back(range.high());
  return spread;
}

/// Twice the second divided difference of three misses at s0 < s1 < s2, which bounds the second
/// derivative of a parabola through them.
double curvature(KVORPoint3D const& e0, KVORPoint3D const& e1, KVORPoint3D const& e2, double s0,
                 double s1, double s2) {
  KVORPoint3D const d = (e2 - e1) / (s2 - s1) - (e1 - e0) / (s1 - s0);
  return 2.0 * d.Length() / (s2 - s0);
}

/// The misses on a grid, with the curvature of each along u and along v, at the grid's points.
struct Grid {
  std::vector<double> u, v;
  std::vector<KVORPoint3D> miss;
  std::vector<double> alongU, alongV;

  std::size_t at(std::size_t i, std::size_t j) const { return i * v.size() + j; }
};

void fillCurvatures(Grid& grid) {
  std::size_t const m = grid.u.size(), n = grid.v.size();
  grid.alongU.assign(m * n, 0.0);
  grid.alongV.assign(m * n, 0.0);
  for (std::size_t i = 0; i < m; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      if (i > 0 && i + 1 < m) {
        grid.alongU[grid.at(i, j)] =
            curvature(grid.miss[grid.at(i - 1, j)], grid.miss[grid.at(i, j)],
                      grid.miss[grid.at(i + 1, j)], grid.u[i - 1], grid.u[i], grid.u[i + 1]);
      }
      if (j > 0 && j + 1 < n) {
        grid.alongV[grid.at(i, j)] =
            curvature(grid.miss[grid.at(i, j - 1)], grid.miss[grid.at(i, j)],
                      grid.miss[grid.at(i, j + 1)], grid.v[j - 1], grid.v[j], grid.v[j + 1]);
      }
    }
  }
}

// On a cell [u0, u1] × [v0, v1] the miss e departs from its bilinear interpolant by at most
// (u1 − u0)²·Mu/8 + (v1 − v0)²·Mv/8, where Mu and Mv bound |e_uu| and |e_vv| there: interpolate
// along u, then along v, and each step errs as a chord does. The interpolant is within the largest
// miss at the corners, so that bounds e on the cell. Mu and Mv are taken as the largest second
// differences at the cell's corners: exact for a quadratic, and close once the checks, which lie
// in every span of the net, resolve the miss.
double cellBound(Grid const& grid, std::size_t i, std::size_t j) {
  double corners = 0.0, mu = 0.0, mv = 0.0;
  for (std::size_t const a : {i, i + 1}) {
    for (std::size_t const b : {j, j + 1}) {
      corners = std::max(corners, grid.miss[grid.at(a, b)].Length());
      mu = std::max(mu, grid.alongU[grid.at(a, b)]);
      mv = std::max(mv, grid.alongV[grid.at(a, b)]);
    }
  }
  double const hu = grid.u[i + 1] - grid.u[i], hv = grid.v[j + 1] - grid.v[j];
  return corners + (hu * hu * mu + hv * hv * mv) / 8.0;
}

/// `t` moved by whole lengths of `domain` into it: a net that closes over a period covers a face
/// that crosses its seam in that way.
double into(Gk_Domain const& domain, double t) {
  double const length = domain.length();
  if (domain.isContained(t) || !(length > 0.0)) return t;
  return t - length * std::floor((t - domain.low()) / length);
}

}  // namespace

double netMissBound(KVORBSplineNetDef3D const& net, Gk_BaseSurface3 const& exact,
                    Gk_Span const& span, double tolerance) {
  Grid grid;
  grid.u = checksAlong(net.uKnots(), span.uDomain);
  grid.v = checksAlong(net.vKnots(), span.vDomain);
  if (grid.u.size() < 2 || grid.v.size() < 2) return 0.0;
  grid.miss.reserve(grid.u.size() * grid.v.size());
  Gk_Span const netSpan = net.span();
  double measured = 0.0;
  for (double const u : grid.u) {
    for (double const v : grid.v) {
      KVORPoint2D const onNet(into(netSpan.uDomain, u), into(netSpan.vDomain, v));
      grid.miss.push_back(net.eval(onNet).GetCoords() - exact.eval({u, v}));
      double const length = grid.miss.back().Length();
      measured = std::isfinite(length) ? std::max(measured, length) : kUnbounded;
    }
  }
  if (measured > tolerance) return measured;
  fillCurvatures(grid);
  double bound = 0.0;
  for (std::size_t i = 0; i + 1 < grid.u.size(); ++i) {
    for (std::size_t j = 0; j + 1 < grid.v.size(); ++j) {
      double const cell = cellBound(grid, i, j);
      bound = std::isfinite(cell) ? std::max(bound, cell) : kUnbounded;
    }
  }
  return bound;
}

}  // namespace norbel
