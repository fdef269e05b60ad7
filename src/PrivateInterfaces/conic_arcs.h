#pragma once

#include <norbel/bspline/gk_partition.h>

#include <vector>

class Gk_Domain;
class Gk_NurbsConic;

// The samples from which the rational form of a circular direction is interpolated.
namespace norbel {

/// Where the shape is sampled at one break, and at which weight.
struct ConicSample {
  double angle;    ///< The angle, rounded at its own size.
  double reduced;  ///< The same angle less whole turns, kept to the digits of a small angle.
  double weight;
};

/// The knots of a circular direction and a sample at each break; no samples without arcs.
struct ConicArcs {
  Gk_Partition knots;
  std::vector<ConicSample> samples;
};

/// The arcs of `range` as `Gk_NurbsConic::paramPrtn` lays them out. Evaluate the shape at each
/// `reduced` angle: a shape that repeats after a turn is then sampled where the weights and the
/// knots, as they rounded, say it is, however far from zero the range lies.
ConicArcs conicArcs(Gk_NurbsConic const& conic, Gk_Domain const& range);

/// The angle less whole turns, when it lies more than a turn from zero.
double withoutTurns(double angle);

}  // namespace norbel
