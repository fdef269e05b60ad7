/*
 * Checks that inverting a spline surface, which finds the parameters of the surface point nearest
 * a given one, holds on awkward nets, at extreme sizes, after edits and for input that is not
 * finite. The usual round evaluates a point, perhaps pushes it off along the normal, inverts it
 * and measures how far the surface at the answer lies from it. Answers are mostly judged by
 * distance, since different parameters can lie equally near. Off the surface, the yardstick comes
 * from dense sampling. Nets are shared between holders, so a surface built from net.Copy() stands
 * alone, while one built from the net itself follows later edits.
 */
#include <norbel/surfaces/gk_boundedsurface.h>
#include <norbel/surfaces/gk_bssurface.h>
#include <norbel/surfaces/gk_surface.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "support/dense_foot.h"
#include "support/hard_splines.h"
#include "support/matchers.h"
#include "support/random.h"
#include "support/scales.h"

namespace {

using Net = KVORBSplineNetDef3D;

constexpr double kOffset = 0.01;  // Of the size of the net.
constexpr int kMaxQueries = 40;

/// The diagonal of the control points' box.
double sizeOf(Net const& net) {
  KVORBox3D box;
  for (auto const& row : net.controlNet()) {
    for (auto const& point : row) box.ExtendTo(point.GetCoords());
  }
  return box.low().DistanceTo(box.high());
}

/// Within the position tolerance, scaled by the coordinates where those exceed 1.
double onSurfaceTolerance(Net const& net) {
  // Starting from 1 puts a floor under the tolerance: a net whose largest coordinate is 0.2 gets
  // FuzzPos itself, one that reaches 75 gets 75 times as much.
  double size = 1.0;
  for (auto const& row : net.controlNet()) {
    for (auto const& point : row) {
      for (int c = 0; c < 3; ++c) size = std::max(size, std::abs(point.GetCoords()[c]));
    }
  }
  return Gk_Def::FuzzPos * size;
}

/// At most `kMaxQueries` of the parameters at and between the breaks, spread over all of them.
std::vector<KVORPoint2D> queries(Net const& net, int perSpan) {
  std::vector<KVORPoint2D> all = sampleParameters(net, net.span(), perSpan);
  std::vector<KVORPoint2D> some;
  // The division rounds down, and the lower bound of 1 keeps the loop moving when there are fewer
  // points than kMaxQueries. With 400 points the step is 10, so the samples run across the whole
  // list instead of crowding at its start.
  int const step = std::max(1, static_cast<int>(all.size()) / kMaxQueries);
  for (std::size_t k = 0; k < all.size(); k += step) some.push_back(all[k]);
  return some;
}

/// Parameters at and between the breaks of a direction, about `count` in all.
std::vector<double> denseParameters(Gk_Partition const& knots, int count) {
  std::vector<double> values;
  Gk_Domain const domain = knots.domain();
  std::vector<double> breaks;
  for (Gk_BreakPt const& each : knots.breaks()) {
    // Breaks outside the domain are dropped, so the surface is sampled only where it is defined.
    if (domain.isContained(each.value)) breaks.push_back(each.value);
  }
  // The count is shared among the spans, but each gets at least 6 steps, so a net with many breaks
  // yields more than `count` values. For a count of 60, four breaks make 3 spans of 20 steps,
  // while 30 spans would get 6 steps each and not 2.
  int const perSpan = std::max(6, count / std::max<int>(1, breaks.size() - 1));
  // Written as k + 1 < size because size() - 1 would wrap round on an empty list; with fewer than
  // two breaks the result is empty.
  for (std::size_t k = 0; k + 1 < breaks.size(); ++k) {
    // Both ends of a span are included, so an inner break appears twice. That costs some
    // evaluations but cannot change a minimum taken over the values.
    for (int s = 0; s <= perSpan; ++s) {
      values.push_back(breaks[k] + (breaks[k + 1] - breaks[k]) * s / perSpan);
    }
  }
  return values;
}

/// The least distance from `point` to a dense grid of the surface: no foot may be farther.
double nearestByGrid(Gk_BSSurface3 const& surface, Net const& net, KVORPoint3D const& point) {
  // Each sample lies on the surface, so the result can only equal or exceed the true least
  // distance, up to rounding. It therefore serves as an upper limit for a foot, not as the exact
  // answer. An empty grid would leave it infinite.
  double least = std::numeric_limits<double>::infinity();
  std::vector<double> const vs = denseParameters(net.vKnots(), 60);
  for (double const u : denseParameters(net.uKnots(), 60)) {
    for (double const v : vs) least = std::min(least, surface.eval({u, v}).DistanceTo(point));
  }
  return least;
}

TEST(SplineSurfaceInversion, FindsEveryPointOfTheSurface) {
  for (auto const& [name, net] : hardNets()) {
    SCOPED_TRACE(name);
    Gk_BSSurface3 const surface(net.Copy());
    double const tol = onSurfaceTolerance(net);
    int misses = 0;
    for (KVORPoint2D const& uv : sampleParameters(net, net.span(), 2)) {
      // The point and the check of the answer both come from pointOn, working from the net, so
      // that the surface under test does not judge its own evaluation.
      KVORPoint3D const point = pointOn(net, uv);
      KVORPoint2D const found = surface.invert(point);
      double const miss = pointOn(net, found).DistanceTo(point);
      // Written as a negated comparison so that a distance that is not a number counts as a miss
      // too. The increment runs for each miss but only the first three are printed; the total is
      // checked after the loop.
      if (!(miss <= tol) && ++misses <= 3) {
        ADD_FAILURE() << uv << " inverts to " << found << ", " << miss << " away";
      }
    }
    EXPECT_EQ(misses, 0);
  }
}

TEST(SplineSurfaceInversion, FindsTheNearestFootOfPointsOffTheSurface) {
  for (auto const& [name, net] : hardNets()) {
    SCOPED_TRACE(name);
    Gk_BSSurface3 const surface(net.Copy());
    double const height = kOffset * sizeOf(net);
    double const tol = onSurfaceTolerance(net);
    int misses = 0;
    for (KVORPoint2D const& uv : queries(net, 1)) {
      Gk_Flat3 frame(2);
      surface.eval(uv, &frame);
      KVORPoint3D const normal = frame.normal();
      // Skips points where the frame has no usable normal, such as one of zero length or one that
      // is not a number. Without a direction the point would not leave the surface by the height
      // assumed below.
      if (!(normal.Length() > 0.5)) continue;
      for (double const side : {-1.0, 1.0}) {
        KVORPoint3D const point = pointOn(net, uv) + side * height * normal;
        // The surface at uv is already `height` away from the point, so the nearest foot is no
        // farther than that. Where the surface bends back or another part passes close by, the
        // grid may find less, and the inversion is then held to the smaller value.
        double const nearest = std::min(height, nearestByGrid(surface, net, point));
        KVORPoint2D const found = surface.invert(point);
        double const distance = pointOn(net, found).DistanceTo(point);
        // The answer may be nearer than the yardstick, which is only an upper limit; only a foot
        // farther away than it, beyond the tolerance, is a miss.
        if (!(distance <= nearest + tol) && ++misses <= 3) {
          ADD_FAILURE() << "from " << uv << " on side " << side << " the foot " << found << " is "
                        << distance << " away, not " << nearest;
        }
      }
    }
    EXPECT_EQ(misses, 0);
  }
}

TEST(SplineSurfaceInversion, FindsTheMiddleOfAHalfCylinderFromEveryRow) {
  Gk_BSSurface3 const surface(halfCylinder());
  for (double const u : {0.000998, 0.2, 0.5, 0.77, 0.999}) {
    KVORPoint3D const point = surface.eval({u, 0.25});
    // The expected point follows from the shape: the axis stands at x = 25, y = 75 with radius
    // 7.5, so the middle of the arc has x = 25 - 7.5 = 17.5. The height runs linearly from 30 at u
    // = 0.000998 to 33 at u = 0.999, which gives about 31.5 at u = 0.5.
    EXPECT_TRUE(isNear(point, {17.5, 75, 30 + 3 * (u - 0.000998) / (0.999 - 0.000998)}, 1e-12));
    // Here the parameters themselves can be compared, because the middle of the arc is reached by
    // a single pair of them.
    EXPECT_TRUE(isNear(surface.invert(point), {u, 0.25}, 1e-9));
  }
}

TEST(SplineSurfaceInversion, AnswersAPointOnTheAxisOfAHalfCylinderWithAFootOnItsArc) {
  // Every point of the arc lies as far from the axis, so no foot is nearer than another.
  Gk_BSSurface3 const surface(halfCylinder());
  for (double const u : {0.000998, 0.3, 0.999}) {
    KVORPoint3D const axis(25, 75, 30 + 3 * (u - 0.000998) / (0.999 - 0.000998));
    KVORPoint2D const found = surface.invert(axis);
    EXPECT_NEAR(surface.eval(found).DistanceTo(axis), 7.5, 1e-9) << u;
    // Only u is compared. It is fixed by the height along the axis, whereas v is free, as the
    // whole arc is equally near.
    EXPECT_NEAR(found[0], u, 1e-9);
  }
}

/// The net with its coordinates, not its weights, times `scale`.
Net scaled(Net const& net, double scale) {
  // Copying first leaves the caller's net alone, since plain copies of a net share their control
  // points.
  Net copy = net.Copy();
  for (KVORPolygonWeight3D& row : copy.controlNet()) {
    // Scaling the weighted coordinates while the weight stays scales the point itself. With weight
    // 0.5 a coordinate of 4 is held as 2; times 10 that is 20, and 20 / 0.5 = 40.
    for (KVORWeightPoint3D& point : row) point.SetWeightedCoords(scale * point.GetWeightedCoords());
  }
  return copy;
}

/// The largest coordinate of a control point.
double largestCoordinate(Net const& net) {
  double size = 0.0;
  for (auto const& row : net.controlNet()) {
    for (auto const& point : row) {
      for (int c = 0; c < 3; ++c) size = std::max(size, std::abs(point.GetCoords()[c]));
    }
  }
  return size;
}

/// Within the position tolerance, scaled by the coordinates where those exceed 1, and relative to
/// them on a net less than about 1e-3 across.
double onAnySurfaceTolerance(Net const& net) {
  double const size = largestCoordinate(net);
  // There are three ranges, parted at 2^-10 (about 0.00098) and at 1. A size of 1e-5 gives FuzzPos
  // * 1e-5, a size of 0.5 gives plain FuzzPos, and a size of 200 gives FuzzPos * 200.
  return Gk_Def::FuzzPos * (size < std::ldexp(1.0, -10) ? size : std::max(1.0, size));
}

/// A point moved off the surface along its normal, and how near the surface comes to it.
struct OffPoint {
  KVORPoint3D point;
  double nearest;
};

// Builds the off-surface cases at the net's own size, pushed to the positive side of the normal
// only. Points without a usable normal are left out, so the list can be shorter than the number of
// queries taken, or empty.
std::vector<OffPoint> offPoints(Net const& net) {
  Gk_BSSurface3 const surface(net.Copy());
  double const height = kOffset * sizeOf(net);
  std::vector<OffPoint> points;
  std::vector<KVORPoint2D> const all = queries(net, 1);
  // Only every eighth query is used because each one costs a full grid: even a net with one span
  // each way needs 61 * 61 = 3721 evaluations.
  for (std::size_t k = 0; k < all.size(); k += 8) {
    Gk_Flat3 frame(2);
    surface.eval(all[k], &frame);
    KVORPoint3D const normal = frame.normal();
    if (!(normal.Length() > 0.5)) continue;
    KVORPoint3D const point = pointOn(net, all[k]) + height * normal;
    points.push_back({point, std::min(height, nearestByGrid(surface, net, point))});
  }
  return points;
}

// Squares and products of coordinates beyond about 1e154 overflow, and below about 1e-154 they
// vanish; the absolute tolerances of Newton's tests mean nothing at either end.
TEST(SplineSurfaceInversion, FindsThePointsOfASurfaceOfAnySize) {
  std::vector<SampleNet> nets = hardNets();
  for (SampleNet& ordinary : sampleNets()) nets.push_back(std::move(ordinary));
  for (auto const& [name, net] : nets) {
    // Worked out once per net, before scaling. This saves a grid search at each scale and keeps
    // the reference distances clear of the overflow and underflow that the scaled nets are meant
    // to provoke.
    std::vector<OffPoint> const off = offPoints(net);
    for (double const scale : extremeScales()) {
      SCOPED_TRACE(testing::Message() << name << " scaled by " << scale);
      Net const sized = scaled(net, scale);
      Gk_BSSurface3 const surface(sized.Copy());
      double const tol = onAnySurfaceTolerance(sized);
      int misses = 0;
      for (KVORPoint2D const& uv : queries(sized, 1)) {
        KVORPoint3D const point = pointOn(sized, uv);
        KVORPoint2D const found = surface.invert(point);
        double const miss = gap(pointOn(sized, found), point);
        if (!(miss <= tol) && ++misses <= 3) {
          ADD_FAILURE() << uv << " inverts to " << found << ", " << miss << " away";
        }
      }
      for (OffPoint const& each : off) {
        // Scaling net and point alike about the origin leaves the foot's parameters where they
        // were and multiplies its distance by the same factor. The reference distance can
        // therefore be scaled instead of searched for again.
        KVORPoint3D const point = scale * each.point;
        Gk_Flat3 frame(1);
        KVORPoint2D const found = surface.invert(point, &frame);
        EXPECT_TRUE(std::isfinite(found[0]) && std::isfinite(found[1]));
        double const distance = gap(pointOn(sized, found), point);
        // The factor 1 + 1e-9 allows for rounding in the scaled reference distance, on top of the
        // position tolerance.
        if (!(distance <= scale * each.nearest * (1 + 1e-9) + tol) && ++misses <= 3) {
          ADD_FAILURE() << "the foot " << found << " of " << point << " is " << distance
                        << " away, not " << scale * each.nearest;
        }
        EXPECT_EQ(frame.uSize(), 3);
        // The frame filled by the inversion must describe the surface at the parameters returned,
        // not at some earlier step of the search. The limit is relative to the largest coordinate,
        // so it keeps its meaning at each scale.
        EXPECT_LE(gap(frame.elem(0, 0), surface.eval(found)), 1e-12 * largestCoordinate(sized));
      }
      EXPECT_EQ(misses, 0);
    }
  }
}

// The Newton iteration that every surface shares, from a start near the point's parameters. Its
// full steps run off beside a pole at any size, and its absolute tests stop it at the start on a
// surface of ordinary size less than 1 across, as they always have; elsewhere size is no matter.
TEST(SplineSurfaceInversion, NewtonReachesPointsNearItsStartOnASurfaceOfAnySize) {
  for (auto const& [name, net] : sampleNets()) {
    if (net.uPole() != Net::kNoPole || net.vPole() != Net::kNoPole) continue;
    Gk_Span const span = net.span();
    // The start is off by 0.2% of each domain, in opposite directions for u and v. On a u domain
    // of length 5 that is 0.01.
    KVORPoint2D const nudge(0.002 * span.uDomain.length(), -0.002 * span.vDomain.length());
    for (double const scale : extremeScales()) {
      if (scale >= 1e-3 && scale < 1.0) continue;
      SCOPED_TRACE(testing::Message() << name << " scaled by " << scale);
      Net const sized = scaled(net, scale);
      Gk_BSSurface3 const surface(sized.Copy());
      double const tol = onAnySurfaceTolerance(sized);
      int misses = 0;
      for (KVORPoint2D const& uv : queries(sized, 1)) {
        // Close to the upper end of u or the lower end of v the nudge would leave the domain, so
        // those starts are skipped.
        if (!span.uDomain.isContained(uv[0] + nudge[0]) ||
            !span.vDomain.isContained(uv[1] + nudge[1])) {
          continue;
        }
        KVORPoint3D const point = pointOn(sized, uv);
        KVORPoint2D const found = surface.invertNewton(point, nullptr, uv + nudge);
        double const miss = gap(surface.eval(found), point);
        if (!(miss <= tol) && ++misses <= 3) {
          ADD_FAILURE() << uv << " from " << uv + nudge << " ends at " << found << ", " << miss
                        << " away";
        }
      }
      EXPECT_EQ(misses, 0);
    }
  }
}

/// Inverts points of the surface at random parameters, and every `offEvery`th of them moved off
/// along the normal by 1% of the net's size to either side. A point on the surface must come back
/// to itself, one off it no farther than where it came from, nor than dense sampling finds. Gives
/// the number of misses, reporting the first few, and adds the queries to `queries`.
int countMisses(std::vector<SampleNet> const& nets, Random& random, int offEvery, int& queries) {
  constexpr int kPerNet = 60;
  int misses = 0;
  for (auto const& [name, net] : nets) {
    Gk_BSSurface3 const surface(net.Copy());
    double const tol = onSurfaceTolerance(net);
    double const height = kOffset * sizeOf(net);
    Gk_Span const span = net.span();
    // `queries` advances in the loop header, so a pass that ends early through `continue` below is
    // still counted. The moved points are not counted separately.
    for (int k = 0; k < kPerNet; ++k, ++queries) {
      KVORPoint2D const uv(span.uDomain.locate(random.real()), span.vDomain.locate(random.real()));
      KVORPoint3D const point = pointOn(net, uv);
      double const miss = pointOn(net, surface.invert(point)).DistanceTo(point);
      // `misses` spans all the nets of this call, so at most three failures are printed per call
      // and not per net.
      if (!(miss <= tol) && ++misses <= 3) {
        ADD_FAILURE() << name << ": " << uv << " inverts " << miss << " away";
      }
      Gk_Flat3 frame(2);
      surface.eval(uv, &frame);
      // The test for 0 must come first: it turns the off-surface part off and guards the remainder
      // from a division by zero. With offEvery at 30 and 60 points per net, k = 0 and k = 30
      // qualify, each tried on both sides if its normal is usable.
      if (offEvery == 0 || k % offEvery != 0 || !(frame.normal().Length() > 0.5)) continue;
      for (double const side : {-1.0, 1.0}) {
        KVORPoint3D const moved = point + side * height * frame.normal();
        double const distance = pointOn(net, surface.invert(moved)).DistanceTo(moved);
        double const nearest = std::min(height, denseNearest(net, moved, 12, 12));
        if (!(distance <= nearest + tol) && ++misses <= 3) {
          ADD_FAILURE() << name << ": from " << uv << " on side " << side << " the foot is "
                        << distance << " away, not " << nearest;
        }
      }
    }
  }
  return misses;
}

TEST(SplineSurfaceInversion, FindsThePointsOfNetsWhoseWeightsLieFarApart) {
  // One generator serves both calls, so the parameters drawn for the second set depend on how many
  // the first has used. Adding a net to the first set changes the points tried on the second.
  Random random(7);
  int queries = 0;
  EXPECT_EQ(countMisses(widelyWeightedNets(), random, 30, queries), 0) << " of " << queries;
  // Passing 0 checks points on the surface only. `queries` carries on from the call above, so this
  // message gives the total of both.
  EXPECT_EQ(countMisses(wideCubicSheets(), random, 0, queries), 0) << " of " << queries;
}

TEST(SplineSurfaceInversion, FindsTheFootBesideAShortSteepSpan) {
  // The wall climbs its whole height within a few knot tolerances, so that the nearest point may
  // lie anywhere on it, at the crease below or at the top.
  int misses = 0;
  for (bool const alongV : {false, true}) {
    for (double const width : {1e-8, 5e-8, 2.2e-7}) {
      for (double const height : {10.0, 100.0, 1000.0}) {
        Net const net = wallSheet(width, height, alongV);
        Gk_BSSurface3 const surface(net);
        // The heights crowd towards the foot and the top of the wall, where the nearest point can
        // switch between the wall and the sheet beside it. The two points below stand on either
        // side of x = 2.
        for (double const up : {0.05, 0.15, 0.3, 1.0, height - 0.5, height - 0.1}) {
          for (KVORPoint3D const& point : {KVORPoint3D(2.1, up, 0.1), KVORPoint3D(1.9, up, 0.75)}) {
            // The dense sampling goes along the direction in which the wall climbs, 400 against 1.
            // Its span is so narrow that sampling coarsely there would miss most of the height.
            double const nearest =
                alongV ? denseNearest(net, point, 1, 400) : denseNearest(net, point, 400, 1);
            double const distance = surface.eval(surface.invert(point)).DistanceTo(point);
            if (!(distance <= nearest + onSurfaceTolerance(net)) && ++misses <= 3) {
              ADD_FAILURE() << width << " wide, " << height << " high, along "
                            << (alongV ? "v" : "u") << ", from " << point << ": the foot is "
                            << distance << " away, not " << nearest;
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(misses, 0);
}

TEST(SplineSurfaceInversion, KeepsTheFootAtTheEndOfAShortSteepRationalSpan) {
  // A sextic × linear net from a file, weights 0.003 to 329, whose last span in u is 5.3e-7 long:
  // the foot lies at its end, and the surface a little inside it lies 1.5 away.
  double const xyz[] = {
      0.58181636512473822,   -4.789566820926094,   1.5293710994261083,   1.0011611723616873,
      -5.5859842846044554,   2.0593452001536932,   1.8111730088775404,   -6.7314934727462887,
      1.2525311456388382,    0.033091421908396423, -5.3381679464037131,  1.3040780564445942,
      -0.044247529561378784, -6.2165619826690008,  1.6514608188605779,   0.53955399012780314,
      -7.0451101823928415,   1.1558044358810418,   -1.5036615408492335,  -5.7340189025787716,
      1.9010832767662471,    -0.77434596914238107, -6.6406596062801349,  1.6638543419656784,
      -0.14332003627334666,  -7.2564198351426992,  1.7718161101531709,   -1.9843190057331719,
      -6.6911448416085344,   0.69008242180914769,  -1.6559926664318319,  -7.3488970268831943,
      1.0544335445770203,    -1.5310858597173147,  -7.8987857769803842,  1.9504445671741999,
      -2.6986283363274297,   -6.8904749755947252,  0.86668187223160054,  -2.4486810146218829,
      -7.642120813791375,    1.6136866723068601,   -1.5719226714532195,  -8.625736172734312,
      1.5409483382815268,    -3.6910881660996839,  -7.1030370137689296,  1.6843216770573539,
      -3.1530022793534345,   -8.254454943780333,   0.79134336163804664,  -2.7310934524253292,
      -9.0063929070055515,   0.75361904885994146,  -4.6933524033370215,  -8.1274530356640327,
      1.2299831772574035,    -3.9402448654738622,  -8.5930303533765198,  1.7408768709700078,
      -3.6356632810988483,   -9.2972535805972036,  0.836234097940739,    -5.74456116490438,
      -8.4058610306752648,   1.1902845289066046,   -4.7207531147595159,  -9.2435977371513118,
      1.2280995874563401,    -4.4145146237401471,  -10.29520804823154,   0.77739713095961072,
      -6.4983708187016491,   -8.9615341041828103,  0.397434479299976,    -5.9284002491258789,
      -9.3861404798477732,   1.0816333645113558,   -5.2960372658284509,  -10.855412685694937,
      0.17144976208001816,   -6.9823426653457608,  -9.423173704299451,   0.41513692997675733,
      -6.4982423751972398,   -10.293412621284435,  -0.36616962294196753, -6.054123253389041,
      -11.237324585665741,   0.72876777309133245,  -8.0539985133435454,  -9.9318780683693824,
      -0.74096637621407879,  -7.4969099124492882,  -10.711675256422128,  0.32941091825412716,
      -6.571198680192933,    -11.640557318915494,  -0.10591274534873563, -8.9141336230294517,
      -10.061744626290858,   0.36633718029976325,  -8.1832250504417718,  -11.249347183107389,
      -0.367376552690307,    -7.9221700352228002,  -12.178453959158585,  0.65907264152122425};
  double const weights[] = {
      0.58188430849560968,   0.024492272455913112, 223.3087231209949,     1.3742273477970999,
      22.600586720885172,    328.5974352649078,    42.342658912536713,    186.47998944595719,
      61.150038101552454,    10.100870186662062,   0.0050272751513459855, 0.03264940675715973,
      0.0068906899198561697, 39.283601032936481,   0.061573151671470497,  1.3010163406678497,
      47.202219901749459,    231.53817936389785,   17.120377853760068,    0.0052924158055832442,
      18.353101290493431,    19.872572095319754,   0.0031862736238312617, 233.39910950764209,
      95.198268519513107,    0.64716529620151597,  0.0029768688479508026, 4.1923638366987284,
      1.9194910000995031,    326.21204684628765,   281.04782791468523,    3.1921472372266431,
      136.90885349753626,    4.0677814017508345,   10.595011162338491,    0.020606088098570896};
  double const uBreaks[] = {0, 0.81373600701365167, 1.7043412273987106, 1.7043417570416559};
  // The counts are multiplicities, with the end breaks carrying the degree. They must add up to
  // points + degree - 1: in u 6 + 3 + 2 + 6 = 17 = 12 + 6 - 1, and in v 1 + 1 + 1 = 3 = 3 + 1 - 1.
  int const uCounts[] = {6, 3, 2, 6};
  double const vBreaks[] = {0, 0.43595047424722411, 1.8979855386581082};
  int const vCounts[] = {1, 1, 1};
  // The net is 12 by 3, so the arrays must hold 36 weights and 108 coordinates.
  Net const net(6, 1, 12, 3, xyz, weights, 4, uBreaks, uCounts, 3, vBreaks, vCounts, false, false,
                false);
  Gk_BSSurface3 const surface(net);
  KVORPoint3D const point(-8.8982421965709868, -10.117977124646725, 0.47318680724018497);
  double const distance = surface.eval(surface.invert(point)).DistanceTo(point);
  EXPECT_LE(distance, denseNearest(net, point) + onSurfaceTolerance(net));
}

TEST(SplineSurfaceInversion, LeavesTheNetAsItWasAndAnswersTheSameTwice) {
  for (auto const& [name, net] : hardNets()) {
    SCOPED_TRACE(name);
    Net const before = net.Copy();
    // Built on the net itself and not on a copy, so that a change made by the inversion would show
    // up in the comparison with `before`.
    Gk_BSSurface3 const surface(net);
    double const height = kOffset * sizeOf(net);
    for (KVORPoint2D const& uv : queries(net, 1)) {
      Gk_Flat3 frame(2);
      surface.eval(uv, &frame);
      // No test of the normal is needed here: if it is zero the point stays on the surface, which
      // serves just as well for asking twice.
      KVORPoint3D const point = frame.elem(0, 0) + height * frame.normal();
      KVORPoint2D const first = surface.invert(point);
      // Compared exactly, because anything the surface keeps from the first query must not alter
      // the second answer even in the last digit.
      EXPECT_EQ(surface.invert(point), first);
    }
    EXPECT_TRUE(sameNet(net, before));
  }
}

/// Moves every control point by `shift`, through whichever holder of the net.
void moveNet(Net& net, KVORPoint3D const& shift) {
  for (KVORPolygonWeight3D& row : net.controlNet()) {
    // The shift is added to the plain coordinates and the weight is put back unchanged, so each
    // point moves by the same amount. Added to weighted coordinates, it would move a point of
    // weight 0.5 twice as far.
    for (KVORWeightPoint3D& q : row) q = {q.GetCoords() + shift, q.GetWeight(), true};
  }
}

TEST(SplineSurfaceInversion, SeesEveryEditOfTheNetAfterAQuery) {
  // Each edit, made through another holder after a query, changes where the surface lies; the
  // next query must answer as a surface made afresh from the edited net does.
  struct Edit {
    char const* name;
    // A plain function pointer is enough because the lambdas below capture nothing; each receives
    // the net to edit.
    void (*apply)(Net&);
  };
  Edit const edits[] = {
      {"moved back",
       [](Net& net) {
         // Undoes the shift of 500 made before the surface was built, so the whole surface lands
         // well away from where the first query saw it.
         moveNet(net, {-500, 0, 0});
       }},
      {"one point moved",
       [](Net& net) {
         // The other points lie around x = 500 by now, so this one lands roughly 1000 away from
         // them. Bounds kept from before the edit would no longer enclose the surface.
         net.controlNet()[1][2] = {{-480, 90, 33}, 1.0 / 3, true};
       }},
      {"weight changed", [](Net& net) { net.controlNet()[0][1].SetWeight(0.05); }},
  };
  for (Edit const& edit : edits) {
    SCOPED_TRACE(edit.name);
    Net net = halfCylinder();
    moveNet(net, {500, 0, 0});
    // Shares the net with the local variable, which is what lets the edit below reach the surface
    // without its being told.
    Gk_BSSurface3 const surface(net);
    KVORPoint3D const far = surface.eval({0.5, 0.25});
    // This query has to come before the edit: it gives the surface the chance to store whatever it
    // derives from the net, which the edit then makes stale.
    EXPECT_TRUE(isNear(surface.eval(surface.invert(far)), far, 1e-9));

    edit.apply(net);
    // Made from a copy after the edit, so it has no earlier query behind it and shares nothing
    // with the surface under test.
    Gk_BSSurface3 const fresh(net.Copy());
    for (double const u : {0.000998, 0.3, 0.999}) {
      for (double const v : {0.1, 0.25, 0.4}) {
        KVORPoint3D const point = fresh.eval({u, v});
        for (KVORPoint3D const& target : {point, point + KVORPoint3D(0.5, -0.3, 0.2)}) {
          // Exact equality is meant: after the edit both surfaces should follow the same steps
          // from the same net. The second target lies off the point by a small shift, so searches
          // for a foot are covered as well.
          EXPECT_EQ(surface.invert(target), fresh.invert(target)) << u << ", " << v;
        }
        EXPECT_TRUE(isNear(fresh.eval(surface.invert(point)), point, 1e-9)) << u << ", " << v;
      }
    }
  }
}

TEST(SplineSurfaceInversion, GivesParametersInTheSpanForAPointThatIsNotFinite) {
  double const nan = std::numeric_limits<double>::quiet_NaN();
  double const inf = std::numeric_limits<double>::infinity();
  Gk_BSSurface3Handle const base = new Gk_BSSurface3(halfCylinder(0.1));
  Gk_Surface3Handle const registered = Gk_Surface3::Create(base, true, Gk_BiLinMap());
  Gk_BoundedSurface3 const bounded(base, base->span());
  // These are borrowed pointers; the two handles and the local bounded surface keep the objects
  // alive throughout the loops.
  Gk_BaseSurface3 const* const forms[] = {base.operator->(), registered.operator->(), &bounded};
  for (KVORPoint3D const& point :
       {KVORPoint3D(nan, 70, 30), KVORPoint3D(inf, 1, 1), KVORPoint3D(20, -inf, nan)}) {
    SCOPED_TRACE(testing::Message() << point);
    for (Gk_BaseSurface3 const* surface : forms) {
      Gk_Flat3 frame(1);
      KVORPoint2D const uv = surface->invert(point, &frame);
      // All three forms are held to the base's span, which relies on the registered surface having
      // been made with a default map.
      EXPECT_TRUE(base->span().uDomain.isContained(uv[0]) &&
                  base->span().vDomain.isContained(uv[1]))
          << uv;
      // Stops the test here on a wrong size, before an element is read from a frame that was not
      // filled as expected.
      ASSERT_EQ(frame.uSize(), 3);
      // A difference of exactly 0 is required, which also fails if the frame or the evaluation
      // holds something that is not a number.
      EXPECT_EQ(gap(frame.elem(0, 0), surface->eval(uv)), 0.0);
    }
  }
}

TEST(SplineSurfaceInversion, HoldsThroughARegisteredAndABoundedSurface) {
  for (double const scale : {1.0, 1e-300, 1e300}) {
    SCOPED_TRACE(scale);
    Gk_BSSurface3Handle const base = new Gk_BSSurface3(scaled(halfCylinder(0.1), scale));
    // The map gives the registered surface parameters of its own, so the checks below evaluate
    // each surface at its own answer and compare points, never parameters.
    Gk_BiLinMap const map(Gk_LinMapExt(0, 2, 1), Gk_LinMapExt(-3, 0, 4));
    Gk_Surface3Handle const registered = Gk_Surface3::Create(base, true, map);
    Gk_BoundedSurface3 const bounded(base, base->span());
    for (double const u : {0.1, 0.6}) {
      for (double const v : {0.05, 0.19, 0.25, 0.41}) {
        KVORPoint3D const point = base->eval({u, v});
        // The limit grows and shrinks with the scale; a fixed 1e-8 would accept anything at 1e-300
        // and nearly nothing at 1e300.
        EXPECT_LE(gap(registered->eval(registered->invert(point)), point), 1e-8 * scale);
        EXPECT_LE(gap(bounded.eval(bounded.invert(point)), point), 1e-8 * scale);
        // Newton needs a start, here 0.01 away in u and exact in v, close enough to lead back to
        // the point.
        EXPECT_LE(gap(bounded.eval(bounded.invertNewton(point, nullptr, {u + 0.01, v})), point),
                  1e-8 * scale);
      }
    }
  }
}

}  // namespace
