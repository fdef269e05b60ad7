/*
 * Makes named curves and nets that are hard on spline algorithms: arcs flattened by small weights,
 * zigzags with breaks of high multiplicity, a very short span and rows that wind about an axis.
 * hardCurves pairs knots with a control polygon, in the plane or in space, and hardNets builds
 * surfaces from the same semicircles, zigzags and inner breaks. The number of points must match
 * the knots, so it is either read from pointCount or written out to fit. Shapes made here come
 * from fixed formulas, and both lists end with the periodic shapes of the general samples.
 */
#include "support/hard_splines.h"

#include <cmath>
#include <string>

#include "support/surfaces.h"

using namespace norbel;

namespace {

// At 1/3 the cubic of semicircle is a true half circle; each smaller weight draws the curve closer
// to its chord and crowds the parametrization more.
constexpr double kInnerWeights[] = {1.0 / 3.0, 0.2, 0.1, 0.05};

template <int Dim>
Point<Dim> at(double x, double y, double z) {
  Point<Dim> p;
  p[0] = x;
  p[1] = y;
  // The plane drops z, so that one list of coordinates serves both dimensions.
  if constexpr (Dim == 3) p[2] = z;
  return p;
}

template <int Dim>
WeightPoint<Dim> weighted(double x, double y, double z, double w) {
  return {at<Dim>(x, y, z), w, true};
}

/// Inner breaks of two multiplicities between clamped ends, over [0, 1.4].
Gk_Partition innerBreaks(int degree, int first, int second) {
  // These knots serve degree + 1 + first + second points: degree 3 with multiplicities 1 and 3
  // takes 8. A break of multiplicity `degree` leaves the curve continuous there but lets it turn a
  // corner.
  return knotsOf(degree, {{0, degree}, {0.37, first}, {0.81, second}, {1.4, degree}});
}

/// Points that zigzag far to both sides of the curve that they make, with uneven weights.
template <int Dim>
Polygon<WeightPoint<Dim>> zigzag(int count, bool rational) {
  Polygon<WeightPoint<Dim>> points;
  for (int i = 0; i < count; ++i) {
    double const side = i % 2 == 0 ? -1.0 : 1.0;
    double const w = rational ? 0.3 + 1.7 * std::abs(std::sin(1.3 * i + 0.4)) : 1.0;
    points.add(weighted<Dim>(i, side * 1.5, 0.5 * std::sin(i), w));
  }
  return points;
}

/// A semicircle of radius 7.5 about (25, 75) as one rational cubic, flattened for weights below
/// 1/3.
template <int Dim>
Polygon<WeightPoint<Dim>> semicircle(double inner, double z) {
  // The middle of the curve lies at x = (50 + 60·inner) / (2 + 6·inner): 17.5 for 1/3, a full
  // radius from the chord at 25, but about 23.04 for 0.05, less than 2 from it.
  Polygon<WeightPoint<Dim>> points;
  points.add(weighted<Dim>(25, 67.5, z, 1.0));
  points.add(weighted<Dim>(10, 67.5, z, inner));
  points.add(weighted<Dim>(10, 82.5, z, inner));
  points.add(weighted<Dim>(25, 82.5, z, 1.0));
  return points;
}

/// A conic of two quadratic arcs, with the inner weight at the middle of each.
template <int Dim>
Polygon<WeightPoint<Dim>> twoArcs(double inner) {
  Polygon<WeightPoint<Dim>> points;
  points.add(weighted<Dim>(4, 0, 0, 1.0));
  points.add(weighted<Dim>(4, 4, 1, inner));
  points.add(weighted<Dim>(0, 4, 2, 1.0));
  points.add(weighted<Dim>(-4, 4, 1, inner));
  points.add(weighted<Dim>(-4, 0, 0, 1.0));
  return points;
}

/// A skew frame in either dimension.
template <int Dim>
Morph<Dim> skew() {
  if constexpr (Dim == 3) {
    return skewMorph(1.7);
  } else {
    Affine<2> rotation;
    rotation.SetColumn(0, at<2>(std::cos(0.7), std::sin(0.7), 0));
    rotation.SetColumn(1, at<2>(-std::sin(0.7), std::cos(0.7), 0));
    return {rotation, at<2>(1.5, -2, 0), 1.7};
  }
}

template <int Dim>
BSplineDef<Weighted<Dim>> skewed(BSplineDef<Weighted<Dim>> curve) {
  curve.Transform(skew<Dim>(), false);
  return curve;
}

}  // namespace

template <int Dim>
std::vector<SampleSpline<Weighted<Dim>>> hardCurves() {
  using Spline = BSplineDef<Weighted<Dim>>;
  std::vector<SampleSpline<Weighted<Dim>>> curves;
  for (double const inner : kInnerWeights) {
    std::string const weight = " of inner weight " + std::to_string(inner);
    curves.push_back({"semicircle" + weight,
                      Spline(knotsOf(3, {{0, 3}, {0.5, 3}}), semicircle<Dim>(inner, 30), false)});
    curves.push_back(
        {"two conic arcs" + weight,
         skewed<Dim>(Spline(knotsOf(2, {{0, 2}, {1, 2}, {2.5, 2}}), twoArcs<Dim>(inner), false))});
  }
  for (int p = 1; p <= 12; ++p) {
    // Between them the two breaks take every multiplicity up to the degree.
    for (int m = 1; m <= p; m += std::max(1, p / 3)) {
      // The multiplicities add up to p + 1, so each stays between 1 and p, and the curve has 2p +
      // 2 points. For p = 12, m steps by 4 and gives the pairs 1 and 12, 5 and 8, 9 and 4.
      Gk_Partition const knots = innerBreaks(p, m, p + 1 - m);
      bool const rational = (p + m) % 2 == 0;
      std::string const name = "zigzag of degree " + std::to_string(p) + ", inner multiplicities " +
                               std::to_string(m) + " and " + std::to_string(p + 1 - m);
      Spline curve(knots, zigzag<Dim>(knots.pointCount(), rational), false);
      curves.push_back({name, m % 2 == 0 ? skewed<Dim>(curve) : curve});
    }
  }
  // A span a micron long among long ones is steep: a parameter step far below the parameter
  // tolerance still moves its point by more than the position tolerance. The nearest control point
  // of some of its points belongs to other spans, so that the first try goes astray.
  {
    // At degree 1 each break falls on one control point, so the span from 1.0483737 to 1.0483750
    // joins the third point to the fourth. In space that is 17.4 units over 1.33e-6 of parameter:
    // a step of 1e-10 moves the point by about 1.3e-3. Rounding these breaks could change the
    // span's length or close it.
    Polygon<WeightPoint<Dim>> points;
    points.add(weighted<Dim>(3.2682135139803901, 7.893505410407907, 10.845885080553176, 1.0));
    points.add(weighted<Dim>(-13.145289106595314, 2.9055003150531533, 1.35277606440658, 1.0));
    points.add(weighted<Dim>(-14.21511688971489, -3.5046541614892304, 3.4765528546801834, 1.0));
    points.add(weighted<Dim>(0.51281801445654329, 3.9280645867047252, 9.0765787731481495, 1.0));
    points.add(weighted<Dim>(-8.1004097523922276, -0.10206877663457625, 4.3984330069861155, 1.0));
    points.add(weighted<Dim>(-10.505751277766734, 2.9976601190480325, -0.57344006970802042, 1.0));
    curves.push_back(
        {"polyline with a span a micron long", Spline(knotsOf(1, {{0, 1},
                                                                  {0.52402329773929246, 1},
                                                                  {1.0483736743158845, 1},
                                                                  {1.0483750049665681, 1},
                                                                  {2.1634393493719712, 1},
                                                                  {3.3531804717480802, 1}}),
                                                      points, false)});
  }
  for (auto& sample : sampleSplines<Weighted<Dim>>()) {
    // The curves above are open, so a seam to wrap across comes only with these.
    if (sample.curve.isPeriodic()) curves.push_back(std::move(sample));
  }
  return curves;
}

// The template's body is in this source file, so a dimension used elsewhere needs its
// instantiation here.
template std::vector<SampleSpline<Weighted2D>> hardCurves<2>();
template std::vector<SampleSpline<Weighted3D>> hardCurves<3>();

// Two semicircles at heights 30 and 33, joined by straight lines: u runs along the height and v
// round the arc. The domain of u starts at 0.000998 and ends at 0.999, so u is not itself the
// fraction of the height.
KVORBSplineNetDef3D halfCylinder(double inner) {
  KVORPolynetWeightPoint3D net(2, 4, KVORWeightPoint3D());
  for (int i = 0; i < 2; ++i) {
    Polygon<WeightPoint<3>> const row = semicircle<3>(inner, 30 + 3 * i);
    for (int j = 0; j < 4; ++j) net[i][j] = row[j];
  }
  return {knotsOf(1, {{0.000998, 1}, {0.999, 1}}), knotsOf(3, {{0, 3}, {0.5, 3}}), net, false,
          false};
}

namespace {

/// A net whose row i is the curve's points lifted to height `lift`·i and turned a little.
KVORBSplineNetDef3D swept(BSplineDef<Weighted3D> const& profile, Gk_Partition const& across,
                          double lift, double turn) {
  int const rows = across.pointCount();
  int const columns = profile.controlPoints().size();
  KVORPolynetWeightPoint3D net(rows, columns, KVORWeightPoint3D());
  for (int i = 0; i < rows; ++i) {
    double const c = std::cos(turn * i);
    double const s = std::sin(turn * i);
    for (int j = 0; j < columns; ++j) {
      KVORWeightPoint3D const& q = profile.controlPoint(j);
      KVORPoint3D const p = q.GetCoords();
      // The turn is about the y axis and the lift along z, applied after the turn, so that the
      // lift keeps its direction from row to row.
      KVORPoint3D const moved(c * p[0] - s * p[2], p[1], s * p[0] + c * p[2] + lift * i);
      // The row factor runs 1, 1.1, 1.2 and starts again, which makes the net rational across the
      // rows even when the profile's weights are all 1.
      net[i][j] = {moved, q.GetWeight() * (1.0 + 0.1 * (i % 3)), true};
    }
  }
  return {across, profile.knots(), net, false, false};
}

/// A bottle's side: a profile of `degree` from `count` points, with crowded inner breaks.
KVORBSplineNetDef3D bottle(int degree, std::initializer_list<Gk_BreakPt> breaks) {
  Gk_Partition const knots = knotsOf(degree, breaks);
  Polygon<WeightPoint<3>> points;
  for (int i = 0, count = knots.pointCount(); i < count; ++i) {
    double const radius = 30 + 8 * std::sin(0.45 * i) + 3 * (i % 2);
    points.add({KVORPoint3D(radius, 4.0 * i, 0), 1.0, true});
  }
  KVORPolynetWeightPoint3D net(points.size(), 2, KVORWeightPoint3D());
  for (int i = 0; i < points.size(); ++i) {
    KVORPoint3D const p = points[i].GetCoords();
    net[i][0] = {p, 1.0, true};
    // The second column is the first turned by about 23 degrees round the y axis, its radius kept
    // to within 0.1%, as 0.92² + 0.39² is 0.9985. Being linear in v, the side is a flat-ruled
    // strip between the two.
    net[i][1] = {KVORPoint3D(p[0] * 0.92, p[1], p[0] * 0.39), 1.0, true};
  }
  return {knots, knotsOf(1, {{0, 1}, {1, 1}}), net, false, false};
}

/// Points of a bump 0.74 across, with weights from 0.3 to 2.
KVORBSplineNetDef3D bump(Gk_Partition const& u, Gk_Partition const& v) {
  int const rows = u.pointCount();
  int const columns = v.pointCount();
  KVORPolynetWeightPoint3D net(rows, columns, KVORWeightPoint3D());
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      double const s = double(i) / (rows - 1);
      double const t = double(j) / (columns - 1);
      KVORPoint3D const p(0.74 * s, 0.6 * t + 0.05 * std::sin(9 * s),
                          0.3 * std::sin(3 * s) * std::cos(11 * t) + 0.1 * (i % 2));
      net[i][j] = {p, 0.3 + 1.7 * std::abs(std::sin(1.1 * i + 2.3 * j)), true};
    }
  }
  return {u, v, net, false, false};
}

}  // namespace

std::vector<SampleNet> hardNets() {
  std::vector<SampleNet> nets;
  for (double const inner : kInnerWeights) {
    nets.push_back({"half cylinder of inner weight " + std::to_string(inner), halfCylinder(inner)});
  }
  // The inner multiplicity is one below the degree, which leaves only the first derivative
  // continuous at those breaks. The knots serve 42 points here and 24 for the neck.
  nets.push_back({"bottle of degree 11", bottle(11, {{0, 11},
                                                     {Gk_Def::KVORPI / 4, 10},
                                                     {Gk_Def::KVORPI / 2, 10},
                                                     {3 * Gk_Def::KVORPI / 4, 10},
                                                     {Gk_Def::KVORPI, 11}})});
  nets.push_back({"neck of degree 12", bottle(12, {{0, 12}, {0.6, 11}, {1.3, 12}})});
  nets.push_back({"rational Bezier of degrees 5 and 7",
                  bump(knotsOf(5, {{0, 5}, {1, 5}}), knotsOf(7, {{0, 7}, {1, 7}}))});
  {
    Gk_Partition v(4, Gk_Def::FuzzKnot);
    v.append(0, 4);
    // Of the 73 points, 5 come from the clamped ends and 68 from 34 double breaks, which cut v
    // into 35 equal spans.
    for (int k = 1; k < 35; ++k) v.append(k / 35.0, 2);
    v.append(1, 4);
    nets.push_back({"rational, one span in u of degree 6, 73 points in v",
                    bump(knotsOf(6, {{0, 6}, {1, 6}}), v)});
  }
  for (int p = 1; p <= 12; p += 3) {
    int const m = 1 + (p * 7) % p;
    Gk_Partition const knots = innerBreaks(p, p, m);
    BSplineDef<Weighted3D> const profile(knots, zigzag<3>(knots.pointCount(), p % 2 == 1), false);
    // A high degree one way meets a low one the other way: 12 by 1, 9 by 4, 6 by 7 and 3 by 10.
    int const q = 13 - p;
    // For q = 12 this gives 31 rows, so that with a turn of 0.4 a row the last is turned by 12
    // radians, nearly twice round, and lifted by 75.
    Gk_Partition const across = innerBreaks(q, std::max(1, q / 2), q);
    KVORBSplineNetDef3D net = swept(profile, across, 2.5, 0.4);
    if (p % 2 == 0) net.morph(skewMorph(1.3), false);
    nets.push_back(
        {"swept zigzag of degrees " + std::to_string(q) + " and " + std::to_string(p), net});
  }
  for (auto& sample : sampleNets()) {
    if (sample.surface.isUPeriodic() || sample.surface.isVPeriodic()) nets.push_back(sample);
  }
  return nets;
}
