#include <norbel/surfaces/gk_bssurface.h>
#include <norbel/surfaces/gk_plane.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analytic_samples.h"
#include "support/nets.h"
#include "support/random.h"
#include "support/scales.h"

// Newton's method finds the same foot on a surface of any size: every test that it makes compares
// like with like, so scaling the surface and the point changes nothing but rounding.
namespace {

struct Kind {
  std::string name;
  Gk_BaseSurface3Handle surface;
  Gk_Span span;
  bool uIsLength = false;  ///< Whether u grows with the surface, as along a cone.
};

KVORBSplineNetDef3D sampleNet(std::string const& name) {
  for (SampleNet const& net : sampleNets()) {
    if (net.name == name) return net.surface;
  }
  ADD_FAILURE() << "no sample net " << name;
  return {};
}

Gk_BaseSurface3Handle splineOf(std::string const& name) {
  return new Gk_BSSurface3(sampleNet(name));
}

Gk_Span spanOf(std::string const& name) { return sampleNet(name).span(); }

std::vector<Kind> kinds() {
  double const angle = Gk_Def::KVORPI;
  return {
      {"plane",
       new Gk_Plane3({skew::at(0, 0, 0), skew::vector(2, 0, 0), skew::vector(0.5, 1, 0)}),
       {{-1, 1}, {-1, 1}}},
      {"cylinder", new Gk_Cone3(skew::ellipse(2, 2), 1, 0, 1.5), {{-1, 1}, {-angle, angle}}, true},
      {"cone", new Gk_Cone3(skew::ellipse(3, 3), 0.8, 0.6, 2), {{-1, 1}, {-angle, angle}}, true},
      {"sphere", new Gk_Ellipsoid3(skew::ellipsoid(2, 2, 2)), {{-angle, angle}, {-1.2, 1.2}}},
      {"torus", new Gk_Torus3(skew::ellipse(3, 3), 1, false), {{-angle, angle}, {-angle, angle}}},
      {"rational bicubic", splineOf("rational quartic by cubic"),
       spanOf("rational quartic by cubic")},
      {"periodic", splineOf("wrapped in both"), spanOf("wrapped in both")},
      {"dome", splineOf("pole at the first row"), spanOf("pole at the first row")},
  };
}

/// The scaling by `scale` about `center`.
KVORMorph3D scaling(double scale, KVORPoint3D const& center) {
  return {KVORAffine3D(), (1 - scale) * center, scale};
}

/// The same kind scaled, and the parameters there of (u, v).
Gk_BaseSurface3Handle scaled(Kind const& kind, KVORMorph3D const& morph) {
  Gk_BaseSurface3Handle const copy = kind.surface->clone();
  copy->apply(morph);
  return copy;
}
KVORPoint2D scaledParameters(Kind const& kind, KVORPoint2D const& uv, double scale) {
  return {kind.uIsLength ? scale * uv[0] : uv[0], uv[1]};
}

/// Points off the surface along the normal at places inside the span, and points on it, each with
/// the foot's parameters and a start beside them.
struct Probe {
  KVORPoint3D point;
  KVORPoint2D foot;
  KVORPoint2D start;
};

std::vector<Probe> probes(Gk_BaseSurface3 const& surface, Gk_Span const& span) {
  std::vector<Probe> result;
  for (double const s : {0.13, 0.47, 0.81}) {
    for (double const t : {0.21, 0.58, 0.88}) {
      KVORPoint2D const uv(span.uDomain.locate(s), span.vDomain.locate(t));
      Gk_Flat3 frame(2);
      KVORPoint3D const at = surface.eval(uv, &frame);
      KVORPoint3D normal = KVORPoint3D::VectorProduct(frame.elem(1, 0), frame.elem(0, 1));
      normal /= normal.Length();
      KVORPoint2D const start =
          uv + KVORPoint2D(0.02 * span.uDomain.length(), -0.015 * span.vDomain.length());
      for (double const height : {0.0, 0.25, -0.1})
        result.push_back({at + height * normal, uv, start});
    }
  }
  return result;
}

/// Whether Newton's method from each probe's start, scaled by `scale` about `center`, ends where it
/// ends at size 1, and that is the probe's foot. Away from the origin the coordinates of a small
/// surface hold fewer of its digits: the iteration stops within about 1e-14 of them, which is
/// 1e-14·|center|/`scale` in the parameters.
testing::AssertionResult sameFeetAt(Kind const& kind, double scale,
                                    KVORPoint3D const& center = {}) {
  KVORMorph3D const morph = scaling(scale, center);
  Gk_BaseSurface3Handle const big = scaled(kind, morph);
  double const largest = std::max({std::abs(center[0]), std::abs(center[1]), std::abs(center[2])});
  double const tol = 1e-12 + 2e-14 * largest / scale;
  for (Probe const& probe : probes(*kind.surface, kind.span)) {
    KVORPoint2D const atOne = kind.surface->invertNewton(probe.point, nullptr, probe.start);
    if (atOne.DistanceTo(probe.foot) > 1e-9) {
      return testing::AssertionFailure()
             << "misses the foot at size 1: " << atOne[0] << ", " << atOne[1] << " for "
             << probe.foot[0] << ", " << probe.foot[1];
    }
    KVORPoint2D const start = scaledParameters(kind, probe.start, scale);
    KVORPoint3D const point = morph.mapPosition(probe.point);
    struct Pair {
      char const* way;
      KVORPoint2D found, atOne;
    };
    for (Pair const& pair :
         {Pair{"Newton", big->invertNewton(point, nullptr, start), atOne},
          Pair{"inversion", big->invert(point), kind.surface->invert(probe.point)}}) {
      KVORPoint2D const expected = scaledParameters(kind, pair.atOne, scale);
      double const uOff = std::abs(pair.found[0] - expected[0]) / (kind.uIsLength ? scale : 1.0);
      double const vOff = std::abs(pair.found[1] - expected[1]);
      if (!(uOff <= tol && vOff <= tol)) {
        return testing::AssertionFailure()
               << pair.way << " at scale " << scale << " ends " << uOff << ", " << vOff
               << " from size 1 for " << probe.foot[0] << ", " << probe.foot[1];
      }
    }
  }
  return testing::AssertionSuccess();
}

TEST(NewtonAtAnySize, FindsTheSameFootAsAtSizeOne) {
  for (Kind const& kind : kinds()) {
    for (double const scale : {1e-6, 1e-3, 1.0, 1e3}) {
      EXPECT_TRUE(sameFeetAt(kind, scale)) << kind.name;
      EXPECT_TRUE(sameFeetAt(kind, scale, skew::at(0, 0, 0))) << kind.name << " in its place";
    }
  }
}

TEST(NewtonAtAnySize, FindsTheSameFootAtRandomSizes) {
  Random random(24);
  for (Kind const& kind : kinds()) {
    for (int i = 0; i < 6; ++i) {
      double const scale = std::pow(10.0, random.real(-6, 6));
      EXPECT_TRUE(sameFeetAt(kind, scale)) << kind.name << " at " << scale;
      EXPECT_TRUE(sameFeetAt(kind, scale, skew::at(0, 0, 0))) << kind.name << " at " << scale;
    }
  }
}

}  // namespace
