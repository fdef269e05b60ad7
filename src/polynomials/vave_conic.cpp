#include <norbel/polynomials/vave_conic.h>
#include <norbel/polynomials/vave_util_module.h>

#include <cmath>
#include <optional>

namespace {

struct Line {
  VAVE_Point root;
  VAVE_Point direction;
};

/// Where two lines cross, in units of their directions.
struct Crossing {
  double onFirst = 0.0;
  double onSecond = 0.0;
};

struct MiddlePoint {
  VAVE_Point point;
  double weight;
};

std::optional<Crossing> crossingAtScale(Line const& a, double aLength, Line const& b,
                                        double bLength) {
  double s = 0.0;
  double t = 0.0;
  bool const found = aLength > 0.0 && bLength > 0.0 &&
                     Intersect3DLines(a.root, a.direction / aLength, b.root, b.direction / bLength,
                                      &s, &t, nullptr);
  if (!found) return std::nullopt;
  return Crossing{s / aLength, t / bLength};
}

// The thresholds of `Intersect3DLines` are absolute. Short directions look parallel to it unless
// they are normalised, and long ones at a shallow angle do once they are.
std::optional<Crossing> crossing(Line const& a, Line const& b) {
  if (auto const found = crossingAtScale(a, 1.0, b, 1.0)) return found;
  return crossingAtScale(a, a.direction.Length(), b, b.direction.Length());
}

/// The parameter u of the arc's point that the middle control point sees at this fraction of the
/// chord: fraction : (1 − fraction) = u² : (1 − u)².
std::optional<double> parameterOver(double fraction) {
  if (!(fraction > 0.0 && 1.0 - fraction > Gk_Def::FuzzReal)) return std::nullopt;
  double const ratio = std::sqrt(fraction / (1.0 - fraction));
  return ratio / (ratio + 1.0);
}

/// The weight at p1 that brings the point at u onto the shoulder.
double weightThrough(VAVE_Point const& p0, VAVE_Point const& p1, VAVE_Point const& p2,
                     VAVE_Point const& shoulder, double u) {
  VAVE_Point const toMiddle = p1 - shoulder;
  double const v = 1.0 - u;
  return (v * v * ((shoulder - p0) * toMiddle) + u * u * ((shoulder - p2) * toMiddle)) /
         (2.0 * u * v * (toMiddle * toMiddle));
}

/// For parallel tangents: the control point at infinity, as a vector.
std::optional<MiddlePoint> middleAtInfinity(Line const& chord, VAVE_Point const& tangent,
                                            VAVE_Point const& shoulder) {
  auto const foot = crossing({shoulder, tangent}, chord);
  auto const u = foot ? parameterOver(foot->onSecond) : std::nullopt;
  if (!u) return std::nullopt;
  double const basis = 2.0 * *u * (1.0 - *u);
  return MiddlePoint{tangent * (-foot->onFirst * (1.0 - basis) / basis), 0.0};
}

// Piegl and Tiller, A7.3.
std::optional<MiddlePoint> middlePoint(Line const& start, Line const& end,
                                       VAVE_Point const& shoulder) {
  Line const chord{start.root, end.root - start.root};
  if (auto const apex = crossing(start, end)) {
    VAVE_Point const p1 = start.root + apex->onFirst * start.direction;
    if (auto const foot = crossing({p1, shoulder - p1}, chord)) {
      auto const u = parameterOver(foot->onSecond);
      if (!u) return std::nullopt;
      return MiddlePoint{p1, weightThrough(start.root, p1, end.root, shoulder, *u)};
    }
  }
  return middleAtInfinity(chord, start.direction, shoulder);
}

KVORWeightPoint3D weighted(VAVE_Point const& point, double weight) {
  return {{point[0], point[1], point[2]}, weight, true};
}

KVORBSCurve3DHandle bezierCurve(KVORPolygonWeight3D const& points) {
  int const degree = points.size() - 1;
  Gk_BreakPt const ends[] = {{0.0, degree}, {1.0, degree}};
  KVORBSplineDef3D const spline({degree, ends, Gk_Def::FuzzKnot}, points, false);
  return new KVORBSCurve3D(KVORBSCurveDef3D(spline));
}

}  // namespace

bool Make_One_Arc(VAVE_Point const& p0, VAVE_Point const& t0, VAVE_Point const& p2,
                  VAVE_Point const& t2, VAVE_Point const& shoulder, VAVE_Point* p1, double* w1) {
  auto const middle = middlePoint({p0, t0}, {p2, t2}, shoulder);
  if (!middle || !std::isfinite(middle->weight + middle->point.Length())) return false;
  *p1 = middle->point;
  *w1 = middle->weight;
  return true;
}

KVORBSCurve3DHandle Bola_2_Spline(VAVE_Point const& p0, VAVE_Point const& t0, VAVE_Point const& p2,
                                  VAVE_Point const& t2, VAVE_Point const& shoulder) {
  VAVE_Point p1;
  double w1 = 0.0;
  if (Make_One_Arc(p0, t0, p2, t2, shoulder, &p1, &w1) && std::abs(w1) > VAVE_Shared::GetZero()) {
    return bezierCurve({weighted(p0, 1.0), weighted(p1, w1), weighted(p2, 1.0)});
  }
  return bezierCurve({weighted(p0, 1.0), weighted(p2, 1.0)});
}

KVORBSCurve3DHandle Bola_2_Spline(KVORPoint3D const& p0, KVORPoint3D const& t0,
                                  KVORPoint3D const& p2, KVORPoint3D const& t2,
                                  KVORPoint3D const& shoulder) {
  return Bola_2_Spline(VAVE_Point(p0), VAVE_Point(t0), VAVE_Point(p2), VAVE_Point(t2),
                       VAVE_Point(shoulder));
}
