#pragma once

#include <norbel/manifold/gk_splineconvertor.h>

#include <gtest/gtest.h>

#include <vector>

// Conversions as a converter runs them, judged by geometry through the public interface alone.
namespace faces {

/// A face's working region after its conversion, and the result, which may be null.
struct Conversion {
  explicit Conversion(Gk_Region const* face, bool pcurvesValid = false, double tolerance = 1e-6);

  Gk_ManiRegionHandle region;
  Gk_SplineProcessorHandle result;
};

/// The net of the region's surface, shared, in its own parameters; empty if it is of another kind.
KVORBSplineNetDef3D netOf(Gk_Region const& region);

/// The working arcs of one contour.
std::vector<Gk_ManiJordon*> arcsOf(Gk_ManiRegion const& region, int contour = 0);

/// The box of a contour's parameter curves, and the area that they enclose: positive when they run
/// counter-clockwise.
Gk_Span boxOf(Gk_Contour const& contour);
double signedArea(Gk_Contour const& contour);

/// The largest distance from surface(pcurve(t)) to edge(t), at and between the knots.
double largestError(Gk_Region const& region);

/// The same, at each knot of each parameter curve and at seven places between each two.
double largestErrorBetweenKnots(Gk_Region const& region);

/// The same, densely: at `perArc` even steps of each arc, and at eight places between each two
/// knots of its parameter curve and of a B-spline edge.
double densestError(Gk_Region const& region, int perArc = 97);

/// The number of control points of each parameter curve, over its arc's domain.
std::vector<int> controlPointCounts(Gk_Region const& region);

/// Whether surface(pcurve(t)) is edge(t) at every knot of every parameter curve. Only an arc with a
/// domain of no length may lack one.
testing::AssertionResult followsEdges(Gk_Region const& region, double tol = 1e-9);

/// Whether each parameter curve starts where the one before it ends, pole arcs included.
testing::AssertionResult loopsClose(Gk_Region const& region, double tol = 1e-9);

/// Whether the outer loop has the face on its left, and the holes run against it inside its box.
testing::AssertionResult enclosesFace(Gk_Region const& region);

/// Whether the region's surface is a B-spline whose span holds the knots of all parameter curves.
testing::AssertionResult liesOnNet(Gk_Region const& region, double tol = 1e-9);

/// Whether the region's net passes through `point`, at parameters that its loops enclose.
testing::AssertionResult holds(Gk_Region const& region, KVORPoint3D const& point);

/// Whether the normals of the two faces agree in the middle of each edge.
testing::AssertionResult sameNormals(Gk_Region const& region, Gk_Region const& source);

/// Everything about a face that a conversion might disturb: its objects, points on its edges and
/// surface, and the knots and control points of a B-spline surface, which reading it leaves exact.
struct Snapshot {
  explicit Snapshot(Gk_Region const& face);

  bool operator==(Snapshot const& other) const { return isSame(other, 0.0); }
  bool isSame(Snapshot const& other, double tol) const;

  std::vector<void const*> objects;
  std::vector<KVORPoint3D> points;
  std::vector<Gk_BreakPt> knots;
  std::vector<KVORWeightPoint3D> controlPoints;
};

/// Converts the face, and checks all of the above: that there is a result, that it follows the
/// edges within `tol`, closes, encloses the face, lies on its net and keeps its normals, and that
/// the source is as it was. `tol` is also the tolerance of the conversion.
testing::AssertionResult convertsFaithfully(Gk_Region const* face, bool pcurvesValid = false,
                                            double tol = 1e-9);

}  // namespace faces
