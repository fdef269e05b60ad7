#include <norbel/surfaces/gk_bssurface.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/dense_foot.h"
#include "support/matchers.h"
#include "support/nets.h"
#include "support/short_spans.h"

// Beside a span however short, a query at (u, v) gives the net at (u, v): evaluation, its
// derivatives and the surface's own answers agree with de Boor's algorithm there to rounding, and
// inversion finds the nearest point.

namespace {

using Net = KVORBSplineNetDef3D;

/// Of the size of the control points, times the scale of the derivative's rounding.
constexpr double kRounding = 1e-12;

/// The largest coordinate, at least 1, times the largest weight over the least.
double sizeOf(Net const& net) {
  double size = 1.0;
  double lightest = 1.0;
  double heaviest = 1.0;
  for (auto const& row : net.controlNet()) {
    for (auto const& point : row) {
      for (int c = 0; c < 3; ++c) size = std::max(size, std::abs(point.GetCoords()[c]));
      lightest = std::min(lightest, point.GetWeight());
      heaviest = std::max(heaviest, point.GetWeight());
    }
  }
  return size * heaviest / lightest;
}

/// The kinds, then the generator's.
std::vector<SteepNet> steepCases(Random& random, int count) {
  std::vector<SteepNet> cases = {
      steepNet(random, 12, 3, 1e-7, 1000.0, false, false),
      steepNet(random, 12, 2, 1e-7, 100.0, true, true),
      steepNet(random, 2, 1, 1e-12, 1000.0, true, false),
      steepNet(random, 9, 1, 3e-9, 30.0, false, true),
  };
  for (auto& each : steepNets(random, count)) cases.push_back(std::move(each));
  return cases;
}

/// How far the surface moves over `kUlps` steps of the least representable size in each parameter
/// from uv. Beside a span 1e-12 long and 1000 high one such step in the parameter moves the point
/// by 0.05, so no foot can be found nearer than this to the best one.
double ulpMove(Net const& net, KVORPoint2D const& uv) {
  constexpr int kUlps = 2;
  KVORWeightPoint3D const h = deBoor(net, uv);
  double move = 0.0;
  for (int const d : {0, 1}) {
    KVORWeightPoint3D const slope = deBoor(net, uv, d == 0 ? 1 : 0, d);
    KVORPoint3D const tangent =
        (slope.GetWeightedCoords() - slope.GetWeight() * h.GetCoords()) / h.GetWeight();
    double const ulp = std::nextafter(std::abs(uv[d]), INFINITY) - std::abs(uv[d]);
    move += kUlps * ulp * tangent.Length();
  }
  return move;
}

/// Parameters beside the short span along it, each with one at random across it.
std::vector<KVORPoint2D> parametersBeside(Random& random, SteepNet const& steep) {
  Gk_Partition const& along = steep.alongV ? steep.net.vKnots() : steep.net.uKnots();
  std::vector<KVORPoint2D> uvs;
  for (double const t : parametersBeside(random, steep.span, along.tolerance())) {
    double const s = random.real();
    uvs.push_back(steep.alongV ? KVORPoint2D(s, t) : KVORPoint2D(t, s));
  }
  return uvs;
}

/// Where the net's point or derivatives, or the surface's, are not de Boor's at uv, to rounding.
int countWrongAnswers(SteepNet const& steep, KVORPoint2D const& uv) {
  Net const& net = steep.net;
  double const size = sizeOf(net);
  int wrong = 0;
  auto const check = [&](testing::AssertionResult const& same, char const* what) {
    if (!same && ++wrong <= 1)
      ADD_FAILURE() << steep.name << ", " << what << " at " << uv << ": " << same.message();
  };
  auto const scale = [&](int i, int j) {
    return derivativeScale(net.uKnots(), uv[0], i) * derivativeScale(net.vKnots(), uv[1], j);
  };
  check(isNear(net.eval(uv), deBoor(net, uv), kRounding * size), "eval");
  auto const derivatives = net.evalDeriv(uv, 2);
  for (int i = 0; i <= 2; ++i) {
    for (int j = 0; i + j <= 2; ++j) {
      check(isNear(derivatives.elem(i, j), deBoor(net, uv, i, j), kRounding * size * scale(i, j)),
            "evalDeriv");
    }
  }

  Gk_BSSurface3 const surface{Gk_BSSurface3Def(net)};
  Gk_Flat3 flat(2);
  KVORPoint3D const at = surface.eval(uv, &flat);
  KVORWeightPoint3D const h = deBoor(net, uv);
  KVORPoint3D const expected = h.GetCoords();
  check(isNear(at, expected, kRounding * size), "the surface's point");
  for (auto const& [i, j] : {std::pair(1, 0), std::pair(0, 1)}) {
    KVORWeightPoint3D const slope = deBoor(net, uv, i, j);
    KVORPoint3D const tangent =
        (slope.GetWeightedCoords() - slope.GetWeight() * expected) / h.GetWeight();
    check(isNear(flat.elem(i, j), tangent, kRounding * size * scale(i, j)),
          "the surface's tangent");
  }
  return wrong;
}

}  // namespace

TEST(ShortSteepSpan, EvaluatesTheNetAtTBesideIt) {
  Random random(251);
  int wrong = 0;
  int queries = 0;
  for (SteepNet const& steep : steepCases(random, 60)) {
    for (KVORPoint2D const& uv : parametersBeside(random, steep)) {
      ++queries;
      wrong += countWrongAnswers(steep, uv) > 0 ? 1 : 0;
    }
  }
  EXPECT_EQ(wrong, 0) << " of " << queries;
}

TEST(ShortSteepSpan, InvertsToTheNearestPointOfTheNetBesideIt) {
  Random random(253);
  int misses = 0;
  int queries = 0;
  for (SteepNet const& steep : steepCases(random, 12)) {
    Net const& net = steep.net;
    Gk_BSSurface3 const surface{Gk_BSSurface3Def(net)};
    double const tol = Gk_Def::FuzzPos * sizeOf(net);
    for (KVORPoint2D const& uv : parametersBeside(random, steep)) {
      KVORPoint3D const point = pointOn(net, uv) + random.point<3>(1e-3 * sizeOf(net));
      KVORPoint2D const found = surface.invert(point);
      KVORPoint2D const foot = net.span().stick(found);
      double const distance = pointOn(net, foot).DistanceTo(point);
      double const nearest =
          steep.alongV ? denseNearest(net, point, 4, 32) : denseNearest(net, point, 32, 4);
      ++queries;
      if (!(distance <= nearest + tol + ulpMove(net, foot)) && ++misses <= 3) {
        ADD_FAILURE() << steep.name << ": from the point beside " << uv << " the foot " << found
                      << " is " << distance << " away, not " << nearest;
      }
    }
  }
  EXPECT_EQ(misses, 0) << " of " << queries;
}
