/*
 * Checks that curves can be rebuilt from the plain numbers the exporter gives for them. Each test
 * registers a curve, asks for its data by identifier and compares what it rebuilds with the
 * curve's own points or definition. Lines, ellipses and splines come in the parameter of their
 * base, so their numbers mean little without the map that `mapOf` fetches; an intersection curve's
 * spline comes with the registered map already worked in. An identifier serves only as long as
 * some handle keeps its curve alive.
 */
#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/curves/KVORLine.h>
#include <norbel/exchange/KVORGkGeometryExporter.h>

#include <cmath>

#include "geometry_samples.h"
#include "support/splines.h"

namespace {

using norbel::kNotSupplied;
using Numbers = std::vector<double>;

struct CurveExport : testing::Test {
  // Fetches the map of a space curve, or of a parameter curve if given the other query. Scale and
  // shift start as `kUnset`, so an exporter that reports success without writing them is noticed.
  // The sense is expected to be true even for a scale of -2: a reversal shows in the sign of the
  // scale alone.
  Gk_LinMap mapOf(KVORIdentifier const& id,
                  decltype(&KVORGeometryExporter::GetCurveParameterization) query =
                      &KVORGeometryExporter::GetCurveParameterization) {
    double scale = kUnset, shift = kUnset;
    bool sameSense = false;
    EXPECT_EQ((exporter.*query)(id, scale, shift, sameSense), 0);
    EXPECT_TRUE(sameSense);
    return {scale, shift};
  }

  int typeOf(KVORIdentifier const& id) {
    KVOR3DCurveType type{kUnset};
    EXPECT_EQ(exporter.GetCurveType(id, type), 0);
    return static_cast<int>(type);
  }

  KVORGkGeometryExporter exporter{nullptr};
};

TEST_F(CurveExport, NamesTheKinds) {
  // The handle from `registered` dies at the end of this statement, so the identifier outlives its
  // curve. The answer is then type 0 with a successful result, the same as for a living curve of
  // no known kind.
  KVORIdentifier const released = idOf(registered(new KVORLine3D({}, {1, 0, 0})));
  EXPECT_EQ(typeOf(released), 0);
  // These codes are not those of `KVORCurveTypeCallback3D`: an ellipse is 3 here and 2 there.
  for (auto const& [curve, code] : {std::pair{registered(new BareCurve<3>), 0},
                                    {registered(new KVORLine3D({}, {1, 0, 0})), 1},
                                    {registered(new KVOREllipse3D(skewEllipse(2, 2))), 3},
                                    {registered(new KVORBSCurve3D(gentleSpline<3>())), 4},
                                    {registered(new IntersectionCurve(2, 'L', 'L')), 5}}) {
    EXPECT_EQ(typeOf(idOf(curve)), code);
    unsigned long key = 0;
    EXPECT_EQ(exporter.GetPersistentIdentifier(curve, key), 0);
    // The persistent key leads back to the very same object, not to an equal copy.
    EXPECT_EQ(exporter.GetCurve(key, false), curve.get());
  }
}

TEST_F(CurveExport, GivesDefaultMapsForAnUnknownKey) {
  // An unknown key is no failure: the query still returns 0 and fills in the numbers of a default
  // map.
  EXPECT_EQ(dumped(mapOf({})), dumped(Gk_LinMap()));
  EXPECT_EQ(dumped(mapOf({}, &KVORGeometryExporter::GetPCurveParameterization)),
            dumped(Gk_LinMap()));
}

TEST_F(CurveExport, LineIsRebuiltFromItsNumbers) {
  KVORLineDef3D const definition({1, 2, 3}, {2, -1, 4});
  for (KVORCurve3DHandle const& line :
       {registered(new KVORLine3D(definition)), registered(new KVORLine3D(definition), {-2, 3})}) {
    Xyz root, direction, point, tangent;
    ASSERT_EQ(exporter.GetLinearCurveData(idOf(line), root, direction), 0);
    Gk_LinMap const map = mapOf(idOf(line));
    // Root and direction give the point only together with the map, whose scale has to suit the
    // length of the direction given.
    EXPECT_TRUE(isNear(*root + map.apply(0.7) * *direction, line->eval(0.7)));

    ASSERT_EQ(exporter.GetCurveEvalAtParam(idOf(line), 0.7, point, tangent), 0);
    EXPECT_EQ(*point, line->eval(0.7));
    // The tangent keeps the length of the direction whatever the scale: the map {-2, 3} turns it
    // round but does not double it.
    EXPECT_TRUE(isNear(*tangent, std::copysign(1.0, map.scale()) * *direction));
  }
}

TEST_F(CurveExport, EllipseIsRebuiltFromItsNumbers) {
  KVORCurve3DHandle const ellipse = registered(new KVOREllipse3D(skewEllipse(5, 2)), {-2, 3});
  double a = 0, b = 0;
  Xyz center, major, normal;
  ASSERT_EQ(exporter.GetEllipticalCurveData(idOf(ellipse), a, b, center, major, normal), 0);
  // The minor direction is not exported. It follows from the other two, so a normal of the wrong
  // sign would mirror the sine term and miss the point.
  KVORPoint3D const minor = KVORPoint3D::VectorProduct(*normal, *major);
  double const angle = mapOf(idOf(ellipse)).apply(0.4);
  EXPECT_TRUE(isNear(*center + a * std::cos(angle) * *major + b * std::sin(angle) * minor,
                     ellipse->eval(0.4)));
}

template <int Dim>
void expectDataOf(norbel::CurveSpline<Dim> const& spline, NurbsData const& data) {
  // Ends only this helper on failure, not the test that called it; it keeps the checks below from
  // reading data that was never supplied.
  ASSERT_EQ(data.result, 0);
  EXPECT_EQ(breaksOf(data.u.partition()), breaksOf(spline.knots()));
  // A periodic spline is marked by closure 3, any other by 0.
  EXPECT_EQ(static_cast<int>(data.u.closure), spline.isPeriodic() ? 3 : 0);
  EXPECT_EQ(!data.weights.empty(), spline.isRational());
  EXPECT_TRUE(sameShape(
      norbel::CurveSpline<Dim>(data.u.partition(), data.polygon<Dim>(0, data.u.pointCount),
                               spline.isPeriodic()),
      spline));
}

TEST_F(CurveExport, SplinesComeInTheBaseParameterWithAMapToIt) {
  for (auto const& [name, spline] : sampleCurves()) {
    SCOPED_TRACE(name);
    KVORCurve3DHandle const curve = registered(new KVORBSCurve3D(spline.Copy()), {-2, 3});
    expectDataOf<3>(spline, NurbsData::ofCurve(exporter, idOf(curve)));
    double const s = spline.domain().locate(0.3);
    // The map leads from the curve to its base, so a base parameter has to be inverted: with {-2,
    // 3}, s = 2 is found at t = (3 - 2) / 2 = 0.5.
    EXPECT_TRUE(isNear(curve->eval(mapOf(idOf(curve)).invert(s)), pointOn(spline, s)));
  }
}

TEST_F(CurveExport, ParameterSplinesComeInTheBaseParameterWithAMapFromIt) {
  for (auto const& [name, spline] : sampleCurves<2>()) {
    SCOPED_TRACE(name);
    KVORCurve2DHandle const pcurve = registered(new KVORBSCurve2D(spline.Copy()), {-2, 3});
    expectDataOf<2>(spline, NurbsData::ofPCurve(exporter, idOf(pcurve)));
    Gk_LinMap const map = mapOf(idOf(pcurve), &KVORGeometryExporter::GetPCurveParameterization);
    double const s = spline.domain().locate(0.3);
    // Here the map leads from the base to the curve and is applied: with {-2, 3}, s = 2 is found
    // at -2 * 2 + 3 = -1.
    EXPECT_TRUE(isNear(pcurve->eval(map.apply(s)), pointOn(spline, s)));
  }
}

TEST_F(CurveExport, AnEmptySplineIsAFailure) {
  // The temporary handle lives until the end of the full expression, so the curve is still
  // registered while it is read. The failure is due to the empty spline, not to a lost curve.
  EXPECT_EQ(NurbsData::ofCurve(exporter, idOf(registered(new KVORBSCurve3D))).result, kNotSupplied);
  EXPECT_EQ(NurbsData::ofPCurve(exporter, idOf(registered(new KVORBSCurve2D))).result,
            kNotSupplied);
}

TEST_F(CurveExport, EqualWeightsOtherThanOneAreGiven) {
  KVORBSplineDef3D spline = splineOn<norbel::Weighted3D>(knotsOf(1, {{0, 1}, {1, 1}}), false);
  // Doubles the weights along with the coordinates. A common weight cancels out of the curve's
  // points, yet it must be exported, since the control points are to be read together with it.
  spline.controlPoints() *= 2.0;
  KVORCurve3DHandle const curve = registered(new KVORBSCurve3D(spline));
  EXPECT_EQ(NurbsData::ofCurve(exporter, idOf(curve)).weights, Numbers({2, 2}));
}

TEST_F(CurveExport, AnotherKindGivesItsOwnSplineInTheRegisteredParameter) {
  KVORCurve3DHandle const curve = registered(new IntersectionCurve(2, 'L', 'L'), {2, 1});
  KVORBSplineDef3D expected = gentleSpline<3>();
  // The inverse of the registered map: s = 2 * t + 1 gives t = 0.5 * s - 0.5, so a knot at 3 moves
  // to 1.
  expected.apply({0.5, -0.5});
  expectDataOf<3>(expected, NurbsData::ofCurve(exporter, idOf(curve)));

  Numbers range(2);
  EXPECT_EQ(exporter.GetCurveDomain(idOf(curve), range.data()), 0);
  EXPECT_EQ(range, Numbers({0.5, 3}));
}

TEST_F(CurveExport, TheKindOfADerivedExporterCounts) {
  struct Untyped : KVORGkGeometryExporter {
    using KVORGkGeometryExporter::KVORGkGeometryExporter;
    // Stands for an exporter that cannot name any kind. A B-spline is still given, while the
    // intersection curve is refused, so the overridden answer decides for the latter.
    KVOIResult GetCurveType(KVORIdentifier const&, KVOR3DCurveType&) override {
      return kNotSupplied;
    }
  } untyped(nullptr);
  KVORCurve3DHandle const spline = registered(new KVORBSCurve3D(gentleSpline<3>()));
  KVORCurve3DHandle const intersection = registered(new IntersectionCurve(2, 'L', 'L'));
  KVORBSplineDef3D definition;
  EXPECT_EQ(untyped.GetNurbsCurveDef(idOf(spline), definition), 0);
  EXPECT_EQ(untyped.GetNurbsCurveDef(idOf(intersection), definition), kNotSupplied);
  // Still the spline of the first call: the refused second call must leave the caller's definition
  // alone.
  EXPECT_TRUE(sameShape(definition, gentleSpline<3>()));
}

TEST_F(CurveExport, IntersectionCurveGainsTheLimitsThatAreEndPoints) {
  auto const dataOf = [&](int sampleCount, char low, char high) {
    // The curve is held only by a temporary, so `IntersectionData` has to read everything before
    // this statement ends.
    return IntersectionData(exporter,
                            idOf(registered(new IntersectionCurve(sampleCount, low, high))));
  };
  IntersectionData const both = dataOf(2, 'T', 'T');
  EXPECT_TRUE(both.startLimit && both.endLimit);
  // Two samples at 0 and 1, with a limit of kind 'T' put before them at -1 and another after them
  // at 10. Points and vectors grow in step, three numbers to a parameter, and the limits get zero
  // vectors. A limit of kind 'L' adds nothing, as the next case shows.
  EXPECT_EQ(both.parameters, Numbers({-1, 0, 1, 10}));
  EXPECT_EQ(both.points, Numbers({7, 8, 9, 0, 2, 3, 1, 2, 3, 9, 8, 7}));
  EXPECT_EQ(both.vectors, Numbers({0, 0, 0, 4, 0, 5, 4, 1, 5, 0, 0, 0}));

  IntersectionData const last = dataOf(2, 'L', 'T');
  EXPECT_TRUE(!last.startLimit && last.endLimit);
  EXPECT_EQ(last.parameters, Numbers({0, 1, 10}));

  IntersectionData const none = dataOf(0, 'L', 'L');
  // Without samples there is no curve to give: the call fails and the count is 0.
  EXPECT_EQ(none.result, kNotSupplied);
  EXPECT_EQ(none.count, 0);
  EXPECT_FALSE(none.startLimit || none.endLimit);
}

}  // namespace
