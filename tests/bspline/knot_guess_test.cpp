/*
 * Checks two lookups that project a point onto a control polygon and turn the place into a
 * parameter. One interpolates between the Greville abscissae, the other finds the knot whose
 * insertion puts a control point there. Both can also hand out the place itself.
 */
#include <norbel/bspline/KVORBSpline.h>
#include <norbel/bspline/KVORBSplineUtil.h>

#include "support/matchers.h"
#include "support/splines.h"

namespace {

// The polygon of a size at which squares of coordinates overflow or vanish has the same places.
TEST(KnotGuess, MapsPlacesOnThePolygonToParameters) {
  for (double const scale : {1.0, 1e-300, 3.7e-211, 1e-6, 1e300}) {
    SCOPED_TRACE(scale);
    auto const at = [&](double x, double y) {
      return KVORWeightPoint2D({scale * x, scale * y}, 1.0, true);
    };
    // The Greville abscissae are 1, 2, 4.5 and 6.
    KVORBSplineUtil2D const util(KVORBSpline2D(knotsOf(2, {{1, 2}, {3, 1}, {6, 2}}),
                                               {at(0, 0), at(4, 0), at(4, 4), at(8, 4)}, false));
    struct Case {
      KVORPoint2D point;
      KVORWeightPoint2D place;
      double guess, knot;
    };
    // The second point projects to (4, 1), a quarter along the middle leg. The guess is 2 + 0.25 ·
    // (4.5 − 2) = 2.625, and the knot is 1 + 0.25 · (6 − 1) = 2.25, from the knots 1 and 6 that
    // bound this leg's blend. The other two points fall beyond the polygon and stop at its ends.
    for (Case const& c : {Case{{-2, 1}, at(0, 0), 1, 1}, Case{{4.5, 1}, at(4, 1), 2.625, 2.25},
                          Case{{11, 5}, at(8, 4), 6, 6}}) {
      KVORPoint2D const point = scale * c.point;
      KVORWeightPoint2D guessed, inserted;
      EXPECT_NEAR(util.guessKnotValue(point, &guessed), c.guess, 1e-14);
      EXPECT_NEAR(util.guessKnotValue(point, nullptr), c.guess, 1e-14);
      EXPECT_NEAR(util.findKnotToInsert(point, &inserted), c.knot, 1e-14);
      // Dividing by the scale first keeps the tolerance meaningful at 1e-300 and 1e300.
      EXPECT_TRUE(isNear(guessed.GetCoords() / scale, c.place.GetCoords() / scale));
      EXPECT_TRUE(isNear(inserted.GetCoords() / scale, c.place.GetCoords() / scale));
    }
  }
}

TEST(KnotGuess, InsertingTheKnotMakesThePlaceAControlPoint) {
  auto const curve =
      splineOn<norbel::Weighted3D>(knotsOf(3, {{0, 3}, {1, 1}, {1.7, 1}, {4, 3}}), true);
  for (int i = 0; i + 1 < curve.controlPoints().size(); ++i) {
    SCOPED_TRACE(i);
    KVORPoint3D const point =
        0.63 * curve.controlPoint(i).GetCoords() + 0.37 * curve.controlPoint(i + 1).GetCoords();
    KVORWeightPoint3D place;
    double const knot = KVORBSplineUtil3D(curve).findKnotToInsert(point, &place);
    EXPECT_TRUE(isNear(place.GetCoords(), point));

    KVORBSpline3D refined(curve.Copy());
    ASSERT_TRUE(refined.insertKnot(knot, 1));
    // A place on the leg from point i to i + 1 becomes the new point i + 1.
    EXPECT_TRUE(isNear(refined.controlPoint(i + 1), place));
  }
}

TEST(KnotGuess, FallsBackOnADegenerateOrEmptyCurve) {
  KVORWeightPoint3D const only({1, 2, 3}, 2.0, true);
  KVORBSplineUtil3D const collapsed(
      KVORBSpline3D(knotsOf(2, {{1, 1}, {2, 1}, {4, 2}}), KVORPolygonWeight3D(3, only), false));
  KVORWeightPoint3D place;
  // Coinciding points leave no leg to project onto, so the first point answers, with its abscissa
  // (1 + 2) / 2 = 1.5.
  EXPECT_EQ(collapsed.guessKnotValue({5, 5, 5}, &place), 1.5);
  EXPECT_EQ(collapsed.findKnotToInsert({5, 5, 5}, nullptr), 1.0);
  EXPECT_TRUE(isNear(place, only));

  KVORBSplineUtil3D const empty{KVORBSpline3D()};
  EXPECT_EQ(empty.guessKnotValue({5, 5, 5}, &place), 0.0);
  EXPECT_EQ(empty.findKnotToInsert({5, 5, 5}, &place), 0.0);
  // The place still held the point found above, so this shows that an empty curve resets it.
  EXPECT_TRUE(isNear(place, {}));
}

}  // namespace
