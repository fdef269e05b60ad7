/*
 * Tests a single polynomial patch against Bezier nets evaluated independently by repeated
 * interpolation. The first tests cover evaluation, derivatives, conversion back to a net, the
 * layout of the power coefficients and the reports on unsuitable input. Later ones snap an end
 * onto an arc, measure boxes and lengths, and compare the end of one patch with the start of the
 * next for angles and gaps. Many checks run in u and again in v on an exchanged net, so both
 * directions must agree.
 */
#include <norbel/polynomials/vave_pp_patch.h>
#include <norbel/polynomials/vave_util_module.h>

#include <cmath>
#include <numbers>

#include "patches.h"
#include "support/reports.h"

namespace {

using Patch = VAVE_PP_Patch;
using Values = std::vector<double>;

// The two ranges differ in start and width, so a confusion of u with v, or of a parameter with its
// fraction of the range, changes the results. uAt and vAt turn fractions into parameters.
VAVE_Interval const kURange(-1.0, 3.0);
VAVE_Interval const kVRange(10.0, 10.5);
double uAt(double s) { return -1.0 + 4.0 * s; }
double vAt(double t) { return 10.0 + 0.5 * t; }

VAVE_Point unitSpatial(VAVE_Point const& vector) {
  // Copies the first three coordinates only, so a weight in the fourth takes no part in the
  // length.
  VAVE_Point unit(3, vector.m_pCoords);
  unit.Normalize();
  return unit;
}

TEST(Patch, IsTheBezierSurfaceOfItsNet) {
  Random random;
  for (auto [p, q, dim] : {std::tuple{2, 3, 3}, {4, 2, 4}, {5, 2, 3}}) {
    BezierNet const net = randomNet(random, p, q, dim);
    auto const patch = bezierPatch(net, kURange, kVRange);
    for (auto [s, t] : {std::pair{0.0, 1.0}, {0.3, 0.8}, {1.0, 0.45}}) {
      double const u = uAt(s);
      double const v = vAt(t);
      EXPECT_TRUE(isNear(pointOf(*patch, u, v), deCasteljau(net, s, t)));
      // The arc at a fixed u runs in v, so it is evaluated at v, and the other way round below.
      EXPECT_TRUE(isNear(owned(patch->MakeArcUIsoparam(u))->Eval(v), deCasteljau(net, s, t)));
      EXPECT_TRUE(isNear(owned(patch->MakeArcVIsoparam(v))->Eval(u), deCasteljau(net, s, t)));

      ControlPoints inU(2, VAVE_Point(dim));
      ControlPoints inV(2, VAVE_Point(dim));
      ASSERT_TRUE(patch->EvalUDeriv(u, v, 2, inU.data()));
      ASSERT_TRUE(patch->EvalVDeriv(u, v, 2, inV.data()));
      for (int order : {1, 2}) {
        // The expected derivatives are taken over the unit square, so the patch's derivatives are
        // not divided by the range widths 4 and 0.5. Order k is stored at index k - 1.
        EXPECT_TRUE(isNear(inU[order - 1], deCasteljau(net, s, t, order, 0), 1e-11));
        EXPECT_TRUE(isNear(inV[order - 1], deCasteljau(net, s, t, 0, order), 1e-11));
      }
      // The normal is the product of two unit tangents and is not normalised again, so its length
      // is the sine of the angle between them.
      EXPECT_TRUE(isNear(patch->EvalNormal(u, v),
                         VAVE_Point::VectorProduct(unitSpatial(inU[0]), unitSpatial(inV[0]))));
    }
  }
}

// At degree 18 the middle binomial is 48620, and its square, 2363904400, no longer fits a signed
// 32-bit integer. The single nonzero control point in the middle is weighted by just that product.
TEST(Patch, HighDegreesDoNotOverflowTheBinomials) {
  BezierNet net(19, ControlPoints(19, VAVE_Point(3)));
  net[9][9][2] = 1.0;
  EXPECT_TRUE(isNear(pointOf(*bezierPatch(net), 0.5, 0.5), deCasteljau(net, 0.5, 0.5), 1e-9));
}

// The requested degrees are minimums: asking a patch of degrees 2 and 3 for 5 and 1 gives 5 and 3.
// Raising a degree adds control points but leaves the surface as it was, so one point in the
// interior is compared.
TEST(Patch, GivesItsBezierNetWithVFastestAtAnyHigherDegrees) {
  Random random;
  for (auto [p, q, minP, minQ] :
       {std::tuple{2, 3, 0, 0}, {2, 3, 5, 1}, {3, 1, 3, 4}, {0, 2, 0, 2}, {1, 0, 1, 2}}) {
    BezierNet const net = randomNet(random, p, q, 4);
    auto const bezier = owned(bezierPatch(net, kURange, kVRange)->GetBezCntrMat(minP, minQ));
    ASSERT_EQ(bezier->m_UDegree, std::max(p, minP));
    ASSERT_EQ(bezier->m_VDegree, std::max(q, minQ));

    BezierNet raised(bezier->m_UDegree + 1, ControlPoints(bezier->m_VDegree + 1));
    double const* next = bezier->m_pCntrPts;
    for (ControlPoints& row : raised) {
      // The exchange hands out the present position and moves on by four coordinates. The order, v
      // fastest, is the opposite of the one in which bezierPatch passes its points in.
      for (VAVE_Point& point : row) point = VAVE_Point(4, std::exchange(next, next + 4));
    }
    EXPECT_TRUE(isNear(deCasteljau(raised, 0.3, 0.85), deCasteljau(net, 0.3, 0.85)));
  }
}

// The coefficient of u^i v^j is at index i + 3j here. GetUArc(1) therefore gives the entries 3 to
// 5, and GetVArc(2) gives the entries 2 and 5.
TEST(Patch, KeepsCoefficientsWithTheUPowerFastest) {
  Values const x{1, 2, 3, 4, 5, 6};
  Values const y{0, -1, 0, 2, 0, 7};
  Values const z{9, 8, 7, 6, 5, 4};
  Values const w{1, 0, 0, 0.5, 0, 0};
  Patch patch(2, 1, 0, 2, 5, 8, true, x.data(), y.data(), z.data(), w.data());
  EXPECT_EQ(takeArray(patch.GetYCoeff(), 6), y);
  EXPECT_EQ(takeArray(patch.GetZCoeff(), 6), z);
  EXPECT_EQ(takeArray(patch.GetWCoeff(), 6), w);

  auto const alongU = owned(patch.GetUArc(1));
  auto const alongV = owned(patch.GetVArc(2));
  EXPECT_EQ(takeArray(alongU->GetXCoeff(), 3), (Values{4, 5, 6}));
  EXPECT_EQ(takeArray(alongV->GetXCoeff(), 2), (Values{3, 6}));
  EXPECT_EQ(alongU->GetEndParam(), 2);
  EXPECT_EQ(alongV->GetStartParam(), 5);
  EXPECT_TRUE(alongV->IsRational());

  // An arc with two coefficients does not fit the three in u, and a null arc fits nothing; both
  // calls leave the patch as it was.
  patch.SetUStartCoeffs(alongV.get());
  patch.SetVStartCoeffs(nullptr);
  EXPECT_EQ(takeArray(patch.GetXCoeff(), 6), x);
  // The first setter replaces the row of v^0. The second replaces the column of u^0, the indices 0
  // and 3, and so also overwrites the corner that both share.
  patch.SetUStartCoeffs(alongU.get());
  EXPECT_EQ(takeArray(patch.GetXCoeff(), 6), (Values{4, 5, 6, 4, 5, 6}));
  patch.SetVStartCoeffs(alongV.get());
  EXPECT_EQ(takeArray(patch.GetXCoeff(), 6), (Values{3, 5, 6, 6, 5, 6}));

  // Each coefficient is multiplied by the range widths, 2 in u and 3 in v, to the powers it
  // belongs to: the last becomes 6 · 2² · 3 = 72.
  patch.reparameterize();
  EXPECT_EQ(takeArray(patch.GetXCoeff(), 6), (Values{3, 10, 24, 18, 30, 72}));
}

// Flagged rational but given no weights, the patch has dimension 3 and hands out zeros as weights.
// The constant plane arc has the coefficients 7 and 0, which replace the start values in y, while
// z keeps its own because the arc has none.
TEST(Patch, ReportsCoordinatesThatItLacks) {
  Values const x{1, 2, 3, 4};
  Patch patch(1, 1, 0, 1, 0, 1, true, x.data(), x.data(), x.data(), nullptr);
  EXPECT_EQ(patch.GetDim(), 3);
  EXPECT_EQ(takeArray(patch.GetWCoeff(), 4), Values(4));

  VAVE_PP_Arc const planar = bezierArc({pt({7, 7}), pt({7, 7})});
  patch.SetUStartCoeffs(&planar);
  patch.SetVStartCoeffs(&planar);
  EXPECT_EQ(takeArray(patch.GetYCoeff(), 4), (Values{7, 0, 0, 4}));
  EXPECT_EQ(takeArray(patch.GetZCoeff(), 4), x);
  EXPECT_TRUE(
      reported({"vave_pp_surf:58", "vave_pp_surf:1200", "vave_pp_surf:394", "vave_pp_surf:421"}));
}

// Half a tolerance outside, the polynomial is continued without a report. At two tolerances the
// parameter is moved to the border, with a separate report for u and for v.
TEST(Patch, ContinuesWithinTheToleranceAndClampsBeyondIt) {
  Random random;
  BezierNet const net = randomNet(random, 2, 0);
  auto const patch = bezierPatch(net);
  double const tol = VAVE_Shared::GetTol();
  EXPECT_TRUE(isNear(pointOf(*patch, 1 + tol / 2, 0), deCasteljau(net, 1 + tol / 2, 0)));
  EXPECT_TRUE(reported({}));
  EXPECT_TRUE(isNear(pointOf(*patch, 1 + 2 * tol, -5), net[2][0]));
  EXPECT_TRUE(reported({"vave_pp_surf:278", "vave_pp_surf:288"}));
  EXPECT_TRUE(isNear(pointOf(*patch, -2 * tol, 1), net[0][0]));
  EXPECT_TRUE(reported({"vave_pp_surf:278"}));

  // The ones show that the zero derivative is really written; a patch of degree 0 in v does not
  // change along v.
  ControlPoints out(3, pt({1, 1, 1}));
  EXPECT_TRUE(patch->EvalVDeriv(50, 0.5, 1, out.data()));
  EXPECT_TRUE(isNear(out[0], VAVE_Point(3)));
  EXPECT_FALSE(patch->EvalUDeriv(2, 0.5, 3, out.data()));
  EXPECT_TRUE(reported({"vave_pp_crv:526", "vave_pp_crv:529"}));
}

TEST(Patch, SnapsAnEndOntoAnArcAndKeepsTheStart) {
  Random random;
  BezierNet const net = randomNet(random, 3, 2);
  ControlPoints const target = randomControlPoints(random, 2, 3);
  VAVE_PP_Arc const arc = bezierArc(target, 40, 41);
  auto const inU = bezierPatch(net, kURange, kVRange);
  auto const inV = bezierPatch(exchanged(net), kVRange, kURange);

  VAVE_PP_Arc const planar = bezierArc(randomControlPoints(random, 2, 2));
  // A null arc, one of another dimension and one whose degree does not match the edge are refused.
  // The values below start from the original net, so the refusals must change nothing.
  EXPECT_FALSE(inU->SnapUEndTo(nullptr));
  EXPECT_FALSE(inU->SnapUEndTo(&planar));
  EXPECT_FALSE(inU->SnapVEndTo(&arc));
  EXPECT_TRUE(inU->SnapUEndTo(&arc));
  EXPECT_TRUE(inV->SnapVEndTo(&arc));
  for (double s : {0.0, 0.4, 1.0}) {
    // The move of the end is shared among the powers 1, 2 and 3 in the ratio 1 : 2 : 3. At s = 0.4
    // that is 0.912 / 6 = 0.152 of the move, at 0 nothing and at 1 all of it.
    double const share = (s + 2 * s * s + 3 * s * s * s) / 6;
    VAVE_Point const expected =
        deCasteljau(net, s, 0.7) + share * (deCasteljau(target, 0.7) - deCasteljau(net, 1, 0.7));
    EXPECT_TRUE(isNear(pointOf(*inU, uAt(s), vAt(0.7)), expected));
    EXPECT_TRUE(isNear(pointOf(*inV, vAt(0.7), uAt(s)), expected));
  }
}

TEST(Patch, BoxAndLengthsOfAnArch) {
  // (1 + s, 2 + 3t, 5 + 4s(1 − s)), which is highest in its middle.
  auto const patch = bezierPatch({{pt({1, 2, 5}), pt({1, 5, 5})},
                                  {pt({1.5, 2, 7}), pt({1.5, 5, 7})},
                                  {pt({2, 2, 5}), pt({2, 5, 5})}},
                                 kURange, kVRange);
  // The box holds a minimum and a maximum for each axis. Its top is 6, the height of the surface
  // itself, not the 7 of the middle control points.
  EXPECT_EQ(takeArray(patch->GetPatchBox(), 6), (Values{1, 2, 2, 5, 5, 6}));
  // FindLenInU fixes u and measures along v, here a straight 3. FindLenInV measures the arch, the
  // integral of sqrt(1 + 16(1 - 2s)²) over s from 0 to 1, about 2.3234.
  EXPECT_NEAR(patch->FindLenInU(0.0), 3.0, 1e-12);
  EXPECT_NEAR(patch->FindLenInV(10.2), std::sqrt(17.0) / 2 + std::asinh(4.0) / 8, 2e-4);
  EXPECT_EQ(patch->FindPolyLen(nullptr), 0.0);
}

/// A flat strip from the y axis, shifted by `from`, along `step`; `middle` bends its parameter.
BezierNet strip(VAVE_Point const& from, VAVE_Point const& step, double middle = 0.5) {
  BezierNet net(2);
  for (double y : {0.0, middle, 1.0}) {
    net[0].push_back(from + pt({0, y, 0}));
    net[1].push_back(from + pt({0, y, 0}) + step);
  }
  return net;
}

// The end of the own patch at x = 0 is compared with the start of the next. Opposite directions
// count as parallel, so a fold gives the angle 0. A step of 1e-6 is too short to give a tangent
// angle, yet the normals still differ by a right angle.
TEST(PatchContinuity, MeasuresAnglesAndGapsInEitherDirection) {
  constexpr double kRight = std::numbers::pi / 2;
  VAVE_Point const origin(3);
  VAVE_Point const ahead = pt({2, 0, 0});
  BezierNet twisted = strip(origin, ahead, 0.7);
  // Lifting the far corner to z = 2 turns the direction there to (2, 0, 2), which is 45 degrees,
  // while the strip stays flat at its near end.
  twisted[1][2][2] = 2.0;
  struct Case {
    char const* name;
    BezierNet next;
    double tangent, normal, atParameter, nearest;
  };
  Case const cases[] = {
      {"smooth", strip(origin, ahead), 0, 0, 0, 0},
      {"folded", strip(origin, pt({-1, 0, 0})), 0, 0, 0, 0},
      {"creased", strip(origin, pt({0, 0, 1})), kRight, kRight, 0, 0},
      {"sheared", strip(origin, pt({1, 1, 0})), kRight / 2, 0, 0, 0},
      {"lifted", strip(pt({0, 0, 0.25}), ahead), 0, 0, 0.25, 0.25},
      {"collapsed", strip(origin, pt({0, 0, 1e-6})), 0, kRight, 0, 0},
      // The parameters differ by 0.4·t·(1 − t), sampled at fifths.
      {"twisted at its far end", twisted, kRight / 2, kRight / 2, 0.096, 0},
  };
  BezierNet const own = strip(pt({-1, 0, 0}), pt({1, 0, 0}));
  auto const inU = bezierPatch(own, {0, 2}, kVRange);
  auto const inV = bezierPatch(exchanged(own), kVRange, {0, 2});
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    auto const nextU = bezierPatch(c.next, {5, 6}, kVRange);
    auto const nextV = bezierPatch(exchanged(c.next), kVRange, {5, 6});
    EXPECT_NEAR(inU->FindTagentDiscInU(nextU.get()), c.tangent, 1e-4);
    EXPECT_NEAR(inV->FindTagentDiscInV(nextV.get()), c.tangent, 1e-4);
    EXPECT_NEAR(inU->FindNormalDeviationInU(nextU.get()), c.normal, 1e-4);
    EXPECT_NEAR(inV->FindNormalDeviationInV(nextV.get()), c.normal, 1e-4);
    EXPECT_NEAR(inU->FindDistAdjPatchAtPrmInU(nextU.get()), c.atParameter, 1e-12);
    EXPECT_NEAR(inV->FindDistAdjPatchAtPrmInV(nextV.get()), c.atParameter, 1e-12);
    EXPECT_NEAR(inU->FindDistAdjPatchInU(nextU.get()), c.nearest, 1e-5);
    EXPECT_NEAR(inV->FindDistAdjPatchInV(nextV.get()), c.nearest, 1e-5);
  }
}

TEST(PatchContinuity, MatchesNearestPointsOfRationalPatchesOverOtherRanges) {
  Random random;
  BezierNet own = randomNet(random, 2, 2, 4);
  own[2] = {pt({0, 0, 0, 1}), pt({0.3, 1, 0, 1.2}), pt({0, 2, 0.4, 1})};
  BezierNet next{own[2], {}};
  // The new row mirrors the last step across the shared edge, weights included, so the derivatives
  // across it are parallel and both angles are 0. The v ranges 0 to 1 and 20 to 24 must be matched
  // by their fractions.
  for (int j = 0; j <= 2; ++j) next[1].push_back(own[2][j] * 2 - own[1][j]);
  auto const patch = bezierPatch(own);
  auto const neighbour = bezierPatch(next, {1, 2}, {20, 24});
  EXPECT_NEAR(patch->FindTagentDiscInU(neighbour.get()), 0, 1e-4);
  EXPECT_NEAR(patch->FindNormalDeviationInU(neighbour.get()), 0, 1e-4);
  EXPECT_NEAR(patch->FindDistAdjPatchInU(neighbour.get()), 0, 1e-5);
}

TEST(PatchContinuity, NullArgumentsGiveZero) {
  auto const patch = bezierPatch(strip(VAVE_Point(3), pt({1, 0, 0})));
  auto const edge = owned(patch->MakeArcUIsoparam(1));
  EXPECT_EQ(patch->FindTagentDiscInU(nullptr), 0);
  EXPECT_EQ(patch->FindDistAdjPatchInV(nullptr), 0);
  EXPECT_EQ(patch->FindTgtDisc(patch.get(), edge.get(), nullptr, true), 0);
  EXPECT_EQ(patch->FindNormalDev(nullptr, edge.get(), edge.get(), false), 0);
  EXPECT_EQ(patch->FindDistAdjPatchAtPrm(nullptr, edge.get()), 0);
  EXPECT_EQ(patch->FindDistAdjPatch(edge.get(), nullptr), 0);
  // With one arc missing, the degree of the other counts: the strip has three control points in v.
  EXPECT_EQ(findMaxDeg(nullptr, edge.get()), 2);
}

}  // namespace
