#pragma once

#include <norbel/curves/KVORCurveDef.h>
#include <norbel/nets/KVORBSplineNetDef3D.h>

#include <string>
#include <vector>

#include "support/random.h"

// Splines with one short steep span: a crease, then a span from 1e-12 to 1e-7 long over which the
// spline climbs a wall 10 to 1000 high, on degrees 2 to 12, rational or not. Within the knot
// tolerance of that span's ends the spline moves by up to its whole height.

/// Where the short span starts, and its length.
struct ShortSpan {
  double start;
  double length;
};

template <int Dim>
struct SteepCurve {
  std::string name;
  norbel::CurveSpline<Dim> curve;
  ShortSpan span;
};

struct SteepNet {
  std::string name;
  KVORBSplineNetDef3D net;
  ShortSpan span;
  bool alongV;  ///< Whether the short span lies in the v knots.
};

/// A curve on clamped knots of [0, 1] whose span of `length` climbs `height`; the random numbers
/// place the span and the control points.
template <int Dim>
SteepCurve<Dim> steepCurve(Random& random, int degree, double length, double height, bool rational);

/// `count` such curves of every degree, length and height, rational and not.
template <int Dim>
std::vector<SteepCurve<Dim>> steepCurves(Random& random, int count);

/// The same for a net, clamped on [0, 1] in both directions, of `acrossDegree` across the span.
SteepNet steepNet(Random& random, int degree, int acrossDegree, double length, double height,
                  bool alongV, bool rational);

/// `count` such nets, the short span along u and along v in turn, of degree 1 to 3 across it.
std::vector<SteepNet> steepNets(Random& random, int count);

/// Both ends of the span, parameters within `tolerance` on either side of each, and some inside.
std::vector<double> parametersBeside(Random& random, ShortSpan const& span, double tolerance);

/// The size of the rounding in a derivative of `order` at t on these knots, per unit of the control
/// points' size: (2p / h)^order, h being the shortest interval between the knots that the span
/// holding t reaches. A fault of evaluation at the wrong span lies far above it.
double derivativeScale(Gk_Partition const& knots, double t, int order);
