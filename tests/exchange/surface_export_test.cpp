/*
 * Asks a KVORGkGeometryExporter for the numbers that describe a surface, rebuilds a point from
 * them by formula and compares it with the surface's own evaluation at kUV. Spline surfaces are
 * rebuilt as whole nets instead. Surfaces made from other curves or surfaces must name these by
 * identifier. The fixture supplies the exporter, a common profile curve and helpers that gather
 * several outputs into one comparable list.
 */
#include <norbel/base/KVOROption.h>
#include <norbel/curves/KVORBSCurve.h>
#include <norbel/exchange/KVORGkGeometryExporter.h>
#include <norbel/surfaces/KVORConstRadiusRBBlend.h>
#include <norbel/surfaces/gk_bssurface.h>
#include <norbel/surfaces/gk_cone.h>
#include <norbel/surfaces/gk_ellipsoid.h>
#include <norbel/surfaces/gk_offsetsurface.h>
#include <norbel/surfaces/gk_plane.h>
#include <norbel/surfaces/gk_spunsurface.h>
#include <norbel/surfaces/gk_sweptsurface.h>
#include <norbel/surfaces/gk_torus.h>

#include <cmath>

#include "geometry_samples.h"
#include "support/nets.h"
#include "support/reports.h"
#include "surfaces/converter_surface.h"

namespace {

using norbel::kNotSupplied;
using Id = KVORIdentifier;
using Numbers = std::vector<double>;

// Two different values, neither of them zero, so that swapped parameters or a lost term move the
// point.
KVORPoint2D const kUV(0.9, 0.4);

/// The unit vector at `angle` from `start`, about `normal`.
KVORPoint3D radial(Xyz const& start, Xyz const& normal, double angle) {
  // Turns `start` towards the product of `normal` and `start`; the two must be perpendicular unit
  // vectors. Angle 0 gives `start` itself.
  return std::cos(angle) * *start + std::sin(angle) * KVORPoint3D::VectorProduct(*normal, *start);
}

// The axes have lengths 2 and 3, which must reappear in the parameter map.
Gk_Plane3* newPlane() { return new Gk_Plane3(Gk_Plane3Def({1, 2, 3}, {0, 2, 0}, {0, 0, 3})); }

struct SurfaceExport : testing::Test {
  /// The six coefficients and the sense.
  Numbers mapOf(Id const& id) {
    Numbers map(6, kUnset);
    bool sense = false;
    EXPECT_EQ(exporter.GetSurfaceParameterization(id, map[0], map[1], map[2], map[3], map[4],
                                                  map[5], sense),
              0);
    map.push_back(sense);
    return map;
  }

  /// Both ranges; nothing on failure.
  Numbers spanOf(Gk_Surface3Handle const& surface) {
    // Entries 0 and 1 take the u range, 2 and 3 the v range.
    Numbers span(4, kUnset);
    return exporter.GetSurfaceSpan(idOf(surface), &span[0], &span[2]) == 0 ? span : Numbers();
  }

  // Builds the reference expected from the exporter: the key of the registered curve together with
  // its geometry type and this exporter.
  Id nameOf(KVORCurve3DHandle const& curve) {
    return {idOf(curve).GetKey(), KVORGeometryExporter::KVORGeometryTypeCurve, &exporter};
  }
  Id nameOf(Gk_Surface3Handle const& surface) {
    return {idOf(surface).GetKey(), KVORGeometryExporter::KVORGeometryTypeSurface, &exporter};
  }

  KVORGkGeometryExporter exporter{nullptr};
  KVORCurve3DHandle const profile = registered(new KVORBSCurve3D(gentleSpline<3>()));
};

TEST_F(SurfaceExport, TranslatesEveryKindCode) {
  struct OfKind : Saddle {
    explicit OfKind(int kind) : kind(kind) {}
    Gk_SurfaceType3 GetGkSurfaceType3() const override { return kind; }
    int kind;
  };
  // The index is the kind a surface reports, the entry the type code expected for it. Kinds 4 and
  // 5 share code 4, kinds 8 and 9 change places, and kind 12 gives 0 just as kind 0 does.
  int const codes[] = {0, 1, 2, 3, 4, 4, 5, 7, 9, 8, 6, 10, 0};
  KVORSurfaceType type{kUnset};
  for (int kind = 0; kind < std::ssize(codes); ++kind) {
    EXPECT_EQ(exporter.GetSurfaceType(idOf(registered(new OfKind(kind))), type), 0);
    EXPECT_EQ(static_cast<int>(type), codes[kind]) << kind;
  }
}

TEST_F(SurfaceExport, PlaneIsRebuiltFromItsNumbers) {
  Gk_Surface3Handle const plane = registered(newPlane(), false);
  Xyz root, x, normal;
  ASSERT_EQ(exporter.GetPlanarSurfaceData(idOf(plane), root, x, normal), 0);
  Numbers const map = mapOf(idOf(plane));
  KVORPoint3D const y = KVORPoint3D::VectorProduct(*normal, *x);
  // The lengths come from the map alone: the point lies 2 * 0.9 = 1.8 along x and 3 * 0.4 = 1.2
  // along y from the root.
  EXPECT_TRUE(isNear(*root + map[0] * kUV[0] * *x + map[4] * kUV[1] * y, plane->eval(kUV)));

  Xyz point, faceNormal;
  double uv[] = {kUV[0], kUV[1]};
  ASSERT_EQ(exporter.GetSurfaceEvalAtParam(idOf(plane), uv, point, faceNormal), 0);
  EXPECT_EQ(*point, plane->eval(kUV));
  // The surface was registered with a reversed sense, which turns the evaluated normal but not the
  // one in the plane's data.
  EXPECT_TRUE(isNear(*faceNormal, -*normal));
}

TEST_F(SurfaceExport, MapCarriesTheLengthsOfTheAxesUnlessItSwaps) {
  Gk_BiLinMap const straight({5, 0, 6}, {0, -7, 8});
  Gk_BiLinMap const swapping({0, 5, 6}, {-7, 0, 8});
  auto const newCone = [] { return new Gk_Cone3(skewEllipse(2, 2), 0.8, 0.6, 4.0); };
  // An empty identifier gives the identity map and a forward sense.
  EXPECT_EQ(mapOf({}), Numbers({1, 0, 0, 0, 1, 0, true}));
  // The lengths 2 and 3 scale the coefficients, 2 * 5 = 10 and 3 * -7 = -21, while the offsets 6
  // and 8 stay.
  EXPECT_EQ(mapOf(idOf(registered(newPlane(), true, straight))),
            Numbers({10, 0, 6, 0, -21, 8, true}));
  // Where u and v trade places, the coefficients come through unscaled.
  EXPECT_EQ(mapOf(idOf(registered(newPlane(), false, swapping))),
            Numbers({0, 5, 6, -7, 0, 8, false}));
  // Only the cone's first parameter is a length, so 4 * 5 = 20; the second is an angle and keeps
  // its -7.
  EXPECT_EQ(mapOf(idOf(registered(newCone(), false, straight))),
            Numbers({20, 0, 6, 0, -7, 8, false}));
}

TEST_F(SurfaceExport, SphereIsRebuiltFromItsNumbers) {
  KVOREllipseDef3D const equator = skewEllipse(3, 3);
  // The third axis gets length 3 like the other two, which makes the ellipsoid a sphere.
  Gk_Surface3Handle const sphere = registered(new Gk_Ellipsoid3(
      {equator.center(), equator.majorAxis(), equator.minorAxis(), 3 * equator.normal()}));
  double radius = 0;
  Xyz center, x, z;
  ASSERT_EQ(exporter.GetSphericalSurfaceData(idOf(sphere), radius, center, x, z), 0);
  KVORPoint3D const outward = std::cos(kUV[1]) * radial(x, z, kUV[0]) + std::sin(kUV[1]) * *z;
  EXPECT_TRUE(isNear(*center + radius * outward, sphere->eval(kUV)));
}

TEST_F(SurfaceExport, ConeIsRebuiltFromItsNumbers) {
  // The second pair is a cylinder whose cosine lies one step above 1. std::acos would give NaN for
  // it, yet the exported angle must still lead to the right point.
  for (auto const& [cosine, sine] : {std::pair{0.8, 0.6}, {std::nextafter(1.0, 2.0), 0.0}}) {
    Gk_Surface3Handle const cone = registered(new Gk_Cone3(skewEllipse(2, 2), cosine, sine, 1.5));
    double radius = 0, angle = 0, givenSine = kUnset;
    Xyz center, x, z;
    ASSERT_EQ(exporter.GetConicalSurfaceData(idOf(cone), radius, angle, givenSine, center, x, z),
              0);
    EXPECT_EQ(givenSine, sine);
    // The u coefficient turns the parameter into a length along the slope. The height then runs
    // against z, and v is the angle about the axis.
    double const slant = mapOf(idOf(cone))[0] * kUV[0];
    EXPECT_TRUE(isNear(*center + (radius + slant * std::sin(angle)) * radial(x, z, kUV[1]) -
                           slant * std::cos(angle) * *z,
                       cone->eval(kUV)));
  }
}

TEST_F(SurfaceExport, TorusIsRebuiltFromItsNumbers) {
  // The ellipse has radius 3. A minor radius of 1 leaves a hole and gives code 1; with 4 the tube
  // crosses the axis, and the flag decides between codes 2 and 3. One formula must fit all three.
  for (auto const& [minor, flag, code] :
       {std::tuple{1.0, true, 1}, {4.0, true, 2}, {4.0, false, 3}}) {
    Gk_Surface3Handle const torus =
        registered(new Gk_Torus3(Gk_Torus3Def(skewEllipse(3, 3), minor, flag)));
    double big = 0, small = 0;
    KVORToroidalSurfaceType type{kUnset};
    Xyz center, x, z;
    ASSERT_EQ(exporter.GetToroidalSurfaceData(idOf(torus), big, small, type, center, x, z), 0);
    EXPECT_EQ(static_cast<int>(type), code);
    EXPECT_TRUE(isNear(*center + (big + small * std::cos(kUV[1])) * radial(x, z, kUV[0]) +
                           small * std::sin(kUV[1]) * *z,
                       torus->eval(kUV)));
  }
}

TEST_F(SurfaceExport, NetsComeRowAfterRowInTheBaseParameters) {
  for (auto const& [name, net] : sampleNets()) {
    SCOPED_TRACE(name);
    // Neither the reversed sense nor the swapping map may show in the exported net, which
    // describes the bare surface.
    Gk_Surface3Handle const surface =
        registered(new Gk_BSSurface3(net.Copy()), false, Gk_BiLinMap({0, 5, 6}, {-7, 0, 8}));
    NurbsData const data = NurbsData::ofSurface(exporter, idOf(surface));
    ASSERT_EQ(data.result, 0);
    EXPECT_EQ(!data.weights.empty(), net.isURational() || net.isVRational());
    EXPECT_EQ(static_cast<int>(data.u.closure), net.isUPeriodic() ? 3 : 0);
    EXPECT_EQ(static_cast<int>(data.v.closure), net.isVPeriodic() ? 3 : 0);

    KVORPolygonNetWeight3D rows;
    int const rowSize = data.v.pointCount;
    // Points are stored with v running fastest: with 4 points to a row, row 2 starts at point 8.
    for (int i = 0; i < data.u.pointCount; ++i) rows.add(data.polygon<3>(i * rowSize, rowSize));
    KVORBSplineNetDef3D const rebuilt({data.u.partition(), rows, net.isUPeriodic()},
                                      net.isVPeriodic(), data.v.partition());
    EXPECT_TRUE(sameNet(rebuilt, net, 1e-12));
  }
}

TEST_F(SurfaceExport, WeightsThatVaryInOneDirectionAreGiven) {
  double const corners[] = {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 1};
  double const ends[] = {0, 1};
  int const simple[] = {1, 1};
  // The first set varies along v only, the second along u only. Looking at a single row or column
  // would take one of them for constant and lose the weights.
  for (Numbers const& weights : {Numbers{1, 2, 1, 2}, Numbers{1, 1, 2, 2}}) {
    Gk_Surface3Handle const patch = registered(
        new Gk_BSSurface3(KVORBSplineNetDef3D(1, 1, 2, 2, corners, weights.data(), 2, ends, simple,
                                              2, ends, simple, false, false, false)));
    EXPECT_EQ(NurbsData::ofSurface(exporter, idOf(patch)).weights, weights);
  }
}

TEST_F(SurfaceExport, RefusesANetWhoseRowsCameToDifferInLength) {
  double const corners[] = {0, 0, 0, 0, 1, 0, 0, 2, 1, 1, 0, 0, 1, 1, 1, 1, 2, 0};
  double const ends[] = {0, 1};
  int const linear[] = {1, 1};
  int const quadratic[] = {2, 2};
  KVORBSplineNetDef3D net(1, 2, 2, 3, corners, nullptr, 2, ends, linear, 2, ends, quadratic, false,
                          false, false);
  Gk_Surface3Handle const patch = registered(new Gk_BSSurface3(net));
  ASSERT_EQ(NurbsData::ofSurface(exporter, idOf(patch)).result, 0);

  // The change is made through `net` after the surface was built and is expected to reach it, so
  // the two must share the control net. Row 1 now has 2 points where row 0 has 3.
  net.controlNet()[1] = KVORPolygonWeight3D(2, KVORWeightPoint3D({1, 0, 0}, 1.0, true));
  EXPECT_EQ(NurbsData::ofSurface(exporter, idOf(patch)).result, kNotSupplied);
  EXPECT_TRUE(reported({"KVORGkGeometryExporter:1"}));
}

TEST_F(SurfaceExport, AnotherKindGivesANetOnlyIfItHasOne) {
  struct BoundedSaddle : Saddle {
    // This override hides the base's overload that takes a span, hence the using declaration
    // below.
    KVORBSplineNetDef3D bspline(Gk_ApproxInfo const* request,
                                Gk_SurfApproxInfoHandle*) const override {
      EXPECT_EQ(request->tolerance, Gk_Def::FuzzPos);
      return bspline(Gk_Span(Gk_Domain(0, 1), Gk_Domain(0, 1)));
    }
    using Saddle::bspline;
  };
  // The map would turn (0.9, 0.4) into (1.8, 0.2); the net is compared at the unmapped point.
  Gk_Surface3Handle const saddle =
      registered(new BoundedSaddle, true, Gk_BiLinMap({2, 0, 0}, {0, 3, -1}));
  KVORBSplineNetDef3D net;
  ASSERT_EQ(exporter.GetNurbsSurfaceDef(idOf(saddle), net), 0);
  // The failing call is given the same `net` and must leave it as it was, since it is evaluated
  // below.
  EXPECT_EQ(exporter.GetNurbsSurfaceDef(idOf(registered(newPlane())), net), kNotSupplied);
  EXPECT_TRUE(reported({"gk_basesurf:312"}));
  EXPECT_TRUE(isNear(pointOn(net, kUV), saddle->eval(kUV)));
}

TEST_F(SurfaceExport, RevolvedAndExtrudedSurfacesNameTheirProfile) {
  Gk_Surface3Handle const spun =
      registered(new Gk_SpunSurface3({profile, {1, 2, 3}, {0, 3, 4}, Gk_Domain(1, 2)}));
  Xyz root, axis;
  Id named;
  ASSERT_EQ(exporter.GetRevolvedSurfaceData(idOf(spun), root, axis, named), 0);
  EXPECT_EQ(named, nameOf(profile));
  KVORMorph3D const turn(*axis, kUV[1]);
  // mapVector turns a direction about the axis, so the root is taken off first and added back
  // afterwards.
  EXPECT_TRUE(isNear(*root + turn.mapVector(profile->eval(kUV[0]) - *root), spun->eval(kUV)));

  Gk_Surface3Handle const swept = registered(new Gk_SweptSurface3({profile, {0, 3, 4}}));
  // Cleared so that the name left by the spun surface cannot satisfy the next check.
  named = {};
  ASSERT_EQ(exporter.GetExtrudedSurfaceData(idOf(swept), axis, named), 0);
  EXPECT_EQ(named, nameOf(profile));
  // (0, 3, 4) has length 5 and comes back as a unit vector.
  EXPECT_TRUE(isNear(*axis, {0, 0.6, 0.8}));
}

TEST_F(SurfaceExport, OffsetsAndBlendsNameTheirSupports) {
  Gk_Surface3Handle const first = registered(newPlane());
  Gk_Surface3Handle const second = registered(new Gk_OffsetSurface3(first, -2.5));
  Id named[3];
  double distance = 0;
  ASSERT_EQ(exporter.GetOffsetSurfaceData(idOf(second), distance, named[0]), 0);
  EXPECT_EQ(distance, -2.5);
  EXPECT_EQ(named[0], nameOf(first));

  // Types 0 to 2 come back as the convexity of the same number. For type 3 the call still succeeds
  // but leaves the convexity at kUnset.
  for (int const type : {0, 1, 2, 3}) {
    double const radii[] = {5, 7};
    Gk_Surface3Handle const blend = registered(new KVORConstRadiusRBBlend(
        second, first, profile, radii, 1, 2, KVORConstRadiusRBBlendType{type}));
    Numbers lengths(4);
    KVORBlendConvexity convexity{kUnset};
    ASSERT_EQ(exporter.GetConstantRadiusRollingBallBlendSurfaceData(
                  idOf(blend), named[0], named[1], named[2], &lengths[0], &lengths[2], convexity),
              0);
    EXPECT_EQ(named[0], nameOf(second));
    EXPECT_EQ(named[1], nameOf(first));
    EXPECT_EQ(named[2], nameOf(profile));
    EXPECT_EQ(lengths, Numbers({5, 7, 1, 2}));
    EXPECT_EQ(static_cast<int>(convexity), type < 3 ? type : kUnset);
  }
}

TEST_F(SurfaceExport, AnOptionChoosesTheSpan) {
  struct SpannedSaddle : Saddle {
    Gk_Span getSpanForAllFaces() const override { return {Gk_Domain(1, 2), Gk_Domain(3, 4)}; }
  };
  Gk_Surface3Handle const saddle = registered(new SpannedSaddle);
  Gk_Surface3Handle const spun =
      registered(new Gk_SpunSurface3({profile, {}, {0, 0, 1}, Gk_Domain(1, 2)}));
  // The option is stored outside the fixture, so it has to be removed again, which also starts the
  // second half of the test. While it is set, the saddle's own span is used and the spun surface
  // reports zeros. Without it the saddle's request fails, and the spun surface gives its domain
  // from 1 to 2 and a full turn.
  Gk_OptionDoc::storeOption("GetCorrectSurfaceSpan", true);
  EXPECT_EQ(spanOf(saddle), Numbers({1, 2, 3, 4}));
  EXPECT_EQ(spanOf(spun), Numbers({0, 0, 0, 0}));
  Gk_OptionDoc::removeOption("GetCorrectSurfaceSpan");
  EXPECT_EQ(spanOf(saddle), Numbers());
  EXPECT_EQ(spanOf(spun), Numbers({1, 2, 0, Gk_Def::KVOR2PI}));
}

}  // namespace
