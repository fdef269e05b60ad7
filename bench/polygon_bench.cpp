/*
 * Times the library's search for the nearest location on a weighted polygon against a plain loop
 * over the same points. The row fills the library polygon and a raw array side by side, draws
 * queries around the vertices, and requires both distances to agree before it hands over the two
 * timed loops.
 */
#include <norbel/bspline/gk_polygonutil.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "harness.h"
#include "support/random.h"

namespace bench {
namespace {

using RawPoints = std::vector<std::array<double, 4>>;

/// The least distance to the segments between the Cartesian points, each point projected with one
/// reciprocal of its weight: the textbook projection onto a segment, its parameter clamped to
/// [0, 1], and the running minimum of the squared distances.
[[gnu::noinline]] double rawDistance(RawPoints const& points, double x, double y, double z) {
  // At least one point is required. With exactly one there is no segment, and the result stays
  // infinite.
  double least = std::numeric_limits<double>::infinity();
  double const first = 1.0 / points[0][3];
  double ax = points[0][0] * first;
  double ay = points[0][1] * first;
  double az = points[0][2] * first;
  for (std::size_t i = 1; i < points.size(); ++i) {
    auto const& [wx, wy, wz, w] = points[i];
    double const inverse = 1.0 / w;
    double const bx = wx * inverse, by = wy * inverse, bz = wz * inverse;
    double const ex = bx - ax, ey = by - ay, ez = bz - az;
    double const px = x - ax, py = y - ay, pz = z - az;
    double const along = px * ex + py * ey + pz * ez, square = ex * ex + ey * ey + ez * ez;
    // Testing the ends first avoids a division by zero: a segment of no length has along = 0 and
    // takes t = 0. With square = 4, along = 3 gives t = 0.75 and along = 5 gives 1.
    double const t = along <= 0.0 ? 0.0 : along >= square ? 1.0 : along / square;
    double const dx = px - t * ex, dy = py - t * ey, dz = pz - t * ez;
    least = std::min(least, dx * dx + dy * dy + dz * dz);
    // The end of this segment is the start of the next, so each weight is inverted once.
    ax = bx, ay = by, az = bz;
  }
  return std::sqrt(least);
}

double libraryDistance(KVORPolygonWeight3D const& polygon, KVORPoint3D const& x) {
  double fraction = 0.0, distance = 0.0;
  KVORTPolygonUtil3D(polygon).findLocation(x, &fraction, &distance);
  return distance;
}

Row const locationRow("bspline/polygon-location", 1.3, Heap::kNone, [] {
  constexpr int kPoints = 64;
  constexpr int kQueries = 500;

  Random random;
  KVORPolygonWeight3D polygon;
  RawPoints raw;
  for (int i = 0; i < kPoints; ++i) {
    // The 64 points reach an angle of 12.6, about two turns, so a query can have a second turn of
    // the helix above or below it.
    double const angle = 0.2 * i;
    KVORPoint3D const onHelix(5.0 * std::cos(angle), 5.0 * std::sin(angle), angle);
    KVORWeightPoint3D const point(onHelix, random.real(0.5, 2.0), true);
    polygon.add(point);
    // The four stored coordinates are copied as they are; rawDistance divides the first three by
    // the fourth.
    raw.push_back({point[0], point[1], point[2], point[3]});
  }

  std::vector<KVORPoint3D> queries;
  bool agree = true;
  for (int i = 0; i < kQueries; ++i) {
    KVORPoint3D const x = polygon[random.integer(0, kPoints - 1)].GetCoords() + random.point<3>();
    queries.push_back(x);
    agree &= std::abs(libraryDistance(polygon, x) - rawDistance(raw, x[0], x[1], x[2])) < 1e-10;
  }
  auto const library = [=] {
    for (KVORPoint3D const& x : queries) keep(libraryDistance(polygon, x));
  };
  auto const reference = [=] {
    for (KVORPoint3D const& x : queries) keep(rawDistance(raw, x[0], x[1], x[2]));
  };
  return Workload{agree, {kQueries, library}, {kQueries, reference}};
});

}  // namespace
}  // namespace bench
