#include <norbel/surfaces/gk_boundedsurface.h>
#include <norbel/surfaces/gk_bssurface.h>
#include <norbel/surfaces/gk_surface.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "support/matchers.h"
#include "support/nets.h"
#include "support/read_nets.h"

// Inversion on nets as a converter reads them from a file: raw arrays of coordinates, weights and
// breaks in short form, of any degree, with crowded and uneven breaks, strongly uneven weights,
// collapsed rows, closed and periodic directions, and coordinates from tiny to huge.

namespace {

using Net = KVORBSplineNetDef3D;

/// Rational nets have weights from e^-5 to e^5.
constexpr double kWeightSpread = 5.0;

/// Clamped ends of multiplicity `degree` around inner breaks that crowd near 0 and spread out
/// unevenly, of multiplicities from 1 up to the degree.
Breaks crowded(int degree, int inner) {
  Breaks breaks{{0.0}, {degree}};
  double const at[] = {1e-3, 2.5e-3, 0.3, 0.31, 0.74};
  for (int k = 0; k < inner; ++k) {
    breaks.values.push_back(at[k]);
    breaks.multiplicities.push_back(1 + (k * 3) % degree);
  }
  breaks.values.push_back(1.0);
  breaks.multiplicities.push_back(degree);
  return breaks;
}

/// Simple breaks of a periodic direction with `spans` spans, a multiple of five.
Breaks periodicBreaks(int degree, int spans) {
  Breaks breaks;
  constexpr double kSteps[] = {0.7, 0.4, 1.1, 0.6, 0.9};
  double value = -0.3;
  for (int k = 0; k < spans + 2 * degree - 1; value += kSteps[k++ % 5]) {
    breaks.values.push_back(value);
    breaks.multiplicities.push_back(1);
  }
  return breaks;
}

/// A wavy sheet `size` across about `centre`, with weights that spread widely when rational.
PointAt wavySheet(double size, double centre, bool rational) {
  return [=](int i, int j, int rows, int columns) {
    double const x = double(i) / std::max(1, rows - 1);
    double const y = double(j) / std::max(1, columns - 1);
    double const z = 0.3 * std::sin(5.1 * x + 1.3) * std::cos(3.7 * y - 0.4) + 0.2 * x * y;
    double const w = rational ? std::exp(kWeightSpread * std::sin(2.9 * i + 1.7 * j + 0.3)) : 1.0;
    return std::array<double, 4>{centre + size * x, centre - 0.5 * size * y, centre + size * z, w};
  };
}

/// A closed tube in v about the z axis whose radius and height change along u, `size` across.
PointAt tube(double size) {
  return [=](int i, int j, int rows, int columns) {
    double const a = Gk_Def::KVOR2PI * j / columns + 0.2;
    double const r = size * (0.3 + 0.1 * std::sin(1.7 * i) + 0.05 * std::cos(3.0 * j));
    return std::array<double, 4>{r * std::cos(a), r * std::sin(a), size * double(i) / rows,
                                 1.0 + 0.4 * std::sin(2.1 * j + i)};
  };
}

/// A rational quadratic hemisphere of radius 5 about the origin: rows run from the pole at the
/// top down to the equator, columns once around it, the seam where they close.
Net hemisphere() {
  Breaks const u{{0, 1}, {2, 2}};
  Breaks const v{{0, 0.25, 0.5, 0.75, 1}, {2, 2, 2, 2, 2}};
  double const h = std::sqrt(0.5);
  double const ring[9][3] = {{1, 0, 1},   {1, 1, h},  {0, 1, 1},  {-1, 1, h}, {-1, 0, 1},
                             {-1, -1, h}, {0, -1, 1}, {1, -1, h}, {1, 0, 1}};
  double const profile[3][3] = {{0, 5, 1}, {5, 5, h}, {5, 0, 1}};  // Radius, height, weight.
  return readNet(2, 2, u, v, false, false, [&](int i, int j, int, int) {
    return std::array<double, 4>{profile[i][0] * ring[j][0], profile[i][0] * ring[j][1],
                                 profile[i][1], profile[i][2] * ring[j][2]};
  });
}

struct Case {
  std::string name;
  Net net;
};

std::vector<Case> readNets() {
  std::vector<Case> cases;
  int const degrees[][2] = {{1, 1}, {2, 3}, {3, 2}, {5, 4}, {7, 7}, {12, 2}, {2, 12}, {11, 9}};
  for (auto const& [p, q] : degrees) {
    for (bool const rational : {false, true}) {
      for (auto const& scale : {std::pair{1e-4, 3e-4}, std::pair{1.0, 0.5}, std::pair{1e5, -2e5}}) {
        double const size = scale.first;
        double const centre = scale.second;
        std::string const name = "sheet " + std::to_string(p) + "x" + std::to_string(q) +
                                 (rational ? " rational " : " ") + std::to_string(size);
        cases.push_back({name, readNet(p, q, crowded(p, 3), crowded(q, 5), false, false,
                                       wavySheet(size, centre, rational))});
      }
    }
  }
  for (int const q : {2, 3, 5}) {
    for (double const size : {1e-4, 1.0, 1e5}) {
      cases.push_back(
          {"periodic tube of degree " + std::to_string(q) + " " + std::to_string(size),
           readNet(3, q, crowded(3, 2), periodicBreaks(q, 10), false, true, tube(size))});
    }
  }
  cases.push_back({"hemisphere", hemisphere()});
  return cases;
}

double largestCoordinate(Net const& net) {
  double size = 1.0;
  for (auto const& row : net.controlNet()) {
    for (auto const& point : row) {
      for (int c = 0; c < 3; ++c) size = std::max(size, std::abs(point.GetCoords()[c]));
    }
  }
  return size;
}

double sizeOf(Net const& net) {
  KVORBox3D box;
  for (auto const& row : net.controlNet()) {
    for (auto const& point : row) box.ExtendTo(point.GetCoords());
  }
  return box.low().DistanceTo(box.high());
}

bool isFinite(KVORPoint2D const& uv) { return std::isfinite(uv[0]) && std::isfinite(uv[1]); }

/// Parameters spread over the span, `count` in each direction, with the ends.
std::vector<double> spread(Gk_Domain const& domain, int count) {
  std::vector<double> values;
  for (int k = 0; k <= count; ++k) values.push_back(domain.locate(double(k) / count));
  return values;
}

/// The least distance from `point` to a dense grid of the surface over `span`.
double nearestByGrid(Gk_BaseSurface3 const& surface, Gk_Span const& span,
                     KVORPoint3D const& point) {
  double least = std::numeric_limits<double>::infinity();
  std::vector<double> const vs = spread(span.vDomain, 40);
  for (double const u : spread(span.uDomain, 40)) {
    for (double const v : vs) least = std::min(least, surface.eval({u, v}).DistanceTo(point));
  }
  return least;
}

/// The parameters of the queries: a grid that reaches both ends and the seam closely.
std::vector<KVORPoint2D> queryParameters(Gk_Span const& span) {
  std::vector<double> const fractions = {0, 1e-9, 0.013, 0.29, 0.5, 0.71, 0.987, 1 - 1e-9, 1};
  std::vector<KVORPoint2D> all;
  for (double const a : fractions) {
    for (double const b : fractions)
      all.push_back({span.uDomain.locate(a), span.vDomain.locate(b)});
  }
  return all;
}

/// Every point of the surface at the query parameters comes back to itself, and each point moved
/// along the normal by these fractions of the size comes back no farther than the grid finds; the
/// frame holds the answer's point, and the same call answers the same.
void checkInversions(Gk_BaseSurface3 const& surface, Gk_Span const& span, double size, double tol) {
  int misses = 0;
  auto const miss = [&](std::string const& what) {
    if (++misses <= 4) ADD_FAILURE() << what;
  };
  std::vector<KVORPoint2D> const queries = queryParameters(span);
  for (std::size_t k = 0; k < queries.size(); ++k) {
    KVORPoint2D const& uv = queries[k];
    Gk_Flat3 frame(2);
    KVORPoint3D const point = surface.eval(uv, &frame);
    Gk_Flat3 answer(1);
    KVORPoint2D const found = surface.invert(point, &answer);
    double const distance = surface.eval(found).DistanceTo(point);
    if (!isFinite(found) || !(distance <= tol)) {
      miss("the point at " + std::to_string(uv[0]) + ", " + std::to_string(uv[1]) + " comes back " +
           std::to_string(distance) + " away, at " + std::to_string(found[0]) + ", " +
           std::to_string(found[1]));
    }
    Gk_Flat3 at(2);
    surface.eval(found, &at);
    double const slopes = 1e-9 * (at.elem(1, 0).Length() + at.elem(0, 1).Length());
    bool const sameFrame = answer.uSize() >= 2 && answer.vSize() >= 2 &&
                           answer.elem(0, 0).DistanceTo(at.elem(0, 0)) <= tol &&
                           answer.elem(1, 0).DistanceTo(at.elem(1, 0)) <= slopes &&
                           answer.elem(0, 1).DistanceTo(at.elem(0, 1)) <= slopes;
    if (!sameFrame)
      miss("the frame of the answer at " + std::to_string(uv[0]) + ", " + std::to_string(uv[1]));
    if (!(surface.invert(point) == found)) miss("a second call");
    KVORPoint3D const normal = frame.normal();
    if (k % 20 != 0 || !(normal.Length() > 0.5)) continue;  // Off the surface along the diagonal.
    for (double const fraction : {3e-3, 0.1, 0.6, 4.0}) {
      for (double const side : {-1.0, 1.0}) {
        KVORPoint3D const off = point + side * fraction * size * normal;
        KVORPoint2D const foot = surface.invert(off);
        double const far = surface.eval(foot).DistanceTo(off);
        double const nearest = std::min(fraction * size, nearestByGrid(surface, span, off));
        if (!isFinite(foot) || !(far <= nearest + tol)) {
          miss("from " + std::to_string(uv[0]) + ", " + std::to_string(uv[1]) + " moved " +
               std::to_string(side * fraction) + " the foot is " + std::to_string(far) +
               " away, not " + std::to_string(nearest));
        }
      }
    }
  }
  EXPECT_EQ(misses, 0);
}

TEST(ReadNetInversion, FindsThePointsOfNetsReadFromArrays) {
  for (auto const& [name, net] : readNets()) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(net.isEmpty());
    Net const before = net.Copy();
    Gk_BSSurface3 const surface(net);
    checkInversions(surface, surface.span(), sizeOf(net), Gk_Def::FuzzPos * largestCoordinate(net));
    EXPECT_TRUE(sameNet(net, before));
  }
}

TEST(ReadNetInversion, HoldsThroughRegisteredAndBoundedSurfaces) {
  for (auto const& [name, net] : readNets()) {
    if (net.uDegree() > 5 || net.vDegree() > 5) continue;
    SCOPED_TRACE(name);
    Gk_BSSurface3Handle const base = new Gk_BSSurface3(net.Copy());
    Gk_BiLinMap const map(Gk_LinMapExt(0, 2, 1), Gk_LinMapExt(-3, 0, 4));
    Gk_Surface3Handle const registered = Gk_Surface3::Create(base, true, map);
    KVORPoint2D const low = map.apply({base->span().uDomain.low(), base->span().vDomain.low()});
    KVORPoint2D const high = map.apply({base->span().uDomain.high(), base->span().vDomain.high()});
    Gk_Span const mapped{Gk_Domain(std::min(low[0], high[0]), std::max(low[0], high[0])),
                         Gk_Domain(std::min(low[1], high[1]), std::max(low[1], high[1]))};
    double const tol = Gk_Def::FuzzPos * largestCoordinate(net);
    checkInversions(*registered, mapped, sizeOf(net), tol);
    checkInversions(Gk_BoundedSurface3(base, base->span()), base->span(), sizeOf(net), tol);
  }
}

}  // namespace
