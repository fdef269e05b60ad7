/*
 * Checks how curves are rebuilt from an exporter's answers, both by exporting real curves and
 * importing them again and by feeding in hand-made answers. For the latter, a plain struct holds
 * sound defaults, a test spoils chosen fields, and a stub exporter passes them to the importer. A
 * refused curve comes back as null, and reported() then compares the messages, so it has to follow
 * the import that it belongs to. The arrays of a spline are lent, and are expected back once after
 * each query that succeeded, whether or not the curve was accepted.
 */
#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/curves/KVORLine.h>
#include <norbel/exchange/KVORGkGeometryImporter.h>
#include <norbel/exchange/KVORGkScaledGeometryExporter.h>
#include <norbel/framework/KVORDocument.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "geometry_samples.h"
#include "support/random.h"
#include "support/reports.h"
#include "support/splines.h"

namespace {

using norbel::kNotSupplied;
using Id = KVORIdentifier;

double const kEpsilon = std::numeric_limits<double>::epsilon();

// The importer hands out its curve unregistered, and this registers it. A null from the importer
// comes out as a null handle.
KVORCurve3DHandle imported(KVORGeometryExporter* exporter, Id const& id) {
  return registered(KVORGkGeometryImporter(exporter, id).CreateGKCurve());
}

/// Says that every curve runs the other way.
struct OpposingExporter : KVORGkGeometryExporter {
  using KVORGkGeometryExporter::KVORGkGeometryExporter;

  // Scale and shift stay as the base class gives them, so any difference in the imported curve
  // comes from the sense alone.
  KVOIResult GetCurveParameterization(Id const& curve, double& scale, double& shift,
                                      bool& sameSense) override {
    KVORGkGeometryExporter::GetCurveParameterization(curve, scale, shift, sameSense);
    sameSense = false;
    return 0;
  }
};

/// Compares at parameters that the map sends into `baseRange`.
void expectRoundTrip(KVORCurve3DHandle const& source, Gk_Domain const& baseRange) {
  KVORDocument inches("Test", KVORUnit::kInch);
  KVORGkGeometryExporter plain(nullptr);
  KVORGkScaledGeometryExporter scaled(&inches);
  OpposingExporter opposing(nullptr);
  KVORCurve3DHandle const copy = imported(&plain, idOf(source));
  KVORCurve3DHandle const small = imported(&scaled, idOf(source));
  KVORCurve3DHandle const opposite = imported(&opposing, idOf(source));
  ASSERT_TRUE(copy && small && opposite);
  EXPECT_EQ(copy->GetKVORCurveType(), source->GetKVORCurveType());
  for (double const fraction : {0.1, 0.45, 0.8}) {
    // The fraction picks a place on the unmapped curve, and the inverse map gives the source's
    // parameter there. This keeps a spline within its domain under each of the maps.
    double const t = source->getMap().invert(baseRange.locate(fraction));
    EXPECT_TRUE(isNear(copy->eval(t), source->eval(t)));
    // The scaled exporter gives lengths in inches, so the copy is 25.4 times smaller while its
    // parameter stays the same.
    EXPECT_TRUE(isNear(25.4 * small->eval(t), source->eval(t)));
    // The opposite sense negates the parameter: what the source has at t, the copy has at −t.
    EXPECT_TRUE(isNear(opposite->eval(-t), source->eval(t)));
  }
}

TEST(GeometryImport, KeepsEachPointAtItsParameter) {
  for (Gk_LinMap const map : {Gk_LinMap(1, 0), {-1, 0}, {2, 3}, {-2, 3}}) {
    SCOPED_TRACE(dumped(map));
    expectRoundTrip(registered(new KVORLine3D({1, 2, 3}, {2, -1, 4}), map), {-5, 5});
    // Under another map an ellipse would not keep its points at their parameters, as the next test
    // shows.
    if (map.isIdentity())
      expectRoundTrip(registered(new KVOREllipse3D(skewEllipse(5, 2)), map), {0, 6});
    for (auto const& [name, spline] : sampleCurves()) {
      SCOPED_TRACE(name);
      expectRoundTrip(registered(new KVORBSCurve3D(spline), map), spline.domain());
    }
  }
}

TEST(GeometryImport, EllipseTakesNeitherScaleNorShift) {
  KVORGkGeometryExporter exporter(nullptr);
  KVORCurve3DHandle const source = registered(new KVOREllipse3D(skewEllipse(5, 2)), {-2, 3});
  // Of the scale −2 and the shift 3 just the sign survives: 0.4 becomes −0.4, neither doubled nor
  // moved.
  EXPECT_TRUE(isNear(imported(&exporter, idOf(source))->eval(0.4), source->getBase()->eval(-0.4)));

  OpposingExporter opposing(nullptr);
  // A scale of 0 has no sign to go by, so the reversal comes from the sense alone.
  KVORCurve3DHandle const unscaled = registered(new KVOREllipse3D(skewEllipse(5, 2)), {0, 0});
  EXPECT_TRUE(
      isNear(imported(&opposing, idOf(unscaled))->eval(0.4), unscaled->getBase()->eval(-0.4)));
}

TEST(GeometryImport, GivesNullForWhatItCannotBuild) {
  KVORGkGeometryExporter exporter(nullptr);
  KVORCurve3DHandle const intersection = registered(new IntersectionCurve(2, 'L', 'L'));
  EXPECT_FALSE(imported(&exporter, idOf(intersection)));
  // A null identifier gives null from all four entry points, with an exporter and without one.
  for (KVORGeometryExporter* asked :
       std::initializer_list<KVORGeometryExporter*>{&exporter, nullptr}) {
    KVORGkGeometryImporter const importer(asked, Id());
    EXPECT_FALSE(importer.CreateGKCurve() || importer.CreateGKLine() ||
                 importer.CreateGKEllipse() || importer.CreateGKBSpline());
  }
}

/// What a converter has read from a file; by default a closed cubic.
struct FileSpline {
  KVOIResult result = 0;
  int degree = 3;
  int pointCount = 4;
  // The first and last points are both the origin, so the curve closes and may also be declared
  // periodic.
  std::vector<double> points = {0, 0, 0, 1, 0, 0, 1, 1, 1, 0, 0, 0};
  std::vector<double> knots = {0, 1};
  // The multiplicities have to add up to the point count plus the degree less one, here 4 + 3 − 1
  // = 6. The end knots therefore have the multiplicity 3 of the degree, not 4.
  std::vector<int> multiplicities = {3, 3};
  std::vector<double> weights = {};
  int closure = 0;
  double scale = 1.0;
  double shift = 0.0;
};

/// Lends the arrays of the file, null for empty ones, and counts how often they come back.
struct FileExporter : KVORGeometryExporter {
  explicit FileExporter(FileSpline spline)
      : KVORGeometryExporter(nullptr), file(std::move(spline)) {}

  // Names the type but answers kNotSupplied. The import is expected to go by the type all the
  // same.
  KVOIResult GetCurveType(Id const&, KVOR3DCurveType& type) override {
    type = KVOR3DCurveType::kNurbs;
    return kNotSupplied;
  }
  KVOIResult GetCurveParameterization(Id const&, double& scale, double& shift, bool&) override {
    scale = file.scale;
    shift = file.shift;
    return 0;
  }
  // The pointers lead into the vectors of `file`, so these must not be resized between this call
  // and the return of the arrays.
  KVOIResult GetNurbsCurveData(Id const&, int& degree, int& pointCount, double*& points,
                               int& knotCount, double*& knots, int*& multiplicities,
                               double*& weights, KVORParamClosureType& closure) override {
    degree = file.degree;
    pointCount = file.pointCount;
    points = file.points.data();
    knotCount = static_cast<int>(file.knots.size());
    knots = file.knots.data();
    multiplicities = file.multiplicities.data();
    weights = file.weights.empty() ? nullptr : file.weights.data();
    closure = KVORParamClosureType{file.closure};
    return file.result;
  }
  // Expects the very pointers that were lent. Nothing is freed, since the vectors own the memory.
  KVOIResult DeleteNurbsCurveData(double*& points, double*& knots, int*& multiplicities,
                                  double*& weights) override {
    EXPECT_TRUE(points == file.points.data() && knots == file.knots.data() &&
                multiplicities == file.multiplicities.data() &&
                weights == (file.weights.empty() ? nullptr : file.weights.data()));
    ++deletions;
    return 0;
  }

  FileSpline file;
  int deletions = 0;
};

/// The NURBS form that the geometry exporter gives of the curve, copied out; empty on a failure.
struct ExportedNurbs {
  std::vector<double> points;
  std::vector<double> knots;
  std::vector<double> weights;
};
ExportedNurbs exportedNurbs(KVORCurve3DHandle const& curve) {
  KVORGkGeometryExporter plain(nullptr);
  int degree = 0, pointCount = 0, knotCount = 0;
  double *points = nullptr, *knots = nullptr, *weights = nullptr;
  int* multiplicities = nullptr;
  auto closure = KVORParamClosureType::kUnknown;
  if (plain.GetNurbsCurveData(idOf(curve), degree, pointCount, points, knotCount, knots,
                              multiplicities, weights, closure) != 0) {
    return {};
  }
  // Copies first, because the arrays must not be read once they have been handed back to the
  // exporter.
  ExportedNurbs copy{
      {points, points + 3 * pointCount},
      {knots, knots + knotCount},
      weights ? std::vector<double>(weights, weights + pointCount) : std::vector<double>()};
  plain.DeleteNurbsCurveData(points, knots, multiplicities, weights);
  return copy;
}

/// Whether the NURBS form that the geometry exporter gives of the curve is finite throughout.
bool exportsFiniteNurbs(KVORCurve3DHandle const& curve) {
  ExportedNurbs const nurbs = exportedNurbs(curve);
  auto const finite = [](double x) { return std::isfinite(x); };
  // all_of is true for an empty range, so without the check for points a failed export would pass
  // as finite.
  return !nurbs.points.empty() && std::ranges::all_of(nurbs.points, finite) &&
         std::ranges::all_of(nurbs.knots, finite) && std::ranges::all_of(nurbs.weights, finite);
}

TEST(GeometryImport, ClosedAndPeriodicAnswersGivePeriodicSplines) {
  for (int const closure : {0, 1, 2, 3, 4}) {
    FileExporter exporter({.closure = closure});
    // Asks the importer directly, since going through imported() would register the curve and
    // defeat the look-up below.
    KVORBaseCurve3DHandle const curve = KVORGkGeometryImporter(&exporter, Id()).CreateGKCurve();
    ASSERT_TRUE(curve);
    // Answers 2 and 3 make the spline periodic. The others leave it as it is, although its ends
    // meet.
    EXPECT_EQ(dynamic_cast<KVORBSCurve3D&>(*curve).getData().isPeriodic(),
              closure == 2 || closure == 3);
    EXPECT_EQ(KVORCurve3D::Get(curve->GetPersistentIdentifier()), nullptr);
    EXPECT_EQ(exporter.deletions, 1);
  }
}

TEST(GeometryImport, MeasuresWhetherACurveClosesAtItsOwnSize) {
  // The square of 1e300 is beyond the largest double, and that of 1e-300 vanishes to 0, so a gap
  // measured by plain squares would go wrong at both ends.
  for (double const size : {1e-300, 1e-3, 1.0, 1e300}) {
    SCOPED_TRACE(size);
    FileSpline file{.closure = 2};
    for (double& coordinate : file.points) coordinate *= size;
    FileExporter closed(file);
    KVORBaseCurve3DHandle const curve = KVORGkGeometryImporter(&closed, Id()).CreateGKCurve();
    ASSERT_TRUE(curve);
    EXPECT_TRUE(dynamic_cast<KVORBSCurve3D&>(*curve).getData().isPeriodic());

    // Index 10 is the y of the last point, 3 · 3 + 1, so the ends now lie a thousandth of the size
    // apart. `closed` holds its own copy of the file and is not affected.
    file.points[10] += 1e-3 * size;
    FileExporter apart(file);
    EXPECT_FALSE(KVORGkGeometryImporter(&apart, Id()).CreateGKCurve());
    EXPECT_TRUE(reported({"KVORBSplineDef:8"}));
    EXPECT_EQ(apart.deletions, 1);
  }
}

TEST(GeometryImport, JoinsBreaksThatAFileCrowds) {
  // The multiplicities add up to 3 + 1 + 0 + 1 + 3 = 8, which fits 6 points of degree 3.
  FileExporter exporter({.pointCount = 6,
                         .points = {0, 0, 0, 1, 0, 0, 1, 1, 1, 2, 1, 0, 3, 0, 0, 3, 1, 1},
                         .knots = {0, 0.5, 0.5, 0.5 + 4e-11, 1},
                         .multiplicities = {3, 1, 0, 1, 3},
                         .scale = 2.0});
  KVORBaseCurve3DHandle const curve = KVORGkGeometryImporter(&exporter, Id()).CreateGKCurve();
  ASSERT_TRUE(curve);
  KVORBSplineDef3D const& spline = dynamic_cast<KVORBSCurve3D&>(*curve).getData();
  // The knot with multiplicity 0 goes, and the two that are 4e-11 apart become one with
  // multiplicity 1 + 1 = 2. Parameters are divided by the scale of 2, so 0.5 becomes 0.25 and 1
  // becomes 0.5. The points stay as they are.
  EXPECT_EQ(breaksOf(spline.knots()), (std::vector<Gk_BreakPt>{{0, 3}, {0.25, 2}, {0.5, 3}}));
  EXPECT_EQ(spline.controlPoints().size(), 6);
  EXPECT_EQ(exporter.deletions, 1);
}

TEST(GeometryImport, RefusesMalformedSplinesAndHandsTheirArraysBack) {
  double const nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::string name;
    FileSpline file;
    std::vector<std::string> reports;
  };
  // Fields that an entry leaves out keep their sound defaults. With one knot the multiplicity 6
  // still gives the right sum, so the number of knots alone is at fault. The reciprocal of 1e308
  // is below the normal numbers, 1e10 / 1e-300 is beyond the largest, and next to a shift of 1e60
  // the knots 0 and 1 round to the same number. A point at 1e300 with weight 1e10 overflows once
  // multiplied.
  Case const cases[] = {
      {"failed query", {.result = kNotSupplied}, {}},
      {"full form", {.multiplicities = {4, 4}}, {"KVORBSplineDef:7"}},
      {"nothing",
       {.degree = 0, .pointCount = 0, .points = {}, .knots = {}, .multiplicities = {}},
       {"KVORBSplineDef:1"}},
      {"no points", {.points = {}}, {"KVORBSplineDef:2"}},
      {"no multiplicities", {.multiplicities = {}}, {"KVORBSplineDef:2"}},
      {"one knot", {.knots = {0}, .multiplicities = {6}}, {"KVORBSplineDef:6"}},
      {"descending", {.knots = {1, 0}}, {"KVORBSplineDef:5"}},
      {"scale 0", {.scale = 0.0}, {"KVORGkGeometryImporter:7"}},
      {"scale NaN", {.scale = nan}, {"KVORGkGeometryImporter:7"}},
      {"scale beyond measure", {.scale = 1e308}, {"KVORGkGeometryImporter:8"}},
      {"scale below measure", {.knots = {0, 1e10}, .scale = 1e-300}, {"KVORGkGeometryImporter:8"}},
      {"a shift that crowds the knots into one", {.shift = 1e60}, {"KVORGkGeometryImporter:8"}},
      {"NaN point", {.points = {0, 0, 0, 1, nan, 0, 1, 1, 1, 0, 0, 0}}, {"KVORBSplineDef:9"}},
      {"infinite point",
       {.points = {0, 0, 0, 1, 0, 0, 1, 1, 1, 0, 0, -HUGE_VAL}},
       {"KVORBSplineDef:9"}},
      {"weighted point beyond range",
       {.points = {0, 0, 0, 1e300, 0, 0, 1, 1, 1, 0, 0, 0}, .weights = {1, 1e10, 1, 1}},
       {"KVORBSplineDef:9"}},
      {"weight 0", {.weights = {1, 0, 1, 1}}, {"KVORBSplineDef:10"}},
      {"negative weight", {.weights = {1, 1, 1, -0.5}}, {"KVORBSplineDef:10"}},
      {"NaN weight", {.weights = {nan, 1, 1, 1}}, {"KVORBSplineDef:10"}},
      {"infinite weight", {.weights = {1, 1, HUGE_VAL, 1}}, {"KVORBSplineDef:10"}},
      {"huge weights", {.weights = {1e300, 1e300, 1e300, 1e300}}, {"KVORGkGeometryImporter:9"}},
      {"a tiny weight", {.weights = {1, 1e-200, 1, 1}}, {"KVORGkGeometryImporter:9"}},
      {"a subnormal weight", {.weights = {1, 1, 1.5e-323, 1}}, {"KVORGkGeometryImporter:9"}},
  };
  for (auto const& [name, file, reports] : cases) {
    SCOPED_TRACE(name);
    FileExporter exporter(file);
    EXPECT_FALSE(imported(&exporter, Id()));
    // A failed query lent nothing, so nothing may come back. In the other cases the arrays return
    // once, although the curve is refused.
    EXPECT_EQ(exporter.deletions, file.result == 0 ? 1 : 0);
    EXPECT_TRUE(reported(reports));
  }

  // Unequal weights of ordinary size are accepted, so the refusals above are not due to the curve
  // being rational.
  FileExporter rational({.weights = {1, 0.5, 2, 1}});
  EXPECT_TRUE(imported(&rational, Id()));
}

TEST(GeometryImport, TakesWeightsThatEvaluationCarriesAndRefusesTheRest) {
  // A polyline of 14 points far out along the parameter, each weight 1e300, as a file had it.
  FileSpline wide{.degree = 1, .pointCount = 14, .points = {}, .knots = {}, .multiplicities = {}};
  for (int i = 0; i < 14; ++i) {
    wide.points.insert(wide.points.end(), {i * 0.7, std::sin(i), 2.0 - i});
    // Blends the two ends, because their difference, about 2.6e308, is more than a double holds;
    // start plus step times i would overflow.
    wide.knots.push_back(-8.4e307 * (1 - i / 13.0) + 1.79e308 * (i / 13.0));
    wide.multiplicities.push_back(1);
    wide.weights.push_back(1e300);
  }
  // Halves the parameters on import, which brings the whole range within the doubles. The refusal
  // is therefore about the weights, whose square would be 1e600.
  wide.scale = 2.0;
  FileExporter exporter(wide);
  EXPECT_FALSE(imported(&exporter, Id()));
  EXPECT_TRUE(reported({"KVORGkGeometryImporter:9"}));

  // Any weights: the curve comes in exactly when the square of each is an ordinary number, and
  // then it is finite, and so is the NURBS form that an exporter gives of it.
  Random random(9);
  for (int trial = 0; trial < 200; ++trial) {
    FileSpline file{.weights = {}};
    bool measurable = true;
    for (int i = 0; i < 4; ++i) {
      // The exponents reach from the subnormal numbers nearly to the largest, so squares fail at
      // both ends: 1e-200 gives 0 and 1e200 gives infinity.
      double const weight = std::pow(10.0, random.real(-320, 308));
      file.weights.push_back(weight);
      // The square is normal for weights from about 1.5e-154 to 1.3e154. A single weight outside
      // is enough for the curve to be refused.
      measurable = measurable && std::isnormal(weight * weight);
    }
    SCOPED_TRACE(testing::PrintToString(file.weights));
    FileExporter given(file);
    KVORCurve3DHandle const curve = imported(&given, Id());
    EXPECT_EQ(static_cast<bool>(curve), measurable);
    if (!curve) {
      EXPECT_TRUE(reported({"KVORGkGeometryImporter:9"}));
      continue;
    }
    // Both ends are included, since the domain is that of the default knots, 0 to 1.
    for (double const t : {0.0, 0.3, 0.8, 1.0}) {
      KVORPoint3D const point = curve->eval(t);
      EXPECT_TRUE(std::isfinite(point[0]) && std::isfinite(point[1]) && std::isfinite(point[2]));
    }
    EXPECT_TRUE(exportsFiniteNurbs(curve));
  }
}

// Next to the largest number, the coordinate that a weighted point gives back must be its own: one
// more rounding, as by the reciprocal of a weight below 1, can carry it beyond.
TEST(GeometryImport, GivesBackPointsAtTheLargestNumberUnderAnyWeight) {
  double const largest = std::numeric_limits<double>::max();
  Random random(27);
  for (int trial = 0; trial < 2000; ++trial) {
    double const coordinate = (random.integer(0, 1) ? 1 : -1) * largest;
    // The first trial uses a fixed weight, so this one is covered whatever numbers the generator
    // gives.
    double const weight = trial == 0 ? 0.02979 : random.real(0.01, 1.0);
    FileSpline file{.points = {0, 0, 0, 1, 0, 0, 1, 1, 1, 0, 0, 0}, .weights = {1, weight, 1, 1}};
    // Gives 3, 4 or 5 in turn: the x, y or z of the second point, which is the one that carries
    // the weight.
    int const at = 3 + trial % 3;
    file.points[at] = coordinate;
    SCOPED_TRACE(testing::Message() << coordinate << " at weight " << weight);
    FileExporter given(file);
    KVORCurve3DHandle const curve = imported(&given, Id());
    ASSERT_TRUE(curve);

    ExportedNurbs const nurbs = exportedNurbs(curve);
    ASSERT_EQ(nurbs.points.size(), 12);
    for (int i = 0; i < 12; ++i) {
      double const expected = file.points[i];
      // The bound is relative, so a coordinate of 0 has to come back as exactly 0. One that
      // overflowed to infinity differs by infinity and fails.
      EXPECT_LE(std::abs(nurbs.points[i] - expected), 2 * kEpsilon * std::abs(expected)) << i;
    }
  }
}

/// What a converter has read of a line or an ellipse; by default sound ones.
struct FileConic {
  // Serves as the root of the line and as the centre of the ellipse.
  std::array<double, 3> root = {1, 2, 3};
  std::array<double, 3> direction = {0, 0.6, 0.8};
  double majorRadius = 3.0;
  double minorRadius = 2.0;
  std::array<double, 3> major = {1, 0, 0};
  std::array<double, 3> normal = {0, 0, 1};
  double scale = 1.0;
  double shift = 0.0;
};

// Writes into the caller's arrays instead of lending its own, so unlike a spline it has nothing to
// get back.
struct ConicExporter : KVORGeometryExporter {
  explicit ConicExporter(FileConic conic, KVOR3DCurveType kind)
      : KVORGeometryExporter(nullptr), file(conic), type(kind) {}

  KVOIResult GetCurveType(Id const&, KVOR3DCurveType& asked) override {
    asked = type;
    return 0;
  }
  KVOIResult GetCurveParameterization(Id const&, double& scale, double& shift, bool&) override {
    scale = file.scale;
    shift = file.shift;
    return 0;
  }
  KVOIResult GetLinearCurveData(Id const&, double* root, double* direction) override {
    std::ranges::copy(file.root, root);
    std::ranges::copy(file.direction, direction);
    return 0;
  }
  KVOIResult GetEllipticalCurveData(Id const&, double& majorRadius, double& minorRadius,
                                    double* center, double* major, double* normal) override {
    majorRadius = file.majorRadius;
    minorRadius = file.minorRadius;
    std::ranges::copy(file.root, center);
    std::ranges::copy(file.major, major);
    std::ranges::copy(file.normal, normal);
    return 0;
  }

  FileConic file;
  KVOR3DCurveType type;
};

TEST(GeometryImport, RefusesLinesAndEllipsesThatNoCurveHas) {
  double const nan = std::numeric_limits<double>::quiet_NaN();
  double const inf = HUGE_VAL;
  struct Case {
    std::string name;
    KVOR3DCurveType kind;
    FileConic file;
    std::string report;
  };
  auto const line = KVOR3DCurveType::kLine;
  auto const ellipse = KVOR3DCurveType::kEllipse;
  // Squares set the limits of measure: a direction of 1e160 would have the square 1e320, beyond
  // the largest double, and one of 1e-170 has a square that vanishes to 0. The radii 1e200 and
  // 1e-200 fail likewise. An infinite shift is reported like a bad root. A normal along the major
  // axis, in either sense or within about 1e-13 of it, leaves no plane for the ellipse.
  Case const cases[] = {
      {"zero direction", line, {.direction = {0, 0, 0}}, "KVORGkGeometryImporter:2"},
      {"NaN direction", line, {.direction = {0, nan, 1}}, "KVORGkGeometryImporter:2"},
      {"infinite direction", line, {.direction = {inf, 0, 0}}, "KVORGkGeometryImporter:2"},
      {"direction beyond measure", line, {.direction = {1e160, 0, 0}}, "KVORGkGeometryImporter:2"},
      {"direction below measure", line, {.direction = {0, 1e-170, 0}}, "KVORGkGeometryImporter:2"},
      {"scale 0", line, {.scale = 0.0}, "KVORGkGeometryImporter:2"},
      {"scale NaN", line, {.scale = nan}, "KVORGkGeometryImporter:2"},
      {"scale overflowing", line, {.scale = 1e308}, "KVORGkGeometryImporter:2"},
      {"NaN root", line, {.root = {nan, 0, 0}}, "KVORGkGeometryImporter:1"},
      {"infinite shift", line, {.shift = -inf}, "KVORGkGeometryImporter:1"},
      {"negative radius", ellipse, {.majorRadius = -3.0}, "KVORGkGeometryImporter:3"},
      {"NaN radius", ellipse, {.minorRadius = nan}, "KVORGkGeometryImporter:3"},
      {"zero radius", ellipse, {.minorRadius = 0.0}, "KVORGkGeometryImporter:3"},
      {"infinite radius", ellipse, {.majorRadius = inf}, "KVORGkGeometryImporter:3"},
      {"radius beyond measure", ellipse, {.majorRadius = 1e200}, "KVORGkGeometryImporter:6"},
      {"NaN centre", ellipse, {.root = {0, inf, 0}}, "KVORGkGeometryImporter:4"},
      {"zero normal", ellipse, {.normal = {0, 0, 0}}, "KVORGkGeometryImporter:5"},
      {"normal along the axis", ellipse, {.normal = {-2, 0, 0}}, "KVORGkGeometryImporter:5"},
      {"normal nearly along the axis",
       ellipse,
       {.normal = {1, 1e-13, 0}},
       "KVORGkGeometryImporter:5"},
      {"NaN normal", ellipse, {.normal = {0, nan, 1}}, "KVORGkGeometryImporter:5"},
      {"zero axis", ellipse, {.major = {0, 0, 0}}, "KVORGkGeometryImporter:5"},
      {"radius below measure", ellipse, {.minorRadius = 1e-200}, "KVORGkGeometryImporter:6"},
  };
  for (auto const& [name, kind, file, report] : cases) {
    SCOPED_TRACE(name);
    ConicExporter exporter(file, kind);
    EXPECT_FALSE(imported(&exporter, Id()));
    EXPECT_TRUE(reported({report}));
  }

  // The same fields with an unusual but usable scale and shift are accepted, so the refusals are
  // not merely a matter of having a parameterization.
  for (auto const kind : {line, ellipse}) {
    ConicExporter exporter({.scale = 1e-3, .shift = 1e5}, kind);
    KVORCurve3DHandle const curve = imported(&exporter, Id());
    ASSERT_TRUE(curve);
    // Goes from a point to a parameter and back, so that both directions have to cope with the
    // small scale and the large shift.
    KVORPoint3D const point = curve->eval(curve->invert({4, 5, 6}));
    EXPECT_TRUE(std::isfinite(point[0]) && std::isfinite(point[1]) && std::isfinite(point[2]));
  }
}

TEST(GeometryImport, MakesTheMajorDirectionOfAnEllipsePerpendicularToItsNormal) {
  struct Case {
    std::string name;
    FileConic file;
  } const cases[] = {
      {"tilted", {.major = {1, 0, 0.3}, .normal = {0, 0, 1}}},
      {"long and tilted", {.major = {40, 3, -7}, .normal = {0, 0, 1}}},
      {"short normal", {.major = {0, 1, 0}, .normal = {1e-3, 0, 1e-3}}},
      {"tiny direction", {.major = {1e-200, 0, 1e-201}, .normal = {0, 0, 5}}},
      {"nearly along the normal", {.major = {1e-9, 0, 1}, .normal = {0, 0, 1}}},
  };
  // The fixed cases come first, and the random ones are appended to them under names of their own.
  std::vector<Case> all(std::begin(cases), std::end(cases));
  Random random(24);
  for (int trial = 0; trial < 100; ++trial) {
    FileConic file;
    KVORPoint3D const normal = random.point<3>(random.real(0.1, 100));
    // The length spans twelve powers of ten, since the direction alone may matter and not its
    // length.
    KVORPoint3D const major = random.point<3>(std::pow(10.0, random.integer(-6, 6)));
    // Skips directions nearly along the normal, where the part in the plane is a small difference
    // of nearly equal vectors and loses digits. Written as a negation, it skips a NaN as well.
    if (!(KVORPoint3D::VectorProduct(normal.Normalize(), major.Normalize()).Length() > 1e-6))
      continue;
    file.normal = {normal[0], normal[1], normal[2]};
    file.major = {major[0], major[1], major[2]};
    file.root = {random.real(-50, 50), random.real(-50, 50), random.real(-50, 50)};
    // The radii are drawn independently, so the minor one is often the larger; the import must not
    // swap them.
    file.majorRadius = random.real(1e-3, 1e3);
    file.minorRadius = random.real(1e-3, 1e3);
    all.push_back({"random " + std::to_string(trial), file});
  }
  for (auto const& [name, file] : all) {
    SCOPED_TRACE(name);
    ConicExporter exporter(file, KVOR3DCurveType::kEllipse);
    KVORBaseCurve3DHandle const curve = KVORGkGeometryImporter(&exporter, Id()).CreateGKCurve();
    ASSERT_TRUE(curve);
    KVORPoint3D const center(file.root[0], file.root[1], file.root[2]);
    KVORPoint3D const unitNormal =
        KVORPoint3D(file.normal[0], file.normal[1], file.normal[2]).Normalize();
    KVORPoint3D const given = KVORPoint3D(file.major[0], file.major[1], file.major[2]).Normalize();
    // Takes away the part along the normal. For (1, 0, 0.3) and the normal (0, 0, 1) this leaves
    // (1, 0, 0), whose length no longer depends on the tilt.
    KVORPoint3D const inPlane = (given - (given * unitNormal) * unitNormal).Normalize();
    // Rounding errors grow with the coordinates, so the tolerance does too, including the distance
    // of the centre from the origin. With the default radii and centre it is about 8.7e-13.
    double const size = file.majorRadius + file.minorRadius + center.Length();
    // The curve lies in the plane of the normal, starts along the given direction as that plane
    // sees it, and has the radii that were given.
    for (double const t : {0.0, 0.4, 1.3, 2.9, 4.4, 6.1}) {
      KVORPoint3D const p = curve->eval(t);
      EXPECT_NEAR((p - center) * unitNormal, 0.0, 1e-13 * size);
      // The second axis is the normal times the first, which fixes the sense of turning: with the
      // normal along z and the first axis along x, the curve heads towards y.
      KVORPoint3D const expected =
          center + std::cos(t) * file.majorRadius * inPlane +
          std::sin(t) * file.minorRadius * KVORPoint3D::VectorProduct(unitNormal, inPlane);
      EXPECT_LT(p.DistanceTo(expected), 1e-13 * size);
    }
  }
}

}  // namespace
