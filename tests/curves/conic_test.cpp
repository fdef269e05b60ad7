#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/curves/gk_nurbsconic.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "support/matchers.h"
#include "support/splines.h"

namespace {

constexpr double kPi = Gk_Def::KVORPI;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

KVOREllipse3D obliqueEllipse() { return {{0.5, -1, 0.25}, {1, 1, 0.5}, {-0.5, 0.25, 0.5}}; }

void expectList(KVORDynamicArray<double> const& actual, std::vector<double> const& expected) {
  ASSERT_EQ(actual.size(), std::ssize(expected));
  for (int i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-14) << i;
}

TEST(ConicArcs, AreCountedWithoutATolerance) {
  Gk_NurbsConic const conic;
  EXPECT_EQ(conic.numArcs({0, kPi / 2}), 1);
  EXPECT_EQ(conic.numArcs({0, kPi / 2 + 1e-9}), 2);
  EXPECT_EQ(conic.numArcs({0, 2 * kPi}), 4);
  EXPECT_EQ(conic.numArcs({0, 2 * kPi + 1e-14}), 5);
  EXPECT_EQ(Gk_NurbsConic{0.25}.numArcs({-1, 0.1}), 5);

  // A range of whole arcs from any start, and one a little longer.
  std::mt19937 random(18);
  std::uniform_real_distribution<double> start(-60, 60);
  for (double const arc : {kPi / 2, 0.3, 1.7}) {
    Gk_NurbsConic const some{arc};
    for (int k = 0; k < 400; ++k) {
      double const low = start(random);
      int const arcs = 1 + static_cast<int>(random() % 3000);
      SCOPED_TRACE(testing::Message() << low << " + " << arcs << " x " << arc);
      EXPECT_EQ(some.numArcs({low, low + arcs * arc}), arcs);
      EXPECT_EQ(some.numArcs({low, low + arcs * arc + 1e-9}), arcs + 1);
    }
  }

  // The most that are counted, over 32,768 turns.
  constexpr int kMost = 1 << 17;
  EXPECT_EQ(conic.numArcs({-1, -1 + kMost * (kPi / 2)}), kMost);
  EXPECT_EQ(conic.numArcs({-1, -1 + (kMost + 1) * (kPi / 2)}), 0);
}

TEST(ConicArcs, AreEqualAndStartFromTheFirstCentre) {
  Gk_NurbsConic const conic;
  Gk_Domain const range(1, 3);
  double const s = std::tan(0.25);
  expectList(conic.angles(range), {1, 1.5, 2, 2.5, 3});
  expectList(conic.weights(range), {1 + s * s, 0, 1, 0, 1 + s * s, 0, 1, 0, 1 + s * s});

  double const first = 1.5 - s;
  double const joint = 1.5 + s;
  double const last = 1.5 + 3 * s;
  EXPECT_EQ(conic.paramPrtn(range).degree(), 3);
  expectList(conic.paramPrtn(range).knotList(false),
             {first, first, first, 1.5, joint, joint, joint, 1.5 + 2 * s, last, last, last});
}

TEST(ConicArcs, ReproduceAnEllipseAtTheMappedAngles) {
  KVOREllipse3D const ellipse = obliqueEllipse();
  Gk_NurbsConic const conic;
  for (double const start : {0.0, -7.3, 1.0, 20.0}) {
    for (double const sweep : {1e-3, 1.0, kPi / 2, 4.0, 2 * kPi, 9.0}) {
      Gk_Domain const range(start, start + sweep);
      SCOPED_TRACE(testing::Message() << range);
      double error = -1.0;
      KVORBSplineDef3D const spline = ellipse.bspline(range, 0.5, &error);
      ASSERT_TRUE(isConsistent(spline));
      EXPECT_EQ(error, 0.0);
      EXPECT_FALSE(spline.isPeriodic());
      for (int i = 0; i <= 24; ++i) {
        double const angle = range.locate(i / 24.0);
        double const t = conic.mapAngle(angle, range);
        EXPECT_TRUE(spline.domain().isContained(t));
        EXPECT_TRUE(isNear(pointOn(spline, t), ellipse.eval(angle)));
        EXPECT_NEAR(conic.mapParam(t, spline.knots()), angle, 1e-12);
      }
    }
  }
}

TEST(ConicArcs, OnlyAFullTurnTakesInOutsideAngles) {
  Gk_NurbsConic const conic;
  Gk_Domain const turn(0, 2 * kPi);
  EXPECT_NEAR(conic.mapAngle(-1.0, turn), conic.mapAngle(2 * kPi - 1.0, turn), 1e-14);
  EXPECT_NEAR(conic.mapAngle(2 * kPi + 1.0, turn), conic.mapAngle(1.0, turn), 1e-14);

  Gk_Domain const part(1, 3);
  EXPECT_NEAR(conic.mapAngle(-0.3, part), 1.5 - 4 * std::tan(0.25) + std::tan(0.1), 1e-14);
  for (double const angle : {-0.3, 7.9}) {
    EXPECT_NEAR(conic.mapParam(conic.mapAngle(angle, part), conic.paramPrtn(part)), angle, 1e-13);
  }
}

TEST(ConicArcs, ARangeWithoutArcsGivesNothing) {
  Gk_NurbsConic const conic;
  for (Gk_Domain const& range : std::vector<Gk_Domain>{
           {}, {1, 1}, {2, 1}, {0, kInfinity}, {0, kNaN}, {0, 1e30}, {1e17, 1e17 + 64}}) {
    SCOPED_TRACE(testing::Message() << range);
    EXPECT_EQ(conic.numArcs(range), 0);
    EXPECT_TRUE(conic.angles(range).empty() && conic.weights(range).empty());
    EXPECT_EQ(conic.mapAngle(0.7, range), 0.7);
    EXPECT_EQ(conic.mapParam(0.7, conic.paramPrtn(range)), 0.7);
    EXPECT_TRUE(obliqueEllipse().bspline(range).isEmpty());
  }
  EXPECT_TRUE(obliqueEllipse().bspline(Gk_Domain(1, 1 + 1e-10)).isEmpty());
  EXPECT_TRUE(KVORNurbsConicCurve3D().bspline(nullptr, {0, 1}).isEmpty());
  EXPECT_TRUE(std::isnan(conic.mapAngle(kNaN, {0, 1})));
  EXPECT_TRUE(std::isnan(conic.mapParam(kNaN, conic.paramPrtn({0, 1}))));
}

}  // namespace
