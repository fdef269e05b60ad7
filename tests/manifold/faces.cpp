/*
 * Builds trimmed faces from loops drawn in the parameter plane of a base surface. The outline
 * functions make or rearrange lists of paths; faceOn registers the base, turns the loops round if
 * the placement asks for it, makes an arc of each path and passes the loops to faceOf. An arc's
 * curves are functions composed from the path and the surface, evaluated on demand. Paths and
 * handles are captured by value, so the curves do not depend on the outlines they came from.
 */
#include "manifold/faces.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "curves/callers_curve.h"
#include "trimmed_face.h"

namespace faces {
namespace {

/// A function of the fraction of `arcDomain()` as a curve, with derivatives by differences.
template <int Dim>
class Traced : public BareCurve<Dim> {
 public:
  using Point = norbel::Point<Dim>;

  // The base class gets an empty spline, since all points come from the function.
  explicit Traced(std::function<Point(double)> trace)
      : BareCurve<Dim>(norbel::CurveSpline<Dim>()), trace_(std::move(trace)) {}

  Point eval(double t, norbel::CurveDerivatives<Dim>* record = nullptr) const override {
    // The record's size says how many entries are wanted, counting the point itself as entry 0.
    // Entries from the second derivative on are filled with zeros.
    constexpr double kStep = 1e-5;
    int const wanted = record ? record->size() : 0;
    Point const point = at(t);
    if (wanted > 0) record->setDerivative(0, point);
    // At the ends of the domain this steps slightly outside it, to fractions about 0.000007 below
    // 0 or above 1, so a path must be defined a little beyond its ends.
    if (wanted > 1) record->setDerivative(1, (at(t + kStep) - at(t - kStep)) / (2 * kStep));
    for (int k = 2; k < wanted; ++k) record->setDerivative(k, {});
    return point;
  }

  double invert(Point const& point, norbel::CurveDerivatives<Dim>* record) const override {
    // Newton's method needs a start near the solution, so the closest of 17 evenly spaced points
    // is taken first. On a tie, as at the two ends of a closed curve, the earlier one stays.
    double nearest = arcDomain().low();
    for (int i = 1; i <= 16; ++i) {
      double const t = arcDomain().locate(i / 16.0);
      if (at(t).DistanceTo(point) < at(nearest).DistanceTo(point)) nearest = t;
    }
    return this->invertNewton(point, record, nearest);
  }

  KVOIResult GetBoundingBox(Gk_Domain const& range, norbel::Box<Dim>& box) const override {
    // Whatever the box held before is dropped; it then grows over 17 points of the range.
    KVOIResult const done = box.Reset();
    for (int i = 0; i <= 16; ++i) box.ExtendTo(at(range.locate(i / 16.0)));
    return done;
  }

  /// It has none, and does not complain.
  norbel::CurveSpline<Dim> bspline(Gk_Domain const&, double, double*) const override { return {}; }
  using BareCurve<Dim>::bspline;

 private:
  // Maps the arc's domain to fractions: t = 1.25 in the domain from 0.5 to 2 gives 0.75 / 1.5 =
  // 0.5.
  Point at(double t) const { return trace_((t - arcDomain().low()) / arcDomain().length()); }

  std::function<Point(double)> trace_;
};

// The points inside the path matter: a full turn also ends where it starts, but differs at 0.3 and
// 0.7.
bool staysAtOnePoint(Gk_BaseSurface3 const& base, Path const& path) {
  return std::ranges::all_of(std::vector{0.3, 0.7, 1.0}, [&](double f) {
    return base.eval(path(f)).IsWithinTolerance(base.eval(path(0.0)), 1e-9);
  });
}

}  // namespace

Path line(KVORPoint2D const& from, KVORPoint2D const& to) {
  return [=](double f) { return from + f * (to - from); };
}

Outline polygon(std::vector<KVORPoint2D> const& corners) {
  Outline outline;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    // The remainder joins the last corner to the first: of four corners, number 3 leads to 4 % 4 =
    // 0.
    outline.push_back(line(corners[i], corners[(i + 1) % corners.size()]));
  }
  return outline;
}

Outline rectangle(Gk_Span const& span) {
  return polygon({span.corner(0), span.corner(1), span.corner(2), span.corner(3)});
}

Outline circle(KVORPoint2D const& center, double radius, int pieces, double angle) {
  Outline outline;
  for (int i = 0; i < pieces; ++i) {
    outline.push_back([=](double f) {
      // Piece 1 of 4 over a full turn is at three eighths of the turn when f = 0.5. With less than
      // a full turn the outline stays open.
      double const a = angle * (i + f) / pieces;
      return center + radius * KVORPoint2D(std::cos(a), std::sin(a));
    });
  }
  return outline;
}

Outline hole(Outline const& outline) {
  Outline reversed;
  // Both the paths and their order have to be reversed for the ends to meet: A to B, B to C
  // becomes C to B, B to A.
  for (Path const& path : outline) reversed.push_back([path](double f) { return path(1.0 - f); });
  std::ranges::reverse(reversed);
  return reversed;
}

Outline startingAt(int first, Outline outline) {
  // An index past the end wraps round. The outline must not be empty, because its size is the
  // divisor.
  std::rotate(outline.begin(), outline.begin() + first % outline.size(), outline.end());
  return outline;
}

std::vector<Placement> samplePlacements() {
  Gk_BiLinMap const scaling({2, 0, 1}, {0, 0.5, -3});
  Gk_BiLinMap const reversing({1.5, 0, -2}, {0, -2, 0.7});
  Gk_BiLinMap const crossing({0, 3, 0.4}, {0.5, 0, 10});
  // The identity and the crossing map each appear with both orientations, so faceOn has to turn
  // the loops for one of each pair and leave them for the other.
  return {{"plain"},
          {"with curves", {}, true, true},
          {"reversed", {}, false},
          {"scaled, with curves", scaling, true, true},
          {"reversing map", reversing},
          {"crossed", crossing},
          {"crossed and reversed, with curves", crossing, false, true}};
}

Gk_JordonHandle arcAlong(Gk_Surface3Handle const& surface, Path const& path, bool withPCurve) {
  Gk_BaseSurface3Handle const base = surface->getBase();
  Gk_BiLinMap const map = surface->getMap();
  // The edge is evaluated on the base, in the base's parameters, while the parameter curve below
  // sends the same path through the map into those of the registered surface. Both use the same t
  // for the same fraction.
  KVORCurve3DHandle const edge =
      KVORCurve3D::Create(new Traced<3>([=](double f) { return base->eval(path(f)); }), nullptr);
  KVORCurve2DHandle pcurve;
  if (withPCurve) {
    pcurve = KVORCurve2D::Create(new Traced<2>([=](double f) { return map.apply(path(f)); }), {});
  }
  return new Gk_Jordon(edge, arcDomain(), surface, pcurve, edge.get());
}

Gk_JordonHandle arcAt(Gk_Surface3Handle const& surface, KVORPoint3D const& point,
                      Gk_Domain const& domain) {
  return new Gk_Jordon(domain, point, surface, {}, nullptr);
}

Gk_RegionHandle faceOf(Gk_Surface3Handle const& surface,
                       std::vector<std::vector<Gk_JordonHandle>> const& loops) {
  using example::ArcLoop;
  KVORDynamicArray<Gk_ContourHandle> contours;
  for (std::span<Gk_JordonHandle const> const arcs : loops) {
    // No contour has been added yet when the first loop arrives, which makes it the outer one.
    ArcLoop::Role const role = contours.empty() ? ArcLoop::kOuter : ArcLoop::kHole;
    contours.add(new ArcLoop(KVORDynamicArray<Gk_JordonHandle>(arcs), role));
  }
  return new example::TrimmedFace(surface, contours);
}

Gk_RegionHandle faceOn(Gk_BaseSurface3Handle const& base, std::vector<Outline> const& outlines,
                       Placement const& placement) {
  Gk_Surface3Handle const surface = Gk_Surface3::Create(base, placement.forward, placement.map);
  // Two reversals cancel: a surface that is not forward under a map that is not forward either
  // keeps its loops as drawn.
  bool const turned = placement.forward != placement.map.isForward();
  std::vector<std::vector<Gk_JordonHandle>> loops;
  for (Outline const& outline : outlines) {
    std::vector<Gk_JordonHandle>& arcs = loops.emplace_back();
    for (Path const& path : turned ? hole(outline) : outline) {
      // Such a path has no length on the surface, and its neighbours already meet at that point.
      if (staysAtOnePoint(*base, path)) continue;
      arcs.push_back(arcAlong(surface, path, placement.withPCurves));
    }
    // If all paths were dropped, the loop is a single point, kept as one arc without a curve. Each
    // outline needs at least one path, since its first is read here.
    if (arcs.empty()) arcs.push_back(arcAt(surface, base->eval(outline.front()(0.0))));
  }
  return faceOf(surface, loops);
}

}  // namespace faces
