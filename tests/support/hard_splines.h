#pragma once

#include <vector>

#include "support/nets.h"
#include "support/splines.h"

// Shapes on which a local inversion goes astray: conic sections whose inner weights pull the curve
// far from its control polygon, high degrees with inner breaks of every multiplicity, control
// polygons that zigzag far from the curve, closed and periodic forms, and skew frames.

/// Rational conics with inner weights from 1/3 down to 0.05, degrees 1 to 12 with inner breaks of
/// every multiplicity up to the degree, periodic curves, some in a skew frame.
template <int Dim>
std::vector<SampleSpline<norbel::Weighted<Dim>>> hardCurves();

/// The same kinds as nets: swept and ruled conics, a bottle's side of degree 11 and its neck of
/// degree 12, rational nets of high degree in both directions, periodic nets.
std::vector<SampleNet> hardNets();

/// A half cylinder of radius 7.5 whose semicircle is one rational cubic with the inner weights
/// `inner`: with 1/3 the circle itself.
KVORBSplineNetDef3D halfCylinder(double inner = 1.0 / 3.0);
