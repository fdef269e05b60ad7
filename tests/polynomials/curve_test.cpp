/*
 * Tests a piecewise curve: finding the arc for a parameter, evaluating, classifying ends, areas,
 * bounds, and edits. The lookup tests compare the curve with plain scans over its arcs, in ArcScan
 * or over the joints, while arcs are moved through handed-out pointers or the curve is reversed
 * and reparameterized. Most of them use the parabola, whose parameter is its x, so that expected
 * values have a closed form. The order of calls matters: taking an arc from the curve before a
 * query is itself one of the conditions under test, so some tests scan a copy instead. The
 * remaining tests use small polylines and rounded squares with values worked out by hand.
 */
#include <norbel/polynomials/vave_util_module.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "arcs.h"
#include "support/reports.h"

namespace {

// Index i stands for the joint after arc i; on a closed curve the last index is the seam.
std::vector<int> kinksOf(VAVE_PP_Crv const& curve) {
  auto const kinks = curve.GetG1DiscArcIndices(1e-6);
  return {kinks.begin(), kinks.end()};
}

/// (low x, high x, low y, high y).
VAVE_Point boxOf(VAVE_PP_Crv const& curve, double a, double b) {
  auto const box = takeArray(curve.FindBound(a, b), 2);
  return pt({box[0].m_Low, box[0].m_High, box[1].m_Low, box[1].m_High});
}

// Two arcs in five are 4e-6 long, less than the 1e-5 tolerance, so several arcs can hold one t and
// the first must win. With a long arc ending at J and two short ones after it, t = J + 8e-6 still
// belongs to the long arc.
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
      // A parameter that no arc holds gives index 0, the same answer as the first arc.
      return 0;
    };
    for (int i = 0; i < curve.NumArcs(); ++i) {
      // The offsets fall just inside and just outside the tolerance on both sides of the joint,
      // and clear of it at ±0.1.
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
    // The edit goes through the arc and not through the curve, so the next lookups must notice
    // joints that moved without a call on the curve. In between, a short arc even has its start
    // above its end.
    curve.GetArc(i)->SetStartParam(curve.GetArc(i)->GetStartParam() + 0.05);
    curve.GetArc(i)->SetEndParam(curve.GetArc(i)->GetEndParam() + 0.05);
  }
  expectScanAnswers();
}

/// What a scan of the arcs in their order finds, the way each query looks for its arc.
struct ArcScan {
  // A reference, so a scan made once sees every later edit of the curve, which must outlive it.
  VAVE_PP_Crv const& curve;

  // Needs an arc at every index; a curve with a missing arc can't be scanned this way.
  VAVE_PP_Arc const& arc(int i) const { return *curve.GetArc(i); }

  /// The first arc that holds t within the VAVE zero, or −1.
  int first(double t) const {
    double const zero = VAVE_Shared::GetZero();
    for (int i = 0; i < curve.NumArcs(); ++i) {
      if (arc(i).m_StartParam - t <= zero && t - arc(i).m_EndParam <= zero) return i;
    }
    return -1;
  }

  /// The last one.
  int last(double t) const {
    double const zero = VAVE_Shared::GetZero();
    for (int i = curve.NumArcs() - 1; i >= 0; --i) {
      if (arc(i).m_StartParam - t <= zero && t - arc(i).m_EndParam <= zero) return i;
    }
    return -1;
  }

  /// The first arc that holds t exactly, or −1.
  int exact(double t) const {
    for (int i = 0; i < curve.NumArcs(); ++i) {
      if (arc(i).m_StartParam <= t && t <= arc(i).m_EndParam) return i;
    }
    return -1;
  }

  /// The area from a to b over the arcs from the last one that holds a to the first that holds b.
  double area(int i0, int i1, double a, double b) const {
    // Expects i0 <= i1, which the caller checks. With i0 < i1 the sum is the tail of the first
    // arc, the head of the last and the whole arcs between.
    if (i0 == i1) return arc(i0).GetUArea(a, b);
    double sum =
        arc(i0).GetUArea(a, arc(i0).m_EndParam) + arc(i1).GetUArea(arc(i1).m_StartParam, b);
    for (int i = i0 + 1; i < i1; ++i)
      sum += arc(i).GetUArea(arc(i).m_StartParam, arc(i).m_EndParam);
    return sum;
  }

  /// Compares every query that looks for an arc with the scan, or, where the query does more than
  /// look, with a copy of the curve, which has never been edited.
  void expectAnswers(std::vector<double> const& parameters) const {
    // Copied before the queries below, so the copy answers from the present state of the arcs and
    // not from anything the edited curve has remembered.
    VAVE_PP_Crv const fresh(curve);
    for (double const t : parameters) {
      SCOPED_TRACE(t);
      int const found = first(t);
      ASSERT_EQ(curve.GetArcIndex(t), std::max(found, 0));
      // Outside the arcs the curve gives the zero point of its dimension and not an extrapolation.
      VAVE_Point const expected = found < 0 ? VAVE_Point(3) : arc(found).Eval(t);
      ASSERT_TRUE(isNear(curve.Eval(t), expected, 1e-9));

      VAVE_Point derivative(3), expectedDerivative(3);
      int const holding = exact(t);
      // The derivative takes no tolerance: within 1e-5 beyond an end, Eval still answers while
      // EvalDeriv returns false.
      ASSERT_EQ(curve.EvalDeriv(t, 1, &derivative), holding >= 0);
      if (holding >= 0) {
        arc(holding).EvalDeriv(t, 1, &expectedDerivative);
        ASSERT_TRUE(isNear(derivative, expectedDerivative, 1e-9));
      }
      // A point off the curve, with t as the guess. The results are compared exactly, since both
      // curves should take the same steps.
      VAVE_Point const q = pt({t, 0.1 * t, 0.5});
      VAVE_Point nearest, freshNearest;
      ASSERT_EQ(curve.Invert(q, t, &nearest), fresh.Invert(q, t, &freshNearest));
    }
    for (std::size_t k = 1; k < parameters.size(); ++k) {
      double const a = std::min(parameters[k - 1], parameters[k]);
      double const b = std::max(parameters[k - 1], parameters[k]);
      SCOPED_TRACE(testing::Message() << a << " to " << b);
      // At a joint both neighbours hold the parameter. Taking the last for a and the first for b
      // keeps slivers of length zero out of the sum. Moved arcs can leave i1 before i0, and then
      // there is no area to compare.
      int const i0 = last(a), i1 = first(b);
      if (i0 >= 0 && i1 >= i0) {
        ASSERT_NEAR(curve.GetUArea(a, b), area(i0, i1, a, b), 1e-9);
      }
      // Bounds start from the first arc that holds a, unlike the area above, so the guard uses
      // first for both ends.
      if (first(a) >= 0 && i1 >= first(a)) {
        auto const box = takeArray(curve.FindBound(a, b), 3);
        auto const freshBox = takeArray(fresh.FindBound(a, b), 3);
        for (int d = 0; d < 3; ++d) {
          ASSERT_EQ(box[d].m_Low, freshBox[d].m_Low);
          ASSERT_EQ(box[d].m_High, freshBox[d].m_High);
        }
      }
      // Compares only whether a spline came back; owned frees both results.
      ASSERT_EQ(owned(curve.GetBsCrv(a, b)) != nullptr, owned(fresh.GetBsCrv(a, b)) != nullptr);
    }
    // Arcs that were moved about make ranges that leave an arc, which is reported.
    takeReports();
  }
};

TEST(Curve, EveryLookupAnswersAsTheScanAfterAnyEdit) {
  VAVE_PP_Crv stretched =
      polyline({pt({0, 0, 0}), pt({1, 0, 0}), pt({2, 1, 0}), pt({3, 1, 0})}, {0, 1, 2, 3});
  // Arc 0 now covers 0 to 2.5 and overlaps its successors. It comes first, so it answers for 1.5
  // at 1.5/2.5 = 0.6 of its line, though arc 1 holds 1.5 as well.
  stretched.GetArc(0)->SetEndParam(2.5);
  EXPECT_EQ(stretched.GetArcIndex(1.5), 0);
  EXPECT_TRUE(isNear(stretched.Eval(1.5), pt({0.6, 0, 0})));
  ArcScan{stretched}.expectAnswers({0.5, 1.5, 2.0, 2.5, 2.7});

  Random random(5);
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE(trial);
    std::vector<double> joints = {random.real(-2, 2)};
    int const arcs = random.integer(1, 40);
    for (int i = 0; i < arcs; ++i) joints.push_back(joints.back() + random.real(1e-6, 1.0));
    VAVE_PP_Crv curve = parabola(joints);
    ArcScan const scan{curve};

    // Some arcs are handed out before the first query, and edited only after it.
    std::vector<VAVE_PP_Arc*> kept;
    // Starts at arc 0, so kept has at least one entry and the random pick further down has a valid
    // range.
    for (int i = 0; i < curve.NumArcs(); i += random.integer(1, 6)) kept.push_back(curve.GetArc(i));
    std::vector<double> parameters;
    for (int edit = 0; edit < 30; ++edit) {
      parameters.clear();
      for (int i = 0; i < curve.NumArcs(); ++i) {
        for (double const offset : {-1.1e-5, -0.9e-5, 0.0, 0.9e-5, 1.1e-5}) {
          parameters.push_back(curve.GetArc(i)->GetEndParam() + offset);
        }
        parameters.push_back(random.real(joints.front() - 1, joints.back() + 1));
      }
      // The full comparison runs in rounds 0, 10, 20 and 29; the other rounds check just the arc
      // index, which is cheap.
      if (edit % 10 == 0 || edit == 29) scan.expectAnswers(parameters);
      for (double const t : parameters) ASSERT_EQ(curve.GetArcIndex(t), std::max(scan.first(t), 0));

      VAVE_PP_Arc& arc = *kept[random.integer(0, static_cast<int>(kept.size()) - 1)];
      // Most steps are about as large as the tolerance and change which arc wins near a joint. The
      // others are large enough to carry an arc past its neighbours.
      double const step = random.real() < 0.7 ? random.real(-2e-5, 2e-5) : random.real(-2, 2);
      switch (random.integer(0, 4)) {
        case 0: arc.SetStartParam(arc.m_StartParam + step); break;
        case 1: arc.SetEndParam(arc.m_EndParam + step); break;
        // Writes the fields directly, without the setters, so the lookup can't rely on being told
        // of a change.
        case 2: arc.m_StartParam += step, arc.m_EndParam += step; break;
        case 3: arc.Reverse(); break;
        default: kept.push_back(curve.GetArc(random.integer(0, curve.NumArcs() - 1))); break;
      }
      // Comes after the queries of round 15, so the later rounds mix a reversed curve with edits
      // through pointers taken before the reversal.
      if (edit == 15) curve.Reverse();
    }
  }
}

// The queries of a curve whose arcs no one has handed out, after the edits that the curve makes
// itself, held against a scan of a copy: arcs far shorter than the VAVE zero, reversal, and maps
// that stretch, shrink or turn the parameter round.
TEST(Curve, AnswersAsAScanAfterItsOwnReversalsAndMaps) {
  Random random(1616);
  for (int trial = 0; trial < 30; ++trial) {
    SCOPED_TRACE(trial);
    std::vector<double> joints = {random.real(-5, 5)};
    for (int i = random.integer(1, 300); i > 0; --i) {
      double const kind = random.real();
      // Three arcs in ten are far below the tolerance, two in ten lie around it, and the rest are
      // plainly longer.
      joints.push_back(joints.back() + (kind < 0.3   ? random.real(1e-8, 1e-6)
                                        : kind < 0.5 ? random.real(5e-6, 2e-5)
                                                     : random.real(1e-3, 1.0)));
    }
    VAVE_PP_Crv curve = parabola(joints);
    for (int edit = 0; edit < 8; ++edit) {
      SCOPED_TRACE(edit);
      // ArcScan calls GetArc, which would hand out arcs of the curve under test; scanning the copy
      // avoids that.
      VAVE_PP_Crv const copy(curve);
      ArcScan const scan{copy};
      auto const [start, end] = copy.GetInterval();
      std::vector<double> parameters = {start - 1e-5, end + 1e-5, start - 1.1e-5, end + 1.1e-5};
      for (int i = 0; i < copy.NumArcs(); i += random.integer(1, 4)) {
        for (double const offset : {-1.1e-5, -1e-5, -0.9e-5, -1e-9, 0.0, 1e-9, 0.9e-5, 1.1e-5}) {
          parameters.push_back(copy.GetArc(i)->m_EndParam + offset);
          parameters.push_back(copy.GetArc(i)->m_StartParam + offset);
        }
        // A negative scale can turn the interval round, so the smaller and larger ends are picked
        // afresh to keep the random range valid.
        parameters.push_back(random.real(std::min(start, end) - 1, std::max(start, end) + 1));
      }
      for (double const t : parameters) {
        SCOPED_TRACE(t);
        int const found = scan.first(t);
        ASSERT_EQ(curve.GetArcIndex(t), std::max(found, 0));
        VAVE_Point const expected = found < 0 ? VAVE_Point(3) : scan.arc(found).Eval(t);
        // Zero tolerance: the same arc must be evaluated at the same parameter, and a neighbour
        // that agrees to rounding isn't enough.
        ASSERT_TRUE(isNear(curve.Eval(t), expected, 0.0));
        VAVE_Point derivative(3), expectedDerivative(3);
        int const holding = scan.exact(t);
        ASSERT_EQ(curve.EvalDeriv(t, 1, &derivative), holding >= 0);
        if (holding >= 0) {
          scan.arc(holding).EvalDeriv(t, 1, &expectedDerivative);
          ASSERT_TRUE(isNear(derivative, expectedDerivative, 0.0));
        }
      }
      if (random.real() < 0.3) {
        curve.Reverse();
      } else {
        // Negative scales turn the parameter round. A scale of 1e-3 takes an arc of 1e-3 down to
        // 1e-6, below the tolerance, and 1e3 can bring tiny arcs back above it.
        double const scales[] = {2.0, 0.5, -1.0, -3.0, 1e-3, 1e3};
        curve.Reparameterize(scales[random.integer(0, 5)], random.real(-10, 10));
      }
    }
  }
}

/// Joints of thousands of arcs: lengths at random with some below the VAVE zero; equal lengths,
/// whose joints fall on every division of the range into equal parts; lengths that swell and
/// shrink sevenfold along the curve; and runs of arcs below the VAVE zero.
std::vector<std::vector<double>> longCurveJoints(Random& random) {
  // All four layouts begin at the same random joint, and each grows by 3000 arcs.
  std::vector<std::vector<double>> layouts(4, {random.real(-2, 2)});
  for (int i = 0; i < 3000; ++i) {
    auto const step = [&](int layout, double length) {
      layouts[layout].push_back(layouts[layout].back() + length);
    };
    step(0, random.integer(0, 7) == 0 ? 4e-6 : random.real(1e-4, 1.0));
    step(1, 0.25);
    step(2, 0.5 + 0.4 * std::sin(0.01 * i));
    // Forty arcs of 3e-7 add up to 1.2e-5, so nearly a whole run can lie within the tolerance of
    // one parameter.
    step(3, i % 600 < 40 ? 3e-7 : random.real(0.1, 0.2));
  }
  return layouts;
}

void expectLongCurveAnswersAsAScan(Random& random, std::vector<double> const& joints) {
  VAVE_PP_Crv curve = parabola(joints);

  // Until an arc is handed out, the arcs follow one another, and the first that holds t is the
  // first whose end is not below t by more than the tolerance, if its start is not above.
  double const zero = VAVE_Shared::GetZero();
  // Needs ascending joints. The search skips ends that lie more than tol below t, and end[-1] is
  // then the start of the arc found. For joints 0, 1, 2 and t = 1 with tol 0 it stops at the joint
  // 1 and returns arc 0, the earlier one. The negated comparisons make NaN skip every end and give
  // −1.
  auto const firstHolding = [&](double t, double tol) {
    auto const end = std::partition_point(joints.begin() + 1, joints.end(),
                                          [&](double joint) { return !(t - joint <= tol); });
    if (end == joints.end() || !(end[-1] - t <= tol)) return -1;
    return static_cast<int>(end - joints.begin()) - 1;
  };
  std::vector<double> parameters = {joints.front() - 1, joints.back() + 1};
  for (double const joint : joints) {
    for (double const offset : {-1.1e-5, -0.9e-5, 0.0, 0.9e-5, 1.1e-5}) {
      parameters.push_back(joint + offset);
    }
    parameters.push_back(random.real(joints.front(), joints.back()));
  }
  for (double const t : parameters) {
    SCOPED_TRACE(t);
    int const found = firstHolding(t, zero);
    ASSERT_EQ(curve.GetArcIndex(t), std::max(found, 0));
    // Each arc is the parabola (x, x²/4, 0), also a little beyond its ends.
    VAVE_Point const expected = found < 0 ? VAVE_Point(3) : pt({t, t * t / 4, 0});
    // The tolerance grows with t² because the height t²/4 does, and these curves run to parameters
    // in the hundreds or more.
    ASSERT_TRUE(isNear(curve.Eval(t), expected, 1e-12 * (1 + t * t)));
    VAVE_Point derivative(3);
    ASSERT_EQ(curve.EvalDeriv(t, 1, &derivative), firstHolding(t, 0.0) >= 0);
  }
  double constexpr kInfinity = std::numeric_limits<double>::infinity();
  // No arc holds such a value, and the index must still be a valid one.
  for (double const t : {std::numeric_limits<double>::quiet_NaN(), kInfinity, -kInfinity}) {
    EXPECT_EQ(curve.GetArcIndex(t), 0) << t;
  }

  // Arcs handed out and moved out of order, some far, leave a scan to do among the others.
  for (int i = 0; i < curve.NumArcs(); i += random.integer(1, 400)) {
    // The first GetArc on this curve; everything above ran before any arc was handed out.
    VAVE_PP_Arc& arc = *curve.GetArc(i);
    double const step = random.real() < 0.5 ? random.real(-2e-5, 2e-5) : random.real(-50, 50);
    arc.m_StartParam += step, arc.m_EndParam += step;
  }
  ArcScan const scan{curve};
  // A scan over thousands of arcs is slow, so it takes every seventh parameter. They come in
  // groups of six per joint, and a step of seven goes through all six kinds.
  for (std::size_t k = 0; k < parameters.size(); k += 7) {
    SCOPED_TRACE(parameters[k]);
    ASSERT_EQ(curve.GetArcIndex(parameters[k]), std::max(scan.first(parameters[k]), 0));
  }
}

TEST(Curve, FindsItsArcAmongThousandsAsAScanDoes) {
  Random random(16);
  for (std::vector<double> const& joints : longCurveJoints(random)) {
    // The length of the first arc tells the layouts apart in a failure message, such as 0.25 for
    // the equal lengths.
    SCOPED_TRACE(joints[1] - joints[0]);
    expectLongCurveAnswersAsAScan(random, joints);
  }
}

TEST(Curve, EvaluatesOnTheEarlierArcAndGivesZeroOutside) {
  VAVE_PP_Crv const curve = polyline({pt({1, 1}), pt({2, 1}), pt({2, 10})}, {0, 1, 4});
  VAVE_Point derivative(2);
  ASSERT_TRUE(curve.EvalDeriv(1, 1, &derivative));
  EXPECT_TRUE(isNear(derivative, pt({1, 0})));
  ASSERT_TRUE(curve.EvalDeriv(1 + 1e-9, 1, &derivative));
  // The derivative is by the arc's own parameter from 0 to 1: the second line rises by 9 over 3
  // units of t and gives 9, not 3. At 1 + 1e-9 the first arc no longer holds t exactly, so the
  // second one answers.
  EXPECT_TRUE(isNear(derivative, pt({0, 9})));

  // Within the tolerance before the start, the first line is simply extended.
  EXPECT_TRUE(isNear(curve.Eval(-5e-6), pt({1 - 5e-6, 1})));
  EXPECT_FALSE(curve.EvalDeriv(-5e-6, 1, &derivative));
  EXPECT_TRUE(isNear(curve.Eval(4.1), pt({0, 0})));

  int dim = 0;
  double* coords = nullptr;
  EXPECT_EQ(curve.Eval(2, &dim, &coords), 0);
  // The caller owns the array; takeArray frees it.
  EXPECT_EQ(takeArray(coords, dim), (std::vector<double>{2, 4}));
}

TEST(Curve, RepeatsWhenClosed) {
  VAVE_PP_Crv const curve =
      polyline({pt({1, 1}), pt({2, 1}), pt({2, 3}), pt({1, 1})}, {1, 2, 3, 5});
  // The period is 5 − 1 = 4, so −6.5 + 8, 5.5 − 4 and 4001.5 − 4000 all come to 1.5.
  for (double t : {-6.5, 5.5, 4001.5}) EXPECT_TRUE(isNear(curve.Eval(t), pt({1.5, 1})));
  VAVE_Point derivative(2);
  // 9 wraps to the end at 5 and not to the start at 1, so the last line answers; −3 wraps to 1 and
  // gives the first.
  ASSERT_TRUE(curve.EvalDeriv(9, 1, &derivative));
  EXPECT_TRUE(isNear(derivative, pt({-1, -2})));
  ASSERT_TRUE(curve.EvalDeriv(-3, 1, &derivative));
  EXPECT_TRUE(isNear(derivative, pt({1, 0})));

  // Along this curve x is at least 1, so the check tells a point of the curve from the zero point.
  EXPECT_GE(curve.Eval(1e17)[0], 1.0);
  using Limits = std::numeric_limits<double>;
  for (double t : {Limits::infinity(), -Limits::infinity(), Limits::quiet_NaN()}) {
    EXPECT_TRUE(isNear(curve.Eval(t), pt({0, 0})));
  }
  VAVE_PP_Crv collapsed(curve);
  // Maps every parameter to 1, leaving a period of zero by which nothing can be wrapped.
  collapsed.Reparameterize(0, 1);
  EXPECT_FALSE(collapsed.EvalDeriv(2, 1, &derivative));
}

TEST(Curve, ClassifiesItsEnds) {
  auto const withEndMoved = [](int dim, double dx) {
    auto pieces = roundedSquarePieces(dim);
    // Moves the end across the seam and also tilts the last tangent, so a curve that still counts
    // as closed gets a kink at index 3.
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
    // Over an explicit interval the ends have to meet more closely: the 2D curve with its gap of
    // 5e-4 is closed as a whole but not here.
    EXPECT_EQ(copy.IsClosed(low, high), c.closed && c.seamGap == 0);
    // A window of one full period may start anywhere; the next check shortens it by 0.5, which is
    // no longer a period.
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
  // At a joint the earlier arc answers, so this shows that its end was moved from (1, 0, 0) to the
  // start of the next arc.
  EXPECT_TRUE(isNear(curve.Eval(1), pt({1, 0.1, 0})));
  // The second arc ends at 3 and the third starts back at 2.9, and this gap stays.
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
    // The edits take t to −t and then to 2t + 1, so x is found at 1 − 2x and the end x = 3 becomes
    // the low end −5. ReverseU flips the sign of x, and the morph lifts z to 7.
    EXPECT_TRUE(isNear(edited.Eval(1 - 2 * x), pt({-x, x * x / 4, 7})));
  }
}

TEST(Curve, IntegratesAcrossJointsInEitherDirection) {
  VAVE_PP_Crv const curve = parabola({-1, 0.5, 1, 2, 3});
  auto const error = [&](double a, double b) {
    // The parameter is x, so the area is the integral of x²/4, which is (b³ − a³)/12.
    return std::abs(curve.GetUArea(a, b) - (b * b * b - a * a * a) / 12);
  };
  for (auto [a, b] : {std::pair{-0.7, 2.5}, {0.5, 2}, {1.8, 1.2}, {1, 1}}) {
    EXPECT_LT(error(a, b), 1e-12) << a << " to " << b;
  }
  // A backward range across joints still gives the signed area but also makes a report; 1.8 to 1.2
  // above stays inside one arc.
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
  // A range shorter than the tolerance shrinks to the joint itself: at 1 + 5e-6 the line has
  // already reached x = 3.00003, which the box leaves out.
  EXPECT_TRUE(isNear(boxOf(curve, 1, 1 + 5e-6), pt({3, 3, 5, 5})));
  EXPECT_TRUE(isNear(boxOf(curve, 2.5, 0.5), pt({0, 0, 0, 0})));
}

TEST(Curve, SkipsAMissingArc) {
  VAVE_PP_Crv curve =
      bezierCurve({{pt({0, 1}), pt({1, 1})}, {}, {pt({2, 3}), pt({3, 3})}}, {0, 1, 2, 3});
  curve.Reverse();
  EXPECT_TRUE(isNear(VAVE_PP_Crv(curve).Eval(-0.5), pt({0.5, 1})));
  EXPECT_TRUE(isNear(curve.Eval(-1.5), pt({0, 0})));
  // The reversed arcs run towards smaller x: 3·(−1) + 1·(−1) = −4, and the missing arc adds
  // nothing.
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
  // With nothing to snap, the call succeeds and accepts a null parameter pointer.
  EXPECT_TRUE(curve.SnapTo(point, nullptr, 0, false));
  EXPECT_FALSE(curve.IsClosed() || curve.IsRational() || curve.EvalDeriv(0, 1, &point));
  EXPECT_TRUE(curve.IsDegenerate());
  EXPECT_EQ(curve.Eval(0).m_Dim + curve.GetDim() + curve.GetArcIndex(0) + curve.GetMinDegree(), 0);
  EXPECT_EQ(curve.GetUArea(0, 1), 0.0);
  // There is no array to free here, unlike the zero boxes that a backward range gives on a curve
  // with arcs.
  EXPECT_EQ(curve.FindBound(0, 1), nullptr);
}

}  // namespace
