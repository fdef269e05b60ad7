#include <limits>

#include "arcs.h"
#include "support/reports.h"

namespace {

std::vector<int> kinksOf(VAVE_PP_Crv const& curve) {
  auto const kinks = curve.GetG1DiscArcIndices(1e-6);
  return {kinks.begin(), kinks.end()};
}

/// (low x, high x, low y, high y).
VAVE_Point boxOf(VAVE_PP_Crv const& curve, double a, double b) {
  auto const box = takeArray(curve.FindBound(a, b), 2);
  return pt({box[0].m_Low, box[0].m_High, box[1].m_Low, box[1].m_High});
}

TEST(Curve, FindsTheArcThatAScanFindsAlsoAfterEdits) {
  Random random;
  std::vector<double> joints = {-1};
  for (int i = 0; i < 37; ++i) joints.push_back(joints.back() + (i % 5 < 2 ? 4e-6 : random.real()));
  VAVE_PP_Crv curve = parabola(joints);

  auto const expectScanAnswers = [&] {
    auto const scan = [&](double t) {
      for (int i = 0; i < curve.NumArcs(); ++i) {
        auto const [start, end] = curve.GetArc(i)->GetInterval();
        if (start - t <= 1e-5 && t - end <= 1e-5) return i;
      }
      return 0;
    };
    for (int i = 0; i < curve.NumArcs(); ++i) {
      for (double offset : {-0.1, -1.1e-5, -0.9e-5, 0.0, 0.9e-5, 1.1e-5, 0.1}) {
        double const t = curve.GetArc(i)->GetEndParam() + offset;
        ASSERT_EQ(curve.GetArcIndex(t), scan(t)) << "arc " << i << ", offset " << offset;
      }
    }
  };
  expectScanAnswers();
  curve.Reverse();
  expectScanAnswers();
  for (int i = 0; i < curve.NumArcs(); ++i) {
    curve.GetArc(i)->SetStartParam(curve.GetArc(i)->GetStartParam() + 0.05);
    curve.GetArc(i)->SetEndParam(curve.GetArc(i)->GetEndParam() + 0.05);
  }
  expectScanAnswers();
}

TEST(Curve, EvaluatesOnTheEarlierArcAndGivesZeroOutside) {
  VAVE_PP_Crv const curve = polyline({pt({1, 1}), pt({2, 1}), pt({2, 10})}, {0, 1, 4});
  VAVE_Point derivative(2);
  ASSERT_TRUE(curve.EvalDeriv(1, 1, &derivative));
  EXPECT_TRUE(isNear(derivative, pt({1, 0})));
  ASSERT_TRUE(curve.EvalDeriv(1 + 1e-9, 1, &derivative));
  EXPECT_TRUE(isNear(derivative, pt({0, 9})));

  EXPECT_TRUE(isNear(curve.Eval(-5e-6), pt({1 - 5e-6, 1})));
  EXPECT_FALSE(curve.EvalDeriv(-5e-6, 1, &derivative));
  EXPECT_TRUE(isNear(curve.Eval(4.1), pt({0, 0})));

  int dim = 0;
  double* coords = nullptr;
  EXPECT_EQ(curve.Eval(2, &dim, &coords), 0);
  EXPECT_EQ(takeArray(coords, dim), (std::vector<double>{2, 4}));
}

TEST(Curve, RepeatsWhenClosed) {
  VAVE_PP_Crv const curve =
      polyline({pt({1, 1}), pt({2, 1}), pt({2, 3}), pt({1, 1})}, {1, 2, 3, 5});
  for (double t : {-6.5, 5.5, 4001.5}) EXPECT_TRUE(isNear(curve.Eval(t), pt({1.5, 1})));
  VAVE_Point derivative(2);
  ASSERT_TRUE(curve.EvalDeriv(9, 1, &derivative));
  EXPECT_TRUE(isNear(derivative, pt({-1, -2})));
  ASSERT_TRUE(curve.EvalDeriv(-3, 1, &derivative));
  EXPECT_TRUE(isNear(derivative, pt({1, 0})));

  EXPECT_GE(curve.Eval(1e17)[0], 1.0);
  using Limits = std::numeric_limits<double>;
  for (double t : {Limits::infinity(), -Limits::infinity(), Limits::quiet_NaN()}) {
    EXPECT_TRUE(isNear(curve.Eval(t), pt({0, 0})));
  }
  VAVE_PP_Crv collapsed(curve);
  collapsed.Reparameterize(0, 1);
  EXPECT_FALSE(collapsed.EvalDeriv(2, 1, &derivative));
}

TEST(Curve, ClassifiesItsEnds) {
  auto const withEndMoved = [](int dim, double dx) {
    auto pieces = roundedSquarePieces(dim);
    pieces.back().back()[0] += dx;
    return roundedSquare(pieces);
  };
  VAVE_Point const o = pt({0, 0}), x = pt({1, 0}), y = pt({0, 1});
  struct Case {
    char const* name;
    VAVE_PP_Crv curve;
    bool closed, periodic;
    double seamGap;
    std::vector<int> kinks;
  };
  Case const cases[] = {
      {"smooth", roundedSquare(), true, true, 0, {}},
      {"rational", roundedSquare(roundedSquarePieces(4), true), true, true, 0, {}},
      {"3D gap", withEndMoved(3, 5e-4), true, false, 0, {3}},
      {"2D gap", withEndMoved(2, 5e-4), true, false, 5e-4, {3}},
      {"wide gap", withEndMoved(3, 2e-3), false, false, 2e-3, {}},
      {"one line", polyline({x, x}, {0, 1}), false, false, 0, {}},
      {"middle at the ends",
       polyline({o, x, o, y, o}, {0, 1, 2, 3, 4}),
       false,
       false,
       0,
       {0, 1, 2}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    VAVE_PP_Crv const copy(c.curve);
    auto const [low, high] = copy.GetInterval();
    EXPECT_EQ(copy.IsClosed(), c.closed);
    EXPECT_EQ(copy.IsPeriodic(), c.periodic);
    EXPECT_EQ(copy.IsClosed(low, high), c.closed && c.seamGap == 0);
    EXPECT_EQ(copy.IsPeriodic(low + 0.5, high + 0.5), c.periodic);
    EXPECT_FALSE(copy.IsPeriodic(low, high - 0.5));
    EXPECT_NEAR(gapAfter(copy, copy.NumArcs() - 1), c.seamGap, 1e-12);
    EXPECT_EQ(kinksOf(copy), c.kinks);
  }
}

TEST(Curve, ClosesJointsButLeavesAnOvershoot) {
  VAVE_PP_Crv const curve = bezierCurve({{pt({0, 0, 0}), pt({1, 0, 0})},
                                         {pt({1, 0.1, 0}), pt({2, 0, 0}), pt({3, 0, 0})},
                                         {pt({2.9, 0, 0}), pt({4, 0, 0})}},
                                        {0, 1, 2, 3});
  EXPECT_TRUE(isNear(curve.Eval(1), pt({1, 0.1, 0})));
  EXPECT_NEAR(gapAfter(curve, 1), 0.1, 1e-12);
  EXPECT_EQ(curve.GetMinDegree(), 1);
  EXPECT_EQ(curve.GetMaxDegree(), 2);
  EXPECT_TRUE(curve.Is3DCurve());
  EXPECT_FALSE(curve.IsDegenerate());
}

TEST(Curve, EditsOfACopyKeepTheShape) {
  VAVE_PP_Crv const curve = parabola({-1, 0.5, 1, 3});
  VAVE_PP_Crv edited(curve);
  edited.Reverse();
  edited.Reparameterize(2, 1);
  edited.ReverseU();
  edited.apply(KVORMorph3D(KVORPoint3D(0, 0, 7)));
  EXPECT_EQ(edited.GetInterval().m_Low, -5.0);
  for (double x : {-1.0, 0.2, 0.7, 3.0}) {
    EXPECT_TRUE(isNear(curve.Eval(x), pt({x, x * x / 4, 0})));
    EXPECT_TRUE(isNear(edited.Eval(1 - 2 * x), pt({-x, x * x / 4, 7})));
  }
}

TEST(Curve, IntegratesAcrossJointsInEitherDirection) {
  VAVE_PP_Crv const curve = parabola({-1, 0.5, 1, 2, 3});
  auto const error = [&](double a, double b) {
    return std::abs(curve.GetUArea(a, b) - (b * b * b - a * a * a) / 12);
  };
  for (auto [a, b] : {std::pair{-0.7, 2.5}, {0.5, 2}, {1.8, 1.2}, {1, 1}}) {
    EXPECT_LT(error(a, b), 1e-12) << a << " to " << b;
  }
  for (auto [a, b] : {std::pair{2.5, -0.7}, {2, 1}}) {
    EXPECT_LT(error(a, b), 1e-12) << a << " to " << b;
    EXPECT_TRUE(reported({"vave_pp_crv:1517"}));
  }
}

TEST(Curve, BoundsJustThePieceAskedFor) {
  VAVE_PP_Crv const curve =
      polyline({pt({1, 1}), pt({3, 5}), pt({9, 2}), pt({7, 4})}, {0, 1, 2, 3});
  EXPECT_TRUE(isNear(boxOf(curve, 0.5, 2.5), pt({2, 9, 2, 5})));
  EXPECT_TRUE(isNear(boxOf(curve, 2.25, 2.5), pt({8, 8.5, 2.5, 3})));
  EXPECT_TRUE(isNear(boxOf(curve, 1, 1 + 5e-6), pt({3, 3, 5, 5})));
  EXPECT_TRUE(isNear(boxOf(curve, 2.5, 0.5), pt({0, 0, 0, 0})));
}

TEST(Curve, SkipsAMissingArc) {
  VAVE_PP_Crv curve =
      bezierCurve({{pt({0, 1}), pt({1, 1})}, {}, {pt({2, 3}), pt({3, 3})}}, {0, 1, 2, 3});
  curve.Reverse();
  EXPECT_TRUE(isNear(VAVE_PP_Crv(curve).Eval(-0.5), pt({0.5, 1})));
  EXPECT_TRUE(isNear(curve.Eval(-1.5), pt({0, 0})));
  EXPECT_NEAR(curve.GetUArea(-3, 0), -4.0, 1e-12);
  EXPECT_TRUE(isNear(boxOf(curve, -3, 0), pt({0, 3, 1, 3})));
  EXPECT_TRUE(kinksOf(curve).empty());
  EXPECT_EQ(curve.GetArc(3), nullptr);
  EXPECT_TRUE(reported({"vave_pp_crv:1831"}));
}

TEST(Curve, WithoutArcsIsEmptyAndOpen) {
  VAVE_PP_Crv curve(2, nullptr, 3);
  EXPECT_EQ(curve.GetArc(0), nullptr);
  EXPECT_TRUE(reported({"vave_pp_crv:1204", "vave_pp_crv:1830", "vave_pp_crv:1831"}));

  VAVE_Point point = pt({1, 2, 3});
  EXPECT_TRUE(curve.SnapTo(point, nullptr, 0, false));
  EXPECT_FALSE(curve.IsClosed() || curve.IsRational() || curve.EvalDeriv(0, 1, &point));
  EXPECT_TRUE(curve.IsDegenerate());
  EXPECT_EQ(curve.Eval(0).m_Dim + curve.GetDim() + curve.GetArcIndex(0) + curve.GetMinDegree(), 0);
  EXPECT_EQ(curve.GetUArea(0, 1), 0.0);
  EXPECT_EQ(curve.FindBound(0, 1), nullptr);
}

}  // namespace
