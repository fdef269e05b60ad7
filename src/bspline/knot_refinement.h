#pragma once

#include <norbel/bspline/KVORBSplineDef.h>

#include <span>
#include <vector>

namespace norbel {

/// Collects the multiplicities that the breaks of a spline are to reach, so that any number of
/// them costs one pass over the control points.
class KnotRefinement {
 public:
  /// `knots` enclose a span, and outlive this object. Room is made for that many `requests`.
  KnotRefinement(Gk_Partition& knots, bool periodic, int requests);

  /// Asks for the multiplicity `times` at t, or at the nearer end of the domain for a t outside.
  /// A t within the knot tolerance of a break, or of an earlier request, asks for that one, which
  /// stays where it is: on a short span even a tolerance would bend the spline. True when that
  /// takes a further knot. Requests are cheapest in ascending order.
  bool raise(double t, int times);

  /// Asks for each break of `requests` that lies in `admitted` within `Gk_Def::FuzzReal`, as
  /// `raise` does, and answers for the last break: false when `admitted` refuses it.
  bool raiseEach(std::span<Gk_BreakPt const> requests, Gk_Domain const& admitted);

  /// Inserts the knots into the spline that they belong to. A periodic one also gets their images
  /// among its outer knots, and must then be trimmed to its domain. False, with the spline as it
  /// was, when it would have more knots than an array can count.
  template <class Kind>
  bool applyTo(BSplineDef<Kind>& spline);

 private:
  bool isInner(double t) const {
    return t - domain_.low() > domain_.tolerance() && domain_.high() - t > domain_.tolerance();
  }
  bool raiseAt(double t, int times);
  bool raiseEnd(double t, int times);
  int reachableMultiplicity(int present, int times) const;
  Gk_BreakPt breakAt(double t);
  Gk_BreakPt breakNear(double t, int i) const;
  Gk_BreakPt& wantedAt(double t);
  std::vector<Gk_BreakPt> wantedWithImages();

  Gk_Partition& knots_;
  Gk_Domain domain_;
  bool periodic_;
  double previous_ = 0.0;           ///< The previous request,
  int cursor_ = 0;                  ///< and the first break that is not below it.
  std::vector<Gk_BreakPt> wanted_;  ///< Ascending, with the very values of the breaks they match.
};

}  // namespace norbel
