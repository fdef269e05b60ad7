#pragma once

#include <norbel/bspline/gk_bilinmap.h>
#include <norbel/nets/KVORBSplineNetDef3D.h>

#include <array>
#include <vector>

// The lines of a net across which its parameters are not smooth, and the knots at which its spans
// meet, in the net's own parameters. A parameter curve that crosses a line of the first kind has a
// corner there in the net's parameters, and converges slowly unless it breaks at it.
namespace norbel {

struct NetBreaks {
  /// From the parameters of the region to those of the net.
  Gk_BiLinMap toNet;
  /// The inner knots of multiplicity at least the degree, in u and in v, ascending, and the seam of
  /// a periodic direction whose ends are clamped.
  std::array<std::vector<double>, 2> lines;
  /// Every distinct inner knot, in u and in v, ascending, and such a seam.
  std::array<std::vector<double>, 2> knots;
  /// The period of each direction, or 0 where it has none.
  std::array<double, 2> periods{0.0, 0.0};

  /// How many knots of `direction`, with their repeats a period away, lie between `a` and `b`.
  int knotsBetween(int direction, double a, double b) const;

  /// The knot of `direction`, or its repeat a period away, within `tol` of `value`; NaN where none
  /// is.
  double knotNear(int direction, double value, double tol) const;
};

/// The breaks of `net`, whose parameters the region takes through `toRegion`.
NetBreaks netBreaksOf(KVORBSplineNetDef3D const& net, Gk_BiLinMap const& toRegion);

}  // namespace norbel
