/*
 * Builds trimmed faces of six kinds from a stream of random numbers. Each maker draws a frame and
 * sizes, sets up a base surface, and trims it; all but the plate go through rectangleOn, which
 * cuts four iso-lines to length with arcOf. Since one generator serves all the makers in turn,
 * each face depends on the draws made before it, and adding, dropping or moving a draw changes the
 * faces that follow.
 */
#include "manifold/model_faces.h"

#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/curves/KVORLine.h>
#include <norbel/manifold/gk_isoparametricline.h>
#include <norbel/surfaces/gk_bssurface.h>
#include <norbel/surfaces/gk_cone.h>
#include <norbel/surfaces/gk_ellipsoid.h>
#include <norbel/surfaces/gk_plane.h>
#include <norbel/surfaces/gk_torus.h>

#include <cmath>
#include <functional>

#include "support/random.h"
#include "trimmed_face.h"

namespace model {

Frame randomFrame(Random& random, double reach) {
  KVORPoint3D const a = random.point<3>(1.0).Normalize();
  KVORPoint3D b = random.point<3>(1.0);
  // Taking away the part of b along a leaves it perpendicular to a, so that a, b and their product
  // form a right-handed orthonormal frame.
  b = (b - a * (a * b)).Normalize();
  // Braces evaluate from left to right, so the origin is drawn after both axes.
  return {random.point<3>(reach), a, b, KVORPoint3D::VectorProduct(a, b)};
}

namespace {

constexpr double kTurn = Gk_Def::KVOR2PI;

using Arcs = KVORDynamicArray<Gk_JordonHandle>;

/// The arc of `curve` from `from` to `to`, which it passes through; over `turn` of its parameter
/// where it closes on itself, forwards or backwards as it reaches `to`. A circle becomes its
/// rational B-spline over the same parameters where `spline` says so.
Gk_JordonHandle arcOf(Gk_Surface3Handle const& surface, KVORCurve3DHandle curve,
                      KVORPoint3D const& from, KVORPoint3D const& to, double turn = 0.0,
                      bool spline = false) {
  double const start = curve->invert(from);
  double end = curve->invert(to);
  // A full turn ends where it began, so inverting `to` cannot tell the end from the start; the end
  // is set one turn away instead.
  if (turn > 0.0) {
    double const ahead = start + turn, behind = start - turn;
    end = curve->eval(ahead).DistanceTo(to) <= curve->eval(behind).DistanceTo(to) ? ahead : behind;
  }
  // The domain runs from low to high, and the direction is kept apart: start 3 and end 1 give [1,
  // 3], negated below.
  Gk_Domain range(std::min(start, end), std::max(start, end));
  // The spline has parameters of its own, which run the same way.
  if (spline && curve->GetKVORCurveType() == KVORCurveType::kEllipse) {
    // The spline covers just `range`, and its domain has to be read back from it. From here on
    // `start` and `end` no longer measure the curve; only their order still counts.
    curve = KVORCurve3D::Create(new KVORBSCurve3D(curve->bspline(range, 0.0, nullptr)), nullptr);
    range = curve->bspline({}, 0.0, nullptr).domain();
  }
  Gk_JordonHandle arc = new Gk_Jordon(curve, range, surface, {}, nullptr);
  if (end < start) arc->negate();
  return arc;
}

/// The face inside the rectangle `span` of the parameters of `base`, trimmed by its iso-lines. A
/// direction that the span turns once round takes `turns` of it; circles become their B-splines
/// where `splines` says so.
Gk_RegionHandle rectangleOn(Gk_BaseSurface3Handle const& base, Gk_Span const& span,
                            KVORPoint2D turns = {}, bool splines = false) {
  Gk_Surface3Handle const surface = Gk_Surface3::Create(base, true, {});
  Gk_IsoParametricLine const iso(surface);
  double const u0 = span.uDomain.low(), u1 = span.uDomain.high();
  double const v0 = span.vDomain.low(), v1 = span.vDomain.high();
  auto const at = [&](double u, double v) { return surface->eval({u, v}); };
  // The ends are passed as points in space and inverted on the iso-line, so its parameters need
  // not agree with those of the surface.
  auto const side = [&](KVORCurve3DHandle const& curve, KVORPoint2D const& a, KVORPoint2D const& b,
                        double turn) {
    return arcOf(surface, curve, at(a[0], a[1]), at(b[0], b[1]), turn, splines);
  };
  Arcs arcs;
  // The sides run counter-clockwise in (u, v), each starting where the last one ended. Iso-lines
  // of v run along u and so take turns[0]; iso-lines of u take turns[1].
  arcs.add(side(iso.isoV(v0), {u0, v0}, {u1, v0}, turns[0]));
  arcs.add(side(iso.isoU(u1), {u1, v0}, {u1, v1}, turns[1]));
  arcs.add(side(iso.isoV(v1), {u1, v1}, {u0, v1}, turns[0]));
  arcs.add(side(iso.isoU(u0), {u0, v1}, {u0, v0}, turns[1]));
  return new example::TrimmedFace(surface, {new example::ArcLoop(arcs)});
}

Gk_RegionHandle plateWithHole(Random& random, double size) {
  Frame const f = randomFrame(random, size);
  double const width = random.real(0.2, 1.0) * size, height = random.real(0.2, 1.0) * size;
  Gk_Surface3Handle const plane =
      Gk_Surface3::Create(new Gk_Plane3({f.origin, f.x, f.y}), true, {});
  KVORPoint3D const corners[] = {f.origin, f.origin + width * f.x,
                                 f.origin + width * f.x + height * f.y, f.origin + height * f.y};
  Arcs outer, hole;
  for (int i = 0; i < 4; ++i) {
    KVORPoint3D const from = corners[i], to = corners[(i + 1) % 4];
    // With `to - from` as the direction, the parameters 0 to 1 cover the side exactly.
    outer.add(new Gk_Jordon(KVORCurve3D::Create(new KVORLine3D(from, to - from), nullptr),
                            {0.0, 1.0}, plane, {}, nullptr));
  }
  // The hole is centred and its radius is at most 0.3 of the shorter side, which leaves at least
  // 0.5 - 0.3 = 0.2 of that side between it and the edge.
  double const radius = random.real(0.05, 0.3) * std::min(width, height);
  KVORPoint3D const center = f.origin + 0.5 * width * f.x + 0.5 * height * f.y;
  // The negated second axis makes the circle run clockwise about f.z, against the outer loop.
  KVORCurve3DHandle circle =
      KVORCurve3D::Create(new KVOREllipse3D(center, radius * f.x, -radius * f.y), nullptr);
  Gk_Domain turn(0, kTurn);
  // The spline has parameters of its own.
  if (random.real() < 0.3) {
    circle = KVORCurve3D::Create(new KVORBSCurve3D(circle->bspline(turn, 0.0, nullptr)), nullptr);
    turn = circle->bspline({}, 0.0, nullptr).domain();
  }
  hole.add(new Gk_Jordon(circle, turn, plane, {}, nullptr));
  return new example::TrimmedFace(
      plane, {new example::ArcLoop(outer), new example::ArcLoop(hole, example::ArcLoop::kHole)});
}

// A cone with cosine 1 and sine 0 does not widen along its axis.
Gk_BaseSurface3Handle cylinderOf(Frame const& f, double radius) {
  return new Gk_Cone3(KVOREllipseDef3D(f.origin, radius * f.x, radius * f.y), 1, 0, 1);
}

Gk_RegionHandle cylinderPatch(Random& random, double size) {
  double const radius = random.real(0.01, 1.0) * size;
  double const angle = random.real(0.3, 3.0), start = random.real(-kTurn, kTurn);
  bool const whole = random.real() < 0.3;
  // u is the height and v the angle. The start may lie up to a turn either side of zero, so spans
  // can cross the seam.
  Gk_Span const span{{0, random.real(0.2, 2.0) * radius}, {start, start + (whole ? kTurn : angle)}};
  return rectangleOn(cylinderOf(randomFrame(random, size), radius), span,
                     {0.0, whole ? kTurn : 0.0}, random.real() < 0.3);
}

Gk_RegionHandle conePatch(Random& random, double size) {
  double const radius = random.real(0.05, 1.0) * size, half = random.real(0.3, 1.0);
  Frame const f = randomFrame(random, size);
  Gk_BaseSurface3Handle const cone = new Gk_Cone3(
      KVOREllipseDef3D(f.origin, radius * f.x, radius * f.y), std::cos(half), std::sin(half), 1);
  double const start = random.real(-kTurn, kTurn);
  // u starts on the base circle and the radius grows with it, as the sine is positive, so the
  // patch keeps away from the apex.
  Gk_Span const span{{0, random.real(0.1, 0.8) * radius}, {start, start + random.real(0.3, 3.0)}};
  return rectangleOn(cone, span, {}, random.real() < 0.3);
}

Gk_RegionHandle torusPatch(Random& random, double size) {
  // The tube is at most half the major radius, so it does not reach the axis: major 10 leaves a
  // hole of radius 5 or more.
  double const major = random.real(0.05, 1.0) * size, minor = random.real(0.1, 0.5) * major;
  Frame const f = randomFrame(random, size);
  Gk_BaseSurface3Handle const torus =
      new Gk_Torus3(KVOREllipse3D(f.origin, major * f.x, major * f.y), minor, false);
  double const u = random.real(-kTurn, kTurn), v = random.real(-kTurn, kTurn);
  Gk_Span const span{{u, u + random.real(0.3, 3.0)}, {v, v + random.real(0.3, 3.0)}};
  return rectangleOn(torus, span, {}, random.real() < 0.3);
}

Gk_RegionHandle spherePatch(Random& random, double size) {
  double const radius = random.real(0.05, 1.0) * size;
  Frame const f = randomFrame(random, size);
  Gk_BaseSurface3Handle const sphere =
      new Gk_Ellipsoid3({f.origin, radius * f.x, radius * f.y, radius * f.z});
  // v begins at 0.6 at most and spans at most 0.6, so it stays within [-1.2, 1.2], short of π/2
  // either way.
  double const u = random.real(-kTurn, kTurn), v = random.real(-1.2, 0.6);
  Gk_Span const span{{u, u + random.real(0.3, 2.5)}, {v, v + random.real(0.2, 0.6)}};
  return rectangleOn(sphere, span, {}, random.real() < 0.3);
}

/// A wavy bicubic patch of 5 × 4 control points over uneven knots.
Gk_RegionHandle splinePatch(Random& random, double size) {
  Frame const f = randomFrame(random, size);
  double const extent = random.real(0.1, 1.0) * size, wave = random.real(0.0, 0.3) * extent;
  KVORPolynetWeightPoint3D points(5, 4, KVORWeightPoint3D());
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 4; ++j) {
      double const h = wave * random.real(-1.0, 1.0);
      points[i][j] = {f.origin + extent * (i / 4.0) * f.x + extent * (j / 3.0) * f.y + h * f.z, 1,
                      true};
    }
  }
  double const inner = random.real(0.3, 0.7);
  // End knots count as often as the degree, so the points number the multiplicities less 3 plus 1:
  // 3 + 1 + 3 gives 5 in u, 3 + 3 gives 4 in v. These must match the size of the net.
  Gk_BreakPt const u[] = {{0, 3}, {inner, 1}, {1, 3}}, v[] = {{0, 3}, {1, 3}};
  Gk_BaseSurface3Handle const patch = new Gk_BSSurface3(KVORBSplineNetDef3D(
      {3, u, Gk_Def::FuzzKnot}, {3, v, Gk_Def::FuzzKnot}, points, false, false));
  // Both spans start at 0.3 or below and end at 0.6 or above, so they are at least 0.3 wide and
  // stay inside the knots.
  double const a = random.real(0.0, 0.3), b = random.real(0.0, 0.3);
  return rectangleOn(patch, {{a, random.real(0.6, 1.0)}, {b, random.real(0.6, 1.0)}});
}

}  // namespace

std::vector<ModelFace> modelFaces(unsigned seed, int count, double size) {
  using Maker = Gk_RegionHandle (*)(Random&, double);
  struct Kind {
    char const* name;
    Maker make;
  };
  Kind const kinds[] = {{"plane", plateWithHole}, {"cylinder", cylinderPatch},
                        {"cone", conePatch},      {"torus", torusPatch},
                        {"sphere", spherePatch},  {"spline", splinePatch}};
  Random random(seed);
  std::vector<ModelFace> faces;
  for (int i = 0; i < count; ++i) {
    // The kinds take turns, so a count of 8 gives two planes, two cylinders and one of each other
    // kind.
    Kind const& kind = kinds[i % std::size(kinds)];
    faces.push_back({kind.name, kind.make(random, size)});
  }
  return faces;
}

Gk_RegionHandle cylinderBand(unsigned seed, double radius) {
  Random random(seed);
  // The second of the `turns` closes both circles; the straight sides between them take none.
  return rectangleOn(cylinderOf(randomFrame(random, radius), radius),
                     {{0, 0.3 * radius}, {0, kTurn}}, {0.0, kTurn});
}

}  // namespace model
