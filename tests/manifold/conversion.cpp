/*
 * Converts a face and judges the outcome by sampling its geometry. Points are taken along the
 * parameter curves of the arcs, then either lifted through the surface and compared with the edge,
 * or strung into polygons that give areas, boxes and inside tests. The measuring functions return
 * numbers, while the checks return an assertion result that says what failed. convertsFaithfully
 * ties these together: it takes a snapshot of the source, converts it, runs five checks on the
 * working region and compares a second snapshot with the first.
 */
#include "manifold/conversion.h"

#include <norbel/surfaces/gk_bssurface.h>

#include <algorithm>

#include "support/matchers.h"

namespace faces {
namespace {

using testing::AssertionFailure;
using testing::AssertionResult;
using testing::AssertionSuccess;

// An arc gives kSteps + 1 = 49 samples, both ends included, and loopsClose steps through the
// points by that count.
constexpr int kSteps = 48;
constexpr double kFarOff = 0.1;

// An arc without a parameter curve gives an empty list, so a loop over the result also guards
// later uses of that curve.
std::vector<double> knotsOf(Gk_Jordon const& arc) {
  std::vector<double> values;
  if (!arc.getPCurve()) return values;
  KVORBSplineDef2D const cubic = arc.getPCurve()->bspline(arc.domain(), 0.0, nullptr);
  for (Gk_BreakPt const& knot : cubic.knots().breaks()) values.push_back(knot.value);
  return values;
}

// The arc must have a parameter curve, because it is used here without a test.
double errorAt(Gk_Region const& region, Gk_Jordon const& arc, double t) {
  // Without the derivative that a frame evaluates too; a point arc has no curve.
  KVORPoint3D const onEdge = arc.getCurve() ? arc.getCurve()->eval(t) : arc.eval(t).pos();
  return region.getSurface()->eval(arc.getPCurve()->eval(t)).DistanceTo(onEdge);
}

// Neighbouring arcs both contribute the corner where they meet, so it appears twice. Arcs without
// a parameter curve contribute nothing.
std::vector<KVORPoint2D> pointsAlong(Gk_Contour const& contour) {
  std::vector<KVORPoint2D> points;
  for (Gk_JordonHandle const& arc : contour.getJordonList()) {
    for (int i = 0; arc->getPCurve() && i <= kSteps; ++i) {
      points.push_back(arc->getPCurve()->eval(arc->domain().locate(double(i) / kSteps)));
    }
  }
  return points;
}

// Finds the counterpart by the curve object that both arcs share, together with an equal domain.
// The caller must pass an arc that has a counterpart, since the search result is dereferenced
// directly.
Gk_JordonHandle copyOf(Gk_Jordon const& sourceArc, Gk_Region const& region) {
  KVORDynamicArray<Gk_JordonHandle> const arcs = region.getJordons();
  return *std::ranges::find_if(arcs, [&](Gk_JordonHandle const& arc) {
    return arc->getCurve() == sourceArc.getCurve() && arc->domain().isSame(sourceArc.domain());
  });
}

/// Whether a ray from `uv` crosses the loops an odd number of times.
bool encloses(Gk_Region const& region, KVORPoint2D const& uv) {
  // One parity serves all loops: for a point in a hole the outer loop turns it on and the hole
  // turns it off again.
  bool inside = false;
  for (Gk_ContourHandle const& contour : region.getContourList()) {
    std::vector<KVORPoint2D> const points = pointsAlong(*contour);
    for (std::size_t i = 0; i < points.size(); ++i) {
      // With `uv` as the origin, the modulo closes the polygon from its last point to its first. A
      // doubled corner gives a segment of no length, which cannot change the parity.
      KVORPoint2D const a = points[i] - uv, b = points[(i + 1) % points.size()] - uv;
      // The segment must pass from one side of the ray's line to the other, and meet it at a
      // positive u. From (1, -1) to (1, 1) the cross product is 2 and the upward segment counts;
      // from (-1, -1) to (-1, 1) it is -2 and does not.
      inside ^= (a[1] > 0.0) != (b[1] > 0.0) && (a[0] * b[1] - a[1] * b[0] > 0.0) == (b[1] > 0.0);
    }
  }
  return inside;
}

}  // namespace

// `region` must stay declared before `result`, because members are initialised in that order and
// the convertor reads the region.
Conversion::Conversion(Gk_Region const* face, bool pcurvesValid, double tolerance)
    : region(new Gk_ManiRegion(face, pcurvesValid)),
      result(Gk_SplineConvertor(region).fetchSplineProcessor(tolerance)) {}

KVORBSplineNetDef3D netOf(Gk_Region const& region) {
  auto const* const surface = dynamic_cast<Gk_BSSurface3*>(region.getSurface()->getBase().get());
  return surface ? KVORBSplineNetDef3D(*surface) : KVORBSplineNetDef3D();
}

// The pointers do not own their arcs, so the region has to outlive them. An arc of another type
// would appear as null.
std::vector<Gk_ManiJordon*> arcsOf(Gk_ManiRegion const& region, int contour) {
  std::vector<Gk_ManiJordon*> arcs;
  for (Gk_Jordon* arc : region.getContourList()[contour]->getJordonList()) {
    arcs.push_back(dynamic_cast<Gk_ManiJordon*>(arc));
  }
  return arcs;
}

Gk_Span boxOf(Gk_Contour const& contour) {
  Gk_Span box;
  for (KVORPoint2D const& point : pointsAlong(contour)) box.extend(point);
  return box;
}

// Sums triangles that fan out from the first point, so the closing segment adds nothing and needs
// no step of its own. A unit square run counter-clockwise gives 0 + 0.5 + 0.5 = 1, and an empty
// contour gives 0.
double signedArea(Gk_Contour const& contour) {
  std::vector<KVORPoint2D> const points = pointsAlong(contour);
  double area = 0.0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    KVORPoint2D const a = points[i - 1] - points[0], b = points[i] - points[0];
    area += 0.5 * (a[0] * b[1] - a[1] * b[0]);
  }
  return area;
}

double largestError(Gk_Region const& region) {
  double largest = 0.0;
  for (Gk_JordonHandle const& arc : region.getJordons()) {
    for (int i = 0; arc->getPCurve() && i <= kSteps; ++i) {
      double const error = errorAt(region, *arc, arc->domain().locate(double(i) / kSteps));
      if (!(error <= largest)) largest = error;
    }
  }
  return largest;
}

double largestErrorBetweenKnots(Gk_Region const& region) {
  constexpr int kBetween = 8;
  double largest = 0.0;
  for (Gk_JordonHandle const& arc : region.getJordons()) {
    if (!arc->isDefined()) continue;
    // Without a parameter curve the edge must stay where its neighbours meet.
    for (int i = 0; !arc->getPCurve() && i <= kBetween; ++i) {
      double const error =
          arc->eval(arc->domain().locate(double(i) / kBetween)).pos().DistanceTo(arc->start());
      if (!(error <= largest)) largest = error;
    }
    std::vector<double> const knots = knotsOf(*arc);
    // Written as k + 1 < size, because size - 1 would wrap round for an empty list.
    for (std::size_t k = 0; k + 1 < knots.size(); ++k) {
      for (int i = 0; i <= kBetween; ++i) {
        double const error =
            errorAt(region, *arc, knots[k] + (knots[k + 1] - knots[k]) * i / kBetween);
        if (!(error <= largest)) largest = error;
      }
    }
  }
  return largest;
}

// `perArc` must be at least 2, as the steps are i / (perArc - 1): 97 samples lie 1/96 of the
// domain apart.
double densestError(Gk_Region const& region, int perArc) {
  constexpr int kBetween = 8;
  double largest = 0.0;
  auto const measure = [&](Gk_Jordon const& arc, double t) {
    double const error = errorAt(region, arc, t);
    if (!(error <= largest)) largest = error;
  };
  for (Gk_JordonHandle const& arc : region.getJordons()) {
    if (!arc->isDefined() || !arc->getPCurve()) continue;
    for (int i = 0; i < perArc; ++i) measure(*arc, arc->domain().locate(i / (perArc - 1.0)));
    std::vector<double> knots = knotsOf(*arc);
    if (arc->getCurve()->GetKVORCurveType() == KVORCurveType::kBSpline) {
      KVORBSplineDef3D const edge = arc->getCurve()->bspline(arc->domain(), 0, nullptr);
      for (Gk_BreakPt const& b : edge.knots().breaks()) {
        // The edge may have knots where the parameter curve has none. Those outside the arc's
        // domain are left out, as the arc does not reach them.
        if (arc->domain().isContained(b.value)) knots.push_back(b.value);
      }
    }
    // Neighbours must be in order to bound an interval. With curve knots 0 and 1, an edge knot at
    // 0.5 splits the interval in two; a repeated knot only measures one place again.
    std::ranges::sort(knots);
    for (std::size_t k = 0; k + 1 < knots.size(); ++k) {
      for (int i = 0; i <= kBetween; ++i) {
        measure(*arc, knots[k] + (knots[k + 1] - knots[k]) * i / kBetween);
      }
    }
  }
  return largest;
}

// Skipped arcs leave no entry, so an index here need not match the arc's index in the region.
std::vector<int> controlPointCounts(Gk_Region const& region) {
  std::vector<int> counts;
  for (Gk_JordonHandle const& arc : region.getJordons()) {
    if (arc->getPCurve() && arc->isDefined()) {
      counts.push_back(arc->getPCurve()->bspline(arc->domain(), 0, nullptr).controlPoints().size());
    }
  }
  return counts;
}

AssertionResult followsEdges(Gk_Region const& region, double tol) {
  int index = 0;
  for (Gk_JordonHandle const& arc : region.getJordons()) {
    std::vector<double> const knots = knotsOf(*arc);
    // Fails both ways: when an arc with length has no knots, and when one without length has some.
    if (knots.empty() != arc->domain().isDegenerate()) {
      return AssertionFailure() << "arc " << index << " has " << knots.size() << " knots";
    }
    for (double const t : knots) {
      // Written as a negated <= so that a NaN fails too.
      if (double const error = errorAt(region, *arc, t); !(error <= tol)) {
        return AssertionFailure() << "arc " << index << " is " << error << " off at " << t;
      }
    }
    ++index;
  }
  return AssertionSuccess();
}

AssertionResult loopsClose(Gk_Region const& region, double tol) {
  for (Gk_ContourHandle const& contour : region.getContourList()) {
    std::vector<KVORPoint2D> const points = pointsAlong(*contour);
    // Visits the last sample of each arc. Two arcs give 98 points with ends at 48 and 97, and the
    // successor of 97 wraps to 0, which tests the closing corner as well.
    for (std::size_t end = kSteps; end < points.size(); end += kSteps + 1) {
      KVORPoint2D const& start = points[(end + 1) % points.size()];
      if (!start.IsWithinTolerance(points[end], tol)) {
        return AssertionFailure() << "a loop jumps from " << points[end] << " to " << start;
      }
    }
  }
  return AssertionSuccess();
}

AssertionResult enclosesFace(Gk_Region const& region) {
  // On a reversed surface the outer loop runs clockwise in the parameters, so an area of -2
  // becomes 2 and passes.
  double const sign = region.getSurface()->isForward() ? 1.0 : -1.0;
  Gk_Span const outerBox = boxOf(*region.getContourList().front());
  for (Gk_ContourHandle const& contour : region.getContourList()) {
    double const area = sign * signedArea(*contour);
    if (!(contour->isOuter() ? area > 0.0 : area < 0.0)) {
      return AssertionFailure() << "a loop runs the wrong way, round an area of " << area;
    }
    if (!outerBox.Contains(boxOf(*contour))) return AssertionFailure() << "a hole lies outside";
  }
  return AssertionSuccess();
}

AssertionResult liesOnNet(Gk_Region const& region, double tol) {
  KVORBSplineNetDef3D const net = netOf(region);
  if (net.isEmpty()) return AssertionFailure() << "there is no net";
  for (Gk_JordonHandle const& arc : region.getJordons()) {
    for (double const t : knotsOf(*arc)) {
      // The parameter curve is in the parameters of the oriented surface, whereas the span belongs
      // to the net, so the map between them has to be undone first.
      KVORPoint2D const uv = region.getSurface()->getMap().invert(arc->getPCurve()->eval(t));
      KVORPoint2D inside = net.span().stick(uv);
      // A periodic direction has no limits, so its coordinate is taken back unchanged and cannot
      // fail.
      if (net.isUPeriodic()) inside[0] = uv[0];
      if (net.isVPeriodic()) inside[1] = uv[1];
      if (!inside.IsWithinTolerance(uv, tol)) {
        return AssertionFailure() << uv << " is off the net over " << net.span().corner(0) << " to "
                                  << net.span().corner(2);
      }
    }
  }
  return AssertionSuccess();
}

AssertionResult holds(Gk_Region const& region, KVORPoint3D const& point) {
  Gk_Surface3Handle const surface = region.getSurface();
  KVORPoint2D const uv = surface->invert(point);
  // Inversion yields parameters even for a point off the surface, so evaluating them again shows
  // whether the net really passes through it.
  if (double const miss = surface->eval(uv).DistanceTo(point); !(miss <= Gk_Def::FuzzPos)) {
    return AssertionFailure() << "the net misses " << point << " by " << miss;
  }
  return encloses(region, uv) ? AssertionSuccess() : AssertionFailure() << uv << " lies outside";
}

AssertionResult sameNormals(Gk_Region const& region, Gk_Region const& source) {
  for (Gk_JordonHandle const& sourceArc : source.getJordons()) {
    Gk_JordonHandle const arc = copyOf(*sourceArc, region);
    if (!sourceArc->isDefined() || !arc->getPCurve()) continue;

    // Inversion does not find the points of an offset that has passed through its axis.
    Gk_Frame frame = sourceArc->mid();
    if (!sourceArc->getPCurve() && frame.surfPos().DistanceTo(frame.pos()) > kFarOff) continue;
    KVORPoint3D const now = arc->mid().normal();
    // For unit normals this allows about 8 degrees between them, while a flipped normal gives -1
    // and fails.
    if (!(now * frame.normal() > 0.99)) {
      return AssertionFailure() << "the normal " << frame.normal() << " became " << now;
    }
  }
  return AssertionSuccess();
}

Snapshot::Snapshot(Gk_Region const& face) {
  Gk_Surface3Handle const surface = face.getSurface();
  // Addresses show that an object was replaced even where its geometry is equal. They own nothing,
  // so compare snapshots only while the face lives.
  objects.push_back(surface.get());
  for (Gk_JordonHandle const& arc : face.getJordons()) {
    objects.insert(objects.end(),
                   {arc.get(), arc->getCurve().get(), arc->getPCurve().get(), arc->getSurface()});
    // A place inside the arc reveals a change that leaves both ends where they were.
    double const t = arc->domain().locate(0.37);
    KVORPoint3D const point = arc->eval(t).pos();
    KVORPoint2D const uv = arc->getPCurve() ? arc->getPCurve()->eval(t) : surface->invert(point);
    points.insert(points.end(), {arc->start(), point, arc->end(), surface->eval(uv)});
  }
  KVORBSplineNetDef3D const net = netOf(face);
  for (Gk_Partition const* each : {&net.uKnots(), &net.vKnots()}) {
    knots.insert(knots.end(), each->breaks().begin(), each->breaks().end());
  }
  for (KVORPolygonWeight3D const& row : net.controlNet()) {
    controlPoints.insert(controlPoints.end(), row.begin(), row.end());
  }
}

// `tol` loosens only the points; objects, knots and control points must match exactly, in number
// and order.
bool Snapshot::isSame(Snapshot const& other, double tol) const {
  auto const agree = [tol](KVORPoint3D const& a, KVORPoint3D const& b) {
    return a.IsWithinTolerance(b, tol);
  };
  return objects == other.objects && std::ranges::equal(points, other.points, agree) &&
         knots == other.knots && controlPoints == other.controlPoints;
}

AssertionResult convertsFaithfully(Gk_Region const* face, bool pcurvesValid, double tol) {
  Snapshot const before(*face);
  Conversion const conversion(face, pcurvesValid, tol);
  if (!conversion.result) return AssertionFailure() << "the conversion gave nothing";
  Gk_ManiRegion const& region = *conversion.region;
  // The list is built before the loop starts, so all five checks run and the first failure in this
  // order is reported. liesOnNet and sameNormals keep their own limits whatever `tol` is.
  for (AssertionResult const& check :
       {liesOnNet(region), followsEdges(region, tol), loopsClose(region, tol), enclosesFace(region),
        sameNormals(region, *face)}) {
    if (!check) return check;
  }
  return Snapshot(*face) == before ? AssertionSuccess() : AssertionFailure() << "the face changed";
}

}  // namespace faces
