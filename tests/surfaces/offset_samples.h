#pragma once

#include <norbel/surfaces/gk_bssurface.h>
#include <norbel/surfaces/gk_nurbssphere.h>
#include <norbel/surfaces/gk_offsetsurface.h>
#include <norbel/surfaces/gk_plane.h>

#include <functional>
#include <string>
#include <vector>

#include "analytic_samples.h"
#include "profiles.h"
#include "support/matchers.h"
#include "support/random.h"
#include "support/surfaces.h"

/// A surface to be offset, made afresh for each registration, and a part of it that has no pole.
struct SampleReference {
  std::string name;
  std::function<Gk_BaseSurface3Handle()> make;
  Gk_Span span;
};

/// One way to register a surface.
struct Usage {
  bool forward = true;
  Gk_BiLinMap map;

  Gk_OffsetSurface3 offset(Gk_BaseSurface3Handle const& base, double distance) const {
    return {Gk_Surface3Handle(Gk_Surface3::Create(base, forward, map)), distance};
  }
  Gk_Span operator()(Gk_Span span) const {
    span.apply(map);
    return span;
  }
  std::string name() const {
    return testing::PrintToString(std::vector{map.uRow.uCoefficient, map.uRow.vCoefficient,
                                              map.vRow.uCoefficient, map.vRow.vCoefficient}) +
           (forward ? " forward" : " reversed");
  }
};

/// Forward and reversed, under the identity and maps of every sort.
inline std::vector<Usage> sampleUsages() {
  std::vector<Usage> usages;
  for (bool const forward : {true, false}) {
    usages.push_back({forward, {}});
    for (Gk_BiLinMap const& map : samplePlaneMaps()) usages.push_back({forward, map});
  }
  return usages;
}

/// Reverses the normal, by a map that exchanges u and v.
inline Usage const kSwapped{true, {{0.0, 2.0, 0.5}, {0.5, 0.0, -1.0}}};

/// For fits, whose samples the usage only maps: the identity, a reversed crossing map, and a
/// reversing one that scales.
inline std::vector<Usage> fewUsages() {
  return {Usage(), Usage{false, kSwapped.map}, Usage{true, {{-0.5, 0.0, 1.0}, {0.0, 2.0, -0.5}}}};
}

inline Gk_BaseSurface3Handle offsetOf(Gk_BaseSurface3Handle const& base, double distance,
                                      Usage const& usage = {}) {
  return new Gk_OffsetSurface3(usage.offset(base, distance));
}

inline Gk_BaseSurface3Handle sphere(double radius) {
  return new Gk_Ellipsoid3(skew::ellipsoid(radius, radius, radius));
}

inline Gk_BaseSurface3Handle stereographicSphere() {
  return new Gk_StreoGraphicSphere(skew::at(0, 0, 0), 5.0, skew::vector(0, 0, 1));
}

inline Gk_BaseSurface3Handle cylinder(double radius, double scale = 1.0) {
  return new Gk_Cone3(skew::ellipse(radius, radius), 1.0, 0.0, scale);
}

inline Gk_BaseSurface3Handle cone(double radius, double scale = 1.0) {
  return new Gk_Cone3(skew::ellipse(radius, radius), 0.8, 0.6, scale);
}

inline Gk_BaseSurface3Handle torus(double majorRadius, double minorRadius, bool flag = true) {
  return new Gk_Torus3(skew::ellipse(majorRadius, majorRadius), minorRadius, flag);
}

inline Gk_BaseSurface3Handle spunDome() {
  return new Gk_SpunSurface3({dome(), KVORPoint3D(), kZ, Gk_Domain(0.0, 1.0)});
}

/// The kinds whose offsets have an exact form.
inline std::vector<SampleReference> analyticReferences() {
  Gk_Span const span({0.2, 1.4}, {-1.0, 1.3});
  Gk_Plane3Def const plane({1, -2, 3}, {2, 0.5, -1}, {0.7, 1.5, 0.25});
  return {
      {"plane", [=] { return new Gk_Plane3(plane); }, span},
      {"sphere", [] { return sphere(5); }, span},
      {"left-handed sphere", [] { return sphere(-5); }, span},
      {"cylinder", [] { return cylinder(5, 1.5); }, span},
      {"cylinder of negative scale", [] { return cylinder(5, -1.5); }, span},
      {"cone", [] { return cone(5, 1.5); }, span},
      {"cone of negative scale", [] { return cone(5, -1.5); }, span},
      {"cone beyond its apex", [] { return cone(1); }, {{-12.0, -10.0}, span.vDomain}},
      {"torus", [] { return torus(10, 3); }, {span.uDomain, {0.3, 5.0}}},
      {"torus of negative radius", [] { return torus(10, -3); }, span},
      {"offset of a cone", [] { return offsetOf(cone(5), 1.5); }, span},
      {"offset of a swapped sphere", [] { return offsetOf(sphere(5), 1.5, kSwapped); },
       kSwapped(span)},
      {"offset of a reversed torus",
       [] {
         return offsetOf(torus(10, 4), 1.5, {false, {}});
       },
       span},
  };
}

inline Gk_Flat3 frameOf(Gk_BaseSurface3 const& surface, KVORPoint2D const& uv, int size = 2) {
  Gk_Flat3 frame(size);
  surface.eval(uv, &frame);
  return frame;
}

/// Parameters all over the span: a grid that misses the breaks, and scattered ones.
inline std::vector<KVORPoint2D> probes(Gk_Span const& span) {
  std::vector<KVORPoint2D> uvs;
  for (int i = 0; i < 37; ++i) {
    for (int j = 0; j < 37; ++j) {
      uvs.emplace_back(span.uDomain.locate((i + 0.37) / 37.0),
                       span.vDomain.locate((j + 0.61) / 37.0));
    }
  }
  Random random(7);
  for (int k = 0; k < 400; ++k) {
    uvs.emplace_back(span.uDomain.locate(random.real()), span.vDomain.locate(random.real()));
  }
  return uvs;
}

/// Whether the net stays within `tol` of the offset wherever it is probed.
inline testing::AssertionResult staysWithin(KVORBSplineNetDef3D const& net,
                                            Gk_BaseSurface3 const& offset, Gk_Span const& span,
                                            double tol) {
  double worst = 0.0;
  KVORPoint2D where;
  for (KVORPoint2D const& uv : probes(span)) {
    double const distance = net.eval(uv).GetCoords().DistanceTo(offset.eval(uv));
    if (!(distance <= worst)) {
      worst = distance;
      where = uv;
    }
  }
  if (worst <= tol) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the net is " << worst << " from the offset at " << where;
}
