#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVORLine.h>
#include <norbel/surfaces/gk_bssurface.h>
#include <norbel/surfaces/gk_cone.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "manifold/conversion.h"
#include "manifold/curved_samples.h"
#include "manifold/faces.h"
#include "manifold/model_faces.h"
#include "support/random.h"
#include "support/reports.h"

// A rebuilt parameter curve is as small as its tolerance allows: it breaks where the net of the
// surface bends its parameters, and is refined only where it misses. A success bounds the miss
// everywhere along it, and a face that cannot be met is refused with a report.
namespace faces {
namespace {

/// A band of a cylinder of radius `radius`, between two full circles.
Gk_RegionHandle cylinderBand(double radius) {
  Gk_BaseSurface3Handle const cylinder = new Gk_Cone3(skew::ellipse(radius, radius), 1, 0, 1);
  double const height = 0.3 * radius;
  return faceOn(cylinder, {{line({height, 0}, {height, kTurn})}, {line({0, kTurn}, {0, 0})}});
}

int largestOf(std::vector<int> const& counts) {
  return counts.empty() ? 0 : *std::ranges::max_element(counts);
}

/// Whether the face converts at `tolerance` within it everywhere along its edges, or is refused
/// with a report; `mustConvert` says that refusing it is a fault.
testing::AssertionResult meetsOrRefuses(Gk_Region const* face, double tolerance, bool mustConvert,
                                        bool pcurvesValid = false) {
  Conversion const conversion(face, pcurvesValid, tolerance);
  if (!conversion.result) {
    testing::AssertionResult const said = reportedThat("");
    if (!said) return testing::AssertionFailure() << "refused without a report";
    if (mustConvert) return testing::AssertionFailure() << "refused: " << said.message();
    return testing::AssertionSuccess() << "refused";
  }
  double const error = densestError(*conversion.region);
  if (!(error <= tolerance)) {
    return testing::AssertionFailure() << "converted, but a curve is " << error << " off";
  }
  return testing::AssertionSuccess() << "within " << error;
}

/// A cubic B-spline edge over `domain` through `corners` as control points, on uniform knots.
KVORCurve3DHandle splineEdge(std::vector<KVORPoint3D> const& points,
                             std::vector<double> const& breaks) {
  std::vector<Gk_BreakPt> knots;
  for (std::size_t i = 0; i < breaks.size(); ++i) {
    knots.emplace_back(breaks[i], i == 0 || i + 1 == breaks.size() ? 3 : 1);
  }
  KVORPolygonWeight3D controls;
  for (KVORPoint3D const& p : points) controls.add({p, 1, true});
  return KVORCurve3D::Create(
      new KVORBSCurve3D(KVORBSplineDef3D({3, knots, Gk_Def::FuzzKnot}, controls, false)), nullptr);
}

/// The control points that put a cubic on `breaks` along the line from `from` to `to` at the
/// speed of its parameter: the Greville abscissae of the knots.
std::vector<KVORPoint3D> alongLine(KVORPoint3D const& from, KVORPoint3D const& to,
                                   std::vector<double> const& breaks) {
  std::vector<double> knots{breaks.front(), breaks.front()};
  knots.insert(knots.end(), breaks.begin(), breaks.end());
  knots.insert(knots.end(), {breaks.back(), breaks.back()});
  std::vector<KVORPoint3D> points;
  double const length = breaks.back() - breaks.front();
  for (std::size_t i = 0; i + 3 < knots.size() + 1 && i + 2 < knots.size(); ++i) {
    double const g = (knots[i] + knots[i + 1] + knots[i + 2]) / 3.0;
    points.push_back(from + (to - from) * ((g - breaks.front()) / length));
  }
  return points;
}

/// A square of the plane whose first side is the spline `side` from the corner (0, 0) to (1, 0).
Gk_RegionHandle squareWithSide(Gk_BaseSurface3Handle const& base, KVORCurve3DHandle const& side,
                               Gk_Domain const& domain) {
  Gk_Surface3Handle const plane = Gk_Surface3::Create(base, true, {});
  std::vector<Gk_JordonHandle> arcs{new Gk_Jordon(side, domain, plane, {}, nullptr)};
  Outline const rest = {line({1, 0}, {1, 1}), line({1, 1}, {0, 1}), line({0, 1}, {0, 0})};
  for (Path const& path : rest) arcs.push_back(arcAlong(plane, path));
  return faceOf(plane, {arcs});
}

TEST(CompactCurves, AFullCircleRoundACylinderTakesAFewPointsForEachQuarterTurn) {
  struct Case {
    double radius;
    int mostPoints;
  };
  for (Case const& c : {Case{2, 80}, Case{10, 110}, Case{100, 180}, Case{1000, 300}}) {
    SCOPED_TRACE(c.radius);
    Conversion const conversion(cylinderBand(c.radius), false, 1e-6);
    ASSERT_TRUE(conversion.result);
    EXPECT_LE(densestError(*conversion.region), 1e-6);
    EXPECT_LE(largestOf(controlPointCounts(*conversion.region)), c.mostPoints);
  }
}

// A defect much narrower than the steps between the first samples sits in a span of the edge of
// its own, and each span is checked: the case of the issue, then bumps of other places, widths and
// heights.
TEST(CompactCurves, ANarrowDefectOfAnEdgeIsFoundAndNeverPassed) {
  Gk_BaseSurface3Handle const base = flat();
  KVORPoint3D const from = base->eval({0, 0}), to = base->eval({1, 0});
  KVORPoint3D const normal =
      KVORPoint3D::VectorProduct(base->eval({1, 0}) - from, base->eval({0, 1}) - from).Normalize();
  struct Bump {
    double at, width, height;
  };
  std::vector<Bump> bumps{{0.37, 1e-3, 1.5e-4}};
  Random random(24);
  for (int i = 0; i < 12; ++i) {
    bumps.push_back({random.real(0.05, 0.95), std::pow(10.0, random.real(-3.3, -2)),
                     std::pow(10.0, random.real(-4.5, -3))});
  }
  for (Bump const& bump : bumps) {
    SCOPED_TRACE(testing::Message() << bump.at << ", " << bump.width << " wide");
    double const w = bump.width;
    std::vector<double> const breaks{0,       bump.at - w,     bump.at - w / 2, bump.at - w / 4,
                                     bump.at, bump.at + w / 4, bump.at + w / 2, bump.at + w,
                                     1};
    std::vector<KVORPoint3D> points = alongLine(from, to, breaks);
    // Straight, it converts; lifted, it is refused at 1e-6, and met where the tolerance allows.
    EXPECT_TRUE(
        meetsOrRefuses(squareWithSide(base, splineEdge(points, breaks), {0, 1}), 1e-6, true));
    for (int i = 4; i <= 6; ++i) points[i] = points[i] + normal * bump.height;
    Gk_RegionHandle const bumped = squareWithSide(base, splineEdge(points, breaks), {0, 1});
    Conversion const conversion(bumped, false, 1e-6);
    EXPECT_FALSE(conversion.result);
    EXPECT_TRUE(reported({"gk_splineprocessor:304"}));
    EXPECT_TRUE(meetsOrRefuses(bumped, 10 * bump.height, true));
  }
}

// A straight edge of 512 spans along a cylinder, one of whose control points leaves it.
TEST(CompactCurves, OneMovedControlPointOfALongEdgeIsFound) {
  Gk_BaseSurface3Handle const cylinder = faces::cylinder();
  std::vector<double> breaks(513);
  for (int i = 0; i <= 512; ++i) breaks[i] = i / 512.0;
  double const angle = 0.3;
  KVORPoint3D const from = cylinder->eval({0, angle}), to = cylinder->eval({1, angle});
  std::vector<KVORPoint3D> points = alongLine(from, to, breaks);
  auto const faceWith = [&](std::vector<KVORPoint3D> const& controls) {
    Gk_Surface3Handle const surface = Gk_Surface3::Create(cylinder->clone(), true, {});
    std::vector<Gk_JordonHandle> arcs{
        new Gk_Jordon(splineEdge(controls, breaks), {0, 1}, surface, {}, nullptr)};
    Outline const rest = {line({1, angle}, {1, angle + 1}), line({1, angle + 1}, {0, angle + 1}),
                          line({0, angle + 1}, {0, angle})};
    for (Path const& path : rest) arcs.push_back(arcAlong(surface, path));
    return faceOf(surface, {arcs});
  };
  EXPECT_TRUE(meetsOrRefuses(faceWith(points), 1e-6, true));
  KVORPoint3D const outwards =
      (cylinder->eval({0.5, angle}) - cylinder->eval({0.5, angle + kPi})).Normalize();
  Random random(512);
  for (int const moved : {300, random.integer(0, 514), random.integer(0, 514), 2, 512}) {
    SCOPED_TRACE(moved);
    std::vector<KVORPoint3D> off = points;
    off[moved] = off[moved] + outwards * 1e-4;
    Conversion const conversion(faceWith(off), false, 1e-6);
    EXPECT_FALSE(conversion.result);
    EXPECT_TRUE(reported({"gk_splineprocessor:304"}));
  }
}

/// A flat bicubic net of 512 even spans in u and one in v, over the unit square, which a bump of
/// `height` lifts in the four spans about u = 301 / 512.
Gk_BaseSurface3Handle flatStrip(double height) {
  constexpr int kSpans = 512;
  constexpr int kBumped = 303;
  KVORPolynetWeightPoint3D points(kSpans + 3, 4, KVORWeightPoint3D());
  for (int i = 0; i < kSpans + 3; ++i) {
    // The Greville abscissa of the point, so that the net runs at the speed of its parameter.
    auto const knot = [](int k) { return std::clamp(k - 3.0, 0.0, double(kSpans)) / kSpans; };
    double const g = (knot(i + 1) + knot(i + 2) + knot(i + 3)) / 3.0;
    for (int j = 0; j < 4; ++j) {
      double const lift = i == kBumped && (j == 1 || j == 2) ? height : 0.0;
      points[i][j] = {skew::at(g, j / 3.0, lift), 1, true};
    }
  }
  std::vector<Gk_BreakPt> u;
  for (int i = 0; i <= kSpans; ++i)
    u.emplace_back(double(i) / kSpans, i == 0 || i == kSpans ? 3 : 1);
  Gk_BreakPt const v[] = {{0, 3}, {1, 3}};
  return new Gk_BSSurface3(KVORBSplineNetDef3D({3, u, Gk_Def::FuzzKnot}, {3, v, Gk_Def::FuzzKnot},
                                               points, false, false));
}

// A bump of the net in a few of its spans lies under one side of the face, whose edge is straight:
// a line, a spline on the net's own knots, or one on them but for those about the bump. Each span
// of the net that a step crosses is checked, by checks of its own or, where the edge's knots sit on
// the net's lines, by those of the edge's spans.
TEST(CompactCurves, ABumpOfTheNetInASpanUnderAStraightEdgeIsFound) {
  std::vector<double> all, gapped;
  for (int i = 0; i <= 512; ++i) {
    all.push_back(i / 512.0);
    if (i < 290 || i > 330) gapped.push_back(i / 512.0);
  }
  for (double const height : {0.0, 2e-4}) {
    Gk_BaseSurface3Handle const strip = flatStrip(height);
    KVORPoint3D const from = strip->eval({0, 0.5}), to = strip->eval({1, 0.5});
    KVORPoint3D const unlifted = skew::at(1, 0.5, 0);
    std::vector<std::pair<char const*, KVORCurve3DHandle>> const edges{
        {"line", KVORCurve3D::Create(new KVORLine3D(from, unlifted - from), nullptr)},
        {"spline on the net's knots", splineEdge(alongLine(from, to, all), all)},
        {"spline without the knots about the bump",
         splineEdge(alongLine(from, to, gapped), gapped)}};
    for (auto const& [name, edge] : edges) {
      SCOPED_TRACE(testing::Message() << name << ", bump " << height);
      Gk_Surface3Handle const surface = Gk_Surface3::Create(strip->clone(), true, {});
      std::vector<Gk_JordonHandle> arcs{new Gk_Jordon(edge, {0, 1}, surface, {}, nullptr)};
      Outline const rest = {line({1, 0.5}, {1, 1}), line({1, 1}, {0, 1}), line({0, 1}, {0, 0.5})};
      for (Path const& path : rest) arcs.push_back(arcAlong(surface, path));
      Gk_RegionHandle const face = faceOf(surface, {arcs});
      if (height == 0.0) {
        EXPECT_TRUE(meetsOrRefuses(face, 1e-6, true));
      } else {
        Conversion const conversion(face, false, 1e-6);
        EXPECT_FALSE(conversion.result);
        EXPECT_TRUE(reported({"gk_splineprocessor:304"}));
      }
    }
  }
}

/// A tube of radius 2 about the z axis of the skew frame: a rational circle of four quadratic arcs
/// in u, clamped, and so closed at u = 0 and u = 1 without a period; straight over [0, 3] in v.
Gk_BaseSurface3Handle clampedTube() {
  double const w = std::sqrt(0.5);
  double const x[] = {2, 2, 0, -2, -2, -2, 0, 2, 2}, y[] = {0, 2, 2, 2, 0, -2, -2, -2, 0};
  KVORPolynetWeightPoint3D points(9, 2, KVORWeightPoint3D());
  for (int i = 0; i < 9; ++i) {
    for (int j = 0; j < 2; ++j) points[i][j] = {skew::at(x[i], y[i], 3.0 * j), i % 2 ? w : 1, true};
  }
  Gk_BreakPt const u[] = {{0, 2}, {0.25, 2}, {0.5, 2}, {0.75, 2}, {1, 2}}, v[] = {{0, 1}, {1, 1}};
  return new Gk_BSSurface3(KVORBSplineNetDef3D({2, u, Gk_Def::FuzzKnot}, {1, v, Gk_Def::FuzzKnot},
                                               points, false, false));
}

// An edge that runs along the seam of a closed net, crossing it to and fro by less than the
// tolerance, inverts to either side of it. The samples that jump are found again from their
// neighbours, whether the face comes with parameter curves or not.
TEST(CompactCurves, SamplesThatJumpAcrossASeamAreFoundAgainFromTheirNeighbours) {
  for (double const wiggle : {0.0, 4e-6}) {
    for (bool const withPCurves : {false, true}) {
      SCOPED_TRACE(testing::Message() << wiggle << (withPCurves ? ", with curves" : ""));
      Path const seam = [=](double f) {
        return KVORPoint2D(wiggle * std::sin(5 * kTurn * f), 1 - f);
      };
      Outline const outline{line({0, 0}, {0.4, 0}), line({0.4, 0}, {0.4, 1}),
                            line({0.4, 1}, {0, 1}), seam};
      Gk_RegionHandle const face = faceOn(clampedTube(), {outline}, {"", {}, true, withPCurves});
      EXPECT_TRUE(meetsOrRefuses(face, 1e-4, true, withPCurves));
    }
  }
}

/// How the curves of many conversions came out.
struct Tally {
  int faces = 0, refused = 0, curves = 0, points = 0, mostPoints = 0;
  double largestError = 0.0;

  double meanPoints() const { return curves ? double(points) / curves : 0.0; }
};

Tally convertAll(std::vector<model::ModelFace> const& faces, double tolerance,
                 bool pcurvesValid = false) {
  Tally tally;
  for (auto const& [kind, face] : faces) {
    SCOPED_TRACE(kind);
    ++tally.faces;
    Conversion const conversion(face, pcurvesValid, tolerance);
    if (!conversion.result) {
      ++tally.refused;
      continue;
    }
    tally.largestError = std::max(tally.largestError, densestError(*conversion.region));
    for (int const count : controlPointCounts(*conversion.region)) {
      ++tally.curves;
      tally.points += count;
      tally.mostPoints = std::max(tally.mostPoints, count);
    }
  }
  return tally;
}

// Faces such as a model holds, of every kind and size up to 100, converted at 1e-6: every one,
// within the tolerance everywhere, and with small curves.
TEST(ModelFaces, AllConvertWithinTheToleranceAndWithFewPoints) {
  Tally const tally = convertAll(model::modelFaces(7, 60), 1e-6);
  EXPECT_EQ(tally.refused, 0);
  EXPECT_LE(tally.largestError, 1e-6);
  EXPECT_LE(tally.meanPoints(), 30);
  EXPECT_LE(tally.mostPoints, 600);
  EXPECT_TRUE(reported({}));
}

// A file's tolerance: 0.07 on a model 4e4 across. Success means within it at 97 places along each
// edge and between all knots, and no face whose edges lie on its surface is refused.
TEST(ModelFaces, ConvertAtALooseFileToleranceWithinIt) {
  Tally const tally = convertAll(model::modelFaces(11, 36, 2e4), 0.07);
  EXPECT_EQ(tally.refused, 0);
  EXPECT_LE(tally.largestError, 0.07);
  EXPECT_TRUE(reported({}));
}

// Below the positional tolerance a face is met, or refused with a report that says so.
TEST(ModelFaces, MeetATighterToleranceThanThePositionalOneOrSaySo) {
  for (double const tolerance : {1e-8, 1e-12}) {
    SCOPED_TRACE(tolerance);
    Tally const tally = convertAll(model::modelFaces(13, 12, 10), tolerance);
    EXPECT_LE(tally.largestError, tolerance);
    for (std::string const& report : takeReports()) {
      EXPECT_TRUE(report.starts_with("gk_splineprocessor:314")) << report;
    }
    if (tolerance == 1e-8) {
      EXPECT_EQ(tally.refused, 0);
    }
  }
}

}  // namespace
}  // namespace faces
