/*
 * Compares evaluation and point correction of B-spline nets with independent results. The
 * references are de Boor's algorithm, central differences and single basis functions, none of
 * which go through the code under test except the differences, which use its lower derivatives.
 * Derivatives come back as a matrix indexed by the order in u and in v. Correction is tested on
 * copies, so the untouched net remains for comparison.
 */
#include <climits>

#include "support/matchers.h"
#include "support/nets.h"

namespace {

using Net = KVORBSplineNetDef3D;

// The weight differs from zero as well, so a correction that moved coordinates alone would fail.
KVORWeightPoint3D anError() { return {{0.05, -0.02, 0.03}, 0.01, false}; }

// Takes fractions of the span; values below 0 or above 1 give parameters outside it.
KVORPoint2D locate(Net const& net, double s, double t) {
  return {net.span().uDomain.locate(s), net.span().vDomain.locate(t)};
}

TEST(NetEvaluation, AgreesWithDeBoorAlsoJustOutsideTheSpan) {
  for (auto const& [name, surface] : sampleNets()) {
    SCOPED_TRACE(name);
    std::vector<KVORPoint2D> parameters = sampleParameters(surface, surface.span());
    parameters.push_back(locate(surface, -0.01, -0.02));
    parameters.push_back(locate(surface, 1.01, 1.02));
    for (KVORPoint2D const& uv : parameters) {
      ASSERT_TRUE(isNear(surface.eval(uv), deBoor(surface, uv))) << uv;
      // Up to the second order, as Newton's method asks, and beyond.
      for (int order : {2, 3}) {
        // The size of the matrix sets the order. It starts out filled with nonzero points, so
        // elements that are not written would show.
        KVORMatrixOfKVORWeightPoint3D scratch(order + 1, order + 1, anError());
        surface.evalDeriv(uv, scratch);
        for (int k = 0; k <= order; ++k) {
          for (int l = 0; l <= order; ++l) {
            // Elements whose total order exceeds the one asked for must be cleared: at order 2,
            // (1, 2) is a default point.
            auto const expected = k + l <= order ? deBoor(surface, uv, k, l) : KVORWeightPoint3D();
            // High derivatives can be large, so the tolerance grows with them.
            ASSERT_TRUE(isNear(scratch.elem(k, l), expected, 1e-12 * (1 + expected.Length())))
                << k << ", " << l << " of order " << order << " at " << uv;
          }
        }
      }
    }
  }
}

TEST(NetEvaluation, MixedDerivativesMatchCentralDifferences) {
  constexpr double kStep = 1e-5;
  for (auto const& [name, surface] : sampleNets()) {
    SCOPED_TRACE(name);
    KVORPoint2D const uv = locate(surface, 0.31, 0.63);
    auto const here = surface.evalDeriv(uv, 3);
    ASSERT_EQ(here.uSize(), 4);
    for (int inV : {0, 1}) {
      // One of the two steps is zero. The difference of element (k, l) then stands for (k + 1, l)
      // along u or (k, l + 1) along v, which is why third order is needed at the centre and second
      // beside it.
      KVORPoint2D const step(kStep * (1 - inV), kStep * inV);
      auto const before = surface.evalDeriv(uv - step, 2);
      auto const after = surface.evalDeriv(uv + step, 2);
      for (int k = 0; k <= 2; ++k) {
        for (int l = 0; k + l <= 2; ++l) {
          KVORWeightPoint3D const slope = (after.elem(k, l) - before.elem(k, l)) / (2 * kStep);
          EXPECT_TRUE(isNear(here.elem(k + 1 - inV, l + inV), slope, 1e-6 * (1 + slope.Length())));
        }
      }
    }
    EXPECT_TRUE(isNear(surface.evalDeriv(uv, 0).elem(0, 0), surface.eval(uv)));
    // Outside the span too, where the sums about the nearest patch are not asked for.
    for (KVORPoint2D const& where : {uv, locate(surface, -0.5, 1.5), locate(surface, 2.0, 0.5)}) {
      // A negative order asks for no elements. INT_MIN is included because arithmetic on it
      // overflows easily.
      for (int order : {-1, -2, INT_MIN}) EXPECT_EQ(surface.evalDeriv(where, order).uSize(), 0);
    }
  }
}

TEST(NetEvaluation, HitsCornersExactlyAndAnswersForTItselfNearABreak) {
  // A crease at u = 1: within the knot tolerance on either side of it, and of the inner break of
  // v, the point and the mixed derivative are those of the span that holds the parameters.
  Net const net =
      netOn(knotsOf(2, {{0, 2}, {1, 2}, {3, 2}}), knotsOf(1, {{0, 1}, {2, 1}, {3, 1}}), true);
  // Equality without a tolerance: 6 - 2 + 1 = 5 rows make row 4 the last, and its corner must be
  // returned exactly.
  EXPECT_EQ(net.eval({3, 0}), net.controlPoint(4, 0));
  for (KVORPoint2D const& uv : {KVORPoint2D(1 + 1e-11, 0.5), KVORPoint2D(1 - 1e-11, 2 - 1e-11),
                                KVORPoint2D(1 - 5e-11, 2 + 5e-11)}) {
    EXPECT_TRUE(isNear(net.eval(uv), deBoor(net, uv), 1e-14)) << uv;
    auto const derivatives = net.evalDeriv(uv, 2);
    EXPECT_TRUE(isNear(derivatives.elem(1, 0), deBoor(net, uv, 1, 0), 1e-12)) << uv;
    EXPECT_TRUE(isNear(derivatives.elem(1, 1), deBoor(net, uv, 1, 1), 1e-12)) << uv;
  }
  // Snapping the parameter to the break would give the slope from the other side of the crease;
  // here the two must differ.
  EXPECT_FALSE(isNear(net.evalDeriv({1 - 1e-11, 0.5}, 1).elem(1, 0),
                      net.evalDeriv({1, 0.5}, 1).elem(1, 0), 1e-3));
  // Just beyond the end the parameter does count as the end itself.
  EXPECT_EQ(net.eval({3 + 1e-11, 3 + 1e-11}), net.eval({3, 3}));
  // Evaluating near a break must not have moved the break.
  EXPECT_EQ(net.uKnots().value(1), 1.0);
  EXPECT_EQ(net.vKnots().value(1), 2.0);
}

TEST(NetEvaluation, ReadsNothingOutsideANetThatIsTooSmall) {
  for (bool lacksRow : {true, false}) {
    Net net = netOn(uniformKnots(2, 0, 5), uniformKnots(3, 0, 7), true);
    // Takes away the last row, or the last point of row 3, while the knots still call for it.
    lacksRow ? net.controlNet().endShrink(1) : net.controlNet()[3].endShrink(1);
    Net const before = net.Copy();
    KVORPoint2D const uv = locate(net, 0.9, 0.9);
    EXPECT_EQ(net.eval(uv), KVORWeightPoint3D());
    EXPECT_EQ(net.evalDeriv(uv, 1).elem(0, 1), KVORWeightPoint3D());
    // A correction that cannot reach all its points must change none.
    net.adjustError(uv, anError());
    EXPECT_TRUE(sameNet(net, before));
  }
}

TEST(NetCorrection, MovesThePointByTheErrorAndKeepsSeamsClosed) {
  for (auto const& [name, surface] : sampleNets()) {
    // The pairs include the corner where seams meet, a place near two edges and one at the end of
    // u, where moving one side alone would open the seam.
    for (auto [s, t] : {std::pair(0.0, 0.0), {0.07, 0.95}, {0.45, 0.6}, {1.0, 0.3}}) {
      SCOPED_TRACE(testing::Message() << name << " at " << s << ", " << t);
      Net moved = surface.Copy();
      KVORPoint2D const uv = locate(surface, s, t);
      moved.adjustError(uv, anError());
      EXPECT_TRUE(isNear(deBoor(moved, uv), deBoor(surface, uv) + anError()));

      auto const at = [&](double a, double b) { return pointOn(moved, locate(moved, a, b)); };
      for (double f : {0.0, 0.1, 0.35, 0.9}) {
        EXPECT_TRUE(!moved.isUPeriodic() || isNear(at(0, f), at(1, f)));
        EXPECT_TRUE(!moved.isVPeriodic() || isNear(at(f, 0), at(f, 1)));
      }
    }
  }
}

TEST(NetCorrection, MovesEachPointInProportionToItsPull) {
  Net const net = netOn(uniformKnots(2, 0, 6), uniformKnots(3, 0, 7), true);
  KVORPoint2D const uv(2.3, 4.6);
  Net moved = net.Copy();
  moved.adjustError(uv, anError());

  // With a weight of 1 at (i, j) and zero elsewhere, the evaluated weight is the product of the
  // two basis functions at uv.
  auto const pull = [&](int i, int j) {
    Net unit(net.uKnots(), net.vKnots(), {net.uSize(), net.vSize(), {}}, false, false);
    unit.controlPoint(i, j).SetWeight(1.0);
    return deBoor(unit, uv).GetWeight();
  };
  // Point (2, 3) sets the common displacement per unit of pull, so its pull must not be zero.
  // Points out of reach have a pull of zero and must stay where they are.
  KVORWeightPoint3D const perPull =
      (moved.controlPoint(2, 3) - net.controlPoint(2, 3)) / pull(2, 3);
  for (int i = 0; i < net.uSize(); ++i) {
    for (int j = 0; j < net.vSize(); ++j) {
      EXPECT_TRUE(isNear(moved.controlPoint(i, j), net.controlPoint(i, j) + pull(i, j) * perPull));
    }
  }
}

}  // namespace
