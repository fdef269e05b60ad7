#include <norbel/surfaces/gk_cone.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "support/conics.h"
#include "support/random.h"
#include "support/reports.h"

// Cones whose base axes lean nearly into one line, or whose lengths lie far apart: their bases are
// thin ellipses, on which the dual coordinates of a point lose their digits, and flat or steep
// cones on them may have feet far out along their generators.
namespace {

using std::numbers::pi;

double const kEpsilon = std::numeric_limits<double>::epsilon();

struct Drawn {
  Gk_Cone3Def cone;
  double size;  ///< The largest length of the definition.
};

/// A cone in a frame aligned with nothing: axes from a quarter turn to 1e-10 rad apart, lengths
/// up to 1e14 apart either way, flat, steep, cylindrical and odd angles, scales of both signs and
/// centres near and far.
Drawn drawCone(Random& random) {
  auto const [a, b, major, minor] = drawThinAxes(random);

  double const angle = random.real(0.1, 1.4);
  double const angles[][2] = {
      {0, 0.6}, {0, 2}, {std::cos(angle), std::sin(angle)}, {1, 0}, {6, 1e-10}};
  auto const& [cosine, sine] = angles[random.integer(0, 4)];
  double const scale = (random.integer(0, 1) ? 1 : -1) * std::pow(10.0, random.real(-1, 1));
  KVORPoint3D const center = random.point<3>(std::pow(10.0, random.real(0, 6)));
  return {{KVOREllipseDef3D(center, a, b), cosine, sine, scale},
          std::max({center.Length(), major, minor, std::abs(scale)})};
}

/// How far a foot at uv may lie from the point for the rounding of the numbers alone: of the
/// definition's size, and of a few steps of u and of v, which on a base grown far beyond its
/// breadth move the point a long way.
double tolerance(Gk_Cone3Def const& cone, KVORPoint2D const& uv, double size) {
  ConePoint const at = coneAt(cone, uv[0], uv[1]);
  double const steps =
      std::abs(uv[0]) * at.inU.Length() + std::max(1.0, std::abs(uv[1])) * at.inV.Length();
  return 1e-9 * std::max(size, at.point.Length()) + 4 * kEpsilon * steps;
}

/// The distance from the point to the foot that the cone gives, less `allowed`, over the
/// tolerance at that foot; at most 1 when the foot is right.
double missShare(Gk_Cone3 const& cone, KVORPoint3D const& point, double allowed, double size) {
  KVORPoint2D const uv = cone.invert(point);
  double const miss = (cone.eval(uv) - point).Length() - allowed;
  return std::max(0.0, miss) / tolerance(cone, uv, std::max(size, point.Length()));
}

TEST(ThinCones, InvertTheirOwnPointsAndFindTheFeetOfPointsOffThem) {
  Random random(4110);
  int sound = 0;
  int refused = 0;
  for (int trial = 0; trial < 300; ++trial) {
    auto const [definition, size] = drawCone(random);
    double const breadth = baseBreadth(definition.baseEllipse);
    if (breadth > 0.25 * kEpsilon && breadth < 4 * kEpsilon) continue;  // Either way.
    SCOPED_TRACE(testing::Message() << "trial " << trial << ", breadth " << breadth);
    Gk_Cone3 const cone(definition);
    if (breadth < kEpsilon) {
      EXPECT_TRUE(reported({"gk_cone:20"}));
      EXPECT_EQ(cone.invert(definition.baseEllipse.center() + KVORPoint3D(1, 2, 3)), KVORPoint2D());
      ++refused;
      continue;
    }
    ++sound;
    double const reach = std::max(definition.baseEllipse.majorAxis().Length(),
                                  definition.baseEllipse.minorAxis().Length());
    for (int i = 0; i < 6; ++i) {
      double const u = random.real(-3, 3);
      double const v = random.real(0, 2 * pi);
      SCOPED_TRACE(testing::Message() << "u " << u << ", v " << v);
      // The cone's own point: the normal of a thin base, and so the cone, moves with the
      // rounding of its cross product, which is not what is tested here.
      KVORPoint3D const own = cone.eval({u, v});
      ASSERT_LE(missShare(cone, own, 0.0, size), 1.0);
      KVORPoint3D const normal = coneAt(definition, u, v).normal;
      for (double const off : {1e-3, -1e-3, 0.3, -0.3}) {
        // No foot is farther than the point of the surface that the offset came from.
        EXPECT_LE(missShare(cone, own + off * reach * normal, std::abs(off) * reach, size), 1.0)
            << "off " << off;
      }
      if (definition.cosine == 0.0) {
        // A flat cone is the plane of its base, to which the normal is perpendicular everywhere.
        KVORPoint3D const point = own + random.point<3>(3 * reach);
        double const height = (point - own) * normal;
        EXPECT_LE(missShare(cone, point, std::abs(height), size), 1.0);
      }
    }
  }
  EXPECT_GT(sound, 150);
  EXPECT_GT(refused, 10);
}

TEST(ThinCones, InvertWhatFuzzingFoundOrAreRefused) {
  struct Case {
    std::string name;
    Gk_Cone3Def cone;
    KVORPoint3D point;
    std::optional<KVORPoint3D> foot;  ///< None for a base no broader than its rounding.
  };
  Case const cases[] = {
      {"flat, axes 1e-9 rad apart",
       {KVOREllipseDef3D({1, 2, 34}, {2, 0, 0}, {1.2, 1.1e-9, 0}), 0, 0.6, 10},
       {5, 1, 2},
       KVORPoint3D(5, 1, 34)},
      {"flat, axes 1e-9 rad apart, a point in the plane",
       {KVOREllipseDef3D({1, 2, 34}, {2, 0, 0}, {1.2, 1.1e-9, 0}), 0, 0.6, 10},
       {-3, 7, 34},
       KVORPoint3D(-3, 7, 34)},
      {"flat, lengths 5e15 apart and 1e-8 rad from parallel",
       {KVOREllipseDef3D({1, 0, 1e17}, {0, 1e-7, 0}, {0, 5.1e8, 6}), 0, 2, 5},
       {0, 1.1e-7, 20},
       std::nullopt},
      {"steep, lengths 1e14 apart and 1.4e-8 rad from parallel",
       {KVOREllipseDef3D({1, 2e-7, 0}, {0, 0, 1e-7}, {0.1, 0.1, 1e7}), 6, 1e-10, 1.3},
       {2, 5, 0},
       std::nullopt},
  };
  for (auto const& [name, definition, point, foot] : cases) {
    SCOPED_TRACE(name);
    Gk_Cone3 const cone(definition);
    KVORPoint2D const uv = cone.invert(point);
    if (!foot) {
      EXPECT_TRUE(reported({"gk_cone:20"}));
      EXPECT_EQ(uv, KVORPoint2D());
      continue;
    }
    EXPECT_LE((cone.eval(uv) - *foot).Length(), tolerance(definition, uv, 34))
        << uv[0] << ", " << uv[1];
  }
}

}  // namespace
