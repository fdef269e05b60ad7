/*
 * Checks the ellipse as a curve, its snapper, and the helpers that map angles and fit circles to
 * polygons. The ellipses are mostly built from one tilted frame, so that a mix-up of coordinates
 * or axes shows. Inversion is compared with known feet or with an independent search, and bounding
 * boxes with dense samples. Reports raised on the way are collected globally and compared at the
 * end of a test, so a call that adds one affects the later check.
 */
#include <norbel/curves/KVOREllipse3D.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "curves/callers_curve.h"
#include "support/random.h"
#include "support/reports.h"
#include "support/splines.h"

namespace {

constexpr double kPi = Gk_Def::KVORPI;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A skew orthonormal frame.
KVORPoint3D const kCenter(0.5, -1, 0.25);
// The integer vectors have length 7, as 4 + 9 + 36 = 49, and kX x kY = kZ, which makes the frame
// right-handed.
KVORPoint3D const kX = KVORPoint3D(2, 3, 6) / 7;
KVORPoint3D const kY = KVORPoint3D(3, -6, 2) / 7;
KVORPoint3D const kZ = KVORPoint3D(6, 2, -3) / 7;

KVOREllipse3D ellipseOf(double major, double minor) { return {kCenter, major * kX, minor * kY}; }

// The remainder falls within half a turn of zero, so angles that differ by whole turns count as
// equal.
double angleBetween(double a, double b) { return std::abs(std::remainder(a - b, 2 * kPi)); }

TEST(Ellipse, EvaluatesByAngle) {
  KVOREllipse3D const ellipse = ellipseOf(2, 0.5);
  EXPECT_TRUE(isNear(ellipse.eval(kPi / 3), kCenter + kX + 0.25 * std::sqrt(3.0) * kY));
  expectConsistentDerivatives(ellipse, 2.2);

  KVORCurveDerivatives3D record(6);
  ellipse.eval(0.7, &record);
  // Differentiating four times brings cosine and sine back, so order 4 repeats the radius vector
  // and order 5 the first derivative.
  EXPECT_TRUE(isNear(record[4], record[0] - kCenter));
  EXPECT_TRUE(isNear(record[5], record[1]));
}

TEST(Ellipse, InvertsPointsOnAndBesideIt) {
  for (double const ratio : {1.0, 0.5, 2.0, 30.0, 1000.0}) {
    KVOREllipse3D const ellipse = ellipseOf(1, 1 / ratio);
    // With half axes 1 and 1/ratio the radii of curvature at the vertices are 1/ratio^2 and ratio;
    // a ratio of 2 gives 0.25 and 2. An inward offset of a tenth of the smaller one stays short of
    // the centres of curvature, beyond which t would no longer be the nearest foot.
    double const leastRadius = std::min(1 / (ratio * ratio), ratio);
    for (double t = -3.3; t < 7.0; t += 0.41) {
      SCOPED_TRACE(testing::Message() << "ratio " << ratio << " at " << t);
      KVORCurveDerivatives3D at(2), found(2);
      ellipse.eval(t, &at);
      EXPECT_LT(angleBetween(ellipse.invert(at[0]), t), 1e-12);

      KVORPoint3D const outwards = KVORPoint3D::VectorProduct(at[1], kZ).Normalize();
      for (double const offset : {0.1 / ratio, -0.1 * leastRadius}) {
        // The lift along the normal of the plane must not move the foot.
        KVORPoint3D const point = at[0] + offset * outwards + 0.3 * kZ;
        EXPECT_LT(angleBetween(ellipse.invert(point, &found), t), 1e-9) << offset;
        EXPECT_TRUE(isNear(found[1], at[1], 1e-8));
      }
    }
  }
}

/// The foot of `point` on `ellipse` by a fine search and bisection on the tangent product, as a
/// reference that takes nothing from the ellipse's own inversion.
double footBySearch(KVOREllipse3D const& ellipse, KVORPoint3D const& point) {
  auto const distance = [&](double t) { return (ellipse.eval(t) - point).Length(); };
  double best = 0.0;
  constexpr int kSamples = 720;
  for (int i = 0; i < kSamples; ++i) {
    double const t = 2 * kPi * i / kSamples;
    if (distance(t) < distance(best)) best = t;
  }
  // One sample to either side brackets the minimum, provided the coarse search picked the right
  // valley.
  double low = best - 2 * kPi / kSamples;
  double high = best + 2 * kPi / kSamples;
  // Each step drops the outer third on the farther side, so sixty steps shrink the bracket by
  // (2/3)^60, about 3e-11. Near its minimum the distance is flat and resolves the angle only to
  // roughly the square root of rounding, which is why the result is compared no finer than 1e-7 of
  // the size.
  for (int step = 0; step < 60; ++step) {
    double const a = low + (high - low) / 3;
    double const b = high - (high - low) / 3;
    if (distance(a) < distance(b)) {
      high = b;
    } else {
      low = a;
    }
  }
  return 0.5 * (low + high);
}

// Files carry axes that lean towards each other, and small ellipses whose radii agree within the
// position tolerance without being alike. Such an ellipse has no circle's angle for its foot.
TEST(Ellipse, InvertsWhereTheAxesLeanOrTheSizeIsSmall) {
  struct Case {
    double size, minorLength, lean;  // the minor axis leans from perpendicular by `lean`
  };
  std::vector<Case> cases = {{1, 1, 0.6435}, {1, 0.5, 0.6435}, {1e-8, 2, 0},
                             {1e-8, 2, 0.3}, {1e8, 1, 0.9},    {1e-60, 1, 0.2}};
  Random random(2108);
  for (int i = 0; i < 30; ++i) {
    cases.push_back({std::pow(10.0, random.real(-9, 9)),
                     random.integer(0, 1) ? 1.0 : random.real(0.2, 5),
                     random.integer(0, 3) ? random.real(-1.2, 1.2) : 0.0});
  }
  for (Case const& c : cases) {
    // A lean of 0.6435 gives about 0.8 kY + 0.6 kX, so the axes are then far from perpendicular.
    KVORPoint3D const minor = c.minorLength * (std::cos(c.lean) * kY + std::sin(c.lean) * kX);
    KVOREllipse3D const ellipse(c.size * kCenter, c.size * kX, c.size * minor);
    for (double t = -3.0; t < 3.2; t += 0.7) {
      SCOPED_TRACE(testing::Message()
                   << c.size << " " << c.minorLength << " " << c.lean << " at " << t);
      KVORPoint3D const on = ellipse.eval(t);
      // Points are compared rather than angles, and relative to the size, so one bound serves from
      // 1e-60 to 1e9.
      EXPECT_LT((ellipse.eval(ellipse.invert(on)) - on).Length(), 1e-13 * c.size);

      KVORPoint3D const beside = on + c.size * (0.05 * kX - 0.04 * kY + 0.3 * kZ);
      double const foot = ellipse.invert(beside);
      double const reference = footBySearch(ellipse, beside);
      EXPECT_LT((ellipse.eval(foot) - ellipse.eval(reference)).Length(), 1e-7 * c.size);
    }
  }
  EXPECT_TRUE(takeReports().empty());
}

TEST(Ellipse, InvertsWithoutAnAxis) {
  EXPECT_EQ(KVOREllipse3D().invert({1, 2, 3}), 0.0);
  // The ellipse collapses to a segment whose end is reached at a quarter turn. There the point
  // moves with the square of the angle, so rounding in the point allows an angle error near 1e-8.
  EXPECT_NEAR(ellipseOf(0, 2).invert(kCenter + 2 * kY), kPi / 2, 1e-7);
  EXPECT_TRUE(reported({"KVOREllipse3D:21"}));
}

TEST(Ellipse, BoundsAnArcTightly) {
  Random random;
  for (int trial = 0; trial < 30; ++trial) {
    KVOREllipse3D const ellipse(random.point<3>(), random.point<3>(0.7), random.point<3>(0.7));
    double const start = random.real(-10, 10);
    Gk_Domain const range(start, start + random.real(0, 7));
    KVORBox3D sampled;
    for (int i = 0; i <= 4000; ++i) sampled.ExtendTo(ellipse.eval(range.locate(i / 4000.0)));

    // The box starts with bounds foreign to the ellipse, which the call must replace and not
    // extend.
    KVORBox3D box({9, 9, 9}, {-9, -9, -9});
    ASSERT_EQ(ellipse.GetBoundingBox(range, box), norbel::kSuccess);
    for (int i = 0; i < 3; ++i) {
      for (double const slack :
           {sampled.low()[i] - box.low()[i], box.high()[i] - sampled.high()[i]}) {
        EXPECT_GT(slack, -1e-12);
        // Samples lie at most 7 / 4000 apart, so they miss an extreme by up to half of 0.000875
        // squared, about 4e-7 for an amplitude of 1. The box may exceed them by that much.
        EXPECT_LT(slack, 1e-6);
      }
    }
  }

  KVOREllipse3D const flat({0, 0, 5}, {1, 0, 0}, {0, 1, 0});
  std::pair<Gk_Domain, KVORPoint3D> const rangesAndLowCorners[] = {
      {{0, kPi / 2}, {0, 0, 5}}, {{-kInfinity, kInfinity}, {-1, -1, 5}}};
  for (auto const& [range, low] : rangesAndLowCorners) {
    KVORBox3D box;
    flat.GetBoundingBox(range, box);
    EXPECT_TRUE(isNear(box.low(), low));
    EXPECT_TRUE(isNear(box.high(), {1, 1, 5}));
  }
}

TEST(Ellipse, AnswersAsACurve) {
  KVOREllipse3D ellipse = ellipseOf(2, 0.5);
  KVORBaseCurve3DHandle const clone = ellipse.clone();
  ellipse.apply(KVORMorph3D(kZ));
  EXPECT_TRUE(isNear(ellipse.eval(1), clone->eval(1) + kZ));

  KVORCurveTypeCallback3D visitor;
  clone->traverse(&visitor);
  clone->traverse(nullptr);
  EXPECT_EQ(visitor.getType(), 2);
  EXPECT_EQ(clone->GetKVORCurveType(), 2);
  EXPECT_TRUE(clone->GetParamMap().isIdentity());
  EXPECT_TRUE(isNear(clone->principalRange(), {0, 2 * kPi}));
  EXPECT_EQ(dumpOf(ellipse), dumped(KVOREllipseDef3D(ellipse)));
  EXPECT_EQ(breaksOf(ellipse.partition({1, 3})), (std::vector<Gk_BreakPt>{{1, 1}, {3, 1}}));

  EXPECT_EQ(ellipse.length({0, 1}), 0.0);
  EXPECT_TRUE(reported({"KVOREllipse3D:104"}));
}

TEST(EllipseSnapper, PullsOntoTheCentreTheAxisAndTheCurve) {
  KVOREllipse3D const ellipse = ellipseOf(2, 0.5);
  std::unique_ptr<KVORSnapper3D> const snapper(ellipse.getSnapper());
  KVORPoint3D point = kCenter;
  // Without a controller nothing snaps, not even a point exactly on the centre.
  EXPECT_FALSE(snapper->snapPoint(&point));

  KVORSnapController3D controller;
  snapper->setCntl(&controller);
  std::pair<KVORPoint3D, KVORPoint3D> const targetsAndErrors[] = {
      {kCenter, kZ}, {kCenter + 3 * kZ, kX}, {ellipse.eval(2), kZ}};
  for (auto const& [target, error] : targetsAndErrors) {
    point = target + 5e-6 * error;
    EXPECT_TRUE(snapper->snapPoint(&point));
    EXPECT_TRUE(isNear(point, target));
  }
  point = kCenter + kX;
  EXPECT_FALSE(snapper->snapPoint(&point));
  EXPECT_EQ(point, kCenter + kX);

  // Each is perpendicular to one of the three directions only.
  for (KVORPoint3D const& direction : {kX, kY, kZ}) {
    KVORPoint3D const target = (kX + kY + kZ - direction).Normalize();
    KVORPoint3D vector = target + 5e-12 * direction;
    EXPECT_TRUE(snapper->snapUnitVector(&vector));
    EXPECT_TRUE(isNear(vector, target, 1e-15));
  }
}

TEST(EllipseUtil, JoinsTheHalfAnglesOfItsPieces) {
  EXPECT_NEAR(KVOREllipseUtil::mapAngle(4, {1, 5}), std::tan(0.5), 1e-14);

  // Each piece runs from tan(-0.75) to tan(0.75) about its own centre, at 2.5, 5.5, 8.5 and 11.5,
  // and the pieces are laid end to end with zero at the first centre. For 6 that is one piece plus
  // tan((6 - 5.5) / 2). Angles outside the range continue the end piece, as 13.5 does with
  // tan((13.5 - 11.5) / 2).
  double const piece = 2 * std::tan(0.75);  // [1, 13] falls into four pieces of 3.
  std::pair<double, double> const cases[] = {{0.5, std::tan(-1.0)},
                                             {4, piece / 2},
                                             {6, piece + std::tan(0.25)},
                                             {8, 2 * piece + std::tan(-0.25)},
                                             {13.5, 3 * piece + std::tan(1.0)}};
  for (auto const& [angle, expected] : cases) {
    EXPECT_NEAR(KVOREllipseUtil::mapAngle(angle, {1, 13}), expected, 1e-14) << angle;
  }
  EXPECT_EQ(KVOREllipseUtil::mapAngle(1, {0, kInfinity}), 1.0);
}

// Needs a count of at least two, because of the division. A sweep of a full turn ends on its first
// point again, up to rounding, which makes the polygon closed.
KVORPolygon3D samplesOf(KVOREllipse3D const& curve, double sweep, int count) {
  KVORPolygon3D points;
  for (int i = 0; i < count; ++i) points.add(curve.eval(sweep * i / (count - 1)));
  return points;
}

TEST(CircleFit, RecoversOpenAndClosedPolygons) {
  KVOREllipse3D const circle = ellipseOf(3, 3);
  std::pair<double, int> const cases[] = {{2, 3}, {5, 8}, {-4, 5}, {2 * kPi, 4}, {2 * kPi, 200}};
  for (auto const& [sweep, count] : cases) {
    SCOPED_TRACE(count);
    auto const fit = KVOREllipseUtil::fitCircle(samplesOf(circle, sweep, count), nullptr);
    ASSERT_TRUE(fit.IsValid());
    EXPECT_TRUE(isNear(fit->center(), kCenter));
    // The major axis points to the first sample, and the minor axis follows the direction of
    // travel, so the sweep of -4 turns it round.
    EXPECT_TRUE(isNear(fit->majorAxis(), 3 * kX));
    EXPECT_TRUE(isNear(fit->minorAxis(), std::copysign(3.0, sweep) * kY));
  }
}

TEST(CircleFit, TakesToleranceAndExactValuesFromTheSnapper) {
  KVOREllipse3D const exact(kCenter + 2e-6 * kX, 3 * kX, 3 * kY);
  KVORPolygon3D points = samplesOf(ellipseOf(3, 3), 5, 8);
  // Lifting one point by 4e-6 takes the polygon out of its plane by more than the fit accepts on
  // its own. Only a snapper with a controller lends it the tolerance, and then the centre becomes
  // the exact one, 2e-6 away.
  points[2] += 4e-6 * kZ;
  EXPECT_FALSE(KVOREllipseUtil::fitCircle(points, nullptr).IsValid());

  KVOREllipseSnapper3D snapper(exact);
  EXPECT_FALSE(KVOREllipseUtil::fitCircle(points, &snapper).IsValid());

  KVORSnapController3D controller;
  snapper.setCntl(&controller);
  auto const fit = KVOREllipseUtil::fitCircle(points, &snapper);
  ASSERT_TRUE(fit.IsValid());
  EXPECT_EQ(fit->center(), exact.center());

  KVORPoint3D const tilted = kZ + 5e-12 * kX;
  auto const level = KVOREllipseUtil::fitCircle(tilted, points[3], points[5], points[7], &snapper);
  // At radius 3 the tilt of 5e-12 could leave up to 1.5e-11 along kZ, so the bound holds only if
  // the normal was snapped first.
  EXPECT_NEAR(level->minorAxis() * kZ, 0.0, 1e-14);
}

TEST(CircleFit, RefusesWhatIsNoCircle) {
  KVORPolygon3D strayAtTheEnd = samplesOf(ellipseOf(3, 3), 2 * kPi, 9);
  strayAtTheEnd.back() += 1e-3 * kZ;
  // {kX, kY, kX} closes on itself and has just two distinct points, too few to fix a circle.
  for (KVORPolygon3D const& points :
       {KVORPolygon3D(), KVORPolygon3D{kX, kY}, KVORPolygon3D{kX, kY, kX}, strayAtTheEnd,
        samplesOf(ellipseOf(3, 2), 5, 8)}) {
    EXPECT_FALSE(KVOREllipseUtil::fitCircle(points, nullptr).IsValid());
  }
  EXPECT_FALSE(
      KVOREllipseUtil::fitCircle({0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {3, 0, 0}, nullptr).IsValid());
  // The refusals so far must be silent; only the collinear polygon below is reported, once by each
  // fit.
  EXPECT_TRUE(reported({}));

  KVORPolygon3D const straight{kX, 2 * kX, 4 * kX};
  EXPECT_FALSE(KVOREllipseUtil::fitCircle(straight, nullptr).IsValid());
  EXPECT_FALSE(KVOREllipseUtil::fitEllipse(kZ, straight, nullptr).IsValid());
  EXPECT_TRUE(reported({"KVOREllipseUtil:90", "KVOREllipseUtil:114"}));
}

}  // namespace
