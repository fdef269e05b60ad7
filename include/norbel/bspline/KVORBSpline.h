#pragma once

#include <norbel/base/KVORDynamicArray.h>
#include <norbel/bspline/KVORBSplineDef.h>
#include <norbel/export.h>

#include <concepts>
#include <utility>

namespace norbel {

/// A B-spline definition with the edits that change its form and keep its shape; p is its degree.
///
/// Unless a member says otherwise it edits knots and control points in place, for all their
/// holders: `Copy()` a spline first that shares only one of the two. An empty spline refuses every
/// edit. From an insertion, false mostly means that there was nothing to do.
template <class Kind>
class NORBEL_API BSpline : public BSplineDef<Kind> {
 public:
  using Element = typename Kind::Element;
  using Polygon = typename Kind::Polygon;

  /// The empty spline.
  BSpline() = default;

  /// Shares the storage of the definition.
  BSpline(BSplineDef<Kind> definition) : BSplineDef<Kind>(std::move(definition)) {}

  /// Shares the storage of both arguments.
  BSpline(Gk_Partition knots, Polygon controlPoints, bool periodic)
      : BSplineDef<Kind>(std::move(knots), std::move(controlPoints), periodic) {}

  /// The cubic Hermite curve with these homogeneous points and derivatives at these parameters,
  /// periodic when it ends where it starts. Empty for unequal counts, fewer than two points, or
  /// parameters that do not ascend by more than `Gk_Def::FuzzKnot`.
  BSpline(Polygon const& points, Polygon const& tangents,
          KVORDynamicArray<double> const& parameters) requires std::same_as<Kind, Weighted3D>;

  /// A spline that shares nothing.
  [[nodiscard]] BSpline Copy() const;

  /// A spline that shares nothing, with the same shape, domain and periodic flag, whose first and
  /// last break are the ends of the domain and have multiplicity p. Breaks within the knot
  /// tolerance of each other become one, and those without knots go.
  [[nodiscard]] BSpline clampedCopy() const;

  // Knot insertion

  /// Makes t a break, and raises it as `addKnot` does. A t within the knot tolerance of a break,
  /// or of the end of the domain, raises that break, which stays where it is, so that the shape
  /// stays to rounding on spans however short. True when a knot was added; false also for a t more
  /// than `Gk_Def::FuzzReal` outside the domain. Every edit here refuses, with no change, to give
  /// the curve more knots than an array can count.
  bool insertKnot(double t, int times);

  /// Raises break i of the domain to the multiplicity `times`, which on an open curve may pass p.
  /// A break that stands at p stays there. True when a knot was added.
  bool addKnot(int i, int times);

  /// Does `insertKnot` for every break of `refinement`, in one pass, and gives the answer for the
  /// last one. Refuses a refinement that has no domain, or whose domain starts before this one's
  /// and does not end beyond it.
  bool refineKnotVector(Gk_Partition const& refinement);

  // Closed curves

  /// From the wrapped form to the extended one, which continues the period by p knots and control
  /// points at each end. Clears the periodic flag. An added row shares the points that it repeats.
  void makePeriodic();

  /// Trims to the domain [a, b], between two breaks, and sets the periodic flag.
  void makeOpen(double a, double b);

  /// Raises t and its images, whole periods away, to the multiplicity `times`, but not past p. The
  /// curve ends in wrapped form, flagged periodic. False, with no change, outside the domain.
  bool insertPeriodicKnots(double t, int times);

  /// The closed curve cut open at t: clamped, over one period from t, with storage of its own.
  /// A t within the knot tolerance of a break, whole periods away, cuts there, and the period
  /// starts at that break. Refines this curve at the cut. Empty unless the periodic flag is set.
  BSpline splitOpen(double t);

  // Degree elevation

  /// Raises the degree and every multiplicity by `times`; false for less than 1. The result is
  /// clamped and has storage of its own, so other holders keep the old form.
  bool degreeElevate(int times);
};

extern template class BSpline<Weighted2D>;
extern template class BSpline<Weighted3D>;
extern template class BSpline<Rows3D>;

}  // namespace norbel

using KVORBSpline2D = norbel::BSpline<norbel::Weighted2D>;
using KVORBSpline3D = norbel::BSpline<norbel::Weighted3D>;
using KVORBSplinePolygon3D = norbel::BSpline<norbel::Rows3D>;
