/*
 * Builds test arcs and curves from Bézier control points and evaluates those points independently
 * of the arcs. Single pieces become arcs first, and lists of pieces are then joined into curves
 * over a list of joints, which is one longer than the list of pieces.
 */
#include "arcs.h"

VAVE_Point pt(std::initializer_list<double> coords) {
  return {static_cast<int>(coords.size()), coords.begin()};
}

testing::AssertionResult isNear(VAVE_Point const& actual, VAVE_Point const& expected, double tol) {
  // The dimensions are compared before the points are subtracted. A NaN distance fails the
  // comparison and so counts as not near.
  if (actual.m_Dim == expected.m_Dim && (actual - expected).Length() <= tol) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << actual << " is not within " << tol << " of " << expected;
}

std::ostream& operator<<(std::ostream& out, VAVE_Point const& point) {
  out << "(";
  for (int d = 0; d < point.m_Dim; ++d) out << (d > 0 ? ", " : "") << point[d];
  return out << ")";
}

// Takes the points by value because it overwrites them; there must be at least one. For (0, 0),
// (1, 2), (2, 0) at 0.5 the first round leaves (0.5, 1), (1.5, 1) and the second (1, 1).
VAVE_Point deCasteljau(ControlPoints points, double s) {
  for (; points.size() > 1; points.pop_back()) {
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      points[i] = (1.0 - s) * points[i] + s * points[i + 1];
    }
  }
  return points[0];
}

// The derivative is by s over [0, 1], whatever interval an arc has. A single point gives an empty
// list, which cannot be evaluated.
ControlPoints hodograph(ControlPoints const& points) {
  ControlPoints result;
  for (std::size_t i = 1; i < points.size(); ++i) {
    result.push_back((points.size() - 1.0) * (points[i] - points[i - 1]));
  }
  return result;
}

ControlPoints randomControlPoints(Random& random, int degree, int dim) {
  ControlPoints points(degree + 1, VAVE_Point(dim));
  for (VAVE_Point& point : points) {
    for (int d = 0; d < dim; ++d) point[d] = random.real(-1.0, 1.0);
  }
  return points;
}

ControlPoints controlPointsOf(VAVE_Bez_CntrPts const& bezier) {
  ControlPoints points;
  for (int i = 0; i <= bezier.m_Degree; ++i) points.push_back(bezier.GetIthCtrlPt(i));
  return points;
}

VAVE_PP_Arc bezierArc(ControlPoints const& points, double start, double end, bool rational) {
  // The first point sets the dimension for all, so the list must not be empty.
  VAVE_Bez_CntrPts bezier(static_cast<int>(points.size()) - 1, points[0].m_Dim, nullptr);
  for (int i = 0; i <= bezier.m_Degree; ++i) bezier.SetIthCtrlPt(points[i], i);
  return {start, end, rational, bezier};
}

VAVE_PP_Crv bezierCurve(std::vector<ControlPoints> const& pieces, std::vector<double> const& joints,
                        bool rational) {
  std::vector<VAVE_PP_Arc*> arcs(pieces.size(), nullptr);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // An empty piece leaves a null arc in its place, so later pieces keep their own joints.
    if (pieces[i].empty()) continue;
    arcs[i] = new VAVE_PP_Arc(bezierArc(pieces[i], joints[i], joints[i + 1], rational));
  }
  return {static_cast<int>(arcs.size()), arcs.data(), 3};
}

VAVE_PP_Crv polyline(ControlPoints const& corners, std::vector<double> const& joints) {
  std::vector<ControlPoints> pieces;
  for (std::size_t i = 1; i < corners.size(); ++i) pieces.push_back({corners[i - 1], corners[i]});
  return bezierCurve(pieces, joints);
}

VAVE_PP_Crv parabola(std::vector<double> const& joints) {
  // With both arguments equal to t this is the point (t, t²/4, 0), and with a and b it is the
  // middle control point. Joints 0 and 2 give (0, 0), (1, 0), (2, 1), and further joints split the
  // same parabola.
  auto const blossom = [](double a, double b) { return pt({(a + b) / 2, a * b / 4, 0}); };
  std::vector<ControlPoints> pieces;
  for (std::size_t i = 1; i < joints.size(); ++i) {
    double const a = joints[i - 1], b = joints[i];
    pieces.push_back({blossom(a, a), blossom(a, b), blossom(b, b)});
  }
  return bezierCurve(pieces, joints);
}

std::vector<ControlPoints> roundedSquarePieces(int dim) {
  // Takes the first `dim` numbers of (x, y, 0, 1), so `dim` may be at most 4, where the weight 1
  // joins in.
  auto const p = [dim](double x, double y) { return VAVE_Point(dim, pt({x, y, 0, 1}).m_pCoords); };
  return {{p(1, 0), p(1, 1), p(0, 1)},
          {p(0, 1), p(-1, 1), p(-1, 0)},
          {p(-1, 0), p(-1, -1), p(0, -1)},
          {p(0, -1), p(1, -1), p(1, 0)}};
}

VAVE_PP_Crv roundedSquare(std::vector<ControlPoints> const& pieces, bool rational) {
  // The uneven joints make the pieces last 1, 2, 1 and 2, and they allow for four pieces.
  return bezierCurve(pieces, {0, 1, 3, 4, 6}, rational);
}

double gapAfter(VAVE_PP_Crv const& curve, int i) {
  VAVE_PP_Arc const& before = *curve.GetArc(i);
  // The index wraps round, so after the last arc the gap is measured to the start of the first.
  VAVE_PP_Arc const& after = *curve.GetArc((i + 1) % curve.NumArcs());
  return (after.Eval(after.GetStartParam()) - before.Eval(before.GetEndParam())).Length();
}
