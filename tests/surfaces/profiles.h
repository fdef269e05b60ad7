/*
 * Builds the profile curves from which the spun and swept surface tests make their surfaces.
 * Splines come from knots and control points, with shorthands for a single Bezier segment and for
 * a dome, and sampleProfiles lists lines, ellipses and splines with the range and closedness that
 * tests rely on. Each call makes new curves, so a test can change its own.
 */
#pragma once

#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/curves/KVORLine.h>
#include <norbel/surfaces/gk_spunsurface.h>
#include <norbel/surfaces/gk_sweptsurface.h>

#include <string>
#include <vector>

#include "support/splines.h"

inline KVORPoint3D const kZ(0, 0, 1);

/// A B-spline curve; with `rational` its weights are unequal.
inline KVORBaseCurve3DHandle splineCurve(Gk_Partition const& knots,
                                         std::vector<KVORPoint3D> const& positions,
                                         bool rational = false, bool periodic = false) {
  KVORPolygonWeight3D points;
  for (KVORPoint3D const& position : positions) {
    // The weights cycle through 1, 1.2 and 1.4, since the size is read before the point is added.
    points.add(KVORWeightPoint3D(position, rational ? 1 + 0.2 * (points.size() % 3) : 1.0, true));
  }
  return new KVORBSCurve3D(KVORBSplineDef3D(knots, points, periodic));
}

inline KVORBaseCurve3DHandle bezierCurve(std::vector<KVORPoint3D> const& positions) {
  int const degree = static_cast<int>(positions.size()) - 1;
  // End knots are repeated degree times, not degree + 1: four positions give a cubic with knots 0,
  // 0, 0, 1, 1, 1.
  return splineCurve(knotsOf(degree, {{0, degree}, {1, degree}}), positions);
}

/// Starts on the z axis and ends at a radius of 4.
inline KVORBaseCurve3DHandle dome() {
  // The first two points share z = 3, so the curve leaves the axis at a right angle and the spun
  // dome has a smooth top.
  return bezierCurve({{0, 0, 3}, {2, 0, 3}, {4, 0, 2}, {4, 0, 0}});
}

struct SampleProfile {
  enum Kind { kLine, kEllipse, kSpline };

  std::string name;
  Kind kind;
  KVORCurve3DHandle curve;
  Gk_Domain range;  ///< What the tests use of it; for a closed one, its period.
  // Must agree with the curve: tests demand that it repeats when this is set and does not when it
  // is clear.
  bool isClosed = false;
};

/// Fresh profiles near the xz plane, on one side of the z axis, with maps of every sort.
inline std::vector<SampleProfile> sampleProfiles() {
  using enum SampleProfile::Kind;
  auto const listed = [](KVORBaseCurve3DHandle const& base) -> KVORCurve3DHandle {
    return KVORCurve3D::Create(base, nullptr);
  };
  auto const mapped = [](KVORBaseCurve3DHandle const& base, Gk_LinMap map) -> KVORCurve3DHandle {
    return KVORCurve3D::Create(base, &map);
  };
  // The x values run from 3 to 7, clear of the z axis.
  auto const circle = [] { return new KVOREllipse3D({5, 0, 1}, {2, 0, 0}, {0, 0, 2}); };
  // Closed only because its first and last points coincide; it is not declared periodic.
  auto const loop = [] { return bezierCurve({{3, 0, 0}, {6, 0, 3}, {6, 0, -3}, {3, 0, 0}}); };
  auto const open = [](double y) {
    // With y = 0 the curve stays in the xz plane; any other value twists it out.
    return splineCurve(knotsOf(3, {{0.5, 3}, {1.2, 1}, {3, 3}}),
                       {{2, 0, 0}, {3, y, 1}, {4, 2 * y, 2}, {2.5, y, 3.5}, {3, -y, 5}}, true);
  };
  auto const wrapped = [] {
    // A periodic quadratic needs its first two points repeated at the end, which leaves four
    // distinct points and a period of 4.
    return splineCurve(uniformKnots(2, -1, 5),
                       {{3, 0, 0}, {5, 0, -2}, {7, 0, 1}, {4, 0, 3}, {3, 0, 0}, {5, 0, -2}}, false,
                       true);
  };
  double const turn = Gk_Def::KVOR2PI;
  // Each range is given before the map, which must carry it onto the range of the base curve. For
  // the twisted spline -2u + 1 takes -1 to 3 and 0.25 to 0.5, the ends of its knots.
  return {
      {"long line", kLine, listed(new KVORLine3D({1, 0, 0}, {0.5, 0, 2})), {0.0, 1.5}},
      {"skew line", kLine, listed(new KVORLine3D({2, 0, 0}, {0, 1, 2})), {-1.0, 1.5}},
      {"ellipse",
       kEllipse,
       listed(new KVOREllipse3D({5, 0, 1}, {2, 0, 1}, {-0.5, 0, 1})),
       {0.0, turn},
       true},
      {"negated circle", kEllipse, mapped(circle(), {-1.0, 0.0}), {-turn, 0.0}, true},
      {"slow circle", kEllipse, mapped(circle(), {0.5, 0.0}), {0.0, 2 * turn}, true},
      {"planar spline", kSpline, listed(open(0.0)), {0.5, 3.0}},
      {"twisted spline", kSpline, mapped(open(0.6), {-2.0, 1.0}), {-1.0, 0.25}},
      {"dome", kSpline, listed(dome()), {0.0, 1.0}},
      {"closed loop", kSpline, listed(loop()), {0.0, 1.0}, true},
      {"negated loop", kSpline, mapped(loop(), {-0.5, 0.0}), {-2.0, 0.0}, true},
      {"wrapped spline", kSpline, listed(wrapped()), {0.0, 4.0}, true},
  };
}
