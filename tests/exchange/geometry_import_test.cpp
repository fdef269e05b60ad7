#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/curves/KVORLine.h>
#include <norbel/exchange/KVORGkGeometryImporter.h>
#include <norbel/exchange/KVORGkScaledGeometryExporter.h>
#include <norbel/framework/KVORDocument.h>

#include <limits>
#include <string>

#include "geometry_samples.h"
#include "support/splines.h"

namespace {

using norbel::kNotSupplied;
using Id = KVORIdentifier;

KVORCurve3DHandle imported(KVORGeometryExporter* exporter, Id const& id) {
  return registered(KVORGkGeometryImporter(exporter, id).CreateGKCurve());
}

/// Says that every curve runs the other way.
struct OpposingExporter : KVORGkGeometryExporter {
  using KVORGkGeometryExporter::KVORGkGeometryExporter;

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
    double const t = source->getMap().invert(baseRange.locate(fraction));
    EXPECT_TRUE(isNear(copy->eval(t), source->eval(t)));
    EXPECT_TRUE(isNear(25.4 * small->eval(t), source->eval(t)));
    EXPECT_TRUE(isNear(opposite->eval(-t), source->eval(t)));
  }
}

TEST(GeometryImport, KeepsEachPointAtItsParameter) {
  for (Gk_LinMap const map : {Gk_LinMap(1, 0), {-1, 0}, {2, 3}, {-2, 3}}) {
    SCOPED_TRACE(dumped(map));
    expectRoundTrip(registered(new KVORLine3D({1, 2, 3}, {2, -1, 4}), map), {-5, 5});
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
  EXPECT_TRUE(isNear(imported(&exporter, idOf(source))->eval(0.4), source->getBase()->eval(-0.4)));

  OpposingExporter opposing(nullptr);
  KVORCurve3DHandle const unscaled = registered(new KVOREllipse3D(skewEllipse(5, 2)), {0, 0});
  EXPECT_TRUE(
      isNear(imported(&opposing, idOf(unscaled))->eval(0.4), unscaled->getBase()->eval(-0.4)));
}

TEST(GeometryImport, GivesNullForWhatItCannotBuild) {
  KVORGkGeometryExporter exporter(nullptr);
  KVORCurve3DHandle const intersection = registered(new IntersectionCurve(2, 'L', 'L'));
  EXPECT_FALSE(imported(&exporter, idOf(intersection)));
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
  std::vector<double> points = {0, 0, 0, 1, 0, 0, 1, 1, 1, 0, 0, 0};
  std::vector<double> knots = {0, 1};
  std::vector<int> multiplicities = {3, 3};
  int closure = 0;
  double scale = 1.0;
};

/// Lends the arrays of the file, null for empty ones, and counts how often they come back.
struct FileExporter : KVORGeometryExporter {
  explicit FileExporter(FileSpline spline)
      : KVORGeometryExporter(nullptr), file(std::move(spline)) {}

  KVOIResult GetCurveType(Id const&, KVOR3DCurveType& type) override {
    type = KVOR3DCurveType::kNurbs;
    return kNotSupplied;
  }
  KVOIResult GetCurveParameterization(Id const&, double& scale, double&, bool&) override {
    scale = file.scale;
    return 0;
  }
  KVOIResult GetNurbsCurveData(Id const&, int& degree, int& pointCount, double*& points,
                               int& knotCount, double*& knots, int*& multiplicities, double*&,
                               KVORParamClosureType& closure) override {
    degree = file.degree;
    pointCount = file.pointCount;
    points = file.points.data();
    knotCount = static_cast<int>(file.knots.size());
    knots = file.knots.data();
    multiplicities = file.multiplicities.data();
    closure = KVORParamClosureType{file.closure};
    return file.result;
  }
  KVOIResult DeleteNurbsCurveData(double*& points, double*& knots, int*& multiplicities,
                                  double*& weights) override {
    EXPECT_TRUE(points == file.points.data() && knots == file.knots.data() &&
                multiplicities == file.multiplicities.data() && !weights);
    ++deletions;
    return 0;
  }

  FileSpline file;
  int deletions = 0;
};

TEST(GeometryImport, ClosedAndPeriodicAnswersGivePeriodicSplines) {
  for (int const closure : {0, 1, 2, 3, 4}) {
    FileExporter exporter({.closure = closure});
    KVORBaseCurve3DHandle const curve = KVORGkGeometryImporter(&exporter, Id()).CreateGKCurve();
    ASSERT_TRUE(curve);
    EXPECT_EQ(dynamic_cast<KVORBSCurve3D&>(*curve).getData().isPeriodic(),
              closure == 2 || closure == 3);
    EXPECT_EQ(KVORCurve3D::Get(curve->GetPersistentIdentifier()), nullptr);
    EXPECT_EQ(exporter.deletions, 1);
  }
}

TEST(GeometryImport, JoinsBreaksThatAFileCrowds) {
  FileExporter exporter({.pointCount = 6,
                         .points = {0, 0, 0, 1, 0, 0, 1, 1, 1, 2, 1, 0, 3, 0, 0, 3, 1, 1},
                         .knots = {0, 0.5, 0.5, 0.5 + 4e-11, 1},
                         .multiplicities = {3, 1, 0, 1, 3},
                         .scale = 2.0});
  KVORBaseCurve3DHandle const curve = KVORGkGeometryImporter(&exporter, Id()).CreateGKCurve();
  ASSERT_TRUE(curve);
  KVORBSplineDef3D const& spline = dynamic_cast<KVORBSCurve3D&>(*curve).getData();
  EXPECT_EQ(breaksOf(spline.knots()), (std::vector<Gk_BreakPt>{{0, 3}, {0.25, 2}, {0.5, 3}}));
  EXPECT_EQ(spline.controlPoints().size(), 6);
  EXPECT_EQ(exporter.deletions, 1);
}

TEST(GeometryImport, RefusesMalformedSplinesAndHandsTheirArraysBack) {
  std::pair<std::string, FileSpline> const cases[] = {
      {"failed query", {.result = kNotSupplied}},
      {"full form", {.multiplicities = {4, 4}}},
      {"nothing", {.degree = 0, .pointCount = 0, .points = {}, .knots = {}, .multiplicities = {}}},
      {"no points", {.points = {}}},
      {"no multiplicities", {.multiplicities = {}}},
      {"one knot", {.knots = {0}, .multiplicities = {6}}},
      {"descending", {.knots = {1, 0}}},
      {"scale 0", {.scale = 0.0}},
      {"scale NaN", {.scale = std::numeric_limits<double>::quiet_NaN()}},
  };
  for (auto const& [name, file] : cases) {
    FileExporter exporter(file);
    EXPECT_FALSE(imported(&exporter, Id())) << name;
    EXPECT_EQ(exporter.deletions, file.result == 0 ? 1 : 0) << name;
  }
}

}  // namespace
