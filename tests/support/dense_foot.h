#pragma once

#include <norbel/curves/KVORCurveDef.h>
#include <norbel/nets/KVORBSplineNetDef3D.h>

#include <vector>

#include "support/nets.h"

// Oracles for the nearest point of a curve or a net's surface, and nets on which finding it is
// hard.

/// The distance from `point` to the nearest point of the net's surface, by de Boor's
/// algorithm on a grid of so many samples a span in each direction, each of the best few then
/// refined by a compass search. Not a proof, but no foot that inversion gives may be farther.
double denseNearest(KVORBSplineNetDef3D const& net, KVORPoint3D const& point, int uPerSpan = 32,
                    int vPerSpan = 32);

/// The same for a curve, with `perSpan` samples a span.
template <int Dim>
double denseNearest(norbel::CurveSpline<Dim> const& curve, norbel::Point<Dim> const& point,
                    int perSpan = 64);

/// Rational nets whose weights lie from 1e2 to 1e6 apart, of degrees 1 to 5 in either direction:
/// weights spread at random, one heavy corner, and light or heavy inner weights as in conics; over
/// control points scattered far about a grid of size 1 or 1e4.
std::vector<SampleNet> widelyWeightedNets();

/// Sheets of a rational cubic × linear net whose random weights lie 2e5 apart, over 1e4: the kind
/// on which Newton's method from the control net most often stops in a narrow valley.
std::vector<SampleNet> wideCubicSheets();

/// A sheet, quadratic along one direction and linear along the other, that climbs a wall of
/// `height` over a span of `width` just after a crease at 0.5 of u, or of v when `alongV`, as two
/// nearly coincident breaks in a file make it.
KVORBSplineNetDef3D wallSheet(double width, double height, bool alongV = false);
