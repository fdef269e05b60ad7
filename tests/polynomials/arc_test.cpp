/*
 * Tests polynomial arcs, which store power coefficients of a parameter s running from 0 to 1 over
 * the arc's own interval. Values, derivatives, pieces and lengths are held against de Casteljau's
 * algorithm or numerical quadrature on the control points the arc was built from. Questionable
 * input is expected to leave reports, which the tests compare in the order of the calls, so moving
 * a call also changes the expected list.
 */
#include <norbel/base/KVORStreamFormatter.h>

#include <cmath>

#include "arcs.h"
#include "support/reports.h"
#include "support/temporary_directory.h"

namespace {

using Numbers = std::vector<double>;

// The array holds degree + 1 groups of one number per dimension, lowest power first: for the curve
// below that is 0, 0, then 2, 4, then 0, −4.
Numbers coefficientsOf(VAVE_PP_Arc const& arc) {
  return {arc.GetCoeff(), arc.GetCoeff() + (arc.GetDegree() + 1) * arc.GetDim()};
}

/// (2s, 4s − 4s²) over [0, 2].
VAVE_PP_Arc hump() { return bezierArc({pt({0, 0}), pt({1, 2}), pt({2, 0})}, 0, 2); }

TEST(Arc, AgreesWithDeCasteljauInEveryForm) {
  Random random;
  for (int degree = 1; degree <= 9; ++degree) {
    SCOPED_TRACE(degree);
    // Power coefficients lose digits as the degree grows, hence the looser bound above degree 5.
    double const tol = degree <= 5 ? 1e-12 : 1e-10;
    ControlPoints const points = randomControlPoints(random, degree, 1 + degree % 5);
    VAVE_PP_Arc const arc = bezierArc(points, 1, 3);
    VAVE_PP_Arc reversed(arc);
    reversed.Reverse();
    auto const raised = controlPointsOf(*owned(arc.GetBezCntrPts(degree + 2)));
    auto const bezierPiece = controlPointsOf(*owned(arc.GetBezCntrPts(1.5, 2.5, 0)));
    auto const piece = owned(arc.MakePPArc(1.5, 2.0));
    EXPECT_EQ(raised.size(), points.size() + 2);
    EXPECT_EQ(bezierPiece.size(), points.size());

    for (double s : {0.0, 0.23, 0.8, 1.0}) {
      double const t = arc.GetMap().apply(s);
      VAVE_Point const expected = deCasteljau(points, s);
      EXPECT_TRUE(isNear(arc.Eval(1 + 2 * s), expected, tol));
      // Reversal negates the interval, so the arc over [1, 3] becomes one over [−3, −1].
      EXPECT_TRUE(isNear(reversed.Eval(-t), expected, tol));
      EXPECT_TRUE(isNear(deCasteljau(raised, s), expected, tol));
      // The range 1.5 to 2.5 is s from 0.25 to 0.75 on the whole arc, and the piece's control
      // points run over it from 0 to 1.
      EXPECT_TRUE(isNear(deCasteljau(bezierPiece, s), deCasteljau(points, 0.25 + s / 2), tol));
      // This piece, by contrast, is addressed by the normalised parameter of the whole arc: 1.5 to
      // 2 becomes 0.25 to 0.5.
      EXPECT_TRUE(isNear(piece->Eval(0.25 + s / 4), deCasteljau(points, 0.25 + s / 4), tol));

      VAVE_Point derivative;
      ASSERT_TRUE(arc.EvalDeriv(t, 1, &derivative));
      EXPECT_TRUE(isNear(derivative / 2, deCasteljau(hodograph(points), s) / 2, tol));
    }
  }
}

TEST(Arc, AllConstructorsGiveTheSameCoefficients) {
  double const x[] = {0, 2, 0}, y[] = {0, 4, -4};
  Numbers const expected = {0, 0, 2, 4, 0, -4};
  VAVE_PP_Arc const arc = hump();
  for (auto* made : {VAVE_PP_Arc::Create_VAVE_PP_Arc(arc),
                     VAVE_PP_Arc::Create_VAVE_PP_Arc(2, 0, 2, false, x, y, nullptr, nullptr),
                     VAVE_PP_Arc::Create_VAVE_PP_Arc(2, 0, 2, false, 2, expected.data()),
                     VAVE_PP_Arc::Create_VAVE_PP_Arc(0, 2, false, owned(arc.GetArcCoeffs()).get()),
                     VAVE_PP_Arc::Create_VAVE_PP_Arc(0, 2, false, *owned(arc.GetBezCntrPts(0)))}) {
    // Must come before the next line, where `owned` takes over the pointer.
    EXPECT_TRUE(isNear(made->Eval(1), pt({1, 1})));
    EXPECT_EQ(coefficientsOf(*owned(made)), expected);
  }
}

TEST(Arc, TakesConstantsAndMissingInput) {
  double const c[] = {5, 7};
  // Degrees 0 and −1 both come out as degree 1 with a zero slope, so two coordinates take four
  // numbers. In the third call the missing y array reads as zeros.
  EXPECT_EQ(coefficientsOf({0, 0, 1, false, 2, c}), (Numbers{5, 7, 0, 0}));
  EXPECT_EQ(coefficientsOf({-1, 0, 1, false, 2, c}), (Numbers{5, 7, 0, 0}));
  EXPECT_EQ(coefficientsOf({0, 0, 1, false, c, nullptr, c, nullptr}), (Numbers{5, 0, 5, 0, 0, 0}));
  EXPECT_EQ(coefficientsOf({-1, 0, 1, true, c, nullptr, nullptr, nullptr}), (Numbers{0, 0}));
  EXPECT_TRUE(reported({"vave_pp_crv:58"}));

  for (VAVE_PP_Arc arc : {bezierArc({pt({5, 7})}), VAVE_PP_Arc(0, 1, false, nullptr), {}}) {
    EXPECT_EQ(arc.Reverse() + arc.ReverseU(), 0);
    EXPECT_TRUE(arc.IsDegenerate());
    EXPECT_EQ(arc.GetUArea(0, 1) + arc.FindCurvedLength(), 0.0);
    EXPECT_EQ(owned(arc.GetBezCntrPts(-0.5, -0.25, 0))->m_Degree, 0);
  }
}

TEST(Arc, HandsOutAndEditsCoefficients) {
  VAVE_PP_Arc arc = hump();
  VAVE_Point const start = pt({3, 1}), spatial(3);
  EXPECT_EQ(arc.SetStartCoeff(&start), 0);
  EXPECT_EQ(arc.SetStartCoeff(&spatial), 1);
  EXPECT_EQ(arc.SetStartCoeff(nullptr), 1);
  arc.ReverseU();
  // Reversing in u negates x, turning 3 + 2s into −3 − 2s, and leaves y as it was.
  EXPECT_EQ(takeArray(arc.GetXCoeff(), 3), (Numbers{-3, -2, 0}));
  EXPECT_EQ(takeArray(arc.GetYCoeff(), 3), (Numbers{1, 4, -4}));
  EXPECT_EQ(takeArray(arc.GetZCoeff(), 3), Numbers(3));
  EXPECT_EQ(takeArray(arc.Get1DimCoeff(-1), 3), Numbers(3));
  EXPECT_TRUE(reported({"vave_pp_crv:696", "vave_pp_crv:695"}));

  double const cubic[] = {1, -2, 0, 1};
  VAVE_PP_Arc absolute(3, 2, 5, false, 1, cubic);
  // The cubic is given in the absolute parameter over [2, 5]. Afterwards evaluation at 3 yields 1
  // − 6 + 27 = 22, the polynomial's value at 3 itself.
  absolute.reparameterize();
  EXPECT_TRUE(isNear(absolute.Eval(3), pt({1 - 2 * 3 + 27})));
}

TEST(Arc, DifferentiatesByTheNormalisedParameter) {
  VAVE_Point out[3] = {VAVE_Point(2), VAVE_Point(2), VAVE_Point(2)};
  // An overshoot of 0.0005 passes without a report, while 0.01 is reported and still evaluated.
  // Asking for a third derivative of this quadratic returns false.
  EXPECT_TRUE(hump().EvalDeriv(-0.0005, 1, out));
  EXPECT_TRUE(hump().EvalDeriv(-0.01, 0, out));
  EXPECT_TRUE(hump().EvalDeriv(2.01, 2, out));
  EXPECT_FALSE(hump().EvalDeriv(0, 3, out));
  EXPECT_TRUE(reported({"vave_pp_crv:527", "vave_pp_crv:526", "vave_pp_crv:529"}));
  // At 2.01 the parameter s is 1.005 and is not clamped: 4 − 8 · 1.005 = −4.04. A derivative by
  // the arc's own parameter would be half of that.
  EXPECT_TRUE(isNear(out[0], pt({2, -4.04})));
  EXPECT_TRUE(isNear(out[1], pt({0, -8})));

  // The 11th derivative of s¹³ at 1 is 13!/2, which no int holds.
  double monomial[14] = {};
  monomial[13] = 1;
  VAVE_Point high[11];
  VAVE_PP_Arc(13, 0, 1, false, 1, monomial).EvalDeriv(1, 11, high);
  EXPECT_EQ(high[10][0], 3113510400.0);
}

TEST(Arc, BringsAPieceBeyondItsEndBackAsAWhole) {
  struct Case {
    double length, a, b, expectedA, expectedB;
    std::vector<std::string> reports;
  };
  // The arc is x = t, so the control points of a piece show which parameters were used. A piece
  // from 1.2 to 1.5 moves back by one length to 0.2 to 0.5, but the ranges that reach down to −1
  // stay put. At 1e17 neighbouring doubles are 16 apart, so subtracting a length of 1 would change
  // nothing.
  for (Case const& c :
       {Case{1, 1.2, 1.5, 0.2, 0.5, {}}, Case{1, 3, 4, 0, 1, {}}, Case{0.1, 0.3, 0.35, 0, 0.05, {}},
        Case{1, 1e17, 1e17, 0, 0, {}}, Case{1, 1.5, 2.2, 0.5, 1.2, {"vave_pp_crv:402"}},
        Case{1, 1.5, -1, 1.5, -1, {"vave_pp_crv:400", "vave_pp_crv:403"}},
        Case{1, -1, 0.5, -1, 0.5, {"vave_pp_crv:401"}}}) {
    SCOPED_TRACE(c.a);
    auto const piece =
        owned(bezierArc({pt({0}), pt({c.length})}, 0, c.length).GetBezCntrPts(c.a, c.b, 0));
    // Reads the two one-dimensional control points as a single plane point.
    EXPECT_TRUE(isNear(VAVE_Point(2, piece->m_pCntrPts), pt({c.expectedA, c.expectedB})));
    EXPECT_TRUE(reported(c.reports));
  }
  // An arc of no length has no whole length to move back by, yet the call must still return.
  delete bezierArc({pt({0}), pt({1})}, 1, 1).GetBezCntrPts(2, 2, 0);
  EXPECT_TRUE(reported({"vave_pp_crv:400", "vave_pp_crv:402"}));
  delete hump().MakePPArc(1, 1);
  delete hump().MakePPArc(-1, 3);
  EXPECT_TRUE(reported({"vave_pp_crv:429", "vave_pp_crv:430", "vave_pp_crv:431"}));
}

TEST(Arc, MeasuresAreaAndLengthLikeQuadrature) {
  Random random;
  ControlPoints const points = randomControlPoints(random, 4, 3);
  VAVE_PP_Arc const arc = bezierArc(points, -1, 3);
  auto const integrate = [](double from, double to, auto f) {  // Two-point Gauss on each step.
    constexpr int kSteps = 2000;
    // The Gauss nodes lie h / (2√3) from the middle of a step, which is h / √12.
    double const h = (to - from) / kSteps, node = h / std::sqrt(12.0);
    double sum = 0;
    for (int i = 0; i < kSteps; ++i) {
      sum += f(from + (i + 0.5) * h - node) + f(from + (i + 0.5) * h + node);
    }
    return sum * h / 2;
  };
  auto const velocity = [&](double s) { return deCasteljau(hodograph(points), s); };
  auto const yDx = [&](double s) { return deCasteljau(points, s)[1] * velocity(s)[0]; };
  // On [−1, 3] the limits 2.6 and 0 are s = 0.9 and 0.25. They run backwards, so the sign of the
  // area is checked as well.
  EXPECT_NEAR(arc.GetUArea(2.6, 0), integrate(0.9, 0.25, yDx), 1e-12);

  double const length = integrate(0, 1, [&](double s) { return velocity(s).Length(); });
  EXPECT_NEAR(arc.FindCurvedLength(), length, 1e-4 * length);
  // Two chords through (0, 0), (1, 1) and (2, 0) measure √2 each, √8 together.
  EXPECT_NEAR(hump().Length(2), std::sqrt(8.0), 1e-15);
  EXPECT_EQ(hump().Length(0), 0.0);
}

TEST(Arc, IsBoundedByItsControlPoints) {
  // The curve rises just to y = 1, but the bound is 2 because it comes from the middle control
  // point. The missing z gives 0, 0.
  EXPECT_EQ(takeArray(hump().GetVol(), 6), (Numbers{0, 2, 0, 2, 0, 0}));
  VAVE_PP_Arc const rational = bezierArc({pt({2, 3, 9, 1}), pt({1, 4, 5, 2})}, 0, 1, true);
  // The coordinates are bounded as stored, without division by the weight 2, and the weight gets
  // no bounds of its own.
  EXPECT_EQ(takeArray(rational.GetVol(), 6), (Numbers{1, 2, 3, 4, 5, 9}));
  auto const half = takeArray(hump().FindBound(1, 2), 2);
  // The half from 1 to 2 has control points (1, 1), (1.5, 1) and (2, 0), so here the bound on y is
  // exact.
  EXPECT_TRUE(isNear(pt({half[0].m_Low, half[1].m_High}), pt({1, 1})));
}

TEST(Dumps, ListFieldsAndAppendPoints) {
  VAVE_PP_Crv const curve = polyline({pt({1, 2}), pt({4, 0.5})}, {0, 2});
  KVORStringOutputStream stream;
  KVORStreamFormatter out(&stream);
  curve.dump(out);
  // A coefficient line runs the index and the value together: "01" is number 0 with value 1, and
  // "3-1.5" is number 3 with value −1.5. The derivative is 3, not 1.5, because it is taken by s
  // although the interval is 2 long.
  EXPECT_EQ(stream.str(),
            "m_NumArcs\t\t: 1\nEndCond_Type\t: 1\n"
            "m_StartParam\t: 0\nm_EndParam\t\t: 2\nm_Degree\t\t: 1\nm_Dim\t\t\t: 2\n"
            "m_IsRational\t: 0\n"
            "m_pCoeffs\t\t: 01\nm_pCoeffs\t\t: 12\nm_pCoeffs\t\t: 23\nm_pCoeffs\t\t: 3-1.5\n"
            "Start Point    : 1\t2\t\nEnd Point      : 4\t0.5\t\n"
            "Start Point Derivative\t: 3\t-1.5\t\nEnd Point Derivative\t: 3\t-1.5\t\n\n");

  TemporaryDirectory const directory;
  VAVE_PP_Arc const spatial = bezierArc({pt({1, 2, 3}), pt({0, 0, 0})});
  for (char const* name : {"vave_pp_crv.txt", "vave_pp_arc.txt"}) {
    std::filesystem::create_directory(name);  // So that the file cannot be opened.
  }
  // With directories in the way of both names, these dumps must return without writing, and the
  // files read below hold nothing from them.
  curve.dump(1);
  spatial.dump(1, nullptr);
  for (char const* name : {"vave_pp_crv.txt", "vave_pp_arc.txt"}) std::filesystem::remove(name);

  curve.dump(1);
  // A count of −1 appends the heading without points, so the file ends with a second heading.
  curve.dump(-1);
  spatial.dump(0, nullptr);
  std::string const head = "\nm_NumArcs\t\t: 1\nEndCond_Type\t: 1\n";
  EXPECT_EQ(directory.read("vave_pp_crv.txt"),
            head + "1.0000000000\t2.0000000000\n4.0000000000\t0.5000000000\n\n" + head + "\n");
  EXPECT_EQ(directory.read("vave_pp_arc.txt"), "1.0000000000\t2.0000000000\t3.0000000000\n");
}

}  // namespace
