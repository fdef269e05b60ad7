/*
 * Checks lines in two and three dimensions through one typed fixture, whose root, direction, unit
 * offset across the line and expected velocity feed the tests. Positions built from these by hand
 * are compared with what the line evaluates, inverts and converts to a spline. Later tests push
 * points off the line by amounts on both sides of a tolerance, first for its snapper and then for
 * the fitting of polygons, which can borrow that snapper.
 */
#include <norbel/curves/KVORLine.h>

#include <limits>
#include <memory>

#include "curves/callers_curve.h"
#include "support/matchers.h"
#include "support/splines.h"

namespace {

template <class Dimension>
class Lines : public testing::Test {
 protected:
  static constexpr int Dim = Dimension::value;

  norbel::Point<Dim> root = pointOf<Dim>(1, -2, 3);
  norbel::Point<Dim> direction = Dim == 3 ? pointOf<Dim>(3, 4, 12) : pointOf<Dim>(3, 4);
  // A unit vector square to the direction, as 0.8 · 3 - 0.6 · 4 = 0, so its factor is the distance
  // from the line.
  norbel::Point<Dim> across = pointOf<Dim>(0.8, -0.6);
  // The parameter is arc length in space, where (3, 4, 12) has length 13, but counts direction
  // vectors in the plane, where the speed is 5.
  norbel::Point<Dim> velocity = Dim == 3 ? direction / 13.0 : direction;
  norbel::Line<Dim> line{root, direction};
};
TYPED_TEST_SUITE(Lines, Dimensions);

TYPED_TEST(Lines, RunAtUnitSpeedInSpaceOnly) {
  constexpr int Dim = TypeParam::value;
  auto const& line = this->line;
  auto const point = this->root + 2.5 * this->velocity;
  // The entries start out nonzero, so the vanishing second and third derivatives must really be
  // written.
  norbel::CurveDerivatives<Dim> record(KVORDynamicArray<norbel::Point<Dim>>(4, this->across));
  EXPECT_NEAR(line.invert(point + 7.0 * this->across, &record), 2.5, 1e-14);
  EXPECT_TRUE(isNear(record[0], point));
  EXPECT_TRUE(isNear(record[1], this->velocity));
  EXPECT_EQ(record[2].Length() + record[3].Length(), 0.0);
  EXPECT_NEAR(line.invertNewton(point + this->across, nullptr, -40.0), 2.5, 1e-13);
  EXPECT_NEAR(line.length({-1, 2}), 3.0 * this->velocity.Length(), 1e-14);

  norbel::CurveDerivatives<Dim> empty(0);
  // Given a record without room, the line in space grows it to hold the position, while the one in
  // the plane leaves it empty.
  line.eval(1.0, &empty);
  EXPECT_EQ(empty.size(), Dim == 3 ? 1 : 0);
  EXPECT_EQ(norbel::Line<Dim>().invert(point), 0.0);
}

TYPED_TEST(Lines, TheirBSplineIsTheSegment) {
  double error = 1.0;
  auto const spline = this->line.bspline({-1, 2}, 0.1, &error);
  EXPECT_EQ(error, 0.0);
  EXPECT_EQ(spline.degree(), 1);
  EXPECT_EQ(spline.controlPoints().size(), 2);
  EXPECT_FALSE(spline.isRational() || spline.isPeriodic());
  EXPECT_TRUE(isNear(spline.domain(), {-1, 2}));
  EXPECT_TRUE(isNear(spline.eval(0.3).GetCoords(), this->line.eval(0.3)));

  // The ends of a range may come in either order, but an infinite range gives an empty spline.
  EXPECT_TRUE(sameShape(this->line.bspline(Gk_Domain(2, -1)), spline));
  for (Gk_Domain const& range : {Gk_Domain(), {0, std::numeric_limits<double>::infinity()}}) {
    EXPECT_TRUE(this->line.bspline(range).isEmpty()) << range;
  }
}

TYPED_TEST(Lines, ExtendTheBoxThatTheyAreGiven) {
  auto const far = this->line.eval(-5.0);
  norbel::Box<TypeParam::value> box(far, far);
  EXPECT_EQ(this->line.GetBoundingBox({-1, 2}, box), 0);
  // The direction has positive components, so the lower corner stays at parameter -5 and the upper
  // one moves to 2.
  EXPECT_EQ(box.low(), far);
  EXPECT_EQ(box.high(), this->line.eval(2.0));
}

TYPED_TEST(Lines, SnapOnlyWithAController) {
  constexpr int Dim = TypeParam::value;
  std::unique_ptr<norbel::Snapper<Dim>> const snapper(this->line.getSnapper());
  auto const foot = this->line.eval(1.5), unit = this->direction.Normalize();
  auto point = foot + 5e-6 * this->across, vector = -unit + 5e-12 * this->across;
  EXPECT_FALSE(snapper->snapPoint(&point));
  EXPECT_FALSE(snapper->snapUnitVector(&vector));
  EXPECT_EQ(point, foot + 5e-6 * this->across);

  norbel::SnapController<Dim> controller;
  snapper->setCntl(&controller);
  EXPECT_TRUE(snapper->snapPoint(&point));
  EXPECT_TRUE(snapper->snapUnitVector(&vector));
  EXPECT_TRUE(isNear(point, foot));
  EXPECT_EQ(vector, -unit);

  point = foot + 1e-4 * this->across;
  EXPECT_FALSE(snapper->snapPoint(&point));
}

TYPED_TEST(Lines, AreFittedToStraightPolygonsOnly) {
  constexpr int Dim = TypeParam::value;
  auto const a = this->root, b = this->line.eval(1.0), c = this->line.eval(3.0);
  auto const nan = std::numeric_limits<double>::quiet_NaN() * a;
  // Without a snapper the allowed distance lies between 9e-7 and 2e-6. Returning to the start once
  // is accepted, and the direction still points from a towards c.
  struct {
    char const* name;
    norbel::Polygon<norbel::Point<Dim>> polygon;
    bool fits;
  } const cases[] = {
      {"two points", {a, b}, true},
      {"within tolerance", {a, b + 9e-7 * this->across, c}, true},
      {"closed", {a, c, b, a}, true},
      {"bent", {a, b + 2e-6 * this->across, c}, false},
      {"empty", {}, false},
      {"one point", {a}, false},
      {"two coincident points", {a, a}, false},
      {"closed twice", {a, b, a, a}, false},
      {"not a number", {a, nan, c}, false},
  };
  for (auto const& [name, polygon, fits] : cases) {
    SCOPED_TRACE(name);
    auto const fitted = norbel::LineUtil<Dim>::fitLine(polygon, nullptr);
    ASSERT_EQ(fitted.IsValid(), fits);
    if (!fits) continue;
    EXPECT_EQ(fitted->rootPoint(), a);
    EXPECT_TRUE(isNear(fitted->direction(), this->direction.Normalize()));
  }
}

TYPED_TEST(Lines, AreFittedWithTheSnappersEndsAndTolerance) {
  constexpr int Dim = TypeParam::value;
  using Util = norbel::LineUtil<Dim>;
  // The ends lie on one side and the middle on the other, so the middle is 8e-6 from the chord
  // between them. That is refused until the controller lets the ends snap back onto the line.
  auto const off = 4e-6 * this->across;
  norbel::Polygon<norbel::Point<Dim>> const polygon{this->root + off, this->line.eval(1.0) - off,
                                                    this->line.eval(3.0) + off};
  norbel::LineSnapper<Dim> snapper(this->line);
  EXPECT_FALSE(Util::fitLine(polygon, &snapper).IsValid());

  norbel::SnapController<Dim> controller;
  snapper.setCntl(&controller);
  auto const fitted = Util::fitLine(polygon, &snapper);
  ASSERT_TRUE(fitted.IsValid());
  EXPECT_TRUE(isNear(fitted->rootPoint(), this->root));
  EXPECT_TRUE(isNear(fitted->direction(), this->direction.Normalize()));

  // A chord between the position and the snap tolerance is long enough in the plane only.
  auto const next = this->root + 5e-6 * this->direction.Normalize();
  EXPECT_EQ(Util::fitLine({this->root, next, this->root}, &snapper).IsValid(), Dim == 2);
}

}  // namespace
