/*
 * Builds the surfaces and curves that the iso-parametric tests share, each surface paired with a
 * span to test it on. Small makers create one object each, most of the analytic ones placed
 * through skewMorph() so that nothing lines up with the coordinate axes. samples() lists the
 * analytic surfaces itself and then has addProfiles() and addNets() append the swept, spun and
 * spline ones to the same vector.
 */
#pragma once

#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVORCurveCallback.h>
#include <norbel/curves/KVORPeriodicCurve3D.h>
#include <norbel/manifold/gk_isoparamlines.h>
#include <norbel/surfaces/gk_bssurface.h>

#include <string>
#include <vector>

#include "support/surfaces.h"

// Surfaces of every kind that has iso-parametric lines, in a skew place.
namespace iso_samples {

constexpr double kPi = Gk_Def::KVORPI;

inline KVORPoint3D at(double x, double y, double z) { return skewMorph().mapPosition({x, y, z}); }
// Directions and axes go through mapVector() and points through mapPosition(), so that both land
// in the same moved frame.
inline KVORPoint3D along(double x, double y, double z) { return skewMorph().mapVector({x, y, z}); }

inline KVOREllipseDef3D ellipse(double a, double b) {
  return {at(0, 0, 0), along(a, 0, 0), along(0, b, 0)};
}

inline Gk_Plane3Handle plane() {
  // The two vectors are neither of unit length nor perpendicular, so a mix-up of parameter and arc
  // length shows.
  return new Gk_Plane3({at(0, 0, 0), along(2, 0, 0), along(0.3, 0.5, 0)});
}

/// Of scale 2; with a = 3, its apex is at u = −2.5.
inline Gk_Cone3Handle cone(double a, double b) { return new Gk_Cone3(ellipse(a, b), 0.8, 0.6, 2); }

inline Gk_Torus3Handle torus(double major, double minor) {
  // The minor radius may be negative or larger than the major one; in the latter case the tube
  // crosses the axis.
  return new Gk_Torus3(Gk_Torus3Def(ellipse(major, major), minor, false));
}

inline Gk_Ellipsoid3Handle ellipsoid(double a, double b, double c, double lean = 0.0) {
  // `lean` tilts the third axis towards the second, so that the axes are no longer perpendicular.
  return new Gk_Ellipsoid3({at(0, 0, 0), along(a, 0, 0), along(0, b, 0), along(0, lean, c)});
}

inline Gk_SweptSurface3Handle swept(KVORCurve3DHandle const& profile) {
  // The direction is about 2.29 long, so a step of 1 in v is not a step of 1 in arc length.
  return new Gk_SweptSurface3(Gk_SweptSurface3Def(profile, {0.5, -1, 2}));
}

inline Gk_SpunSurface3Handle spun(KVORCurve3DHandle const& profile) {
  return new Gk_SpunSurface3({profile, {7, -3, 1}, {1, 2, 2}, {}});
}

// The map leads from the parameter of the result to that of `curve`: {2, 1} evaluates `curve` at
// 2t + 1.
inline KVORCurve3DHandle registered(KVORBaseCurve3D* curve, Gk_LinMap const& map) {
  return KVORCurve3D::Create(curve, &map);
}

/// Over [0, 3]; a closed one has no periodic flag.
inline KVORBSCurve3D* spline(bool closed) {
  KVORBSplineDef3D const data =
      splineOn<norbel::Weighted<3>>(knotsOf(3, {{0, 3}, {1, 1}, {1.4, 1}, {3, 3}}), true, closed);
  // Built again from the same knots and points to set the last argument, the periodic flag, to
  // false.
  return new KVORBSCurve3D(KVORBSplineDef3D(data.knots(), data.controlPoints(), false));
}

/// With the period [0, 4].
inline KVORBSCurve3D* periodicSpline() {
  // The degree is 3, so two knots at each end lie outside the domain: −2 to 6 leaves 0 to 4.
  return new KVORBSCurve3D(splineOn<norbel::Weighted<3>>(uniformKnots(3, -2, 6), true, true));
}

/// Turns about z, which it meets at u = 0 and at u = 3.
inline Gk_SpunSurface3Handle lemon() {
  KVORPolygonWeight3D points(3, {{0, 0, 0}, 1, true});
  points[1] = {{2, 0, 1}, 1, true};
  points[2] = {{0, 0, 3}, 1, true};
  // With t = u/3 and equal weights, the distance from the axis is 4t(1 − t): 0 at both ends and 1
  // at u = 1.5.
  KVORBaseCurve3DHandle const profile =
      new KVORBSCurve3D(KVORBSplineDef3D(knotsOf(2, {{0, 2}, {3, 2}}), points, false));
  return new Gk_SpunSurface3({profile, {0, 0, -1}, {0, 0, 1}, {0, 3}});
}

/// A line that hands over the definition of an intersection curve.
struct Intersection : KVORLine3D {
  Intersection() : KVORLine3D({1, 0, 0}, {0, 0, 1}) {}
  // Only the traversal is replaced; evaluation still works as for the line.
  void traverse(KVORCurveCallback3D* callback) const override {
    callback->doCallback(KVORICurveDef3D());
  }
};

struct Sample {
  std::string name;
  Gk_BaseSurface3Handle surface;
  Gk_Span span;  ///< It crosses the seams that there are, and no side collapses.
};

inline void addProfiles(std::vector<Sample>& samples) {
  struct Profile {
    std::string name;
    KVORCurve3DHandle curve;
    Gk_Domain range;
  };
  // Ranges are in the registered parameter. The open spline's −0.5 to 0.9 becomes 0 to 2.8, inside
  // [0, 3]; the closed one's 0.1 to 1.3 becomes 0.8 to −1.6, across the seam at 0.
  for (Profile const& profile : std::vector<Profile>{
           {"line", KVORCurve3D::Create(new KVORLine3D({2, 0, 0}, {-2, 0, 1.5}), nullptr), {-1, 2}},
           {"negated circle", registered(new KVOREllipse3D(ellipse(2, 2)), {-1, 0}), {-1, 4}},
           {"open spline", registered(spline(false), {2, 1}), {-0.5, 0.9}},
           {"closed spline", registered(spline(true), {-2, 1}), {0.1, 1.3}},
           {"periodic spline", registered(periodicSpline(), {0.5, -1}), {-1, 5}},
           {"repeated piece",
            registered(new KVORPeriodicCurve3D(periodicSpline(), {1, 2}), {2, 0}),
            {0.2, 1.4}}}) {
    samples.push_back({"swept " + profile.name, swept(profile.curve), {profile.range, {-1, 2}}});
    samples.push_back({"spun " + profile.name, spun(profile.curve), {profile.range, {-1, 4}}});
  }
}

inline void addNets(std::vector<Sample>& samples) {
  // A periodic direction starts before its seam and ends after it: a domain of [0, 4] gives −1.2
  // to 1.8. Any other stays inside, since there is nothing to wrap to.
  auto const range = [](Gk_Domain const& domain, bool periodic) {
    return Gk_Domain(domain.locate(periodic ? -0.3 : 0.1), domain.locate(periodic ? 0.45 : 0.8));
  };
  for (SampleNet const& net : sampleNets()) {
    Gk_Span const whole = net.surface.span();
    samples.push_back({net.name,
                       new Gk_BSSurface3(net.surface),
                       {range(whole.uDomain, net.surface.isUPeriodic()),
                        range(whole.vDomain, net.surface.isVPeriodic())}});
  }
}

inline std::vector<Sample> samples() {
  // The first range passes 0 and π but is less than a turn; the second keeps clear of the poles at
  // ±π/2.
  Gk_Span const angles({-1, 4}, {-1.2, 0.9});
  // The full turn written as 6.28318531 exceeds 2π by about 3e-9. The elliptic cone and the
  // spindle have their collapsed line inside the span, at u = −2.5 and v = 2π/3, so all four sides
  // keep a length.
  std::vector<Sample> samples{
      {"plane", plane(), {{-1, 2}, {0.5, 3}}},
      {"cylinder", new Gk_Cone3(ellipse(2, 2), 1, 0, 1), {{-1, 2}, {0, kPi / 2}}},
      {"elliptic cone through its apex", cone(3, 1), {{-4, 2}, {-1, 4}}},
      {"a rounded full turn", cone(3, 3), {{0, 1}, {0, 6.28318531}}},
      {"whole ring", torus(3, 1), {{0, 2 * kPi}, {0, 2 * kPi}}},
      {"spindle", torus(1, 2), {{-1, 4}, {1, 3}}},
      {"negative minor radius", torus(3, -1), angles},
      {"sphere", ellipsoid(2, 2, 2), angles},
      {"oblate ellipsoid", ellipsoid(3, 2, 1), angles},
      {"prolate ellipsoid", ellipsoid(1, 2, 3), angles},
      {"ellipsoid with a middling Z", ellipsoid(1, 3, 2), {{0.1, 1.6}, {-1, 1}}},
      {"leaning ellipsoid", ellipsoid(3, 2, 1, 0.7), angles}};
  addProfiles(samples);
  addNets(samples);
  return samples;
}

}  // namespace iso_samples
