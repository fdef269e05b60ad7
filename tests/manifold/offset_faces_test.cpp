#include <norbel/curves/KVORBSCurve.h>
#include <norbel/surfaces/gk_bssurface.h>
#include <norbel/surfaces/gk_offsetsurface.h>
#include <norbel/surfaces/gk_sweptsurface.h>

#include <cmath>
#include <functional>
#include <string>

#include "manifold/conversion.h"
#include "manifold/faces.h"
#include "support/reports.h"
#include "support/splines.h"

// Faces on offsets that have no exact form: converted onto a net within the tolerance, or refused.
namespace faces {
namespace {

/// A bicubic patch over [0, 1]² that bends both ways, with the smallest radius of curvature near
/// 3.2, or one that is only C⁰ across v = 0.5, where its offsets tear.
Gk_BaseSurface3Handle patch(bool creased = false) {
  Gk_Partition const u = knotsOf(3, {{0, 3}, {0.3, 1}, {0.55, 1}, {1, 3}});
  Gk_Partition const v =
      creased ? knotsOf(3, {{0, 3}, {0.5, 3}, {1, 3}}) : knotsOf(3, {{0, 3}, {0.4, 1}, {1, 3}});
  KVORPolynetWeightPoint3D rows;
  for (int i = 0; i < u.pointCount(); ++i) {
    KVORPolygonWeight3D row;
    for (int j = 0; j < v.pointCount(); ++j) {
      double const x = 6.0 * i / (u.pointCount() - 1);
      double const y = 5.0 * j / (v.pointCount() - 1) + 0.4 * x;
      double const z =
          0.8 * std::sin(0.6 * x) + (creased && j == 3 ? 0.6 : 0.3 * std::cos(0.8 * y));
      row.add(KVORWeightPoint3D({x, y, z}, 1.0 + 0.25 * ((i + j) % 2), true));
    }
    rows.add(row);
  }
  return new Gk_BSSurface3(KVORBSplineNetDef3D(u, v, rows, false, false));
}

Gk_BaseSurface3Handle sweep() {
  KVORPolygonWeight3D points;
  for (KVORPoint3D const& p :
       {KVORPoint3D(0, 0, 0), KVORPoint3D(1, 0, 1.5), KVORPoint3D(2.5, 0.3, 1),
        KVORPoint3D(3.5, 0, 2), KVORPoint3D(5, 0.5, 1.5)}) {
    points.add(KVORWeightPoint3D(p, 1.0, true));
  }
  KVORBaseCurve3DHandle const profile =
      new KVORBSCurve3D(KVORBSplineDef3D(knotsOf(3, {{0, 3}, {0.4, 1}, {1, 3}}), points, false));
  return new Gk_SweptSurface3({profile, {0.2, 3.0, 0.4}});
}

/// The rectangle, or the rectangle with a round hole.
std::vector<Outline> trim(bool withHole) {
  std::vector<Outline> outlines = {rectangle({{0.1, 0.9}, {0.1, 0.9}})};
  if (withHole) outlines.push_back(hole(circle({0.45, 0.55}, 0.15, 3)));
  return outlines;
}

/// Whether the region's net is within `tol` of the offset at points of the trim.
testing::AssertionResult netFollowsOffset(Gk_Region const& region, Gk_BaseSurface3 const& offset,
                                          bool withHole, double tol) {
  KVORBSplineNetDef3D const net = netOf(region);
  if (net.isEmpty()) return testing::AssertionFailure() << "the region has no net";
  double worst = 0.0;
  for (int i = 0; i <= 40; ++i) {
    for (int j = 0; j <= 40; ++j) {
      KVORPoint2D const uv(0.1 + 0.8 * (i + 0.31) / 41, 0.1 + 0.8 * (j + 0.57) / 41);
      if (withHole && std::hypot(uv[0] - 0.45, uv[1] - 0.55) < 0.15) continue;
      worst = std::max(worst, net.eval(uv).GetCoords().DistanceTo(offset.eval(uv)));
    }
  }
  if (worst <= tol) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the net is " << worst << " off the offset";
}

TEST(OffsetFaces, AreConvertedWithinTheToleranceOrRefusedWithAReport) {
  struct Reference {
    std::string name;
    std::function<Gk_BaseSurface3Handle()> make;
    double radius;
  };
  Reference const references[] = {
      {"bicubic patch", [] { return patch(); }, 3.2},
      {"swept spline", sweep, 0.6},
  };
  int converted = 0;
  for (auto const& [name, make, radius] : references) {
    for (double const share : {0.1, -0.5, 0.9, -0.9}) {
      for (bool const withHole : {false, true}) {
        for (double const tol : {1e-3, 1e-6, 1e-8}) {
          SCOPED_TRACE(name + " at " + std::to_string(share) + (withHole ? " with a hole" : "") +
                       " within " + std::to_string(tol));
          Gk_BaseSurface3Handle const offset =
              new Gk_OffsetSurface3(Gk_OffsetSurface3Def(make(), share * radius));
          Gk_RegionHandle const face = faceOn(offset, trim(withHole));
          Conversion const conversion(face, false, tol);
          if (!conversion.result) {
            std::vector<std::string> const reports = takeReports();
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_NE(reports.front().find("gk_splineprocessor:"), std::string::npos);
            continue;
          }
          ++converted;
          EXPECT_TRUE(netFollowsOffset(*conversion.region, *offset, withHole, tol));
          EXPECT_LE(largestErrorBetweenKnots(*conversion.region), std::max(tol, Gk_Def::FuzzPos));
        }
      }
    }
  }
  // All of them at 1e-3 and 1e-6.
  EXPECT_GE(converted, 2 * 4 * 2 * 2);
}

TEST(OffsetFaces, RefuseATornOffsetNamingTheDistance) {
  Gk_BaseSurface3Handle const offset =
      new Gk_OffsetSurface3(Gk_OffsetSurface3Def(patch(true), 0.5));
  Gk_RegionHandle const face = faceOn(offset, trim(false));
  Conversion const conversion(face, false, 1e-6);
  EXPECT_FALSE(conversion.result);
  // Its edges across the tear jump as the offset does; the face is refused for either.
  EXPECT_EQ(takeReports().size(), 1u);

  // A face inside one side of the tear has edges that follow it, and the fit over the whole net is
  // refused.
  Gk_RegionHandle const inside = faceOn(offset, {rectangle({{0.1, 0.9}, {0.1, 0.4}})});
  EXPECT_FALSE(Conversion(inside, false, 1e-6).result);
  EXPECT_TRUE(reportedThat("the net of the surface misses it by more than the tolerance: "));
}

}  // namespace
}  // namespace faces
