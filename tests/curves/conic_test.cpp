#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/curves/gk_nurbsconic.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "support/conics.h"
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
  for (Gk_Domain const& range :
       std::vector<Gk_Domain>{{},
                              {1, 1},
                              {2, 1},
                              {0, kInfinity},
                              {0, kNaN},
                              {0, 1e30},
                              {1e17, 1e17 + 64},
                              {1, 1 + 1e-10},
                              {1e15 * 2 * kPi, 1e15 * 2 * kPi + 2 * kPi}}) {
    SCOPED_TRACE(testing::Message() << range);
    EXPECT_EQ(conic.numArcs(range), 0);
    EXPECT_TRUE(conic.angles(range).empty() && conic.weights(range).empty());
    EXPECT_EQ(conic.mapAngle(0.7, range), 0.7);
    EXPECT_EQ(conic.mapParam(0.7, conic.paramPrtn(range)), 0.7);
    EXPECT_TRUE(obliqueEllipse().bspline(range).isEmpty());
  }
  EXPECT_TRUE(KVORNurbsConicCurve3D().bspline(nullptr, {0, 1}).isEmpty());
  EXPECT_TRUE(std::isnan(conic.mapAngle(kNaN, {0, 1})));
  EXPECT_TRUE(std::isnan(conic.mapParam(kNaN, conic.paramPrtn({0, 1}))));
}

// Far from zero the knots and the angles round at the scale of the start, which is much coarser
// than the spacing of the arcs. What is built must still lie on the ellipse to rounding at its
// size, end where the range ends, and agree with the maps between angle and parameter.

/// The ellipse's size, the scale of its rounding: the farthest its points lie from the origin.
double sizeOf(KVOREllipseDef3D const& ellipse) {
  return ellipse.center().Length() + ellipse.majorAxis().Length() + ellipse.minorAxis().Length();
}

/// The spacing of doubles near x.
double ulp(double x) { return std::nextafter(std::abs(x), kInfinity) - std::abs(x); }

/// Whether the arcs of `range` that were built lie on `ellipse` within `tol` at 12 points of every
/// span, begin and end where the range does, and agree with `mapAngle` and `mapParam`; or, when
/// none were built, whether every member refuses alike.
testing::AssertionResult liesOnEllipse(KVOREllipse3D const& ellipse, Gk_Domain const& range,
                                       double tol) {
  Gk_NurbsConic const conic;
  KVORBSplineDef3D const spline = ellipse.bspline(range);
  int const n = conic.numArcs(range);
  if (n == 0) {
    if (!spline.isEmpty() || conic.paramPrtn(range).breakCount() != 0 ||
        !conic.angles(range).empty() || !conic.weights(range).empty() ||
        conic.mapAngle(range.low(), range) != range.low()) {
      return testing::AssertionFailure() << "no arcs, yet not every member refuses";
    }
    return testing::AssertionSuccess() << "refused";
  }
  if (!isConsistent(spline) || spline.controlPoints().size() != 4 * n + 1) {
    return testing::AssertionFailure()
           << n << " arcs, but " << spline.controlPoints().size() << " control points";
  }
  for (int i = 0; i < spline.controlPoints().size(); ++i) {
    KVORWeightPoint3D const& point = spline.controlPoint(i);
    if (!std::isfinite(point.GetWeight()) || !(point.GetWeight() > 0.0) ||
        !std::isfinite(point.GetCoords().Length())) {
      return testing::AssertionFailure() << "control point " << i << " is " << point;
    }
  }

  Gk_Partition const& knots = spline.knots();
  for (int k = 0; k + 1 < knots.breakCount(); ++k) {
    Gk_Domain const span(knots.value(k), knots.value(k + 1));
    for (int i = 0; i <= 11; ++i) {
      double const t = span.locate(i / 11.0);
      if (double const off = offEllipse(ellipse, pointOn(spline, t)); !(off <= tol)) {
        return testing::AssertionFailure() << off << " off the ellipse at " << t;
      }
    }
  }
  for (auto const& [t, angle] : {std::pair(knots.value(0), range.low()),
                                 std::pair(knots.value(knots.breakCount() - 1), range.high())}) {
    if (auto near = isNear(pointOn(spline, t), ellipse.eval(angle), tol); !near) {
      return near << " at the end " << angle;
    }
  }

  // A parameter resolves an angle only to its own rounding: at most twice as finely, as the
  // parameter runs at least half as fast as the angle.
  double const radius = ellipse.majorAxis().Length() + ellipse.minorAxis().Length();
  for (int i = 0; i <= 20; ++i) {
    double const angle = range.locate(i / 20.0);
    double const t = conic.mapAngle(angle, range);
    double const resolution = 4 * (ulp(t) + ulp(angle));
    if (!knots.domain().isContained(t) ||
        !(std::abs(conic.mapParam(t, knots) - angle) <= 2 * resolution)) {
      return testing::AssertionFailure() << "the angle " << angle << " maps to " << t
                                         << " and back to " << conic.mapParam(t, knots);
    }
    if (auto near = isNear(pointOn(spline, t), ellipse.eval(conic.mapParam(t, knots)),
                           tol + radius * resolution);
        !near) {
      return near << " at the angle " << angle;
    }
  }
  return testing::AssertionSuccess() << n << " arcs";
}

TEST(ConicArcs, LieOnTheCircleFarFromZero) {
  KVOREllipse3D const circle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  struct Row {
    double turns;
    bool built;
  };
  for (auto const& [turns, built] :
       {Row{1e6, true}, Row{1e9, true}, Row{1e12, true}, Row{1e14, true}, Row{1e15, false}}) {
    for (double const sign : {1.0, -1.0}) {
      for (double const sweep : {1.0, 4.0, 4 * kPi}) {
        Gk_Domain const range(sign * turns * 2 * kPi, sign * turns * 2 * kPi + sweep);
        SCOPED_TRACE(testing::Message() << sign * turns << " turns from zero, " << range);
        EXPECT_EQ(Gk_NurbsConic().numArcs(range) > 0, built);
        EXPECT_TRUE(liesOnEllipse(circle, range, 4e-15));
      }
    }
  }
}

// Every ellipse over every range from zero to 1e15 turns away, of one arc to many: each is
// built on its shape, or refused alike by every member where its knots would round together.
TEST(ConicArcs, LieOnTheirEllipseWhereverTheyStart) {
  std::mt19937 random(1818);
  std::uniform_real_distribution<double> unit(-1, 1);
  int refused = 0;
  int built = 0;
  for (int trial = 0; trial < 600; ++trial) {
    double const radius = std::pow(10.0, 3 * unit(random));
    KVORPoint3D const center(5 * unit(random), 5 * unit(random), 5 * unit(random));
    KVORPoint3D const major = radius * KVORPoint3D(unit(random), unit(random), unit(random));
    KVORPoint3D const towards = radius * KVORPoint3D(unit(random), unit(random), unit(random));
    // Mostly perpendicular axes of unequal lengths; sometimes a circle or skew axes.
    KVORPoint3D minor = KVORPoint3D::VectorProduct(major, towards) / radius;
    if (trial % 5 == 1) minor = towards;
    if (trial % 5 == 2) minor = minor * (major.Length() / minor.Length());
    KVOREllipse3D const ellipse(center, major, minor);

    double const turns = trial % 7 == 0 ? 0.0 : std::pow(10.0, 15.2 * std::abs(unit(random)));
    double const low = std::copysign(turns, unit(random)) * 2 * kPi + 4 * unit(random);
    double sweep = std::pow(10.0, 1.5 * unit(random) + 0.5);
    if (trial % 4 == 3) sweep = (1 + random() % 9) * kPi / 2;
    Gk_Domain const range(low, low + sweep);
    SCOPED_TRACE(testing::Message() << trial << ": " << range << ", radius " << radius);

    auto const result = liesOnEllipse(ellipse, range, 4e-15 * sizeOf(ellipse));
    EXPECT_TRUE(result);
    if (Gk_NurbsConic().numArcs(range) == 0) {
      ++refused;
      // Only where a knot rounds by a good share of the half width of an arc.
      double const arcs = std::ceil(sweep / (kPi / 2));
      EXPECT_LT(std::tan(sweep / (4 * arcs)), 8 * ulp(std::abs(low) + sweep));
    } else {
      ++built;
    }
  }
  EXPECT_GT(refused, 20);
  EXPECT_GT(built, 500);
}

}  // namespace
