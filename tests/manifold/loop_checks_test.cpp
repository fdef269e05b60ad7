#include <norbel/surfaces/gk_cone.h>
#include <norbel/surfaces/gk_plane.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "manifold/conversion.h"
#include "manifold/faces.h"
#include "support/random.h"
#include "support/reports.h"
#include "surfaces/analytic_samples.h"

namespace faces {
namespace {

constexpr double kTolerance = 1e-6;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

Gk_Plane3Def const kPlane(skew::at(1, -2, 3), skew::vector(1, 0, 0), skew::vector(0, 1, 0));

Gk_Surface3Handle planeSurface() { return Gk_Surface3::Create(new Gk_Plane3(kPlane), true, {}); }

/// A cylinder of radius 2 whose u runs along the axis and v round it.
Gk_Surface3Handle cylinderSurface() {
  return Gk_Surface3::Create(new Gk_Cone3(Gk_Cone3Def(skew::ellipse(2, 2), 1, 0, 1)), true, {});
}

/// The arcs along the sides of a polygon, each from a corner to the next; a side may be given its
/// own start, away from the corner that the side before ends at.
std::vector<Gk_JordonHandle> sides(Gk_Surface3Handle const& surface,
                                   std::vector<KVORPoint2D> const& corners,
                                   std::vector<KVORPoint2D> const& starts = {}) {
  std::vector<Gk_JordonHandle> arcs;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    KVORPoint2D const from = i < starts.size() ? starts[i] : corners[i];
    arcs.push_back(arcAlong(surface, line(from, corners[(i + 1) % corners.size()])));
  }
  return arcs;
}

/// Converts and claims the reports: the one report of a refusal, or "" for a success.
std::string refusalOf(Gk_Region const* face) {
  Gk_ManiRegionHandle const region = new Gk_ManiRegion(face, false);
  Snapshot const before(*region);
  bool const converted = Gk_SplineConvertor(region).fetchSplineProcessor(kTolerance);
  std::vector<std::string> const reports = takeReports();
  if (!converted) {
    EXPECT_EQ(Snapshot(*region).objects, before.objects) << "a refusal keeps the region";
  }
  if (converted) return reports.empty() ? "" : "converted, and reported " + reports.front();
  return reports.size() == 1 ? reports.front() : "refused with " + std::to_string(reports.size());
}

TEST(LoopChecks, RefusesTheNamedFaultsAndSaysWhere) {
  Gk_Surface3Handle const plane = planeSurface();
  std::vector<KVORPoint2D> const square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  std::vector<Gk_JordonHandle> withFarPoint = sides(plane, square);
  withFarPoint.insert(withFarPoint.begin() + 2, arcAt(plane, {-1e300, 0, 0}));
  std::vector<Gk_JordonHandle> withInfiniteDomain = sides(plane, square);
  withInfiniteDomain[1] = arcAt(plane, kPlane.rootPoint() + kPlane.uAxis(), {0, HUGE_VAL});
  withInfiniteDomain.insert(withInfiniteDomain.begin() + 1, sides(plane, square)[1]);
  struct {
    char const* name;
    std::vector<Gk_JordonHandle> loop;
    std::string report;
    std::string words;
  } const cases[] = {
      {"a corner at NaN", sides(plane, {{0, 0}, {1, 0}, {kNaN, 1}, {0, 1}}),
       "gk_splineprocessor:311", ""},
      {"a lone point far off the plane", withFarPoint, "gk_splineprocessor:312",
       "arc 2 of loop 0 is 8.57e+299 off"},
      {"an infinite domain", withInfiniteDomain, "gk_splineprocessor:311", "arc 2 of loop 0"},
      {"a gap of 0.01 between two arcs", sides(plane, square, {{0, 0}, {1, 0}, {1.01, 1}}),
       "gk_splineprocessor:313", "arc 1 of loop 0 is 0.01 off"},
      {"a closing pair that does not meet", sides(plane, square, {{0, 0.002}}),
       "gk_splineprocessor:313", "arc 3 of loop 0 is 0.002 off"},
  };
  for (auto const& each : cases) {
    SCOPED_TRACE(each.name);
    Gk_ManiRegionHandle const region = new Gk_ManiRegion(faceOf(plane, {each.loop}), false);
    EXPECT_FALSE(Gk_SplineConvertor(region).fetchSplineProcessor(kTolerance));
    std::vector<std::string> const reports = takeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports.front(), each.report);
    if (!each.words.empty()) {
      Gk_ManiRegionHandle const again = new Gk_ManiRegion(faceOf(plane, {each.loop}), false);
      EXPECT_FALSE(Gk_SplineConvertor(again).fetchSplineProcessor(kTolerance));
      EXPECT_TRUE(reportedThat(each.words));
    }
  }
}

/// One fault put into an otherwise sound loop of a random polygon.
enum class Fault { kNone, kGap, kLonePoint, kNotFinite };

struct Trial {
  Fault fault;
  double size;  ///< Of a gap or a lone point's distance, in tolerances.
  int at;       ///< The arc that is at fault.
};

/// The corners of a convex polygon in [0.1, 0.9]², counter-clockwise.
std::vector<KVORPoint2D> randomPolygon(Random& random, int count) {
  std::vector<double> angles;
  for (int i = 0; i < count; ++i) angles.push_back(random.real(0, kTurn));
  std::sort(angles.begin(), angles.end());
  std::vector<KVORPoint2D> corners;
  for (double const angle : angles) {
    corners.push_back({0.5 + 0.4 * std::cos(angle), 0.5 + 0.4 * std::sin(angle)});
  }
  return corners;
}

/// The loop of the trial, whose arc `trial.at` carries the fault.
std::vector<Gk_JordonHandle> loopOf(Gk_Surface3Handle const& surface,
                                    std::vector<KVORPoint2D> corners, Trial const& trial) {
  int const n = static_cast<int>(corners.size());
  int const next = (trial.at + 1) % n;
  std::vector<KVORPoint2D> starts = corners;
  switch (trial.fault) {
    case Fault::kNone: break;
    case Fault::kGap: {
      // Along the surface from the corner, so that the gap in space is the size asked.
      KVORPoint3D const corner = surface->eval(corners[next]);
      KVORPoint3D const moved = surface->eval(corners[next] + KVORPoint2D(1e-3, 0));
      starts[next] =
          corners[next] + KVORPoint2D(1e-3 * trial.size * kTolerance / corner.DistanceTo(moved), 0);
      break;
    }
    case Fault::kNotFinite: corners[next] = starts[next] = {HUGE_VAL, 0.3}; break;
    case Fault::kLonePoint: break;
  }
  std::vector<Gk_JordonHandle> arcs = sides(surface, corners, starts);
  if (trial.fault == Fault::kLonePoint) {
    KVORPoint2D const uv = corners[next];
    KVORPoint3D const corner = surface->eval(uv);
    KVORPoint3D const normal =
        KVORPoint3D::VectorProduct(surface->eval(uv + KVORPoint2D(1e-4, 0)) - corner,
                                   surface->eval(uv + KVORPoint2D(0, 1e-4)) - corner)
            .Normalize();
    KVORPoint3D const off = corner + trial.size * kTolerance * normal;
    arcs.insert(arcs.begin() + trial.at + 1, arcAt(surface, off));
  }
  return arcs;
}

std::string expectedOf(Trial const& trial) {
  switch (trial.fault) {
    case Fault::kGap: return trial.size > 1 ? "gk_splineprocessor:313" : "";
    case Fault::kLonePoint: return trial.size > 1 ? "gk_splineprocessor:312" : "";
    case Fault::kNotFinite: return "gk_splineprocessor:311";
    default: return "";
  }
}

TEST(LoopChecks, RefusesEveryLoopWithAFaultBeyondTheToleranceAndConvertsTheRest) {
  Random random(2426);
  Fault const faults[] = {Fault::kNone, Fault::kGap, Fault::kLonePoint, Fault::kNotFinite};
  double const sizes[] = {0.3, 0.9, 1.5, 40, 1e6};
  for (int i = 0; i < 120; ++i) {
    bool const onCylinder = i % 3 == 2;
    Gk_Surface3Handle const surface = onCylinder ? cylinderSurface() : planeSurface();
    int const n = random.integer(3, 7);
    Trial const trial{faults[random.integer(0, 3)], sizes[random.integer(0, 4)],
                      random.integer(0, n - 1)};
    std::string const expected = expectedOf(trial);
    // A face within the tolerance converts; on a cylinder only the refusals are tried, which come
    // before the conversion does any work.
    if (onCylinder && expected.empty()) continue;
    SCOPED_TRACE("trial " + std::to_string(i));
    std::vector<Gk_JordonHandle> const loop = loopOf(surface, randomPolygon(random, n), trial);
    EXPECT_EQ(refusalOf(faceOf(surface, {loop})), expected);
  }
}

}  // namespace
}  // namespace faces
