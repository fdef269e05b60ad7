#include <norbel/curves/KVOREllipse3D.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "support/conics.h"
#include "support/random.h"
#include "support/reports.h"

// Ellipses whose axes lean nearly into one line, or whose lengths lie far apart: the coordinates
// of a point along their own axes lose their digits there, and points off them may have several
// feet.
namespace {

using std::numbers::pi;

double const kEpsilon = std::numeric_limits<double>::epsilon();

struct Drawn {
  KVOREllipseDef3D ellipse;
  double size;  ///< The largest length of the definition.
};

/// An ellipse in a frame aligned with nothing: axes from a quarter turn to 1e-10 rad apart,
/// lengths up to 1e14 apart either way, centres near and far.
Drawn drawEllipse(Random& random) {
  auto const [a, b, major, minor] = drawThinAxes(random);
  KVORPoint3D const center = random.point<3>(std::pow(10.0, random.real(0, 6)));
  return {KVOREllipseDef3D(center, a, b), std::max({center.Length(), major, minor})};
}

/// How far from a point its foot may lie beyond the true distance: for the rounding of the
/// definition's numbers and the point's, and for the last step of the angle that Newton's method
/// leaves untaken, below `Gk_Def::FuzzReal`, at the speed of the longest radius.
double tolerance(KVOREllipseDef3D const& ellipse, double size, KVORPoint3D const& point) {
  double const reach = std::max(ellipse.majorAxis().Length(), ellipse.minorAxis().Length());
  return 1e-12 * std::max(size, point.Length()) + Gk_Def::FuzzReal * reach;
}

/// By how much the foot that the ellipse gives lies farther than the nearest point, over the
/// tolerance; at most 1 when the foot is right.
double missShare(KVOREllipse3D const& ellipse, KVORPoint3D const& point, double size) {
  double const found = (ellipse.eval(ellipse.invert(point)) - point).Length();
  double const miss = found - distanceToEllipse(ellipse, point);
  return std::max(0.0, miss) / tolerance(ellipse, size, point);
}

TEST(ThinEllipses, InvertTheirOwnPointsAndFindTheFeetOfPointsOffThem) {
  Random random(4112);
  int sound = 0;
  int refused = 0;
  for (int trial = 0; trial < 200; ++trial) {
    auto const [definition, size] = drawEllipse(random);
    double const breadth = baseBreadth(definition);
    if (breadth > 0.25 * kEpsilon && breadth < 4 * kEpsilon) continue;  // Either way.
    SCOPED_TRACE(testing::Message() << "trial " << trial << ", breadth " << breadth);
    KVOREllipse3D const ellipse(definition);
    if (breadth < kEpsilon) {
      EXPECT_TRUE(reported({"KVOREllipse3D:22"}));
      ++refused;
      continue;
    }
    ASSERT_TRUE(reported({}));
    ++sound;
    double const reach = std::max(definition.majorAxis().Length(), definition.minorAxis().Length());
    KVORPoint3D const normal = definition.normal();
    for (int i = 0; i < 4; ++i) {
      double const t = random.real(-pi, pi);
      SCOPED_TRACE(testing::Message() << "t " << t);
      EllipsePoint const at = ellipseAt(definition, t);
      KVORPoint3D const own = ellipse.eval(t);
      ASSERT_LE((ellipse.eval(ellipse.invert(own)) - own).Length(),
                tolerance(definition, size, own));
      for (double const off : {1e-3, -1e-3, 0.3, -0.3}) {
        KVORPoint3D const beside = at.point + (off * reach) * at.normal;
        EXPECT_LE(missShare(ellipse, beside, size), 1.0) << "off " << off;
      }
      KVORPoint3D const above = at.point + (0.5 * reach) * normal;
      EXPECT_LE(missShare(ellipse, above, size), 1.0) << "above";
    }
  }
  EXPECT_GT(sound, 100);
  EXPECT_GT(refused, 10);
}

TEST(ThinEllipses, InvertWhatFuzzingFoundOrAreRefused) {
  struct Case {
    std::string name;
    KVOREllipseDef3D ellipse;
    bool isRefused;  ///< A minor axis no longer than the rounding of the major one.
  };
  Case const cases[] = {
      {"a minor axis of 4.9e-32", KVOREllipseDef3D({0, 0, 0}, {0, 6, 1}, {0, 0, 4.9e-32}), true},
      {"axes 1e-9 rad apart", KVOREllipseDef3D({1, 2, 34}, {2, 0, 0}, {1.2, 1.1e-9, 0}), false},
      {"lengths 1e6 apart, 1e-6 rad apart",
       KVOREllipseDef3D({-3, 1e5, 7}, {0, 1e-3, 0}, {0, 1e3, 1e-3}), false},
  };
  for (auto const& [name, definition, isRefused] : cases) {
    SCOPED_TRACE(name);
    KVOREllipse3D const ellipse(definition);
    if (isRefused) {
      EXPECT_TRUE(reported({"KVOREllipse3D:22"}));
      continue;
    }
    ASSERT_TRUE(reported({}));
    for (double t = -3.0; t < 3.2; t += 0.35) {
      KVORPoint3D const own = ellipse.eval(t);
      EXPECT_LE((ellipse.eval(ellipse.invert(own)) - own).Length(), tolerance(definition, 34, own))
          << "t " << t;
    }
  }
}

}  // namespace
